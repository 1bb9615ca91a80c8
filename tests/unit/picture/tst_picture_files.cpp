// Files that are not ordinary pictures in ordinary places: FIFOs, devices, sparse giants, files
// deleted while shown, names that are not UTF-8, paths at the system's length limit, unreadable
// files, and pictures near the raster bounds. Each either loads or fails at once with one of the
// loader's own messages; none blocks, and none takes memory beyond its bound.
#include "metafile_writer.h"
#include "image_fixtures.h"
#include "picture/file_names.h"
#include "picture/icon_picture.h"
#include "picture/load_picture.h"
#include "picture/picture_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>

using korvel::picture::DecodeFileName;
using korvel::picture::EncodeFileName;
using korvel::picture::LoadPictureFile;
using korvel::picture::Picture;
using korvel::picture::PictureError;
using korvel::test::Bytes;

namespace {
using korvel::test::Encoded;
using korvel::test::Filled;

constexpr auto kPatience = std::chrono::seconds(10);  // a blocked open would wait for ever

// The outcome of a load: "loads" or the failure's message. A load that does not finish within
// kPatience is reported as "blocked" (its thread is left behind: the test fails anyway).
QString LoadOutcome(const QString& fileName) {
  auto outcome = std::make_shared<std::promise<QString>>();
  std::future<QString> result = outcome->get_future();
  std::thread([fileName, outcome] {
    try {
      LoadPictureFile(fileName);
      outcome->set_value(QStringLiteral("loads"));
    } catch (const PictureError& error) {
      outcome->set_value(QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
      outcome->set_value(QStringLiteral("unexpected exception: ") + error.what());
    }
  }).detach();
  if (result.wait_for(kPatience) != std::future_status::ready) return QStringLiteral("blocked");
  return result.get();
}

QByteArray SmallWmf() {
  return korvel::test::WmfWriter()
      .placeable(QRect(0, 0, 1000, 500), 1000)
      .record(korvel::test::wmf::RECTANGLE, {250, 500, 0, 0})
      .bytes();
}

// A 24-bit bitmap's headers for width x height; the pixel rows follow, all zero (black).
QByteArray BitmapHeaders(int width, int height) {
  const quint32 rowBytes = quint32((width * 3 + 3) & ~3);
  const quint32 pixelBytes = rowBytes * quint32(height);
  return Bytes()
      .u8('B')
      .u8('M')
      .u32(54 + pixelBytes)
      .u32(0)
      .u32(54)
      .u32(40)
      .i32(width)
      .i32(height)
      .u16(1)
      .u16(24)
      .u32(0)
      .u32(pixelBytes)
      .i32(2835)
      .i32(2835)
      .u32(0)
      .u32(0)
      .data();
}

// An icon whose directory lists count entries that all claim (and hold) one 256 x 256 PNG, and
// one 32 x 32 entry in the middle: the one to show.
QByteArray IconWithManyEntries(int count) {
  const QByteArray big = Encoded(Filled({256, 256}, Qt::blue).convertToFormat(QImage::Format_ARGB32), "png");
  const QByteArray small = Encoded(Filled({32, 32}, Qt::green).convertToFormat(QImage::Format_ARGB32), "png");
  const quint32 bigAt = 6 + 16 * quint32(count);
  const quint32 smallAt = bigAt + quint32(big.size());
  Bytes b;
  b.u16(0).u16(1).u16(quint16(count));
  for (int i = 0; i < count; ++i) {
    const bool chosen = i == count / 2;
    b.u8(chosen ? 32 : 0).u8(chosen ? 32 : 0).u8(0).u8(0).u16(1).u16(32);
    b.u32(quint32(chosen ? small.size() : big.size())).u32(chosen ? smallAt : bigAt);
  }
  return b.raw(big).raw(small).data();
}

double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
  }
  return 0;
}

}  // namespace

