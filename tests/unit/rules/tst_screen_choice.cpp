/*
 * Tests how a screen is chosen from a list of screen rectangles, with results given as indexes
 * into that list and -1 for no screen. PresenterScreen tries the active window first, then the
 * pointer, then the primary screen, then the first one. ScreenHoldingMost looks at a window alone
 * and has no such fallback. OnScreensChanged decides what a window does once the set of screens
 * has changed.
 */
#include "rules/screen_choice.h"

#include <QtTest>

using namespace korvel::rules;

Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// A laptop of 1280x800 with a projector of 1024x768 to its right.
const QVector<QRect> kLaptopAndProjector{QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
// The same two with the projector on the left and listed first.
const QVector<QRect> kProjectorLeft{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 800)};
const QVector<QRect> kOneScreen{QRect(0, 0, 1024, 768)};

}  // namespace

class TestScreenChoice : public QObject {
  Q_OBJECT

 private slots:
  void presenterScreen_data() {
    QTest::addColumn<QVector<QRect>>("screens");
    QTest::addColumn<int>("primary");
    QTest::addColumn<std::optional<QRect>>("active");
    QTest::addColumn<std::optional<QPoint>>("pointer");
    QTest::addColumn<int>("expected");
    // Typed empty values, because a streamed value must have exactly the type of its column.
    const std::optional<QRect> none;
    const std::optional<QPoint> nowhere;
    QTest::newRow("one screen, nothing known") << kOneScreen << 0 << none << nowhere << 0;
    QTest::newRow("one screen, active window off it")
        << kOneScreen << 0 << std::optional(QRect(3000, 0, 50, 50)) << std::optional(QPoint(5000, 5)) << 0;
    // The pointer is on the laptop, yet the active window decides.
    QTest::newRow("full-screen show on the projector")
        << kLaptopAndProjector << 0 << std::optional(QRect(1280, 0, 1024, 768)) << std::optional(QPoint(10, 10)) << 1;
    // The window spans x 1000 to 1399 and the laptop ends at 1279, so 280 columns lie on the
    // laptop and 120 on the projector.
    QTest::newRow("active window mostly on the laptop")
        << kLaptopAndProjector << 0 << std::optional(QRect(1000, 100, 400, 300)) << std::optional(QPoint(2000, 10))
        << 0;
    QTest::newRow("active window mostly on the projector")
        << kLaptopAndProjector << 0 << std::optional(QRect(1200, 100, 400, 300)) << nowhere << 1;
    // The window has 100 columns on each screen. The primary is set to 1 here, so the expected 0
    // shows that a tie goes to list order and not to the primary.
    QTest::newRow("active window astride, equal parts: the first listed")
        << kLaptopAndProjector << 1 << std::optional(QRect(1180, 0, 200, 100)) << nowhere << 0;
    QTest::newRow("no active window: the pointer's screen")
        << kLaptopAndProjector << 0 << none << std::optional(QPoint(1500, 300)) << 1;
    QTest::newRow("active window off every screen: the pointer's")
        << kLaptopAndProjector << 0 << std::optional(QRect(-900, -900, 100, 100)) << std::optional(QPoint(1300, 0))
        << 1;
    // x 1500 is right of the laptop and y 790 is below the projector's 768 rows, so the point is
    // on neither screen although it is inside their common bounding box.
    QTest::newRow("pointer below the shorter projector: the primary")
        << kLaptopAndProjector << 0 << none << std::optional(QPoint(1500, 790)) << 0;
    QTest::newRow("nothing known: the primary on the right") << kProjectorLeft << 1 << none << nowhere << 1;
    QTest::newRow("primary out of range: the first") << kProjectorLeft << 7 << none << nowhere << 0;
    QTest::newRow("no screens") << QVector<QRect>() << 0 << none << nowhere << -1;
  }
  void presenterScreen() {
    QFETCH(QVector<QRect>, screens);
    QFETCH(int, primary);
    QFETCH(std::optional<QRect>, active);
    QFETCH(std::optional<QPoint>, pointer);
    QFETCH(int, expected);
    QCOMPARE(PresenterScreen(screens, primary, active, pointer), expected);
  }

  void screenHoldingMost_data() {
    QTest::addColumn<QVector<QRect>>("screens");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("expected");
    QTest::newRow("start-up window at the laptop's top right") << kLaptopAndProjector << QRect(939, -3, 296, 243) << 0;
    QTest::newRow("dragged mostly onto the projector") << kLaptopAndProjector << QRect(1200, 10, 296, 243) << 1;
    QTest::newRow("maximised on the projector") << kLaptopAndProjector << QRect(1280, 0, 1024, 768) << 1;
    // Only the rows from 0 down count: 243 - 100 leaves 143 rows on the projector.
    QTest::newRow("frame above the top still counts its visible part")
        << kLaptopAndProjector << QRect(1500, -100, 296, 243) << 1;
    // The screens end at 1280 + 1024 = 2304, so nothing overlaps and the caller gets -1.
    QTest::newRow("beyond the last screen") << kLaptopAndProjector << QRect(2400, 0, 296, 243) << -1;
    // An empty rectangle overlaps nothing by area, so its top left corner is looked up as a point
    // instead.
    QTest::newRow("empty window: the screen of its corner") << kLaptopAndProjector << QRect(1400, 5, 0, 0) << 1;
  }
  void screenHoldingMost() {
    QFETCH(QVector<QRect>, screens);
    QFETCH(QRect, window);
    QFETCH(int, expected);
    QCOMPARE(ScreenHoldingMost(screens, window), expected);
  }

  void screensChanged_data() {
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("expected");
    QTest::newRow("another screen came or changed") << true << false << int(ScreenChangeAction::Stay);
    QTest::newRow("its own screen changed while maximised") << true << true << int(ScreenChangeAction::LayOutMaximised);
    // Losing the screen outweighs being maximised: both rows without a screen move the window.
    QTest::newRow("its screen went") << false << false << int(ScreenChangeAction::MoveToPresenter);
    QTest::newRow("its screen went while maximised") << false << true << int(ScreenChangeAction::MoveToPresenter);
  }
  void screensChanged() {
    QFETCH(bool, onScreen);
    QFETCH(bool, maximised);
    QFETCH(int, expected);
    QCOMPARE(int(OnScreensChanged(onScreen, maximised)), expected);
  }
};

QTEST_APPLESS_MAIN(TestScreenChoice)
#include "tst_screen_choice.moc"
