// The metafile image plugin as a Qt program meets it: through QImageReader alone, the plugin
// found on Qt's plugin path. Metafiles read by name or by content, at their size or one asked
// for; anything else, and files built to cost too much, refused without harm.
#include "image_fixtures.h"
#include "metafile_writer.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace korvel::test;

namespace {

constexpr uint32_t kBlueRef = 0x00FF0000;  // 0x00BBGGRR

// 2 x 1 inches filled blue: 192 x 96 pixels at 96 dpi.
QByteArray BlueWmf() { return FilledWmf({2000, 1000}, 1000, kBlueRef); }

// The same on a 96 dpi reference device, 2 x 1 inches (50.8 x 25.4 mm).
EmfWriter BlueEmfWriter(QRect frame = QRect(0, 0, 5080, 2540)) {
  EmfWriter writer(QRect(0, 0, 192, 96), frame, QSize(960, 960), QSize(254, 254));
  writer.record(emf::CREATEBRUSHINDIRECT, {1, 0, int32_t(kBlueRef), 0})
      .record(emf::SELECTOBJECT, {1})
      .record(emf::RECTANGLE, {0, 0, 192, 96});
  return writer;
}

}  // namespace

class TestMetafileImagePlugin : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString Write(const QString& name, const QByteArray& bytes) { return WriteFixture(dir_, name, bytes); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QCoreApplication::addLibraryPath(QStringLiteral(KORVEL_PLUGIN_DIR));
  }

  void formatsAreKnownToQt() {
    QVERIFY(QImageReader::supportedImageFormats().contains("wmf"));
    QVERIFY(QImageReader::supportedImageFormats().contains("emf"));
    QVERIFY(QImageReader::supportedMimeTypes().contains("image/wmf"));
    QVERIFY(QImageReader::supportedMimeTypes().contains("image/emf"));
  }

  void readsAMetafile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    const QByteArray wmf = BlueWmf();
    const QByteArray emf = BlueEmfWriter().bytes();
    QTest::newRow("wmf") << Write("blue.wmf", wmf) << QSize() << QByteArray("wmf") << QSize(192, 96);
    QTest::newRow("emf") << Write("blue.emf", emf) << QSize() << QByteArray("emf") << QSize(192, 96);
    QTest::newRow("EMF named .WMF") << Write("enhanced.WMF", emf) << QSize() << QByteArray("wmf") << QSize(192, 96);
    // No name to go by: the header tells.
    QTest::newRow("emf without extension") << Write("drawing-e", emf) << QSize() << QByteArray("emf") << QSize(192, 96);
    QTest::newRow("wmf without extension") << Write("drawing-w", wmf) << QSize() << QByteArray("wmf") << QSize(192, 96);
    // A thumbnailer asks for its size, and gets the drawing drawn at it, not scaled up.
    QTest::newRow("scaled emf") << Write("scaled.emf", emf) << QSize(1000, 500) << QByteArray("emf")
                                << QSize(1000, 500);
  }
  void readsAMetafile() {
    QFETCH(QString, path);
    QFETCH(QSize, scaled);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QImageReader reader(path);
    if (scaled.isValid()) reader.setScaledSize(scaled);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), QSize(192, 96));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::blue));
    // Sharp at any size: the fill's edge is one pixel wide however large the drawing is.
    QCOMPARE(image.pixelColor(size.width() / 2, size.height() - 3), QColor(Qt::blue));
  }

  // On white, as the viewer shows a metafile, unless the program asks for another background.
  void drawsOnTheBackgroundAskedFor() {
    const QString path =
        Write("corner.emf", EmfWriter(QRect(0, 0, 192, 96), QRect(0, 0, 5080, 2540), QSize(960, 960), QSize(254, 254))
                                .record(emf::CREATEBRUSHINDIRECT, {1, 0, int32_t(kBlueRef), 0})
                                .record(emf::SELECTOBJECT, {1})
                                .record(emf::RECTANGLE, {96, 0, 192, 96})
                                .bytes());
    QImageReader white(path);
    QCOMPARE(white.read().pixelColor(10, 10), QColor(Qt::white));
    QImageReader clear(path);
    clear.setBackgroundColor(Qt::transparent);
    const QImage image = clear.read();
    QCOMPARE(image.pixelColor(10, 10).alpha(), 0);
    QCOMPARE(image.pixelColor(150, 50), QColor(Qt::blue));
  }

  // What is no metafile, or costs more than the viewer would spend, reads as nothing.
  void refusesWithoutHarm_data() {
    QTest::addColumn<QString>("path");
    // (A picture of another format named .emf is read by the format's own plugin, by content.)
    QTest::newRow("text named .emf") << Write("notes.emf", QByteArray("not a picture at all\n").repeated(8));
    QTest::newRow("empty .wmf") << Write("empty.wmf", {});
    QTest::newRow("EMF header cut short") << Write("short.emf", BlueEmfWriter().bytes().left(60));
    QTest::newRow("placeable key, bad checksum") << Write(
        "checksum.wmf",
        WmfWriter().placeable(QRect(0, 0, 100, 100), 96, false).record(wmf::RECTANGLE, {10, 10, 0, 0}).bytes());
    // A frame of a metre a side at 96 dpi is 3780 px: past Qt's allocation limit it fails
    // instead of taking gigabytes; one of 100 metres certainly.
    QTest::newRow("frame of 100 m a side")
        << Write("huge.emf", BlueEmfWriter(QRect(0, 0, 10'000'000, 10'000'000)).bytes());
    const QString sparse = Write("sparse.wmf", BlueWmf());
    QVERIFY(::truncate(QFile::encodeName(sparse).constData(), 200LL << 20) == 0);
    QTest::newRow("sparse 200 MiB .wmf") << sparse;
  }
  void refusesWithoutHarm() {
    QFETCH(QString, path);
    QImageReader reader(path);
    QVERIFY(reader.read().isNull());
  }
};

QTEST_MAIN(TestMetafileImagePlugin)
#include "tst_metafile_image_plugin.moc"
