/*
 * Pins the integer arithmetic behind window and picture sizes, from rounding up to whole layouts.
 * The later tests build on the earlier ones: a ratio of height to width is held as a float,
 * multiplied by a width, rounded half to even, then capped against the screen height. Expected
 * numbers are whole pixels, so a change of precision, rounding mode or truncation can show up as a
 * difference of one. The tests share no state.
 */
#include "rules/geometry.h"

#include <QtTest>

using namespace korvel::rules;

class TestGeometry : public QObject {
  Q_OBJECT

 private slots:
  // Ties go to the even neighbour: 217.5 gives 218, but 202.5 gives 202, where adding 0.5 and
  // truncating would give 203.
  void roundsHalvesToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("217.5 up to even") << 217.5 << 218;
    QTest::newRow("202.5 down to even") << 202.5 << 202;
    QTest::newRow("below half") << 10.49 << 10;
    QTest::newRow("above half") << 10.51 << 11;
    QTest::newRow("negative half") << -2.5 << -2;
    QTest::newRow("negative odd half") << -3.5 << -4;
    QTest::newRow("zero") << 0.0 << 0;
  }
  void roundsHalvesToEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RoundHalfEven(value), expected);
  }

  void saturatesInsteadOfOverflowing() {
    // Converting an out-of-range or NaN floating-point value to int is undefined in C++, so the
    // limits have to be applied before the conversion. NaN has no side to saturate to and gives 0.
    QCOMPARE(RoundHalfEven(std::numeric_limits<long double>::infinity()), INT_MAX);
    QCOMPARE(RoundHalfEven(-1e30L), INT_MIN);
    QCOMPARE(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
  }

  void aspectRatioIsStoredInSinglePrecision_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("expected");
    QTest::newRow("start picture") << 1024 << 768 << 0.75f;
    // 359 / 512 is a finite binary fraction that a float holds exactly; the same ratio is the
    // boundary case in fitToScreen_data.
    QTest::newRow("512 by 359") << 512 << 359 << 0.701171875f;
    QTest::newRow("a third rounds to float") << 3 << 1 << static_cast<float>(1.0L / 3.0L);
    // Counting width 0 as 1 avoids a division by zero: 40 / 1 = 40.
    QTest::newRow("width 0 counts as 1") << 0 << 40 << 40.0f;
  }
  void aspectRatioIsStoredInSinglePrecision() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, expected);
    QCOMPARE(ComputeAspectRatio(width, height), expected);
  }

  void heightFollowsWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("aspectRatio");
    QTest::addColumn<int>("expected");
    QTest::newRow("290 x 0.75 = 217.5 -> 218") << 290 << 0.75f << 218;
    QTest::newRow("270 x 0.75 = 202.5 -> 202") << 270 << 0.75f << 202;
    QTest::newRow("240 x 0.75") << 240 << 0.75f << 180;
    // 0.7f is 0.699999988..., so the product lies just below 702.8.
    QTest::newRow("single-precision 0.7") << 1004 << 0.7f << 703;
    // 853/1280 stored as a float times 640 is 426.500015...; a product formed in single
    // precision rounds to 426.5 and then to the even 426.
    QTest::newRow("1280x853 at width 640: extended precision") << 640 << ComputeAspectRatio(1280, 853) << 427;
  }
  void heightFollowsWidth() {
    QFETCH(int, width);
    QFETCH(float, aspectRatio);
    QFETCH(int, expected);
    QCOMPARE(HeightForWidth(width, aspectRatio), expected);
  }

  // Hair-thin pictures: a ratio of 32767 (a 1 x 32767 WMF) or 2e9 (an EMF frame of
  // 1 x 2147483647) asks for no more than a few screens, never the int the product saturates to.
  void clientHeightIsBounded_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("aspectRatio");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.75 unchanged") << 290 << 0.75f << 768 << 218;
    QTest::newRow("portrait page taller than the screen unchanged") << 290 << 3.0f << 768 << 870;
    QTest::newRow("exactly four screens unchanged") << 256 << 12.0f << 768 << 3072;
    // 257 x 12 = 3084 exceeds 4 x 768 = 3072 and is cut to it; 256 x 12 in the row before lands
    // exactly on the limit.
    QTest::newRow("just over four screens") << 257 << 12.0f << 768 << 3072;
    QTest::newRow("1 x 32767 WMF") << 290 << 32767.0f << 768 << 3072;
    QTest::newRow("1 x 32767 WMF on a 1080 screen") << 290 << 32767.0f << 1080 << 4320;
    QTest::newRow("EMF frame 1 x 2147483647") << 290 << ComputeAspectRatio(1, INT_MAX) << 768 << 3072;
    QTest::newRow("ratio 2e9 at full width") << 1920 << 2e9f << 1080 << 4320;
    // Four screens would be 40000 here, so the second cap, kMaxWindowSide, decides.
    QTest::newRow("tall screen capped by the X limit") << 290 << 2e9f << 10000 << kMaxWindowSide;
    QTest::newRow("ratio 1/2e9 gives 0") << 290 << ComputeAspectRatio(INT_MAX, 1) << 768 << 0;
    QTest::newRow("no screen height counts as 1") << 290 << 2e9f << 0 << 4;
  }
  void clientHeightIsBounded() {
    QFETCH(int, width);
    QFETCH(float, aspectRatio);
    QFETCH(int, screenHeight);
    QFETCH(int, expected);
    QCOMPARE(BoundedClientHeight(HeightForWidth(width, aspectRatio), screenHeight), expected);
  }

  void startupPlacement() {
    // 800 is the last screen width that gets the narrow client; 801 already gets 290.
    QCOMPARE(StartupClientWidth(800), 240);
    QCOMPARE(StartupClientWidth(801), 290);
    QCOMPARE(StartupClientWidth(1920), 290);
    QCOMPARE(StartupWindowLeft(1024, 300), 1024 - 300 - 45);
    QCOMPARE(kStartupWindowTop, -3);
  }

  // The rows fit two cases. Width-limited: left is 5, width is the screen width less 20, and top
  // is half the spare height less 33, so (768 - 502) / 2 - 33 = 100. Height-limited: top is 5,
  // height is the screen height less 70, and width is the screen height less 65, divided by the
  // ratio, so 703 / 0.75 = 937.33 gives 937.
  void fitToScreen_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<float>("aspectRatio");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("widthLimited");
    QTest::newRow("1024x768 0.75 height-limited") << 1024 << 768 << 0.75f << 43 << 5 << 937 << 698 << false;
    QTest::newRow("1024x768 0.5 width-limited") << 1024 << 768 << 0.5f << 5 << 100 << 1004 << 502 << true;
    // Half the spare height is (768 - 703) div 2 = 32, and 32 - 33 = -1 would put the top edge off
    // the screen.
    QTest::newRow("1024x768 0.7 top below 0 becomes 1") << 1024 << 768 << 0.7f << 5 << 1 << 1004 << 703 << true;
    QTest::newRow("1280x1024 0.75 width-limited") << 1280 << 1024 << 0.75f << 5 << 6 << 1260 << 945 << true;
    QTest::newRow("1920x1080 0.5625 height-limited") << 1920 << 1080 << 0.5625f << 58 << 5 << 1804 << 1010 << false;
    // The boundary here is (768 - 50) / 1024 = 0.701171875, and equality falls on the
    // height-limited side.
    QTest::newRow("ratio equal to r is height-limited")
        << 1024 << 768 << 0.701171875f << 10 << 5 << 1003 << 698 << false;
    // Extreme proportions stay inside the screen, with no overflow: one side rounds to 0.
    QTest::newRow("ratio 2e9 height-limited, width 0") << 1024 << 768 << 2e9f << 512 << 5 << 0 << 698 << false;
    QTest::newRow("ratio 32767 height-limited") << 1024 << 768 << 32767.0f << 512 << 5 << 0 << 698 << false;
    QTest::newRow("ratio 1/2e9 width-limited, height 0") << 1024 << 768 << 5e-10f << 5 << 351 << 1004 << 0 << true;
    QTest::newRow("ratio 0 width-limited") << 1920 << 1080 << 0.0f << 5 << 507 << 1900 << 0 << true;
  }
  void fitToScreen() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(float, aspectRatio);
    const FitLayout layout = FitToScreen(screenWidth, screenHeight, aspectRatio);
    QTEST(layout.left, "left");
    QTEST(layout.top, "top");
    QTEST(layout.width, "width");
    QTEST(layout.height, "height");
    QTEST(layout.widthLimited, "widthLimited");
  }

  // A 290-wide client with 2-pixel panel borders on a 1024x768 screen.
  void foreseesTheControlSize_data() {
    QTest::addColumn<bool>("fillsClient");
    QTest::addColumn<bool>("heightFollows");
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<int>("pictureHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("follows a 4:3 picture") << true << true << 800 << 600 << 286 << 214;   // 290 x 0.75 = 217.5 -> 218
    QTest::newRow("follows a tall picture") << true << true << 100 << 300 << 286 << 866;  // 870 - 4
    QTest::newRow("hair-thin, bounded at 4 screens") << true << true << 1 << 32767 << 286 << 4 * 768 - 4;
    // With heightFollows false the picture's proportions do not matter: 500 - 4 = 496.
    QTest::newRow("maximised keeps its height") << true << false << 100 << 300 << 286 << 496;
    // With fillsClient false the size matches the 0.75 row of fitToScreen_data, and the insets are
    // not taken off.
    QTest::newRow("fit to screen, height-limited") << false << true << 1024 << 768 << 937 << 698;
  }
  void foreseesTheControlSize() {
    QFETCH(bool, fillsClient);
    QFETCH(bool, heightFollows);
    QFETCH(int, pictureWidth);
    QFETCH(int, pictureHeight);
    ControlLayout layout;
    layout.fillsClient = fillsClient;
    layout.heightFollows = heightFollows;
    layout.clientWidth = 290;
    layout.clientHeight = 500;
    layout.insetWidth = layout.insetHeight = 4;
    layout.screenWidth = 1024;
    layout.screenHeight = 768;
    const ControlSize size = ShownControlSize(layout, pictureWidth, pictureHeight);
    QTEST(size.width, "width");
    QTEST(size.height, "height");
  }

  // Left (screen width - outer width) div 2, top (screen height - outer height) div 2 - 50,
  // the division truncating toward zero.
  void dialogStandsFiftyAboveCentre_data() {
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("outerHeight");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("odd remainders") << 455 << 301 << 284 << 233 - 50;
    QTest::newRow("help window framed by openbox") << 531 << 473 << 246 << 97;
    QTest::newRow("pen settings framed by openbox") << 450 << 289 << 287 << 189;
    // -1 / 2 truncates to 0 and -101 / 2 to -50, where rounding down would give -1 and -51. The 50
    // is then taken off with no lower bound, leaving -100.
    QTest::newRow("taller than the screen") << 1025 << 869 << 0 << -50 - 50;
  }
  void dialogStandsFiftyAboveCentre() {
    QFETCH(int, outerWidth);
    QFETCH(int, outerHeight);
    const WindowPosition position = DialogPosition(1024, 768, outerWidth, outerHeight);
    QTEST(position.left, "left");
    QTEST(position.top, "top");
  }
};

QTEST_APPLESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
