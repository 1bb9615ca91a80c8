#pragma once
// Raster fixtures made in memory: a picture filled with one colour, and its file bytes.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace korvel::test {

QImage Filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32);
// The image as a file of the given format (as Qt writes it); progressive applies to JPEG.
QByteArray Encoded(const QImage& image, const char* format, bool progressive = false);
// Writes bytes as the file `name` in `dir` and gives its path; a fixture that cannot be written ends the test.
QString WriteFixture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

}  // namespace korvel::test
