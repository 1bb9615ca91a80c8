// korvel-render reads a picture exactly as the window does: by its extension, through the same
// loader, every format; a failure prints the loader's message and exits 1; a picture is
// written as PNG at the requested width with its proportions.
#include "metafile_writer.h"
#include "image_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using korvel::test::Encoded;
using korvel::test::Filled;

// A placeable WMF of 2 x 1 inches filled with one blue rectangle.
QByteArray BlueWmf() { return korvel::test::FilledWmf({2000, 1000}, 1000, 0x00FF0000); }

// A drawing whose placeable frame is 320 x 544 units at 2308 units per inch: 13.3 x 22.6 pixels
// at 96 dpi, which whole pixels (13 x 23) would make 4 % too tall.
QByteArray SmallFrameWmf() { return korvel::test::FilledWmf({320, 544}, 2308, 0x00FF0000); }

// Thick lines zigzagging over the whole frame, figure after figure: each within the painter's
// bound on one figure, together seconds of painting at a large size, past a time limit of one.
QByteArray SlowWmf() {
  using namespace korvel::test;
  Bytes points;
  constexpr int kPoints = 16;
  points.i16(kPoints);
  for (int i = 0; i < kPoints; ++i) points.i16(int16_t(i % 2 ? 1000 : 0)).i16(int16_t((i * 7) % 1000));
  WmfWriter writer;
  writer.placeable(QRect(0, 0, 1000, 1000), 1000)
      .record(wmf::CREATEPENINDIRECT, {0, 30, 0, 0x00FF, 0})
      .record(wmf::SELECTOBJECT, {0});
  for (int i = 0; i < 2000; ++i) writer.record(wmf::POLYLINE, points);
  return writer.bytes();
}

// What one run of korvel-render left behind. Besides the program's own exit status, exitCode can
// be -1 when the wait for it failed and -2 when it did not exit normally, so neither can be
// mistaken for the 0 or 1 the tests expect.
struct Run {
  int exitCode;
  QString standardOutput;
  QString standardError;
};

}  // namespace

