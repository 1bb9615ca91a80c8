/*
 * Checks the choice of a reduced JPEG size. The denominators expected are 1, 2, 4 and 8, and the
 * largest is wanted whose reduced picture is still at least as wide and high as the area to cover.
 * The size function then confirms that the expected denominator really covers that area.
 */
#include "rules/jpeg_scale.h"

#include <QtTest>

using namespace korvel::rules;

class TestJpegScale : public QObject {
  Q_OBJECT

 private slots:
  void choosesTheSmallestScaleThatCovers_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cover");
    QTest::addColumn<int>("denominator");
    // The start-up window (290 wide) over a 24-megapixel photo, then maximised on full HD.
    QTest::newRow("24 MP in the start-up window") << QSize(6000, 4000) << QSize(290, 193) << 8;
    QTest::newRow("24 MP maximised on full HD") << QSize(6000, 4000) << QSize(1620, 1080) << 2;
    QTest::newRow("24 MP on a 4K screen") << QSize(6000, 4000) << QSize(3240, 2160) << 1;
    QTest::newRow("24 MP, a quarter exactly covers") << QSize(6000, 4000) << QSize(1500, 1000) << 4;
    // A quarter is 1500 wide, one pixel short of 1501, so the choice falls back to a half.
    QTest::newRow("one pixel past a quarter") << QSize(6000, 4000) << QSize(1501, 1000) << 2;
    QTest::newRow("1024x768 in the start-up window") << QSize(1024, 768) << QSize(290, 218) << 2;
    QTest::newRow("1024x768 maximised") << QSize(1024, 768) << QSize(1440, 1080) << 1;
    // libjpeg rounds a reduced side up: 10 001 / 8 gives 1 251 pixels.
    QTest::newRow("odd sides round up") << QSize(10001, 10001) << QSize(1251, 1251) << 8;
    QTest::newRow("bomb claiming 10000x10000") << QSize(10000, 10000) << QSize(290, 290) << 8;
    // A picture stretched very unevenly needs the larger of its two scales.
    QTest::newRow("stretched tall") << QSize(8000, 800) << QSize(290, 500) << 1;
    QTest::newRow("only a width asked for") << QSize(6000, 4000) << QSize(290, 0) << 8;
    // QSize() is -1 by -1 and asks for no area, so there is nothing to reduce towards.
    QTest::newRow("no cover: whole picture") << QSize(6000, 4000) << QSize() << 1;
    QTest::newRow("tiny picture") << QSize(1, 1) << QSize(290, 193) << 1;
  }
  void choosesTheSmallestScaleThatCovers() {
    QFETCH(QSize, picture);
    QFETCH(QSize, cover);
    QFETCH(int, denominator);
    QCOMPARE(JpegScaleDenominator(picture, cover), denominator);
    const QSize scaled = JpegScaledSize(picture, denominator);
    // Denominator 1 is exempt because a full-size picture may still be smaller than the area, as
    // in the 1 by 1 row.
    QVERIFY(denominator == 1 || (scaled.width() >= cover.width() && scaled.height() >= cover.height()));
  }

  void scaledSizeRoundsUp() {
    QCOMPARE(JpegScaledSize(QSize(6000, 4000), 8), QSize(750, 500));
    QCOMPARE(JpegScaledSize(QSize(1023, 767), 2), QSize(512, 384));
    // Rounding up keeps a side from reaching 0.
    QCOMPARE(JpegScaledSize(QSize(1, 1), 8), QSize(1, 1));
  }
};

QTEST_APPLESS_MAIN(TestJpegScale)
#include "tst_jpeg_scale.moc"
