#include "fuzz_support.h"

#include "picture/picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtGlobal>

namespace korvel::fuzz {

void StartGuiApplication() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // A damaged file makes Qt's readers warn on every input; the messages only slow fuzzing.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int argc = 1;
  static char name[] = "korvel-fuzz";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives until the process ends
}

void PaintSmall(const picture::Picture& picture) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  picture.Paint(painter, QRectF(0, 0, 64, 64));
}

}  // namespace korvel::fuzz
