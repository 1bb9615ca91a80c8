// The main window in-process on a 1024x768 offscreen screen: start-up geometry, the
// resize rule, fit-to-screen, picture loading and stepping, the shape pool and drawing.
#include "windows/main_window.h"
#include "windows/viewer_state.h"
#include "picture/picture.h"
#include "rules/pen.h"
#include "widgets/image_control.h"
#include "widgets/shape_overlay.h"
#include "platform/system_commands.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace rules = korvel::rules;
using korvel::widgets::TAlign;

namespace {

// A bitmap of the given size, so that the window takes its proportions.
void WriteBitmap(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(40, 90, 160));
  QVERIFY(image.save(path, "BMP"));
}

constexpr int kAlt = 1, kCtrl = 2;
rules::KeyModifiers Mods(int flags) { return {false, (flags & kAlt) != 0, (flags & kCtrl) != 0}; }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  ViewerState state;
  TForm1* form = nullptr;
  QTemporaryDir dir;

  // Resizes and state changes are handled together a moment after the window reports them.
  void Settle() { QTest::qWait(60); }
  QString Path(const QString& name) const { return dir.filePath(name); }
  korvel::widgets::TShape* Slot(int slot) const { return form->ShapeListEntries().at(slot); }
  // Loads on the window's worker and waits for the outcome: the message of a failure, or empty.
  QString Load(const QString& fileName) {
    QString failure;
    bool done = false;
    form->LoadPicture(
        fileName, [&] { done = true; },
        [&](const QString& message) {
          failure = message;
          done = true;
        });
    [&] { QTRY_VERIFY(done); }();
    return failure;
  }
  void WaitForLoads() { QTRY_VERIFY(!form->Loading()); }
  // A key as the window system delivers it, without running the event loop meanwhile.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 virtualKey = 0) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, virtualKey, 0);
    QCoreApplication::sendEvent(form, &event);
  }

 private slots:
  void init() {
    state = ViewerState();
    form = new TForm1(state);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    Settle();
  }

  void cleanup() {
    delete form;
    form = nullptr;
  }

  // The window's and the menu's icons are read once the first frame is shown.
  void hasItsIconsAfterTheFirstFrame() {
    QTRY_VERIFY(!form->windowIcon().isNull());
    for (QAction* item : {form->N1, form->N4, form->N5, form->N3, form->N7, form->N2})
      QVERIFY2(!item->icon().isNull(), qPrintable(item->objectName()));
    QVERIFY(form->N4->icon().pixmap(16, QIcon::Disabled).toImage() != form->N4->icon().pixmap(16).toImage());
  }

  void startsAtTopRightWithTheStartPicturesProportions() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Korvel"));
    QCOMPARE(state.AspectRatio, 0.75f);
    QCOMPARE(form->ClientWidth(), 290);
    QCOMPARE(form->ClientHeight(), 218);  // 217.5 goes to the even 218
    // The frame's top edge is checked against a real window manager in the end-to-end tests.
    QCOMPARE(form->frameGeometry().right() + 1, 1024 - 45);
    QCOMPARE(state.PenState, rules::DefaultPenState());
    const auto& list = form->ShapeListEntries();
    QCOMPARE(list.size(), 52);
    QCOMPARE(list.first()->objectName(), QStringLiteral("Shape1"));
    QCOMPARE(list.at(50)->objectName(), QStringLiteral("Shape51"));
    QCOMPARE(list.at(51), nullptr);
  }

  void heightFollowsWidth_data() {
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("width 270 gives 202.5, to the even 202") << QSize(270, 100) << QSize(270, 202);
    QTest::newRow("height alone snaps back") << QSize(290, 400) << QSize(290, 218);
    QTest::newRow("both: width kept, height recomputed") << QSize(400, 100) << QSize(400, 300);
  }
  void heightFollowsWidth() {
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    form->resize(requested);
    Settle();
    QCOMPARE(form->size(), expected);
  }

  void maximiseLaysThePictureOutForTheScreenAndRestoreUndoesIt() {
    form->SystemCommand(korvel::platform::SC_MAXIMIZE | 0x2);  // low bits are the system's own
    QCOMPARE(form->Image1->Align(), TAlign::alNone);
    QCOMPARE(form->Image1->geometry(), QRect(43, 5, 937, 698));
    QCOMPARE(state.FitToScreenActive, false);  // height-limited leaves it as it was

    WriteBitmap(Path("wide.bmp"), 200, 100);  // 0.5: width-limited on 1024x768
    QCOMPARE(Load(Path("wide.bmp")), QString());
    form->AdoptPictureGeometry();
    QCOMPARE(form->Image1->geometry(), QRect(5, 100, 1004, 502));
    QCOMPARE(state.FitToScreenActive, true);

    form->SystemCommand(korvel::platform::SC_RESTORE);
    QCOMPARE(form->Image1->Align(), TAlign::alClient);
    QCOMPARE(state.FitToScreenActive, false);
  }

  void loadingAPictureKeepsTheWidthAndTakesItsProportions() {
    WriteBitmap(Path("tall.bmp"), 100, 150);
    QCOMPARE(Load(Path("tall.bmp")), QString());
    form->AdoptPictureGeometry();
    Settle();
    QCOMPARE(state.AspectRatio, 1.5f);
    QCOMPARE(form->ClientWidth(), 290);
    QCOMPARE(form->ClientHeight(), 435);
  }

  void failedLoadKeepsThePicture() {
    const QSize before(form->Image1->PictureWidth(), form->Image1->PictureHeight());
    QCOMPARE(Load(Path("missing.bmp")), QStringLiteral("Cannot open file ") + Path("missing.bmp"));
    QCOMPARE(QSize(form->Image1->PictureWidth(), form->Image1->PictureHeight()), before);
  }

  void stepsThroughANumberedSeries() {
    WriteBitmap(Path("A01.bmp"), 100, 100);
    WriteBitmap(Path("A02.bmp"), 200, 100);
    state.CurrentPicturePath = Path("A01.bmp");
    form->N4Click();
    WaitForLoads();
    Settle();
    QCOMPARE(state.CurrentPicturePath, Path("A02.bmp"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Korvel  02.bmp"));
    QCOMPARE(form->ClientHeight(), 145);

    form->N4Click();  // no A03: nothing changes
    WaitForLoads();
    QCOMPARE(state.CurrentPicturePath, Path("A02.bmp"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Korvel  02.bmp"));

    form->N5Click();
    WaitForLoads();
    QCOMPARE(state.CurrentPicturePath, Path("A01.bmp"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Korvel  01.bmp"));
  }

  // The next picture in the direction of the last step is read and rendered ahead at the size
  // the control will take, and read again if its file changed since.
  void stepsShowTheNeighbourReadAheadUnlessItsFileChanged() {
    WriteBitmap(Path("C01.bmp"), 100, 100);
    WriteBitmap(Path("C02.bmp"), 200, 100);
    WriteBitmap(Path("C03.bmp"), 100, 150);
    state.CurrentPicturePath = Path("C01.bmp");
    form->N4Click();  // C02; C03 is read ahead
    WaitForLoads();
    QTRY_VERIFY(form->NeighbourReadAheadFor(Path("C03.bmp")));
    form->N4Click();
    const QSize renderedAtTheStep = form->Image1->RenderedPixels();
    Settle();
    QCOMPARE(form->Image1->PictureHeight(), 150);
    QCOMPARE(renderedAtTheStep, form->Image1->size() * form->Image1->devicePixelRatio());

    form->N5Click();  // C02; stepping back reads C01 ahead
    WaitForLoads();
    QTRY_VERIFY(form->NeighbourReadAheadFor(Path("C01.bmp")));
    WriteBitmap(Path("C01.bmp"), 100, 300);
    form->N5Click();
    WaitForLoads();
    QCOMPARE(form->Image1->PictureHeight(), 300);
  }

  void aFileThatCannotBeLoadedBlocksTheSeries() {
    WriteBitmap(Path("B1.bmp"), 100, 100);
    QFile damaged(Path("B2.bmp"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a bitmap");
    damaged.close();
    state.CurrentPicturePath = Path("B1.bmp");
    form->N4Click();
    WaitForLoads();
    QCOMPARE(state.CurrentPicturePath, Path("B1.bmp"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Korvel"));
  }

  // Input that arrives while a picture loads acts after the load, in its order: the step's
  // clearing comes before a pen key pressed during it, a second step starts from the first
  // one's picture, and a load that fails leaves everything but the held input as it was.
  void inputDuringALoadActsAfterIt_data() {
    QTest::addColumn<QString>("next");  // what D2 holds
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("slot");  // the pen after all: a successful step turns it off
    QTest::newRow("the steps succeed") << "bitmap"
                                       << "D3.bmp"
                                       << "Korvel  3.bmp" << 0;
    QTest::newRow("the steps fail") << "damaged"
                                    << "D1.bmp"
                                    << "Korvel" << 1;
  }
  void inputDuringALoadActsAfterIt() {
    QFETCH(QString, next);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(int, slot);
    WriteBitmap(Path("D1.bmp"), 100, 100);
    if (next == "bitmap") {
      WriteBitmap(Path("D2.bmp"), 200, 100);
      WriteBitmap(Path("D3.bmp"), 100, 200);
    } else {
      QFile damaged(Path("D2.bmp"));
      QVERIFY(damaged.open(QIODevice::WriteOnly));
      damaged.write("not a bitmap");
    }
    state.CurrentPicturePath = Path("D1.bmp");
    form->N4Click();
    QVERIFY(form->Loading());
    Press(Qt::Key_A, Qt::AltModifier);                   // pen on: ellipse, after the first step's clearing
    Press(Qt::Key_Right);                                // the next step, from what the first one left
    QCOMPARE(state.PenState, rules::DefaultPenState());  // nothing has acted yet
    WaitForLoads();
    QCOMPARE(state.CurrentPicturePath, Path(path));
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(state.PenState.ShapeKind, int(rules::skEllipse));
    QCOMPARE(state.PenState.CurrentShapeSlot, slot);
  }

  // The command line's picture loads on a worker while the window shows: keys pressed
  // meanwhile act after it (after the pen defaults it sets: red), and a file that does not
  // open changes nothing but the path, silently.
  void commandLinePictureLoadsWhileTheWindowShows_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("a picture") << true;
    QTest::newRow("a missing file") << false;
  }
  void commandLinePictureLoadsWhileTheWindowShows() {
    QFETCH(bool, exists);
    const QString path = Path(exists ? "E01.bmp" : "E02.bmp");
    if (exists) WriteBitmap(path, 200, 100);
    delete form;
    state = ViewerState();
    form = new TForm1(state);
    form->SetStartPicture(path, {});
    form->show();
    QVERIFY(form->Loading());
    Press(Qt::Key_E, Qt::AltModifier);  // a blue pen
    QCOMPARE(state.PenState.PenColor, rules::clRed);
    WaitForLoads();
    QCOMPARE(state.CurrentPicturePath, path);
    QCOMPARE(form->windowTitle(), exists ? QStringLiteral("Korvel  ") + path : QStringLiteral("Korvel"));
    QCOMPARE(state.AspectRatio, exists ? 0.5f : 0.75f);
    QCOMPARE(state.PenState.PenColor, rules::clBlue);
  }

  void drawsShapesIntoConsecutiveSlots_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected");  // left, top, signed width, signed height
    QTest::newRow("rectangle") << int(rules::skRectangle) << QPoint(120, 80) << QRect(20, 30, 100, 50);
    QTest::newRow("line, horizontal on a tie") << int(rules::skLine) << QPoint(30, 40) << QRect(20, 30, 10, 3);
    QTest::newRow("line, vertical") << int(rules::skLine) << QPoint(23, 50) << QRect(20, 30, 3, 20);
    QTest::newRow("ellipse dragged up-left") << int(rules::skEllipse) << QPoint(5, 10) << QRect(20, 30, -15, -20);
  }
  void drawsShapesIntoConsecutiveSlots() {
    QFETCH(int, kind);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);
    state.PenState.ShapeKind = kind;
    state.PenState.CurrentShapeSlot = 1;
    form->Panel1MouseDown(20, 30);
    form->Panel1MouseMove(to.x(), to.y());
    form->Image1MouseUp();
    auto* shape = Slot(1);
    QVERIFY(shape->isVisibleTo(form));
    QCOMPARE(QRect(shape->Left(), shape->Top(), shape->Width(), shape->Height()), expected);
    QCOMPARE(shape->PenColor(), rules::clRed);
    QCOMPARE(state.PenState.CurrentShapeSlot, 2);
    QVERIFY(!Slot(2)->isVisibleTo(form));
  }

  void pointerOverThePictureOrAShapeIsConvertedToThePanel() {
    state.PenState.ShapeKind = rules::skRectangle;
    state.PenState.CurrentShapeSlot = 1;
    form->Image1MouseDown(10, 10);  // Image1 sits at 3,3 inside the panel
    form->Image1MouseMove(60, 40);
    form->Image1MouseUp();
    QCOMPARE(QPoint(Slot(1)->Left(), Slot(1)->Top()), QPoint(13, 13));
    form->ShapeMouseDown(2, 5, 5);  // slot 1 is Shape2
    QCOMPARE(QPoint(Slot(2)->Left(), Slot(2)->Top()), QPoint(18, 18));
  }

  void penOffAndPoolUsedUpDrawNothing() {
    form->Panel1MouseDown(20, 30);
    form->Image1MouseUp();
    QCOMPARE(state.PenState.CurrentShapeSlot, 0);
    for (int slot = 1; slot <= 50; ++slot) QVERIFY(!Slot(slot)->isVisibleTo(form));

    form->FormKeyDown('A', Mods(kAlt));
    for (int i = 0; i < 50; ++i) {
      form->Panel1MouseDown(i, i);
      form->Image1MouseUp();
    }
    QCOMPARE(state.PenState.CurrentShapeSlot, 51);
    form->FormKeyDown('S', Mods(kAlt));  // the shape keys do not restart a used-up pool
    QCOMPARE(state.PenState.CurrentShapeSlot, 51);
    form->Panel1MouseDown(5, 5);
    QVERIFY(!form->ShapeListEntries().first()->isVisibleTo(form));  // Shape1 is never shown

    form->FormKeyDown('C', Mods(kAlt));
    QCOMPARE(state.PenState.CurrentShapeSlot, 0);
    for (int slot = 1; slot <= 50; ++slot) {
      QVERIFY(!Slot(slot)->isVisibleTo(form));
      QCOMPARE(Slot(slot)->Width(), 0);
    }
    form->FormKeyDown('G', Mods(kAlt));
    QCOMPARE(state.PenState.CurrentShapeSlot, 1);
  }

  void penKeysChangeTheShapeInProgress() {
    form->FormKeyDown('F', Mods(kAlt));  // line, pen on at slot 1
    form->Panel1MouseDown(10, 10);
    form->Panel1MouseMove(40, 12);
    form->FormKeyDown('A', Mods(kAlt));
    form->FormKeyDown('E', Mods(kAlt));
    form->FormKeyDown('6', Mods(kAlt));
    QCOMPARE(Slot(1)->ShapeType(), int(rules::stEllipse));
    QCOMPARE(Slot(1)->PenColor(), rules::clBlue);
    QCOMPARE(Slot(1)->PenWidth(), 9);
    form->Image1MouseUp();
    form->FormKeyDown(187, Mods(kCtrl));  // only the next shape takes this width
    QCOMPARE(state.PenState.PenWidth, 10);
    QCOMPARE(Slot(1)->PenWidth(), 9);
    QCOMPARE(Slot(2)->PenWidth(), 10);
  }

  void everyResizeClearsTheDrawing() {
    form->FormKeyDown('S', Mods(kAlt));
    form->Panel1MouseDown(10, 10);
    form->Panel1MouseMove(50, 50);
    form->Image1MouseUp();
    form->resize(300, 100);
    Settle();
    QCOMPARE(state.PenState.CurrentShapeSlot, 0);
    QVERIFY(!Slot(1)->isVisibleTo(form));
  }

  void timerAppliesThePenOrHidesThePool() {
    form->FormKeyDown('S', Mods(kAlt));
    form->Panel1MouseDown(10, 10);
    form->Panel1MouseMove(50, 50);
    form->Image1MouseUp();
    state.PenState.CurrentShapeSlot = 0;  // what the settings window's pen-off does
    form->Timer1->start();
    form->Timer1Timer();
    QVERIFY(!Slot(1)->isVisibleTo(form));
    QVERIFY(!form->Timer1->isActive());
  }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
