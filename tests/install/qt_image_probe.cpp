// A plain Qt program that knows nothing of Korvel: reads a picture through QImageReader, with
// whatever image format plugins Qt finds (QT_PLUGIN_PATH, Qt's own folder), and says what it
// read, as a file manager or an image viewer would read it.
//   qt-image-probe FILE [--scaled WxH]
// Prints "FORMAT WIDTHxHEIGHT ink=N" (N: pixels darker than mid-grey); exits 1 with the
// reader's error when the file cannot be read.
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.isEmpty()) {
    err << "usage: qt-image-probe FILE [--scaled WxH]\n";
    return 2;
  }
  QImageReader reader(args[0]);
  const int scaled = int(args.indexOf("--scaled"));
  if (scaled > 0 && scaled + 1 < args.size()) {
    const QStringList sides = args[scaled + 1].split('x');
    reader.setScaledSize(QSize(sides.value(0).toInt(), sides.value(1).toInt()));
  }
  const QByteArray format = reader.format();
  const QImage image = reader.read();
  if (image.isNull()) {
    err << args[0] << ": " << reader.errorString() << "\n";
    return 1;
  }
  qint64 ink = 0;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) ink += qGray(line[x]) < 128;
  }
  out << format << " " << image.width() << "x" << image.height() << " ink=" << ink << "\n";
  return 0;
}
