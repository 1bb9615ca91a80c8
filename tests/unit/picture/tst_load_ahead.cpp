// Reading the command line's picture ahead, on a worker thread: JPEGs and metafiles are read
// ahead, the result goes to the first load of that very file, and a failure arrives as the
// same error a direct load gives.
#include "picture/load_ahead.h"
#include "picture/load_picture.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using korvel::picture::PictureError;
using korvel::picture::PictureLoadAhead;

class LoadAheadTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  // Writes a flat JPEG and returns its full path. A second call with the same name replaces the
  // file, which the read-again test depends on; a failed write ends the whole run, since no later
  // check would mean anything.
  QString WriteJpeg(const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(230, 120, 20));
    const QString path = dir_.filePath(name);
    if (!image.save(path, "JPG")) qFatal("cannot write %s", qPrintable(path));
    return path;
  }

 private slots:
  void startsOnlyForPicturesReadWithoutTheGui_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("started");
    QTest::newRow("jpg") << "photo.jpg" << true;
    QTest::newRow("JPEG in capitals") << "PHOTO.JPEG" << true;
    QTest::newRow("missing jpg: its error is the result") << "missing.jpg" << true;
    QTest::newRow("wmf: waits for the application where it must") << "slide.wmf" << true;
    QTest::newRow("emf") << "slide.emf" << true;
    QTest::newRow("bmp: Qt's reader") << "picture.bmp" << false;
    QTest::newRow("ico: Qt's reader") << "star.ico" << false;
    QTest::newRow("unknown extension") << "notes.txt" << false;
  }
  // None of these files is ever written, so the answer can come from the name alone. A missing
  // JPEG still starts, and its error waits to be taken.
  void startsOnlyForPicturesReadWithoutTheGui() {
    QFETCH(QString, name);
    QFETCH(bool, started);
    auto ahead = PictureLoadAhead::Start(dir_.filePath(name));
    QCOMPARE(ahead.Started(), started);
  }

  void givesTheReadAheadPictureOnceThenReadsTheFileAgain() {
    const QString path = WriteJpeg("slide.jpg", {40, 30});
    auto ahead = PictureLoadAhead::Start(path);
    QCOMPARE(ahead.TakeOrLoad(path)->Size(), QSize(40, 30));
    // The same path now holds a picture of another size, so 20 x 10 can come from a fresh read but
    // not from the earlier result.
    WriteJpeg("slide.jpg", {20, 10});
    QVERIFY(!ahead.Started());
    QCOMPARE(ahead.TakeOrLoad(path)->Size(), QSize(20, 10));
  }

  // Distinct sizes tell the two files apart. Asking for the other one first must not use up the
  // waiting result, so the later request for the first file still succeeds.
  void anotherFileIsReadDirectlyAndLeavesTheReadAheadPicture() {
    const QString first = WriteJpeg("first.jpg", {40, 30});
    const QString other = WriteJpeg("other.jpg", {12, 34});
    auto ahead = PictureLoadAhead::Start(first);
    QCOMPARE(ahead.TakeOrLoad(other)->Size(), QSize(12, 34));
    QCOMPARE(ahead.TakeOrLoad(first)->Size(), QSize(40, 30));
  }

  void aFailureIsTheDirectLoadsError() {
    const QString missing = dir_.filePath("missing.jpg");
    auto ahead = PictureLoadAhead::Start(missing);
    // QFAIL records a failure and returns; it throws nothing, so the handler below sees errors
    // from the load alone.
    try {
      ahead.TakeOrLoad(missing);
      QFAIL("a missing file loaded");
    } catch (const PictureError& error) {
      QCOMPARE(QString::fromUtf8(error.what()), "Cannot open file " + missing);
    }
  }
};

// Runs with a QCoreApplication and no GUI application, so these loads have to work without one.
QTEST_GUILESS_MAIN(LoadAheadTest)
#include "tst_load_ahead.moc"