class TestKorvelRender : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests of the class, inputs and PNGs alike, so two tests that use one file name
  // overwrite each other.
  QTemporaryDir dir_;

  QString Write(const QString& name, const QByteArray& bytes) { return korvel::test::WriteFixture(dir_, name, bytes); }

  Run Render(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(KORVEL_RENDER_BINARY), arguments);
    if (!process.waitForFinished(60'000)) {
      process.kill();
      process.waitForFinished();
      return {-1, {}, QStringLiteral("did not finish within 60 s")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Every format renders, at the width asked for and the picture's proportions.
  void rendersEveryFormat_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("written");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("colour");
    const QColor orange(240, 140, 20);
    // 40 x 20 drawn 200 wide is five times as large, so 100 high, and the probe is its centre.
    QTest::newRow("bmp") << Write("slide.bmp", Encoded(Filled({40, 20}, orange, QImage::Format_ARGB32), "bmp"))
                         << QSize(200, 100) << QPoint(100, 50) << orange;
    QTest::newRow("jpg") << Write("photo.jpg", Encoded(Filled({40, 30}, orange, QImage::Format_ARGB32), "jpg"))
                         << QSize(200, 150) << QPoint(100, 75) << orange;
    QTest::newRow("JPEG in capitals") << Write("PHOTO.JPEG",
                                               Encoded(Filled({40, 30}, orange, QImage::Format_ARGB32), "jpg"))
                                      << QSize(200, 150) << QPoint(100, 75) << orange;
    // An icon is square at the standard size and drawn at that size at the top left.
    QTest::newRow("ico") << Write("app.ico", Encoded(Filled({32, 32}, orange, QImage::Format_ARGB32), "ico"))
                         << QSize(200, 200) << QPoint(16, 16) << orange;
    QTest::newRow("wmf") << Write("slide.wmf", BlueWmf()) << QSize(200, 100) << QPoint(100, 50) << QColor(Qt::blue);
    // The frame is 2540 x 1270 hundredths of a millimetre, again two to one. Nothing is drawn in
    // it, so the centre must show the white background.
    QTest::newRow("emf named .wmf reads by content")
        << Write("enhanced.wmf", korvel::test::EmfWriter(QRect(0, 0, 99, 49), QRect(0, 0, 2540, 1270)).bytes())
        << QSize(200, 100) << QPoint(100, 50) << QColor(Qt::white);
  }
  void rendersEveryFormat() {
    QFETCH(QString, path);
    QFETCH(QSize, written);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    // Appending to the whole name keeps the outputs apart: slide.bmp and slide.wmf would share
    // slide.png if the extension were replaced.
    const QString png = path + ".png";
    const Run run = Render({path, png, "--width", QString::number(written.width())});
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    const QImage image(png);
    QCOMPARE(image.size(), written);
    const QColor seen = image.pixelColor(probe);
    // JPEG changes colours a little, so each channel may be off by up to 23; a red of 240 passes
    // from 217 upwards.
    QVERIFY2(qAbs(seen.red() - colour.red()) < 24 && qAbs(seen.green() - colour.green()) < 24 &&
                 qAbs(seen.blue() - colour.blue()) < 24,
             qPrintable(seen.name() + " expected " + colour.name()));
  }

  // The output takes its proportions from the picture's exact frame; the side fixed is the one
  // asked for, or the longer one in a box.
  void sizesTheOutput_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("written");
    const QString tall = Write("tall.wmf", SmallFrameWmf());
    const QString wide = Write("wide.wmf", BlueWmf());
    const QString bmp = Write("wide.bmp", Encoded(Filled({40, 20}, Qt::red, QImage::Format_ARGB32), "bmp"));
    QTest::newRow("width of a small frame") << tall << QStringList{"--width", "800"} << QSize(800, 1360);
    QTest::newRow("height of a small frame") << tall << QStringList{"--height", "1360"} << QSize(800, 1360);
    QTest::newRow("box, tall") << tall << QStringList{"--size", "256"} << QSize(151, 256);
    QTest::newRow("box, wide") << wide << QStringList{"--size", "256"} << QSize(256, 128);
    QTest::newRow("no size: 800 wide") << wide << QStringList{} << QSize(800, 400);
    QTest::newRow("the last size option counts")
        << wide << QStringList{"--width", "50", "--height", "30"} << QSize(60, 30);
    QTest::newRow("bitmap height") << bmp << QStringList{"--height", "50"} << QSize(100, 50);
    QTest::newRow("bitmap box") << bmp << QStringList{"--size", "64"} << QSize(64, 32);
    QTest::newRow("at most 20000 a side") << tall << QStringList{"--width", "15000"} << QSize(11765, 20000);
  }
  void sizesTheOutput() {
    QFETCH(QString, path);
    QFETCH(QStringList, options);
    QFETCH(QSize, written);
    const QString png = dir_.filePath("sized.png");
    QFile::remove(png);
    const Run run = Render(QStringList{path, png} + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    QCOMPARE(QImageReader(png).size(), written);
  }

  void refusesWhatItDoesNotUnderstand_data() {
    QTest::addColumn<QStringList>("arguments");
    const QString wmf = Write("usage.wmf", BlueWmf());
    const QString png = dir_.filePath("usage.png");
    QTest::newRow("no output") << QStringList{wmf};
    QTest::newRow("zero width") << QStringList{wmf, png, "--width", "0"};
    QTest::newRow("size not a number") << QStringList{wmf, png, "--size", "big"};
    QTest::newRow("time limit missing") << QStringList{wmf, png, "--time-limit"};
    QTest::newRow("unknown option") << QStringList{wmf, png, "--thumbnail"};
  }
  void refusesWhatItDoesNotUnderstand() {
    QFETCH(QStringList, arguments);
    const Run run = Render(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.standardError.contains("usage: korvel-render"), qPrintable(run.standardError));
  }

  // A picture after "--" may begin with a dash; an output named without a format's extension
  // (a file manager's temporary file) is a PNG; --help and --version answer alone.
  void readsOptionsAsAFileManagerGivesThem() {
    QVERIFY(QDir(dir_.path()).mkpath("opts"));
    const QString wmf = Write("opts/-dash.wmf", BlueWmf());
    QDir::setCurrent(dir_.filePath("opts"));
    const Run run = Render({"--size", "100", "--", "-dash.wmf", "out.png"});
    QDir::setCurrent(dir_.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    QCOMPARE(QImageReader(dir_.filePath("opts/out.png")).size(), QSize(100, 50));
    const QString temporary = dir_.filePath(".gnome_thumbnail.0WOIDU");
    QCOMPARE(Render({"--size", "64", wmf, temporary}).exitCode, 0);
    QFile written(temporary);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(8) == QByteArray("\x89PNG\r\n\x1a\n"));
    const Run help = Render({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.standardOutput.contains("--time-limit"));
    QVERIFY(Render({"--version"}).standardOutput.startsWith("korvel-render "));
  }

  // The bounds a file manager sets: past them the process ends, nothing is written, and the
  // caller is not kept waiting.
  void endsAtItsTimeLimit() {
    const QString slow = Write("slow.wmf", SlowWmf());
    const QString png = dir_.filePath("limited.png");
    QFile::remove(png);
    QElapsedTimer timer;
    timer.start();
    const Run timed = Render({"--width", "4000", "--time-limit", "1", slow, png});
    QVERIFY2(timed.exitCode == -2, qPrintable(QString::number(timed.exitCode) + timed.standardError));
    QVERIFY2(timer.elapsed() < 30'000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!QFile::exists(png));
  }
  void failsAtItsMemoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's own memory counts against the data limit");
#endif
    const QString png = dir_.filePath("limited.png");
    QFile::remove(png);
    // 20000 x 20000 pixels are 1.6 GB: refused with a message under a 256 MiB bound.
    const Run big = Render({"--width", "20000", "--memory-limit", "256", Write("square.wmf", BlueWmf()), png});
    QCOMPARE(big.exitCode, 1);
    QVERIFY2(big.standardError.contains("memory"), qPrintable(big.standardError));
    QVERIFY(!QFile::exists(png));
  }

  // The loader's own messages on standard error, exit status 1, nothing written.
  void failsWithTheLoadersMessage_data() {
    QTest::addColumn<QString>("path");
    // A regular expression, so rows with brackets, dots or a path in the message escape it.
    QTest::addColumn<QString>("message");
    const QByteArray jpeg = Encoded(Filled({8, 8}, Qt::red, QImage::Format_ARGB32), "jpg");
    const QByteArray wmf = BlueWmf();
    QTest::newRow("jpeg named .bmp") << Write("jpeg-named.bmp", jpeg) << "Bitmap image is not valid";
    QTest::newRow("bitmap named .jpg") << Write("bitmap-named.jpg",
                                                Encoded(Filled({8, 8}, Qt::red, QImage::Format_ARGB32), "bmp"))
                                       << "JPEG error #\\d+";
    QTest::newRow("wmf named .jpeg") << Write("metafile-named.jpeg", wmf) << "JPEG error #\\d+";
    QTest::newRow("jpeg named .ico") << Write("jpeg-named.ico", jpeg) << "Icon image is not valid";
    QTest::newRow("jpeg named .emf") << Write("jpeg-named.emf", jpeg) << "Metafile is not valid";
    QTest::newRow("empty .bmp") << Write("empty.bmp", {}) << "Stream read error";
    QTest::newRow("gif") << Write("slide.gif", jpeg)
                         << QRegularExpression::escape("Unknown picture file extension (.gif)");
    const QString missing = dir_.filePath("missing.wmf");
    QTest::newRow("missing") << missing << QRegularExpression::escape("Cannot open file " + missing);
    const QString fifo = dir_.filePath("x.jpg");
    // An ordinary open of a FIFO for reading blocks until something opens it for writing, so the
    // loader has to refuse it beforehand; a hang would come back as -1 after 60 seconds.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("FIFO named .jpg") << fifo << QRegularExpression::escape("Cannot open file " + fifo);
    const QString zero = dir_.filePath("z.wmf");
    // /dev/zero never reports an end, so a loader that read the whole file first would not come
    // back with a message.
    QVERIFY(QFile::link("/dev/zero", zero));
    QTest::newRow("symlink to /dev/zero named .wmf") << zero << QRegularExpression::escape("Cannot open file " + zero);
    const QString sparse = Write("sparse.wmf", wmf);
    QVERIFY(::truncate(QFile::encodeName(sparse).constData(), 800LL * 1000 * 1000) == 0);
    QTest::newRow("sparse 800 MB .wmf") << sparse << "Metafile is not valid";
  }
  void failsWithTheLoadersMessage() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    // One output name serves every row, so it is removed first; otherwise a PNG left by an earlier
    // row could fail the last check.
    const QString png = dir_.filePath("failed.png");
    QFile::remove(png);
    const Run run = Render({path, png});
    QCOMPARE(run.exitCode, 1);
    // A name before or after the message is allowed; the message itself is exact.
    const QRegularExpression expected("(^|: )" + message + "(\\.?$|: )", QRegularExpression::MultilineOption);
    // With the multiline option ^ and $ match at every line, so other output around the message
    // does no harm. "x.bmp: Bitmap image is not valid" matches: the colon and space come before
    // the message and the line ends after it.
    QVERIFY2(expected.match(run.standardError).hasMatch(), qPrintable(run.standardError));
    QVERIFY(!QFile::exists(png));
  }

  // A name whose bytes are not UTF-8 (GBK "课件") is read by its bytes.
  void opensANameThatIsNotUtf8() {
    // Built as bytes rather than a QString, because BF CE BC FE is not valid UTF-8 and would not
    // survive the conversion. For the same reason the file is created with open() and not QFile.
    const QByteArray name = QFile::encodeName(dir_.path()) + "/\xbf\xce\xbc\xfe.bmp";
    const QByteArray bmp = Encoded(Filled({4, 2}, Qt::red, QImage::Format_ARGB32), "bmp");
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // Qt lists no such name, so QTemporaryDir could not remove it.
    const auto removeFile = qScopeGuard([&] { ::unlink(name.constData()); });
    QCOMPARE(::write(fd, bmp.constData(), size_t(bmp.size())), ssize_t(bmp.size()));
    ::close(fd);
    // QProcess passes arguments as UTF-8; the shell passes the bytes as they are.
    const QString png = dir_.filePath("gbk.png");
    QProcess process;
    // After -c and the script, the arguments become $0, the program, $1, the PNG, and $2, the
    // folder. printf turns the octal escapes 277 316 274 376 into BF CE BC FE, the name created
    // above, and exec puts the program in the shell's place so that its exit status is the one
    // seen.
    process.start("/bin/sh", {"-c", "exec \"$0\" \"$(printf '%s/\\277\\316\\274\\376.bmp' \"$2\")\" \"$1\" --width 40",
                              QStringLiteral(KORVEL_RENDER_BINARY), png, dir_.path()});
    QVERIFY(process.waitForFinished(60'000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QCOMPARE(QImage(png).size(), QSize(40, 20));
  }

  // The metafile options still work on a metafile read through the loader.
  void metafileOptionsStillWork() {
    const QString wmf = Write("options.wmf", BlueWmf());
    const Run records = Render({wmf, dir_.filePath("options.png"), "--records"});
    QCOMPARE(records.exitCode, 0);
    QVERIFY2(records.standardOutput.contains("META_RECTANGLE"), qPrintable(records.standardOutput));
    const Run dump = Render({wmf, dir_.filePath("options.png"), "--dump"});
    QCOMPARE(dump.exitCode, 0);
    QVERIFY(!dump.standardOutput.trimmed().isEmpty());
    const Run timed = Render({wmf, dir_.filePath("options.png"), "--time-paint", "2"});
    QCOMPARE(timed.exitCode, 0);
    QVERIFY2(timed.standardOutput.contains("paint ms: "), qPrintable(timed.standardOutput));
    const Run raster = Render({Write("options.bmp", Encoded(Filled({4, 2}, Qt::red, QImage::Format_ARGB32), "bmp")),
                               dir_.filePath("o.png"), "--time-paint", "1"});
    QCOMPARE(raster.exitCode, 0);
    QVERIFY(raster.standardOutput.contains("paint ms: "));
  }
};

QTEST_MAIN(TestKorvelRender)
#include "tst_korvel_render.moc"
