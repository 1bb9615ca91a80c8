// The line rasteriser draws what Qt's stroker draws, within a few grey levels on the edges; the
// painter leaves it what it cannot draw so (raster operations, clip regions, thin or mitred
// pens), and those stay Qt's own pixels.
#include "metafile/display_list/display_list.h"
#include "metafile/display_list/line_rasteriser.h"
#include "metafile/display_list/paint_display_list.h"

#include <QtTest>
#include <cmath>

using namespace korvel::metafile;

namespace {

// Draws the same strokes twice, once with plain QPainter calls as the reference and once through
// the rasteriser or the display list painter, and compares the two pictures pixel by pixel.
// Accepted strokes are held to a tolerance, since edge coverage is worked out differently.
// Refusals are checked at two levels: PenFor turns down a pen and transform before any drawing,
// while StrokeRun can turn down a run and must then leave the picture untouched. The last test
// goes through PaintDisplayList and allows no difference, because there Qt has to do the drawing
// itself.
constexpr int kSide = 160;

// A new QImage holds uninitialised pixels, so the fill is needed. White is also what Compare
// counts as no ink.
QImage White(QImage::Format format = QImage::Format_RGB32) {
  QImage image(kSide, kSide, format);
  image.fill(Qt::white);
  return image;
}

struct Difference {
  int largest = 0;
  double inkShare = 1;  // how much colour the second laid down, as a share of the first's
};

// The largest difference of any channel, and the ink of both (how far from white).
Difference Compare(const QImage& expected, const QImage& actual) {
  Difference d;
  double inkExpected = 0, inkActual = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) {
      // The loops follow the size of the expected picture, so the actual one must be at least as
      // large. Alpha is not compared.
      const QRgb e = expected.pixel(x, y), a = actual.pixel(x, y);
      // Channels are compared singly, not summed: white against (200, 20, 40) differs by 55, 235
      // and 215, which gives 235.
      d.largest = std::max(
          {d.largest, std::abs(qRed(e) - qRed(a)), std::abs(qGreen(e) - qGreen(a)), std::abs(qBlue(e) - qBlue(a))});
      // White adds 0, black 765 and (200, 20, 40) adds 505, so a partly covered edge pixel counts
      // in proportion to its coverage.
      inkExpected += 3 * 255 - qRed(e) - qGreen(e) - qBlue(e);
      inkActual += 3 * 255 - qRed(a) - qGreen(a) - qBlue(a);
    }
  // A blank reference would mean dividing by zero. The share is then 1 whatever the other picture
  // holds, and only the largest difference tells them apart.
  d.inkShare = inkExpected > 0 ? inkActual / inkExpected : 1;
  return d;
}

using Points = QList<QPointF>;

// Untransformed, the points keep at least 15 pixels from the picture's edge, so even the widest
// pen used stays inside.
Points Zigzag() { return {{20, 30}, {60, 110}, {90, 40}, {140, 125}, {145, 20}}; }

