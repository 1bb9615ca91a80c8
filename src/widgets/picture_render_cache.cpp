#include "widgets/picture_render_cache.h"

#include <QElapsedTimer>
#include <QPainter>

namespace korvel::widgets {
namespace {

QSize DevicePixels(QSize size, qreal pixelRatio) { return (QSizeF(size) * pixelRatio).toSize(); }

}  // namespace

PictureRendering PictureRenderCache::Render(const korvel::picture::Picture& picture, QSize size, qreal pixelRatio,
                                            QColor ground) {
  QElapsedTimer clock;
  clock.start();
  QImage image(DevicePixels(size, pixelRatio), QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.setDevicePixelRatio(pixelRatio);
  image.fill(ground);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return {std::move(image), ground, clock.elapsed()};
}

void PictureRenderCache::Clear() { rendering_ = {}; }

void PictureRenderCache::Adopt(PictureRendering rendering) { rendering_ = std::move(rendering); }

bool PictureRenderCache::Holds(QSize size, qreal pixelRatio, QColor ground) const {
  const QImage& image = rendering_.image;
  return !image.isNull() && image.size() == DevicePixels(size, pixelRatio) && image.devicePixelRatio() == pixelRatio &&
         rendering_.ground == ground;
}

PictureRenderCache::Outcome PictureRenderCache::Draw(QPainter& painter, const korvel::picture::Picture& picture,
                                                     QSize size, qreal pixelRatio, QColor ground) {
  const QRectF target(QPointF(0, 0), QSizeF(size));
  if (DevicePixels(size, pixelRatio).isEmpty()) return Outcome::Copied;  // nothing of the control is visible
  if (Holds(size, pixelRatio, ground)) {
    painter.drawImage(target, rendering_.image);
    return Outcome::Copied;
  }
  if (SlowToRender() && rendering_.ground == ground) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // fast: it is replaced soon
    painter.drawImage(target, rendering_.image);
    painter.restore();
    return Outcome::ScaledOld;
  }
  rendering_ = Render(picture, size, pixelRatio, ground);
  if (!rendering_.image.isNull()) painter.drawImage(target, rendering_.image);
  return Outcome::Rendered;
}

}  // namespace korvel::widgets
