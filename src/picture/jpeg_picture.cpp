#include "picture/jpeg_picture.h"

#include "rules/jpeg_scale.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace korvel::picture {
namespace {

// The device pixels target covers under the painter's transformation.
QSize DevicePixelsOf(const QPainter& painter, const QRectF& target) {
  const QRectF mapped = painter.deviceTransform().mapRect(target);
  return {int(std::min(std::ceil(mapped.width()), 1e9)), int(std::min(std::ceil(mapped.height()), 1e9))};
}

}  // namespace

JpegPicture::JpegPicture(QIODevice& device, QSize cover) {
  decoded_ = DecodeScaledJpeg(device, cover, &compressed_);
  fullSize_ = decoded_.fullSize;
  compressed_.squeeze();
}

int JpegPicture::denominator() const {
  std::lock_guard lock(mutex_);
  return decoded_.denominator;
}

QImage JpegPicture::image() const {
  std::lock_guard lock(mutex_);
  return decoded_.image;
}

int JpegPicture::rowsDecoded() const {
  std::lock_guard lock(mutex_);
  return decoded_.rowsDecoded;
}

bool JpegPicture::readyToPaintAt(QSize devicePixels) const {
  std::lock_guard lock(mutex_);
  return rules::JpegScaleDenominator(fullSize_, devicePixels) >= decoded_.denominator;
}

const ScaledJpeg& JpegPicture::DecodedFor(QSize devicePixels) const {
  const int wanted = rules::JpegScaleDenominator(fullSize_, devicePixels);
  if (wanted >= decoded_.denominator) return decoded_;  // a smaller window keeps the larger copy
  QBuffer buffer;
  buffer.setData(compressed_);
  buffer.open(QIODevice::ReadOnly);
  try {
    decoded_ = DecodeScaledJpeg(buffer, devicePixels);
  } catch (const std::exception&) {
    // The bytes decoded once; if they cannot again (memory), the smaller copy stays.
  }
  return decoded_;
}

void JpegPicture::paint(QPainter& painter, const QRectF& target) const {
  QImage image;
  int rows = 0;
  {
    std::lock_guard lock(mutex_);
    const ScaledJpeg& decoded = DecodedFor(DevicePixelsOf(painter, target));
    image = decoded.image;  // shared, not copied
    rows = decoded.rowsDecoded;
  }
  if (image.isNull() || image.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const qreal split = target.height() * rows / image.height();
  if (rows > 0)
    painter.drawImage(QRectF(target.left(), target.top(), target.width(), split), image,
                      QRectF(0, 0, image.width(), rows));
  // Below the rows decoded the data had ended: grey, as a damaged photo shows.
  if (rows < image.height())
    painter.fillRect(QRectF(target.left(), target.top() + split, target.width(), target.height() - split),
                     QColor(0x80, 0x80, 0x80));
  painter.restore();
}

}  // namespace korvel::picture