QPen PenOf(double width, Qt::PenCapStyle cap, QColor color, const QList<qreal>& dashes) {
  QPen pen(color, width);
  pen.setCapStyle(cap);
  // A QPen starts with bevelled joins, which PenFor refuses, so the round join has to be set.
  pen.setJoinStyle(Qt::RoundJoin);
  // Dash lengths count in pen widths: {3, 1} on a 2.4 pen is 7.2 drawn and 2.4 left out.
  if (!dashes.isEmpty()) pen.setDashPattern(dashes);
  return pen;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row, so the two names must change together.
class LineRasteriserTest : public QObject {
  Q_OBJECT

 private slots:
  void strokesAsQtDoes_data();
  void strokesAsQtDoes();
  void leavesToQt_data();
  void leavesToQt();
  void farDashedRunIsLeftToQt();
  void farPointsAreLeftToQt();
  void painterLeavesToQt_data();
  void painterLeavesToQt();
};

void LineRasteriserTest::strokesAsQtDoes_data() {
  // QFETCH finds columns by name and type, while the rows below fill them by position, so a new
  // column needs a value in each row.
  QTest::addColumn<Points>("points");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<bool>("ellipse");  // points are the box's corners
  QTest::addColumn<double>("width");  // in figure units
  QTest::addColumn<Qt::PenCapStyle>("cap");
  QTest::addColumn<QList<qreal>>("dashes");
  QTest::addColumn<QColor>("color");
  QTest::addColumn<QTransform>("transform");
  QTest::addColumn<QRect>("clip");

  // Alpha 120 shows up double painting: over white, red falls to 135 where the line is painted
  // once and to about 71 where it is painted twice.
  const QColor black(Qt::black), red(200, 20, 40), seeThrough(0, 0, 255, 120);
  const QRect all(0, 0, kSide, kSide);
  const QTransform none;
  QTest::newRow("1.5 px, round ends") << Zigzag() << false << false << 1.5 << Qt::RoundCap << QList<qreal>() << black
                                      << none << all;
  QTest::newRow("2.4 px, flat ends") << Zigzag() << false << false << 2.4 << Qt::FlatCap << QList<qreal>() << red
                                     << none << all;
  QTest::newRow("3 px, square ends") << Zigzag() << false << false << 3.0 << Qt::SquareCap << QList<qreal>() << black
                                     << none << all;
  QTest::newRow("7 px, round ends") << Zigzag() << false << false << 7.0 << Qt::RoundCap << QList<qreal>() << red
                                    << none << all;
  // Half coordinates put the pen's edges inside pixels: around y 20.5 a 4 px line spans 18.5 to
  // 22.5, so rows 18 and 22 are half covered.
  QTest::newRow("axis-aligned, square ends") << Points{{20.5, 20.5}, {140.5, 20.5}, {140.5, 140.5}} << false << false
                                             << 4.0 << Qt::SquareCap << QList<qreal>() << black << none << all;
  // The last point does not repeat the first; the closing side comes from the closed flag.
  QTest::newRow("closed, a rectangle of corners") << Points{{30, 30}, {130, 30}, {130, 120}, {30, 120}} << true << false
                                                  << 2.4 << Qt::RoundCap << QList<qreal>() << black << none << all;
  QTest::newRow("a line crossing itself, see-through")
      << Points{{20, 20}, {140, 140}, {140, 20}, {20, 140}} << false << false << 4.8 << Qt::RoundCap << QList<qreal>()
      << seeThrough << none << all;
  // The first segment is 89.44 long and a period 9.6, so nine periods leave 3.04 of a dash before
  // the corner and 4.16 to carry on after it.
  QTest::newRow("dashes running on round corners")
      << Zigzag() << false << false << 2.4 << Qt::FlatCap << QList<qreal>{3, 1} << black << none << all;
  QTest::newRow("dots, closed") << Points{{30, 30}, {130, 40}, {120, 130}} << true << false << 2.0 << Qt::FlatCap
                                << QList<qreal>{1, 1} << red << none << all;
  // Round ends add 1.5 px to both sides of each 3 px gap, so neighbouring dashes just touch.
  QTest::newRow("dash-dot, round ends") << Zigzag() << false << false << 3.0 << Qt::RoundCap << QList<qreal>{3, 1, 1, 1}
                                        << black << none << all;
  // (200, -300) lands on (20, 30) and the pen becomes 2 px wide, so width must be scaled along
  // with the points.
  QTest::newRow("figure units scaled and mirrored")
      << Points{{200, -300}, {600, -1100}, {900, -400}, {1400, -1250}} << false << false << 20.0 << Qt::RoundCap
      << QList<qreal>() << black << QTransform(0.1, 0, 0, -0.1, 0, 0) << all;
  // Points are rotated first and then moved. (145, 20) lands near (195.6, 59.8), so this line also
  // runs off the right edge.
  QTest::newRow("rotated") << Zigzag() << false << false << 2.0 << Qt::RoundCap << QList<qreal>() << black
                           << QTransform().translate(80, -30).rotate(30) << all;
  QTest::newRow("clipped to a rectangle")
      << Zigzag() << false << false << 3.0 << Qt::RoundCap << QList<qreal>() << black << none << QRect(40, 35, 70, 60);
  // Corners that turn by nothing, whose directions multiply to a hair over one.
  QTest::newRow("straight on through its corners")
      << Points{{10, 10}, {10.7, 10.3}, {11.4, 10.6}, {80, 40}, {150, 70}} << false << false << 2.4 << Qt::RoundCap
      << QList<qreal>() << black << none << all;
  QTest::newRow("ellipse") << Points{{20, 30}, {140, 120}} << false << true << 2.4 << Qt::RoundCap << QList<qreal>()
                           << black << none << all;
  QTest::newRow("small circle") << Points{{70, 70}, {78, 78}} << false << true << 1.5 << Qt::RoundCap << QList<qreal>()
                                << black << none << all;
}

void LineRasteriserTest::strokesAsQtDoes() {
  QFETCH(Points, points);
  QFETCH(bool, closed);
  QFETCH(bool, ellipse);
  QFETCH(double, width);
  QFETCH(Qt::PenCapStyle, cap);
  QFETCH(QList<qreal>, dashes);
  QFETCH(QColor, color);
  QFETCH(QTransform, transform);
  QFETCH(QRect, clip);
  const QPen pen = PenOf(width, cap, color, dashes);

  QImage expected = White();
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is set before the transform so that it counts in image pixels. Set afterwards, the
    // mirrored row's clip would shrink to 16 pixels and flip out of the picture.
    painter.setClipRect(clip);
    painter.setTransform(transform);
    painter.setPen(pen);
    if (ellipse)
      painter.drawEllipse(QRectF(points[0], points[1]));
    else if (closed)
      painter.drawPolygon(points.data(), int(points.size()));
    else
      painter.drawPolyline(points.data(), int(points.size()));
  }

  QImage actual = White();
  const std::optional<LinePen> line = LineRasteriser::PenFor(pen, transform);
  // QVERIFY returns from the test on failure, so the dereferences below are reached only with a
  // pen.
  QVERIFY(line);
  LineRasteriser rasteriser(actual);
  rasteriser.SetClip(clip);
  QVERIFY(ellipse ? rasteriser.StrokeEllipse(QRectF(points[0], points[1]), transform, *line)
                  : rasteriser.StrokeRun(std::span(points.data(), points.size()), closed, transform, *line));

  const Difference d = Compare(expected, actual);
  // Where two lines meet at an inner corner, Qt counts the pixel the halves of both cover
  // twice (its fill adds up the coverage of overlapping outlines); here the larger half
  // counts. Elsewhere no pixel differs by as much as half its coverage, and the ink laid down is
  // the same within a few hundredths: no line is wider, thinner or longer.
  constexpr int kLargest = 136;
  // The pictures are saved before the checks, which return on failure. Each failing row overwrites
  // the same two files.
  if (d.largest > kLargest || std::abs(d.inkShare - 1) > 0.03) {
    expected.save(QDir::temp().filePath("line-rasteriser-qt.png"));
    actual.save(QDir::temp().filePath("line-rasteriser-ours.png"));
  }
  QVERIFY2(d.largest <= kLargest, qPrintable(QStringLiteral("largest difference %1").arg(d.largest)));
  QVERIFY2(std::abs(d.inkShare - 1) <= 0.03, qPrintable(QStringLiteral("ink %1 of Qt's").arg(d.inkShare)));
}

