/*
 * Makes single-colour images, encodes them in memory through Qt's image writers and stores bytes
 * as files, for tests that need small valid pictures.
 */
#include "image_fixtures.h"

#include <QBuffer>
#include <QFile>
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
  // Ends the whole test program rather than returning empty bytes, which a test could mistake for
  // a damaged picture.
  if (!writer.write(image)) qFatal("cannot encode a %s fixture: %s", format, qPrintable(writer.errorString()));
  return bytes;
}

QString WriteFixture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
  return path;
}

}  // namespace korvel::test