class TestPictureFiles : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString Write(const QString& name, const QByteArray& bytes) { return korvel::test::WriteFixture(dir_, name, bytes); }

  // A file of size bytes that takes no disk space: header, then a hole.
  QString WriteSparse(const QString& name, const QByteArray& header, qint64 size) {
    const QString path = Write(name, header);
    if (::truncate(QFile::encodeName(path).constData(), size) != 0) qFatal("cannot extend %s", qPrintable(path));
    return path;
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Odd files get "Cannot open file" or their format's error at once; none blocks.
  void oddFilesFailAtOnce_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");  // %1: the path
    for (const char* name : {"x.jpg", "x.wmf", "x.bmp"}) {
      const QString fifo = dir_.filePath(name);
      QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
      QTest::addRow("FIFO %s", name) << fifo << "Cannot open file %1";
    }
    for (const char* name : {"z.wmf", "z.emf", "z.jpg", "z.ico"}) {
      const QString link = dir_.filePath(name);
      QVERIFY(QFile::link("/dev/zero", link));
      QTest::addRow("symlink to /dev/zero %s", name) << link << "Cannot open file %1";
    }
    constexpr qint64 k800MB = 800LL * 1000 * 1000;
    QTest::newRow("sparse 800 MB .wmf") << WriteSparse("sparse.wmf", SmallWmf(), k800MB) << "Metafile is not valid";
    QTest::newRow("sparse 800 MB .emf of zeros") << WriteSparse("sparse.emf", {}, k800MB) << "Metafile is not valid";
    QTest::newRow("sparse 800 MB .bmp of zeros")
        << WriteSparse("sparse.bmp", {}, k800MB) << "Bitmap image is not valid";
    QTest::newRow("sparse 800 MB .ico of zeros") << WriteSparse("sparse.ico", {}, k800MB) << "Icon image is not valid";
    QTest::newRow("sparse 800 MB .jpg of zeros")
        << WriteSparse("sparse.jpg", {}, k800MB) << QStringLiteral("JPEG error #%1").arg(JERR_NO_SOI);
    // PATH_MAX counts the terminating zero: a path of 4096 characters cannot be opened.
    QString longPath = dir_.path();
    while (longPath.size() < 4096) longPath += QLatin1Char('/') + QString(200, u'd');
    longPath = longPath.left(4090) + QStringLiteral("/a.bmp");
    QCOMPARE(longPath.size(), 4096);
    QTest::newRow("path of 4096 characters") << longPath << "Cannot open file %1";
    QTest::newRow("component of 300 characters") << dir_.filePath(QString(296, u'n') + ".wmf") << "Cannot open file %1";
  }
  void oddFilesFailAtOnce() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    std::ofstream("/proc/self/clear_refs") << "5";  // peak resident size from here
    const double before = StatusMiB("VmRSS:");
    QCOMPARE(LoadOutcome(path), message.contains("%1") ? message.arg(path) : message);
    QVERIFY2(StatusMiB("VmHWM:") - before < 64, "the failure took memory as if the file had been read");
  }

  // Near the length limit a path still opens.
  void pathJustBelowTheLimitOpens() {
    QString folder = dir_.path();
    while (folder.size() < 4000) folder += QStringLiteral("/") + QString(200, u'e');
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/slide.bmp");
    QVERIFY(path.size() < 4095);
    Write(QDir(dir_.path()).relativeFilePath(path), Encoded(Filled({4, 3}, Qt::red), "bmp"));
    QCOMPARE(LoadOutcome(path), QStringLiteral("loads"));
  }

  // Root reads any file whatever its mode, so the test runs only where the mode is obeyed.
  void unreadableFileCannotBeOpened() {
    const QString path = Write("locked.bmp", Encoded(Filled({4, 3}, Qt::red), "bmp"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (probe >= 0) {
      ::close(probe);
      QSKIP("this user reads files of mode 000 (root, or CAP_DAC_OVERRIDE): cannot make an unreadable file");
    }
    QCOMPARE(LoadOutcome(path), "Cannot open file " + path);
  }

  // What was shown stays shown after its file is deleted; going back to it says it is gone.
  void fileDeletedWhileShown_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("jpg") << Write("gone.jpg", Encoded(Filled({40, 30}, Qt::red), "jpg"));
    QTest::newRow("bmp") << Write("gone.bmp", Encoded(Filled({40, 30}, Qt::red), "bmp"));
    QTest::newRow("wmf") << Write("gone.wmf", SmallWmf());
  }
  void fileDeletedWhileShown() {
    QFETCH(QString, path);
    const std::unique_ptr<Picture> shown = LoadPictureFile(path);
    QVERIFY(QFile::remove(path));
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    shown->Paint(painter, QRectF(canvas.rect()));
    painter.end();
    QVERIFY2(canvas.pixelColor(20, 15) != QColor(Qt::white) || path.endsWith(".wmf"),
             "the picture vanished with its file");
    QCOMPARE(LoadOutcome(path), "Cannot open file " + path);
  }

  // File names are bytes: whatever they hold comes back unchanged from its text form.
  void fileNamesRoundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("validUtf8");
    QTest::newRow("ASCII") << QByteArray("/lessons/A01.wmf") << true;
    QTest::newRow("UTF-8 课件") << QByteArray("/u/\xe8\xaf\xbe\xe4\xbb\xb6.jpg") << true;
    QTest::newRow("UTF-8 outside the BMP") << QByteArray("\xf0\x9f\x93\x90.bmp") << true;
    QTest::newRow("GBK 课件") << QByteArray(
                                     "/media/usb/\xbf\xce\xbc\xfe"
                                     "01.bmp")
                              << false;
    QTest::newRow("Latin-1 é") << QByteArray("caf\xe9.wmf") << false;
    QTest::newRow("overlong slash") << QByteArray(
                                           "a\xc0\xaf"
                                           "b.emf")
                                    << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80.ico") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80.ico") << false;
    QTest::newRow("cut at the end") << QByteArray("x.jpg\xe8\xaf") << false;
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xbf\xff.jpg") << false;
  }
  void fileNamesRoundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, validUtf8);
    const QString name = DecodeFileName(bytes);
    QCOMPARE(EncodeFileName(name), bytes);
    if (validUtf8) QCOMPARE(name, QString::fromUtf8(bytes));  // the same text Qt makes of it
    QVERIFY(!name.contains(QChar::ReplacementCharacter));
  }

  // Shown to a person, such a name reads as the Chinese system that wrote it reads it.
  // A drop counts when its first URL is a file of this machine; the name's bytes, percent-
  // encoded in the URL, are kept as a listing keeps them.
  void droppedFiles_data() {
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("file");
    const QString gbk = korvel::picture::DecodeFileName(
        "/usb/\xBF\xCE\xBC\xFE"
        "01.bmp");
    QTest::newRow("a local file") << QStringList{"file:///lessons/A01.wmf"} << "/lessons/A01.wmf";
    QTest::newRow("localhost") << QStringList{"file://localhost/lessons/A01.wmf"} << "/lessons/A01.wmf";
    QTest::newRow("blanks and UTF-8 Chinese")
        << QStringList{"file:///my%20lessons/%E8%AF%BE%E4%BB%B6.bmp"} << QStringLiteral("/my lessons/课件.bmp");
    QTest::newRow("GBK bytes") << QStringList{"file:///usb/%BF%CE%BC%FE01.bmp"} << gbk;
    QTest::newRow("the first of two") << QStringList{"file:///a.bmp", "file:///b.bmp"} << "/a.bmp";
    QTest::newRow("a web address first") << QStringList{"http://localhost/a.bmp", "file:///b.bmp"} << QString();
    QTest::newRow("another host's file") << QStringList{"file://server/share/a.bmp"} << QString();
    QTest::newRow("nothing") << QStringList{} << QString();
  }
  void droppedFiles() {
    QFETCH(QStringList, urls);
    QList<QUrl> list;
    for (const QString& url : urls) list << QUrl(url);
    QTEST(korvel::picture::DroppedFile(list), "file");
  }

  void readableFileNames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("A01.wmf") << "A01.wmf";
    QTest::newRow("UTF-8 课件") << QByteArray("\xe8\xaf\xbe\xe4\xbb\xb6.jpg") << u8"课件.jpg";
    QTest::newRow("GBK 课件") << QByteArray(
                                     "\xbf\xce\xbc\xfe"
                                     "01.bmp")
                              << u8"课件01.bmp";
    QTest::newRow("GBK with an ASCII trail byte 丂") << QByteArray("\x81\x40.bmp") << u8"丂.bmp";
    QTest::newRow("not GB18030 either") << QByteArray("caf\xe9.wmf") << u8"caf\ufffd.wmf";
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xbf.jpg") << u8"\ufffd\ufffd.jpg";
  }
  void readableFileNames() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(korvel::picture::ReadableFileName(DecodeFileName(bytes)), shown);
  }

  // A GBK-named file opens from its decoded name, is found when stepping, comes in
  // unchanged from the command line, and is listed among the files Qt leaves out.
  void nameThatIsNotUtf8Opens() {
    const QByteArray bytes = QFile::encodeName(dir_.path()) +
                             "/\xbf\xce\xbc\xfe"
                             "02.bmp";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // Qt lists no such name, so QTemporaryDir could not remove it.
    const auto removeFile = qScopeGuard([&] { ::unlink(bytes.constData()); });
    const QByteArray bmp = Encoded(Filled({6, 4}, Qt::red), "bmp");
    QCOMPARE(::write(fd, bmp.constData(), size_t(bmp.size())), ssize_t(bmp.size()));
    ::close(fd);

    const char* argv[] = {"korvel", "pic", bytes.constData()};
    const QStringList arguments = korvel::picture::DecodedArguments(3, argv);
    QCOMPARE(arguments.size(), 2);
    const QString name = arguments[1];
    QCOMPARE(LoadOutcome(name), QStringLiteral("loads"));
    QVERIFY(korvel::picture::IsExistingFile(name));
    QVERIFY(!korvel::picture::IsExistingFile(DecodeFileName(QFile::encodeName(dir_.path()) + "/\xbf\xce\xbc\xfe"
                                                                                             "03.bmp")));
    QVERIFY(!korvel::picture::IsExistingFile(dir_.path()));  // a folder is not a picture file
    const QByteArray folder = QFile::encodeName(dir_.path()) + "/\xbf\xce\xbc\xfe";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const auto removeFolder = qScopeGuard([&] { ::rmdir(folder.constData()); });
    QCOMPARE(korvel::picture::NonUtf8FileNamesIn(dir_.path()), QStringList{DecodeFileName("\xbf\xce\xbc\xfe"
                                                                                          "02.bmp")});
    // The name Qt would make of the same bytes opens nothing: its bytes are lost.
    QCOMPARE(LoadOutcome(QString::fromLocal8Bit(bytes)), "Cannot open file " + QString::fromLocal8Bit(bytes));
  }

  // A valid bitmap is not refused below the JPEG pixel bound (Qt's default allocation limit
  // of 128 MB refused this 7000 x 5000 one); beyond the bound it is refused from its header.
  void largeBitmapsUpToTheJpegBound_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("7000 x 5000 24-bit (105 MB)")
        << WriteSparse("7000x5000.bmp", BitmapHeaders(7000, 5000), 54 + 21000LL * 5000) << "loads";
    QTest::newRow("10001 x 10000 24-bit")
        << WriteSparse("10001x10000.bmp", BitmapHeaders(10001, 10000), 54 + 30004LL * 10000)
        << "Bitmap image is not valid";
  }
  void largeBitmapsUpToTheJpegBound() {
    QFETCH(QString, path);
    QFETCH(QString, outcome);
    QCOMPARE(LoadOutcome(path), outcome);
  }

  // An icon is chosen from its directory and only that image decoded: 1 024 entries of
  // 256 x 256 (256 KiB each once decoded) around the one 32 x 32 image.
  void iconDecodesOnlyTheChosenImage() {
    const QString path = Write("many.ico", IconWithManyEntries(1024));
    std::ofstream("/proc/self/clear_refs") << "5";  // peak resident size from here
    const double before = StatusMiB("VmRSS:");
    const std::unique_ptr<Picture> picture = LoadPictureFile(path);
    const double rise = StatusMiB("VmHWM:") - before;
    QCOMPARE(picture->Size(), QSize(32, 32));
    QImage canvas(32, 32, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture->Paint(painter, QRectF(canvas.rect()));
    painter.end();
    QCOMPARE(canvas.pixelColor(16, 16), QColor(Qt::green));
    QVERIFY2(rise < 32, qPrintable(QStringLiteral("peak rose by %1 MiB: every image was decoded").arg(rise)));
  }
};

QTEST_MAIN(TestPictureFiles)
#include "tst_picture_files.moc"