void LineRasteriserTest::leavesToQt_data() {
  QTest::addColumn<QPen>("pen");
  QTest::addColumn<QTransform>("transform");

  QPen cosmetic(Qt::black, 3);
  cosmetic.setCosmetic(true);
  QPen mitred(Qt::black, 3);
  mitred.setJoinStyle(Qt::MiterJoin);
  QPen bevelled(Qt::black, 3);
  bevelled.setJoinStyle(Qt::BevelJoin);
  // The join is round, as in the accepted pens, so that the gradient is what gets refused.
  QPen gradient(QBrush(QLinearGradient(0, 0, 10, 10)), 3);
  gradient.setJoinStyle(Qt::RoundJoin);
  const auto round = [](double width) {
    QPen pen(Qt::black, width);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  };
  QTest::newRow("cosmetic") << cosmetic << QTransform();
  QTest::newRow("one pixel: Qt's own one-pixel lines") << round(1) << QTransform();
  // 10 units scaled by 0.05 make half a pixel: the width that counts is the one on the picture.
  QTest::newRow("under a pixel once scaled") << round(10) << QTransform::fromScale(0.05, 0.05);
  QTest::newRow("wider than a few pixels") << round(9) << QTransform();
  QTest::newRow("mitred corners") << mitred << QTransform();
  QTest::newRow("bevelled corners") << bevelled << QTransform();
  QTest::newRow("a gradient") << gradient << QTransform();
  // This pen would be 3 pixels wide in one direction and 6 in the other, so no single width
  // describes it.
  QTest::newRow("scaled unevenly") << round(3) << QTransform::fromScale(1, 2);
  QTest::newRow("sheared") << round(3) << QTransform().shear(0.3, 0);
  QPen fineDashes = round(2);
  // 0.2 of a 2 px pen is 0.4 px.
  fineDashes.setDashPattern({0.2, 0.2});
  QTest::newRow("dashes finer than a pixel") << fineDashes << QTransform();
}

void LineRasteriserTest::leavesToQt() {
  QFETCH(QPen, pen);
  QFETCH(QTransform, transform);
  QVERIFY(!LineRasteriser::PenFor(pen, transform));
}

