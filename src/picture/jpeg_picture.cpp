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

int JpegPicture::Denominator() const {
  std::lock_guard lock(mutex_);
  return decoded_.denominator;
}

QImage JpegPicture::Image() const {
  std::lock_guard lock(mutex_);
  return decoded_.image;
}

int JpegPicture::RowsDecoded() const {
  std::lock_guard lock(mutex_);
  return decoded_.rowsDecoded;
}

bool JpegPicture::ReadyToPaintAt(QSize devicePixels) const {
  std::lock_guard lock(mutex_);
  return rules::JpegScaleDenominator(fullSize_, devicePixels) >= decoded_.denominator;
}

ScaledJpeg JpegPicture::DecodedFor(QSize devicePixels) const {
  const int wanted = rules::JpegScaleDenominator(fullSize_, devicePixels);
  {
    std::lock_guard lock(mutex_);
    if (wanted >= decoded_.denominator) return decoded_;  // a smaller window keeps the larger copy
  }
  // Decoded without the lock (the compressed bytes never change), so that the interface
  // thread asking whether the picture is ready never waits for a worker's decoding.
  QBuffer buffer;
  buffer.setData(compressed_);
  buffer.open(QIODevice::ReadOnly);
  ScaledJpeg larger;
  try {
    larger = DecodeScaledJpeg(buffer, devicePixels);
  } catch (const std::exception&) {
    // The bytes decoded once; if they cannot again (memory), the smaller copy stays.
  }
  std::lock_guard lock(mutex_);
  if (!larger.image.isNull() && larger.denominator < decoded_.denominator) decoded_ = std::move(larger);
  return decoded_;
}

void JpegPicture::Paint(QPainter& painter, const QRectF& target) const {
  const ScaledJpeg decoded = DecodedFor(DevicePixelsOf(painter, target));
  const QImage& image = decoded.image;  // shared with the picture, not copied
  const int rows = decoded.rowsDecoded;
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
