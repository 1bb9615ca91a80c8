// A metafile read while the program is still creating its application (to overlap the two at
// start-up) comes out as one read afterwards: its text is measured with the real fonts and its
// size taken at the screen's resolution, once the application exists.
#include "metafile/metafile.h"
#include "metafile_writer.h"
#include "picture/metafile_picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <chrono>
#include <future>
#include <thread>

using namespace korvel::test;
using korvel::picture::MetafilePicture;
using korvel::picture::Picture;

namespace {

// Lines first, then centred text in a font of its own: the text's place needs its measured width.
QByteArray LinesThenText() {
  Bytes font;
  font.i16(-40).i16(0).i16(0).i16(0).i16(700).u16(0).u16(0).u16(0).u16(0);
  font.raw(QByteArray("Arial").leftJustified(32, '\0'));
  Bytes text;
  text.i16(11).raw("Mitte Links").padTo(2).i16(300).i16(500);
  return WmfWriter()
      .placeable(QRect(0, 0, 1000, 750), 1000)
      .record(wmf::POLYLINE, {3, 10, 10, 990, 10, 990, 740})
      .record(wmf::RECTANGLE, {700, 900, 100, 100})
      .record(wmf::CREATEFONTINDIRECT, font)
      .record(wmf::SELECTOBJECT, {0})
      .record(wmf::SETTEXTALIGN, {6})  // TA_CENTER
      .record(wmf::TEXTOUT, text)
      .bytes();
}

std::future<std::unique_ptr<Picture>> readBeforeTheApplication;

QImage Drawn(const Picture& picture) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  picture.Paint(painter, QRectF(image.rect()));
  return image;
}

}  // namespace

class MetafileBeforeApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void readsAsAfterTheApplicationExists() {
    const std::unique_ptr<Picture> early = readBeforeTheApplication.get();
    const std::unique_ptr<Picture> late = korvel::picture::ReadMetafilePicture(LinesThenText());
    const auto& a = static_cast<const MetafilePicture&>(*early).Metafile();
    const auto& b = static_cast<const MetafilePicture&>(*late).Metafile();
    QCOMPARE(korvel::metafile::DumpMetafile(a), korvel::metafile::DumpMetafile(b));
    QCOMPARE(early->Size(), late->Size());
    QCOMPARE(Drawn(*early), Drawn(*late));
  }
};

int main(int argc, char** argv) {
  QThread::currentThread();  // this thread is Qt's main thread, not the reading's
  korvel::metafile::ExpectGuiApplication();
  readBeforeTheApplication =
      std::async(std::launch::async, [] { return korvel::picture::ReadMetafilePicture(LinesThenText()); });
  // The reading gets to its text long before this: the application must not exist yet then.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  QGuiApplication app(argc, argv);
  korvel::metafile::GuiApplicationReady();
  MetafileBeforeApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_metafile_before_application.moc"