// A dashed run reaching far beyond the picture would be millions of dashes: it is left to Qt,
// which limits them, instead of holding up the rendering.
void LineRasteriserTest::farDashedRunIsLeftToQt() {
  // The pen itself is accepted. A period is 4 px, so the run of 6 million px would need 1.5
  // million dashes.
  QPen pen = PenOf(2, Qt::FlatCap, Qt::black, {1, 1});
  QImage image = White();
  LineRasteriser rasteriser(image);
  const Points far{{-3e6, 80}, {3e6, 80}};
  QVERIFY(!rasteriser.StrokeRun(std::span(far.data(), far.size()), false, QTransform(),
                                *LineRasteriser::PenFor(pen, QTransform())));
  // A refused run must leave no ink behind, or Qt would draw over a half-finished line.
  QCOMPARE(image, White());
}

// Points so far out that distances between them overflow are left to Qt, which clips them
// first; worked out here they made lengths and directions that are not numbers.
void LineRasteriserTest::farPointsAreLeftToQt() {
  QImage image = White();
  LineRasteriser rasteriser(image);
  // The first two points lie 2e300 apart, and the square of that is beyond the largest double,
  // about 1.8e308.
  const Points far{{-1e300, 10}, {1e300, 20}, {80, 80}};
  QVERIFY(!rasteriser.StrokeRun(std::span(far.data(), far.size()), false, QTransform(),
                                *LineRasteriser::PenFor(PenOf(2, Qt::RoundCap, Qt::black, {}), QTransform())));
  QCOMPARE(image, White());
}

// What the rasteriser cannot honour reaches Qt unchanged: its pixels, exactly.
void LineRasteriserTest::painterLeavesToQt_data() {
  QTest::addColumn<int>("composition");
  QTest::addColumn<QRegion>("clip");  // empty: none
  QTest::addColumn<Qt::PenJoinStyle>("join");

  // The parts cover x from 10 to 69 and from 90 to 149. The zigzag crosses the gap between them,
  // so clipping to the bounding rectangle would show.
  const QRegion twoParts = QRegion(10, 10, 60, 140) + QRegion(90, 30, 60, 60);
  QTest::newRow("exclusive or") << int(QPainter::RasterOp_SourceXorDestination) << QRegion() << Qt::RoundJoin;
  QTest::newRow("not the destination") << int(QPainter::RasterOp_NotDestination) << QRegion() << Qt::RoundJoin;
  QTest::newRow("clipped to a region of two parts")
      << int(QPainter::CompositionMode_SourceOver) << twoParts << Qt::RoundJoin;
  QTest::newRow("mitred") << int(QPainter::CompositionMode_SourceOver) << QRegion() << Qt::MiterJoin;
}

void LineRasteriserTest::painterLeavesToQt() {
  QFETCH(int, composition);
  QFETCH(QRegion, clip);
  QFETCH(Qt::PenJoinStyle, join);
  QPen pen(QColor(30, 90, 200), 3);
  pen.setJoinStyle(join);
  const QBrush brush(Qt::NoBrush);
  const QColor noHatch;
  const QTransform identity;
  const Points points = Zigzag();

  DisplayList list;
  // The frame doubles as the target rectangle and matches the image, so nothing is scaled and
  // pixels can be compared exactly.
  list.frame = QRectF(0, 0, kSide, kSide);
  // An empty region in the table becomes a null clip, not a clip that hides everything.
  const Clip region = clip.isEmpty() ? nullptr : std::make_shared<const QRegion>(clip);
  list.ops.PushRun(std::span(points.data(), points.size()),
                   DrawOps::RunDrawing{pen, brush, noHatch, identity, QPainter::CompositionMode(composition)}, region);
  QImage painted = White();
  {
    QPainter painter(&painted);
    PaintDisplayList(list, painter, list.frame);
  }

  QImage expected = White();
  {
    QPainter painter(&expected);
    // Antialiasing decides the edge pixels, so the reference needs it for an exact match.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Setting an empty clip region would suppress all drawing, so rows without a clip skip the
    // call.
    if (!clip.isEmpty()) painter.setClipRegion(clip);
    painter.setCompositionMode(QPainter::CompositionMode(composition));
    painter.setPen(pen);
    painter.drawPolyline(points.data(), int(points.size()));
  }
  QCOMPARE(Compare(expected, painted).largest, 0);
}

QTEST_MAIN(LineRasteriserTest)
#include "tst_line_rasteriser.moc"
