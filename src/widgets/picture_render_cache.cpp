/*
 * Paints a picture on its ground into an opaque image and keeps one such rendering for later
 * repaints. Draw copies the held rendering if Holds finds that it fits, stretches it if a new one
 * would be slow, and otherwise renders on the spot. Render uses nothing of the cache, so a worker
 * can call it and the result be passed in through Adopt. A stretched drawing leaves the held
 * rendering as it was, so stretching goes on until a fitting one is adopted.
 */
#include "widgets/picture_render_cache.h"

#include <QElapsedTimer>
#include <QPainter>

namespace korvel::widgets {
namespace {

// Rounded to whole pixels: a width of 101 at ratio 1.5 is 151.5 and becomes 152.
QSize DevicePixels(QSize size, qreal pixelRatio) { return (QSizeF(size) * pixelRatio).toSize(); }

// An empty area stands for the whole control; any other is cut to the control's bounds.
QRect AreaWithin(QSize size, QRect area) {
  const QRect whole(QPoint(0, 0), size);
  return area.isEmpty() ? whole : area & whole;
}

}  // namespace

PictureRendering PictureRenderCache::Render(const korvel::picture::Picture& picture, QSize size, qreal pixelRatio,
                                            QColor ground, QRect area, const std::atomic<bool>* cancel) {
  QElapsedTimer clock;
  clock.start();
  area = AreaWithin(size, area);
  QImage image(DevicePixels(area.size(), pixelRatio), QImage::Format_RGB32);
  // Null for an empty area or when the memory cannot be had; a painter could not open on it.
  if (image.isNull()) return {};
  image.setDevicePixelRatio(pixelRatio);
  image.fill(ground);
  {
    // The painter's block ends before the image is moved out, as it must not be painted on by
    // then.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the area's corner to the image's origin: for an area at (100, 50), that point of the
    // control lands on pixel (0, 0). The clip and target below stay in the control's coordinates.
    painter.translate(-area.topLeft());
    painter.setClipRect(area);  // tells a metafile which of its operations can show
    const QRectF target(QPointF(0, 0), QSizeF(size));
    if (cancel)
      picture.PaintCancellable(painter, target, *cancel);
    else
      picture.Paint(painter, target);
  }
  PictureRendering rendering{std::move(image), ground, size, area, clock.elapsed()};
  // Read after painting, so a flag raised at the last moment marks even a finished rendering as
  // cancelled.
  rendering.cancelled = cancel && cancel->load();
  return rendering;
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
  if (DevicePixels(area.size(), pixelRatio).isEmpty()) return Outcome::Copied;  // nothing of the control is visible
  if (Holds(size, pixelRatio, ground, area)) {
    painter.drawImage(QRectF(rendering_.area), rendering_.image);
    return Outcome::Copied;
  }
  // Readiness is asked for the whole size, not the area, because the picture is painted at full
  // size and merely clipped.
  const bool slowWork = SlowToRender() || !picture.ReadyToPaintAt(DevicePixels(size, pixelRatio));
  // The old ground is baked into the image, so it can stand in only on the same one. The size test
  // keeps the divisions below from dividing by zero.
  if (slowWork && !Empty() && rendering_.ground == ground && !rendering_.size.isEmpty()) {
    // The old rendering stretched as the picture is now: its area scales with the picture.
    const qreal sx = qreal(size.width()) / rendering_.size.width();
    const qreal sy = qreal(size.height()) / rendering_.size.height();
    const QRectF old = rendering_.area;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // fast: it is replaced soon
    // From a width of 200 to 300, sx is 1.5: an area at left 40, 100 wide, is drawn at 60, 150
    // wide.
    painter.drawImage(QRectF(old.left() * sx, old.top() * sy, old.width() * sx, old.height() * sy), rendering_.image);
    painter.restore();
    return Outcome::ScaledOld;
  }
  // Slow work also comes here when no old rendering can stand in; the caller then waits for it.
  rendering_ = Render(picture, size, pixelRatio, ground, area);
  if (!rendering_.image.isNull()) painter.drawImage(QRectF(rendering_.area), rendering_.image);
  return Outcome::Rendered;
}

}  // namespace korvel::widgets
