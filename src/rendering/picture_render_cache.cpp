#include "rendering/picture_render_cache.h"

#include "rendering/parallel_bands.h"

#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace korvel::widgets {
namespace {

// A band has at least this many rows: thinner, and the figures that cross several bands cost
// more than the threads save.
constexpr int kMinBandRows = 24;

QSize DevicePixels(QSize size, qreal pixelRatio) { return (QSizeF(size) * pixelRatio).toSize(); }

QRect AreaWithin(QSize size, QRect area) {
  const QRect whole(QPoint(0, 0), size);
  return area.isEmpty() ? whole : area & whole;
}

// Paints the part area of picture stretched over (0, 0, size) onto image, which holds area.
void PaintArea(QImage& image, const korvel::picture::Picture& picture, QSize size, QRect area,
               const std::atomic<bool>* cancel) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(-area.topLeft());
  painter.setClipRect(area);  // tells a metafile which of its operations can show
  const QRectF target(QPointF(0, 0), QSizeF(size));
  if (cancel)
    picture.PaintCancellable(painter, target, *cancel);
  else
    picture.Paint(painter, target);
}

// Qt lays patterns over a scaled painter by stepping through them in fixed point from where
// each band starts, which can shift a hatch by a pixel between bands: a rendering for a screen
// of more device pixels than pixels is painted whole.
int BandCount(const korvel::picture::Picture& picture, QRect area, qreal pixelRatio) {
  if (!picture.PaintsInBands() || pixelRatio != 1) return 1;
  // One band a thread: each band sets up every figure that reaches into it, so more bands for
  // an evener share cost more than they save (a third more time in the start-up window).
  return std::clamp(area.height() / kMinBandRows, 1, RenderingThreads());
}

// Horizontal bands of area painted at once, each onto the rows of image it covers.
void PaintBands(QImage& image, const korvel::picture::Picture& picture, QSize size, QRect area, int bands,
                const std::atomic<bool>* cancel, int threads) {
  uchar* const bits = image.bits();  // detached here, once, before the threads share the pixels
  RunParts(bands, threads, [&](int band) {
    const int top = area.height() * band / bands, bottom = area.height() * (band + 1) / bands;
    QImage rows(bits + qsizetype(top) * image.bytesPerLine(), image.width(), bottom - top, image.bytesPerLine(),
                image.format());
    PaintArea(rows, picture, size, QRect(area.left(), area.top() + top, area.width(), bottom - top), cancel);
  });
}

}  // namespace

PictureRendering PictureRenderCache::Render(const korvel::picture::Picture& picture, QSize size, qreal pixelRatio,
                                            QColor ground, QRect area, const std::atomic<bool>* cancel, int threads) {
  QElapsedTimer clock;
  clock.start();
  area = AreaWithin(size, area);
  QImage image(DevicePixels(area.size(), pixelRatio), QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.setDevicePixelRatio(pixelRatio);
  image.fill(ground);
  // The same bands whatever the threads: a drawing's pixels depend a little on where its bands
  // are cut, and a rendering made ahead must look as the one it stands for.
  if (const int bands = BandCount(picture, area, pixelRatio); bands > 1)
    PaintBands(image, picture, size, area, bands, cancel, threads > 0 ? threads : RenderingThreads());
  else
    PaintArea(image, picture, size, area, cancel);
  PictureRendering rendering{std::move(image), ground, size, area, clock.elapsed()};
  rendering.cancelled = cancel && cancel->load();
  return rendering;
}

bool PictureRenderCache::SlowToRenderAt(QSize devicePixels) const {
  const QSize held = rendering_.image.size();
  if (held.isEmpty()) return false;
  const double growth = double(devicePixels.width()) * devicePixels.height() / (double(held.width()) * held.height());
  return double(rendering_.renderMs) * std::max(1.0, growth) >= double(kSlowRenderMs);
}

void PictureRenderCache::Clear() { rendering_ = {}; }

void PictureRenderCache::Adopt(PictureRendering rendering) { rendering_ = std::move(rendering); }

bool PictureRenderCache::Holds(QSize size, qreal pixelRatio, QColor ground, QRect area) const {
  const QImage& image = rendering_.image;
  return !image.isNull() && rendering_.size == size && image.devicePixelRatio() == pixelRatio &&
         rendering_.ground == ground && rendering_.area.contains(AreaWithin(size, area));
}

PictureRenderCache::Outcome PictureRenderCache::Draw(QPainter& painter, const korvel::picture::Picture& picture,
                                                     QSize size, qreal pixelRatio, QColor ground, QRect area) {
  area = AreaWithin(size, area);
  const bool slowWork =
      !Holds(size, pixelRatio, ground, area) && (SlowToRenderAt(DevicePixels(area.size(), pixelRatio)) ||
                                                 !picture.ReadyToPaintAt(DevicePixels(size, pixelRatio)));
  if (const Outcome held = DrawHeld(painter, size, pixelRatio, ground, area, slowWork); held != Outcome::Missing)
    return held;
  rendering_ = Render(picture, size, pixelRatio, ground, area);
  if (!rendering_.image.isNull()) painter.drawImage(QRectF(rendering_.area), rendering_.image);
  return Outcome::Rendered;
}

PictureRenderCache::Outcome PictureRenderCache::DrawHeld(QPainter& painter, QSize size, qreal pixelRatio, QColor ground,
                                                         QRect area, bool scaleOld) {
  area = AreaWithin(size, area);
  if (DevicePixels(area.size(), pixelRatio).isEmpty()) return Outcome::Copied;  // nothing of the control is visible
  if (Holds(size, pixelRatio, ground, area)) {
    painter.drawImage(QRectF(rendering_.area), rendering_.image);
    return Outcome::Copied;
  }
  if (!scaleOld || Empty() || rendering_.ground != ground || rendering_.size.isEmpty()) return Outcome::Missing;
  // The old rendering stretched as the picture is now: its area scales with the picture.
  const qreal sx = qreal(size.width()) / rendering_.size.width();
  const qreal sy = qreal(size.height()) / rendering_.size.height();
  const QRectF old = rendering_.area;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // fast: it is replaced soon
  painter.drawImage(QRectF(old.left() * sx, old.top() * sy, old.width() * sx, old.height() * sy), rendering_.image);
  painter.restore();
  return Outcome::ScaledOld;
}

}  // namespace korvel::widgets
