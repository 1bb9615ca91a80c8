#include "image_fixtures.h"

#include <QBuffer>
#include <QImageWriter>

namespace korvel::test {

QImage Filled(QSize size, QColor colour, QImage::Format format) {
  QImage image(size, format);
  image.fill(colour);
  return image;
}

QByteArray Encoded(const QImage& image, const char* format, bool progressive) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setProgressiveScanWrite(progressive);
  if (!writer.write(image)) qFatal("cannot encode a %s fixture: %s", format, qPrintable(writer.errorString()));
  return bytes;
}

}  // namespace korvel::test
