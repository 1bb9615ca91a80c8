// Damaged and hostile pictures through the loader the window uses: every file either loads
// (and then paints) or fails with its format's own message, without crashing or hanging.
// Inputs the fuzzers found live beside this file, named after the fault they caught; the
// hostile table builds its tiny files here. Time and peak memory of each case are printed.
#include "costly_files.h"
#include "hostile_files.h"
#include "watchdog.h"

#include "picture/load_picture.h"
#include "picture/picture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

using namespace korvel::regression;

namespace {

constexpr auto kHangLimit = std::chrono::seconds(60);  // generous: sanitizer builds are slow
// Serves both as the outcome of a good load and as the expected value in the tables, so one string
// comparison tells success from a message.
const QString kLoads = QStringLiteral("loads");

// Each format's own failure messages.
QString FormatErrors(const QString& extension) {
  // Lower-casing lets files such as X.BMP match. Any extension not listed here is held to the
  // metafile messages. The patterns are anchored at both ends, so a message with extra text around
  // it fails.
  const QString ext = extension.toLower();
  if (ext == "bmp") return "^(Bitmap image is not valid|Stream read error)$";
  if (ext == "ico") return "^(Icon image is not valid|Stream read error)$";
  if (ext == "jpg" || ext == "jpeg") return R"(^(JPEG error #\d+|Stream read error)$)";
  return "^(Metafile is not valid|Stream read error)$";
}

// Takes libjpeg's own error constants, so the tables name the reason and not a bare number.
QString JpegError(int code) { return QString("^JPEG error #%1$").arg(code); }

// What any file may cost to load and render at full HD, on one core.
constexpr QSize kFullHd(1920, 1080);
#if defined(__SANITIZE_ADDRESS__)
// Our own code runs several times slower under the sanitizers, and freed memory is held back
// for a while to catch its reuse, so resident memory says nothing of what a file costs.
constexpr double kCpuSecondsBudget = 4 * 3.0;
// Only the check is switched off; the memory figure is still printed.
constexpr bool kMemoryMeasured = false;
#else
constexpr double kCpuSecondsBudget = 3.0;
constexpr bool kMemoryMeasured = true;
#endif
constexpr double kMemoryBudgetMiB = 512;

// Loads and paints fileName over size; "loads" or the failure's message.
QString LoadAndPaint(const QString& fileName, QSize size = QSize(64, 64)) {
  // Only PictureError becomes an outcome string. Any other exception, such as std::bad_alloc,
  // passes through to the caller and is not mistaken for a proper refusal.
  try {
    const auto picture = korvel::picture::LoadPictureFile(fileName, size);
    // At full HD this canvas alone takes 1920 * 1080 * 4 bytes, about 8 MiB, and counts towards
    // the memory measured around the call.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture->Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return kLoads;
  } catch (const korvel::picture::PictureError& error) {
    return QString::fromStdString(error.what());
  }
}

// Loads under the watchdog and prints how long it took and how far resident memory rose.
QString LoadMeasured(const QString& fileName, const QString& label) {
  // Declared first so that it covers the whole function; its destructor stops the timer thread on
  // return.
  Watchdog watchdog(label.toStdString(), kHangLimit);
  // The peak has to be reset before the baseline is read, or the peak of an earlier, larger case
  // would be charged to this one.
  ResetPeakMemory();
  const double residentBefore = ResidentMemoryMiB();
  QElapsedTimer timer;
  timer.start();
  const QString outcome = LoadAndPaint(fileName);
  qInfo("%-40s %8.1f ms  +%7.1f MiB  %s", qPrintable(label), timer.nsecsElapsed() / 1e6,
        PeakMemoryMiB() - residentBefore, qPrintable(outcome));
  return outcome;
}

QByteArray Cut(const QByteArray& bytes, qsizetype size) { return bytes.left(size); }

// Gives an empty name when the file cannot be opened or is written only in part, and callers check
// for that before loading. The local QFile closes on return, so the bytes are flushed before the
// loader opens the file.
QString WriteHostileFile(const QTemporaryDir& dir, const QByteArray& file, const QString& extension) {
  const QString fileName = dir.filePath(QString("hostile.") + extension);
  QFile out(fileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return {};
  return fileName;
}

}  // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, whose rows it then feeds in one by one through QFETCH. The column names and types in the
// two must agree. Two of the tests write their bytes to a temporary file, so these cases also go
// through the file loader.
class Regression : public QObject {
  Q_OBJECT

