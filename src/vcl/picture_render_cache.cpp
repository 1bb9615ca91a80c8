/*
 * Keeps one rendering of a picture and shows it the cheapest way: copied when pixel size, ratio
 * and ground match, stretched when the last render was slow and the caller allows it, otherwise
 * rendered anew and stored with its duration. The picture itself is not compared, so Clear has to
 * run whenever it changes.
 */
#include "vcl/picture_render_cache.h"

#include <QElapsedTimer>
#include <QPainter>

namespace korvel::vcl {

void PictureRenderCache::Clear() {
  rendering_ = QImage();
  lastRenderMs_ = 0;
}

PictureRenderCache::Outcome PictureRenderCache::Draw(QPainter& painter, const korvel::picture::Picture& picture,
                                                     QSize size, qreal pixelRatio, QColor ground,
                                                     bool allowScaledOld) {
  const QRectF target(QPointF(0, 0), QSizeF(size));
  // The cache is sized in device pixels: 100 x 50 at ratio 1.5 needs 150 x 75.
  const QSize pixels = (QSizeF(size) * pixelRatio).toSize();
  if (pixels.isEmpty()) return Outcome::Copied;  // nothing of the control is visible
  const bool current = !rendering_.isNull() && rendering_.size() == pixels &&
                       rendering_.devicePixelRatio() == pixelRatio && ground_ == ground;
  if (current) {
    painter.drawImage(target, rendering_);
    return Outcome::Copied;
  }
  if (allowScaledOld && !rendering_.isNull() && ground_ == ground && SlowToRender()) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // fast: it is replaced soon
    painter.drawImage(target, rendering_);
    painter.restore();
    return Outcome::ScaledOld;
  }

  QElapsedTimer clock;
  clock.start();
  QImage image(pixels, QImage::Format_RGB32);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(ground);
  {
    // The inner scope ends this painter before its image is moved into the cache.
    QPainter imagePainter(&image);
    imagePainter.setRenderHint(QPainter::Antialiasing);
    imagePainter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture.paint(imagePainter, target);
  }
  rendering_ = std::move(image);
  ground_ = ground;
  lastRenderMs_ = clock.elapsed();
  painter.drawImage(target, rendering_);
  return Outcome::Rendered;
}

}  // namespace korvel::vcl
