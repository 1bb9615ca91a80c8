// The EMF+ graphics state alone: how clip areas combine, what Restore brings back, what a
// container starts and bounds, and how the page's unit reaches the device.
#include "metafile/emfplus/emfplus_graphics_state.h"

#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::metafile::emfplus;

Q_DECLARE_METATYPE(korvel::metafile::emfplus::CombineMode)

namespace {

QPainterPath Box(const QRect& rect) {
  QPainterPath path;
  path.addRect(rect);
  return path;
}

QRegion ClipOf(const GraphicsState& state) { return state.ClipArea().value_or(QRegion()); }

}  // namespace

class TestEmfPlusGraphicsState : public QObject {
  Q_OBJECT

 private slots:
  void clipAreasCombine_data() {
    QTest::addColumn<CombineMode>("mode");
    QTest::addColumn<QRegion>("expected");
    const QRect current(0, 0, 10, 10), added(5, 0, 10, 10);  // overlapping by half
    QTest::newRow("replace") << CombineMode::Replace << QRegion(added);
    QTest::newRow("intersect") << CombineMode::Intersect << QRegion(5, 0, 5, 10);
    QTest::newRow("union") << CombineMode::Union << QRegion(0, 0, 15, 10);
    QTest::newRow("xor") << CombineMode::Xor << QRegion(0, 0, 5, 10).united(QRegion(10, 0, 5, 10));
    QTest::newRow("exclude: the current without the new") << CombineMode::Exclude << QRegion(0, 0, 5, 10);
    QTest::newRow("complement: the new without the current") << CombineMode::Complement << QRegion(10, 0, 5, 10);
    QTest::newRow("a mode with no meaning replaces") << CombineMode(9) << QRegion(added);
  }
  void clipAreasCombine() {
    QFETCH(CombineMode, mode);
    QFETCH(QRegion, expected);
    GraphicsState state(1);
    state.CombineClip(Box(QRect(0, 0, 10, 10)), CombineMode::Replace);
    state.CombineClip(Box(QRect(5, 0, 10, 10)), mode);
    QCOMPARE(ClipOf(state), expected);
    QCOMPARE(*state.SharedClip(), expected);
  }

  void restoreBringsBackWhatItsIdKept() {
    GraphicsState state(1);
    state.SetWorld(QTransform::fromTranslate(1, 0));
    state.Save(1);
    state.SetWorld(QTransform::fromTranslate(2, 0));
    state.CombineClip(Box(QRect(0, 0, 4, 4)), CombineMode::Replace);
    state.Save(2);
    state.SetWorld(QTransform::fromTranslate(3, 0));

    state.Restore(99);  // kept by no one: nothing changes
    QCOMPARE(state.ToDevice().map(QPointF(0, 0)), QPointF(3, 0));

    state.Restore(1);
    QCOMPARE(state.ToDevice().map(QPointF(0, 0)), QPointF(1, 0));
    QVERIFY(!state.ClipArea());
    QVERIFY(!state.SharedClip());

    state.Restore(2);  // kept after 1, so dropped with it
    QCOMPARE(state.ToDevice().map(QPointF(0, 0)), QPointF(1, 0));
    QVERIFY(!state.ClipArea());
  }

  void containerStartsItsOwnWorldAndBoundsItsClip() {
    GraphicsState state(1);
    state.CombineClip(Box(QRect(0, 0, 10, 10)), CombineMode::Replace);
    state.BeginContainer(7, QTransform::fromScale(2, 2));

    state.SetWorld(QTransform::fromTranslate(1, 1));  // relative to the container's world
    QCOMPARE(state.ToDevice().map(QPointF(1, 1)), QPointF(4, 4));
    state.ResetWorld();
    QCOMPARE(state.ToDevice().map(QPointF(1, 1)), QPointF(2, 2));

    state.CombineClip(Box(QRect(2, 2, 10, 10)), CombineMode::Replace);  // (4,4)-(24,24) on the device
    QCOMPARE(ClipOf(state), QRegion(4, 4, 6, 6));
    state.ResetClip();
    QCOMPARE(ClipOf(state), QRegion(0, 0, 10, 10));

    state.Restore(7);
    QCOMPARE(state.ToDevice().map(QPointF(1, 1)), QPointF(1, 1));
    state.CombineClip(Box(QRect(20, 20, 5, 5)), CombineMode::Union);  // outside the container, unbounded again
    QCOMPARE(ClipOf(state), QRegion(0, 0, 10, 10).united(QRegion(20, 20, 5, 5)));
  }

  void pageUnitsReachTheDevice_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("device");  // where world (1, 1) lands
    QTest::addColumn<double>("pointEm");  // a 72-point em in world units
    // A 200 x 100 dpi reference device, two display-list units to its pixel.
    QTest::newRow("pixels") << int(UnitPixel) << 1.0 << QPointF(2, 2) << 100.0;
    QTest::newRow("world units are pixels") << int(UnitWorld) << 1.0 << QPointF(2, 2) << 100.0;
    QTest::newRow("inches") << int(UnitInch) << 1.0 << QPointF(400, 200) << 0.5;
    QTest::newRow("half inches") << int(UnitInch) << 0.5 << QPointF(200, 100) << 1.0;
    QTest::newRow("millimetres") << int(UnitMillimeter) << 25.4 << QPointF(400, 200) << 0.5;
    QTest::newRow("points") << int(UnitPoint) << 72.0 << QPointF(400, 200) << 0.5;
    QTest::newRow("a scale of 0 is 1") << int(UnitInch) << 0.0 << QPointF(400, 200) << 0.5;
  }
  void pageUnitsReachTheDevice() {
    QFETCH(int, unit);
    QFETCH(double, scale);
    QFETCH(QPointF, device);
    QFETCH(double, pointEm);
    GraphicsState state(2);
    state.SetResolution(QSizeF(200, 100));
    state.SetPage(unit, scale);
    const QPointF at = state.ToDevice().map(QPointF(1, 1));
    QVERIFY2(qFuzzyCompare(at.x(), device.x()) && qFuzzyCompare(at.y(), device.y()),
             qPrintable(QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y())));
    QVERIFY(qFuzzyCompare(state.EmInWorld(72, UnitPoint), pointEm));
  }
};

QTEST_GUILESS_MAIN(TestEmfPlusGraphicsState)
#include "tst_emfplus_graphics_state.moc"
