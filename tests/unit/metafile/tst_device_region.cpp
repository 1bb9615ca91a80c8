// Clip figures made into regions of whole device units: a unit is inside when its centre is,
// and figures far too large for Qt's integer regions are kept safe.
#include "metafile/gdi/device_region.h"

#include <QPainterPath>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace korvel::metafile;

namespace {

qint64 Area(const QRegion& region) {
  qint64 area = 0;
  for (const QRect& r : region) area += qint64(r.width()) * r.height();
  return area;
}

QPolygonF Star(QPointF centre, double radius) {  // five points drawn in one stroke: a pentagon hole
  QPolygonF star;
  for (int i = 0; i <= 5; ++i) {
    const double angle = M_PI / 2 + i * 4 * M_PI / 5;
    star << centre + radius * QPointF(std::cos(angle), -std::sin(angle));
  }
  return star;
}

}  // namespace

class DeviceRegionTest : public QObject {
  Q_OBJECT

 private slots:
  void coversTheUnitsWhoseCentresAreInside_data() {
    QTest::addColumn<QPolygonF>("figure");
    QTest::addColumn<int>("fillRule");
    QTest::newRow("triangle") << QPolygonF({{10, 10}, {300, 40}, {120, 250}}) << int(Qt::OddEvenFill);
    QTest::newRow("rotated square") << QPolygonF({{100, 0}, {200, 100}, {100, 200}, {0, 100}}) << int(Qt::OddEvenFill);
    QTest::newRow("concave arrow") << QPolygonF({{0, 0}, {200, 100}, {0, 200}, {60, 100}}) << int(Qt::OddEvenFill);
    QTest::newRow("star, even-odd: hollow") << Star({150, 150}, 140) << int(Qt::OddEvenFill);
    QTest::newRow("star, winding: filled") << Star({150, 150}, 140) << int(Qt::WindingFill);
    QTest::newRow("fractional corners") << QPolygonF({{10.4, 10.6}, {90.5, 12.5}, {50.2, 80.7}})
                                        << int(Qt::OddEvenFill);
  }
  void coversTheUnitsWhoseCentresAreInside() {
    QFETCH(QPolygonF, figure);
    QFETCH(int, fillRule);
    const auto rule = Qt::FillRule(fillRule);
    const QRegion region = PolygonRegion(figure, rule);
    const QRect box = figure.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    int wrong = 0, inside = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const bool expected = figure.containsPoint(QPointF(x + 0.5, y + 0.5), rule);
        inside += expected;
        wrong += expected != region.contains(QPoint(x, y));
      }
    QVERIFY(inside > 0);
    QCOMPARE(wrong, 0);
  }

  // A clip figure from a damaged file, reaching past anything a picture shows: cut to the
  // window, where what remains is covered as a figure inside it would be.
  void hugeFiguresAreCutToTheWindow() {
    const QPolygonF huge({{-6.8e8, -1.18e9}, {-5.7e8, -1.25e9}, {1.1e8, -6.4e7}, {657.5, 5583.1}});
    const QRegion region = PolygonRegion(huge, Qt::OddEvenFill);
    QVERIFY(!region.isEmpty());
    QVERIFY(QRect(-32768, -32768, 65536, 65536).contains(region.boundingRect()));
    const QPolygonF inside = huge.intersected(QPolygonF(QRectF(-32768, -32768, 65536, 65536)));
    QPainterPath cut;
    cut.addPolygon(inside);
    const double expected = std::abs([&] {
      double twice = 0;
      for (qsizetype i = 0; i + 1 < inside.size(); ++i)
        twice += inside[i].x() * inside[i + 1].y() - inside[i + 1].x() * inside[i].y();
      return twice / 2;
    }());
    QVERIFY(std::abs(double(Area(region)) - expected) <= cut.length());
  }

  // A damaged file's figure of many points zigzagging over the whole window would take minutes
  // to scan: it stands as its bounding box.
  void aFigureTooCostlyToScanStandsAsItsBox() {
    QPolygonF zigzag;
    for (int i = 0; i < 20000; ++i) zigzag << QPointF(i, i % 2 ? 30000 : -30000);
    QCOMPARE(PolygonRegion(zigzag), QRegion(0, -30000, 19999, 60000));
  }

  void rectanglesStayWholeAndNonFiniteFiguresCoverNothing() {
    QCOMPARE(PolygonRegion(QPolygonF(QRectF(-1e6, 5, 3e6, 10))), QRegion(-1000000, 5, 3000000, 10));
    QCOMPARE(PolygonRegion(QPolygonF(QRectF(6.3e9, 0, 10, 10))), QRegion());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(PolygonRegion(QPolygonF({{0, 0}, {nan, 10}, {10, 0}})), QRegion());
  }

  void translationStopsAtTheUniverse() {
    QRegion region(0, 0, 10, 10);
    for (int i = 0; i < 8; ++i) region = TranslatedRegion(region, {4e8, -4e8});  // would pass INT_MAX
    QVERIFY(UniverseRegion().boundingRect().contains(region.boundingRect()));
    QCOMPARE(region.boundingRect().size(), QSize(10, 10));
  }

  // Transforms that keep whole rectangles whole give the region Qt's own mapping gives.
  void transformedRegionsAreTheMappedRectangles_data() {
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRegion>("expected");
    QTest::newRow("moved") << QTransform::fromTranslate(5, -7) << QRegion(5, -7, 30, 10).united(QRegion(45, -7, 5, 30));
    QTest::newRow("scaled") << QTransform::fromScale(2, 3) << QRegion(0, 0, 60, 30).united(QRegion(80, 0, 10, 90));
    QTest::newRow("mirrored") << QTransform::fromScale(-1, 1) << QRegion(-30, 0, 30, 10).united(QRegion(-45, 0, 5, 30));
    QTest::newRow("quarter turn") << QTransform().rotate(90) << QRegion(-10, 0, 10, 30).united(QRegion(-30, 40, 30, 5));
  }

  void transformedRegionsAreTheMappedRectangles() {
    QFETCH(QTransform, transform);
    QFETCH(QRegion, expected);
    const QRegion region = QRegion(0, 0, 30, 10).united(QRegion(40, 0, 5, 30));
    QCOMPARE(TransformedRegion(region, transform), expected);
  }

  // A damaged file can shear a region by billions of units: the result is cut to the universe,
  // at once (Qt's own mapping takes gigabytes on it).
  void aRegionShearedFarStaysInTheUniverse() {
    // Each row a million units below the last, and a little further right: billions of rows.
    const QTransform shear(1, 0, 0.001, 1e6, 0, -1e9);
    const QRegion region = TransformedRegion(QRegion(0, 0, 8652, 8652), shear);
    QVERIFY(!region.isEmpty());
    QVERIFY(UniverseRegion().boundingRect().contains(region.boundingRect()));
  }
};

QTEST_GUILESS_MAIN(DeviceRegionTest)
#include "tst_device_region.moc"