 private slots:
  void fuzzFoundFiles_data() {
    QTest::addColumn<QString>("fileName");
    const QString root = QStringLiteral(KORVEL_SOURCE_DIR "/tests/regression");
    QDirIterator files(root, {"*.wmf", "*.emf", "*.bmp", "*.ico", "*.jpg", "*.jpeg"}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    for (; files.hasNext(); ++count) {
      const QString path = files.next();
      // The relative path keeps rows apart when two folders hold files of the same name.
      QTest::newRow(qPrintable(QDir(root).relativeFilePath(path))) << path;
    }
    // With no files present the test is reported as skipped, not as passed.
    if (count == 0) QSKIP("no fuzz-found files");
  }

  // These files carry no expected outcome: each may load or fail, but a failure must use a message
  // that belongs to its own extension.
  void fuzzFoundFiles() {
    QFETCH(QString, fileName);
    const QString outcome = LoadMeasured(fileName, QFileInfo(fileName).fileName());
    if (outcome == kLoads) return;
    QVERIFY2(QRegularExpression(FormatErrors(QFileInfo(fileName).suffix())).match(outcome).hasMatch(),
             qPrintable(outcome));
  }

  // All files are built while the table is filled, before the first row runs, so their building is
  // outside the measured time. The cut positions follow the header boundaries of each format, with
  // a cut just before and at or after a boundary where the expected message changes.
  void hostileInputs_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");  // "loads" (a bounded play) or the message's pattern

    const QString notBitmap = "^Bitmap image is not valid$";
    const QString notIcon = "^Icon image is not valid$";
    const QString notMetafile = "^Metafile is not valid$";
    const QString streamEnds = "^Stream read error$";

    // Rows would take 196 608 bytes after padding, so the pixels come to about 12.9 GB, far beyond
    // 32-bit arithmetic.
    QTest::newRow("bmp-claims-65535x65535") << BitmapClaiming(65535, 65535) << "bmp" << notBitmap;
    QTest::newRow("bmp-claims-60000x60000-32bit") << BitmapClaiming(60000, 60000, 32) << "bmp" << notBitmap;
    // A negative height means rows stored top down, but INT32_MIN has no positive counterpart, so
    // negating it to get the row count overflows.
    QTest::newRow("bmp-claims-top-down-2^31-rows") << BitmapClaiming(16, INT32_MIN) << "bmp" << notBitmap;
    QTest::newRow("bmp-claims-negative-width") << BitmapClaiming(-16, 16) << "bmp" << notBitmap;
    const QByteArray bitmap = SmallBitmap();
    // All three cuts fall inside the 14-byte file header, which counts as a stream that ended
    // early.
    for (qsizetype at : {0, 2, 13})
      QTest::addRow("bmp-cut-at-%lld", qlonglong(at)) << Cut(bitmap, at) << "bmp" << streamEnds;
    // From 14 on the file header is whole and the fault lies in the bitmap: no info header, its
    // size field only, one byte short of 54, then no pixels at all.
    for (qsizetype at : {14, 18, 53, 54})
      QTest::addRow("bmp-cut-at-%lld", qlonglong(at)) << Cut(bitmap, at) << "bmp" << notBitmap;
    // A 13-pixel row takes 39 bytes and one of padding, so losing seven bytes costs the last row
    // in the file its final two pixels. The rest must still load.
    QTest::newRow("bmp-cut-in-pixels") << Cut(bitmap, bitmap.size() - 7) << "bmp" << kLoads;

    QTest::newRow("ico-bitmap-claims-65535x65535") << IconClaiming(65535, 65535) << "ico" << notIcon;
    QTest::newRow("ico-bitmap-claims-negative-size") << IconClaiming(-5, -5) << "ico" << notIcon;
    const QByteArray icon = SmallIcon();
    for (qsizetype at : {0, 4}) QTest::addRow("ico-cut-at-%lld", qlonglong(at)) << Cut(icon, at) << "ico" << streamEnds;
    // The directory ends at 6, its entry at 22 and the info header at 62, so 21 and 61 are each
    // one byte short.
    for (qsizetype at : {6, 21, 22, 61})
      QTest::addRow("ico-cut-at-%lld", qlonglong(at)) << Cut(icon, at) << "ico" << notIcon;

    // libjpeg itself refuses only sizes above 65500, so this row depends on a lower limit in the
    // loader.
    QTest::newRow("jpeg-claims-65500x65500") << JpegClaiming(65500, 65500) << "jpg" << JpegError(JERR_IMAGE_TOO_BIG);
    QTest::newRow("jpeg-claims-60000x60000") << JpegClaiming(60000, 60000) << "jpg" << JpegError(JERR_IMAGE_TOO_BIG);
    // libjpeg raises this code itself when the frame header gives a zero dimension.
    QTest::newRow("jpeg-claims-0x0") << JpegClaiming(0, 0) << "jpg" << JpegError(JERR_EMPTY_IMAGE);
    const QByteArray jpeg = SmallJpeg();
    const qsizetype frame = jpeg.indexOf("\xFF\xC0"), scan = jpeg.indexOf("\xFF\xDA");
    // The cuts leave nothing, only the start marker, everything before the frame header, half of
    // the height field, everything before the scan header, and a scan header with its length but
    // no contents.
    for (qsizetype at : {qsizetype(0), qsizetype(2), frame, frame + 6, scan, scan + 4})
      QTest::addRow("jpeg-cut-at-%lld", qlonglong(at)) << Cut(jpeg, at) << "jpeg" << streamEnds;
    // Once scan data has begun, a missing end is not an error: the picture must load from what is
    // there.
    QTest::newRow("jpeg-cut-in-scan-data") << Cut(jpeg, jpeg.size() - 20) << "jpeg" << kLoads;

    // A million records take tens of seconds and gigabytes today; the suite keeps a tenth.
    QTest::newRow("wmf-100000-records") << WmfWithRecords(100'000) << "wmf" << kLoads;
    // Stepping forward by the claimed size would stay on this record for ever.
    QTest::newRow("wmf-record-size-0") << WmfRecordSizeZero() << "wmf" << kLoads;
    QTest::newRow("wmf-record-size-past-end") << WmfRecordSizePastEnd() << "wmf" << kLoads;
    // 32767 points would need 131 068 bytes where the record holds eight.
    QTest::newRow("wmf-polygon-claims-32767-points") << WmfPolygonClaiming(32767) << "wmf" << kLoads;
    QTest::newRow("wmf-polygon-claims-negative-points") << WmfPolygonClaiming(-1) << "wmf" << kLoads;
    QTest::newRow("wmf-bitmap-claims-100000x100000") << WmfHugeBitmap() << "wmf" << kLoads;
    QTest::newRow("wmf-restoredc-far-negative") << WmfRestoreDc(-32768) << "wmf" << kLoads;
    // Bitmaps claiming 40 million pixels from a few hundred bytes of RLE data.
    QTest::newRow("wmf-rle8-bitmap-bomb") << WmfRleBombs(1, 314) << "wmf" << kLoads;
    // Each bitmap has only eight bytes of run data, but together they claim about 800 million
    // pixels, so the cost must not grow with the claimed size of each.
    QTest::newRow("wmf-twenty-rle8-bitmap-bombs") << WmfRleBombs(20, 8) << "wmf" << kLoads;
    QTest::newRow("wmf-65535-pens") << WmfPens(65535) << "wmf" << kLoads;
    const QByteArray wmf = SmallWmf();
    // The placeable header takes 22 bytes and the standard header 18, so 21 cuts the first, while
    // 22 and 39 leave the second missing or one byte short.
    for (qsizetype at : {0, 21}) QTest::addRow("wmf-cut-at-%lld", qlonglong(at)) << Cut(wmf, at) << "wmf" << streamEnds;
    for (qsizetype at : {22, 39})
      QTest::addRow("wmf-cut-at-%lld", qlonglong(at)) << Cut(wmf, at) << "wmf" << notMetafile;

    // As a signed 32-bit number this size is negative.
    QTest::newRow("emf-record-size-2^31") << EmfRecordSize(0x80000000u) << "emf" << kLoads;
    QTest::newRow("emf-record-size-0") << EmfRecordSize(0) << "emf" << kLoads;
    // The true size is 24, so 27 points three bytes into the next record and off the four-byte
    // grid.
    QTest::newRow("emf-record-size-unaligned") << EmfRecordSize(27) << "emf" << kLoads;
    QTest::newRow("emf-header-claims-2^31-records") << EmfRecordCountClaiming(0x80000000u) << "emf" << kLoads;
    QTest::newRow("emf-polygon-claims-10^8-points") << EmfPolygonClaiming(100'000'000, false) << "emf" << kLoads;
    // At four bytes a point, 2^30 points make 2^32 bytes, which wraps to zero in 32-bit arithmetic
    // and would pass a careless size check.
    QTest::newRow("emf-polygon16-claims-2^30-points") << EmfPolygonClaiming(1u << 30, true) << "emf" << kLoads;
    QTest::newRow("emf-bitmap-claims-100000x100000") << EmfHugeBitmap() << "emf" << kLoads;
    QTest::newRow("emf-restoredc-far-negative") << EmfRestoreDc(INT32_MIN) << "emf" << kLoads;
    // No state is ever restored, so all 100 000 are still saved when play ends.
    QTest::newRow("emf-savedc-100000-deep") << EmfSaveDcTimes(100'000) << "emf" << kLoads;
    // A zero scale has no inverse, so code that maps back from device to world units has to cope
    // with that.
    QTest::newRow("emf-world-scale-0") << EmfWorldScale(0) << "emf" << kLoads;
    // 100 units become 1e32, which a float can hold but a 32-bit integer cannot.
    QTest::newRow("emf-world-scale-1e30") << EmfWorldScale(1e30f) << "emf" << kLoads;
    // The scale is not zero, but its square, 1e-60, is zero in a float.
    QTest::newRow("emf-world-scale-1e-30") << EmfWorldScale(1e-30f) << "emf" << kLoads;
    QTest::newRow("emf-world-scale-dashes-1e6") << EmfWorldScale(1e6f) << "emf" << kLoads;
    QTest::newRow("emf-rle8-bitmap-bomb") << EmfRleBombs(1, 584) << "emf" << kLoads;
    QTest::newRow("emf-region-spanning-int32") << EmfRegionSpanningInt() << "emf" << kLoads;
    const QByteArray emf = SmallEmf();
    QTest::newRow("emf-cut-at-0") << Cut(emf, 0) << "emf" << streamEnds;
    // The header is 88 bytes: 40 stops just before the signature and 87 is one byte short.
    for (qsizetype at : {40, 87})
      QTest::addRow("emf-cut-at-%lld", qlonglong(at)) << Cut(emf, at) << "emf" << notMetafile;
  }

  void hostileInputs() {
    QFETCH(QByteArray, file);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString fileName = WriteHostileFile(dir, file, extension);
    QVERIFY(!fileName.isEmpty());

    const QString outcome = LoadMeasured(fileName, QTest::currentDataTag());
    // A load is compared as plain text, so a mismatch prints both strings; otherwise expected is a
    // pattern for the message.
    if (expected == kLoads) {
      QCOMPARE(outcome, kLoads);
    } else {
      QVERIFY2(QRegularExpression(expected).match(outcome).hasMatch(), qPrintable(outcome));
    }
  }

  // Files whose records, points and figures are few but whose work is not: each loads and
  // renders at full HD within the time and memory any file may take, measured in this process
  // (processor time of all threads, the rise of resident memory), drawing what it can or
  // failing with its format's message.
  void workIsBounded_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");  // "loads" or the message's pattern

    // 1000 rectangles, 100 draws and 1000 draws multiply to 10^8.
    QTest::newRow("emfplus-metafile-image-of-10^8-operations") << EmfPlusNestedImagesDrawnOften() << "emf" << kLoads;
    QTest::newRow("emfplus-65536-glyphs-as-high-as-the-picture")
        << EmfPlusGlyphsAsHighAsThePicture() << "emf" << kLoads;
    QTest::newRow("wmf-70000-letters-as-high-as-the-picture") << WmfLettersAsHighAsThePicture() << "wmf" << kLoads;
    QTest::newRow("emf-1000-texts-of-one-65536-character-string")
        << EmfPolyTextSharingOneLongString() << "emf" << kLoads;
    QTest::newRow("emf-7000-1x1-bitmaps-over-the-picture") << EmfTinyBitmapStretchedOften() << "emf" << kLoads;
    QTest::newRow("wmf-13000-1x1-bitmaps-over-the-picture") << WmfTinyBitmapStretchedOften() << "wmf" << kLoads;
    QTest::newRow("emfplus-20000-2x2-bitmaps-over-the-picture") << EmfPlusBitmapDrawnOften() << "emf" << kLoads;
    QTest::newRow("emfplus-100000-point-path-in-2x2-filled-30000-times")
        << EmfPlusDenseSmallPathFilledOften() << "emf" << kLoads;
    QTest::newRow("emfplus-clip-path-of-4000-squares-set-2000-times")
        << EmfPlusClipPathOfManySquaresSetOften() << "emf" << kLoads;
    QTest::newRow("emfplus-7000-edge-zigzag-clip-set-100-times") << EmfPlusZigzagClipSetOften() << "emf" << kLoads;
    QTest::newRow("emf-7000-point-zigzag-clip-path-selected-30-times")
        << EmfZigzagClipPathSelectedOften() << "emf" << kLoads;
    QTest::newRow("wmf-self-crossing-polygon-of-2559-points") << WmfSelfCrossingPolygon() << "wmf" << kLoads;
    QTest::newRow("wmf-wide-pen-polyline-of-8000-random-points") << WmfWidePenTangle() << "wmf" << kLoads;
    // Progressive decoding keeps the coefficients of the whole image. At two bytes each, the 10^8
    // of one full-size component already take 200 MB, before a single scan is read.
    QTest::newRow("jpeg-progressive-10000x10000-without-data")
        << ProgressiveJpegWithoutData() << "jpg" << JpegError(JERR_OUT_OF_MEMORY);
    QTest::newRow("jpeg-progressive-grey-10000x10000-of-2000-empty-scans")
        << ProgressiveJpegOfEmptyScans() << "jpg" << JpegError(JERR_BAD_PROGRESSION);
    QTest::newRow("jpeg-progressive-1024x1024-of-30002-scans")
        << ProgressiveJpegOfManyScans() << "jpg" << JpegError(JERR_BAD_PROGRESSION);
    // The JPEG is only one image inside the metafile, so the file as a whole is still expected to
    // load.
    QTest::newRow("emfplus-jpeg-bitmap-of-30002-scans") << EmfPlusJpegBitmapOfManyScans() << "emf" << kLoads;
    // One entry decodes to about 200 MB and nine to 1.8 GB, so the size in the directory cannot be
    // used to judge the cost.
    QTest::newRow("ico-nine-png-entries-of-10000x10001") << IconOfHugePngEntries() << "ico"
                                                         << "^Icon image is not valid$";
  }

  void workIsBounded() {
    QFETCH(QByteArray, file);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString fileName = WriteHostileFile(dir, file, extension);
    QVERIFY(!fileName.isEmpty());
    // Lets go of this function's reference to the bytes before the baseline is taken.
    file.clear();

    Watchdog watchdog(QTest::currentDataTag(), kHangLimit);
    // The baselines are read last, directly before the load, so that writing the file and starting
    // the watchdog are not charged to the case.
    ResetPeakMemory();
    const double residentBefore = ResidentMemoryMiB();
    const double cpuBefore = ProcessCpuSeconds();
    const QString outcome = LoadAndPaint(fileName, kFullHd);
    // Work spread over threads is added up: four threads busy for one second each count as 4 s and
    // break the 3 s budget.
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double memory = PeakMemoryMiB() - residentBefore;
    // Printed before the checks, so a row that fails still shows its figures.
    qInfo("%-56s %7.2f s  +%7.1f MiB  %s", QTest::currentDataTag(), cpu, memory, qPrintable(outcome));
    // A bare "loads" used as a pattern would match anywhere in a longer message, hence the
    // anchors.
    QVERIFY2(QRegularExpression(expected == kLoads ? "^loads$" : expected).match(outcome).hasMatch(),
             qPrintable(outcome));
    QVERIFY2(cpu < kCpuSecondsBudget, qPrintable(QString("%1 s of processor time").arg(cpu)));
    if (kMemoryMeasured)
      QVERIFY2(memory < kMemoryBudgetMiB, qPrintable(QString("%1 MiB more resident memory").arg(memory)));
  }
};

// Creates the application object and runs the slots. The include below brings in the generated
// meta-object code, needed here because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(Regression)
#include "tst_regression.moc"
