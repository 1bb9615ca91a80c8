// Figures of straight lines reach the display list as points, without becoming a path: what
// is stored must be what the path would have stored, entry for entry.
#include "metafile/gdi/device_context.h"
#include "metafile/display_list/display_list.h"

#include <QtTest>
#include <functional>
#include <limits>

using namespace korvel::metafile;

namespace {

using Points = QList<QPointF>;
using Coords = QList<std::int16_t>;  // x, y, x, y …
using Change = std::function<void(DeviceContext&)>;

// What a list holds, field for field, for comparing two lists.
QStringList Contents(const DrawOps& ops) {
  // The byte count goes first, so two lists that would draw the same but take different amounts of
  // storage still differ.
  QStringList lines{QStringLiteral("bytes %1").arg(ops.Bytes())};
  std::vector<QPointF> scratch;
  for (const DrawOps::Entry& e : ops.Entries()) {
    // Style, transform and clip are printed as the numbers the entry holds, and further down as
    // what they refer to. Two lists therefore match only if they also share these between entries
    // in the same way.
    QString line = QStringLiteral("kind %1 mode %2 rule %3 short %4 style %5 transform %6 clip %7 item %8 count %9")
                       .arg(int(e.kind))
                       .arg(e.composition)
                       .arg(e.fillRule)
                       .arg(e.shortPoints)
                       .arg(e.style)
                       .arg(e.transform)
                       .arg(e.clip)
                       .arg(e.item)
                       .arg(e.count);
    line += QStringLiteral(" bounds %1 %2").arg(e.left, 0, 'g', 9).arg(e.top, 0, 'g', 9);
    line += QStringLiteral(" %1 %2").arg(e.right, 0, 'g', 9).arg(e.bottom, 0, 'g', 9);
    if (e.kind == DrawOps::Kind::Polyline || e.kind == DrawOps::Kind::Polygon) {
      // The scratch buffer is reused for every entry, so the points are written out before the
      // next call to PointsOf.
      const QPointF* p = ops.PointsOf(e, scratch);
      for (std::uint32_t i = 0; i < e.count; ++i)
        line += QStringLiteral(" (%1,%2)").arg(p[i].x(), 0, 'g', 17).arg(p[i].y(), 0, 'g', 17);
    } else if (e.kind == DrawOps::Kind::Path) {
      const QPainterPath& path = ops.PathOf(e);
      line += QStringLiteral(" path rule %1").arg(int(path.fillRule()));
      // The element type is printed with each point, so a move in place of a line shows even where
      // the coordinates agree.
      for (int i = 0; i < path.elementCount(); ++i)
        line += QStringLiteral(" %1(%2,%3)")
                    .arg(int(path.elementAt(i).type))
                    .arg(path.elementAt(i).x, 0, 'g', 17)
                    .arg(path.elementAt(i).y, 0, 'g', 17);
    }
    // Text and image entries are left out here: style and transform are looked up for the line,
    // polygon and path kinds.
    if (e.kind != DrawOps::Kind::Text && e.kind != DrawOps::Kind::Image) {
      const DrawOps::Style& s = ops.StyleOf(e);
      // A QDebug made on a string writes into it and is finished at the end of the statement,
      // before the line is stored.
      QDebug(&line) << s.pen << s.brush << s.hatchBackground << s.patternInPathUnits << ops.TransformOf(e);
    }
    if (const QRegion* clip = ops.ClipOf(e)) QDebug(&line) << *clip;
    lines << line;
  }
  return lines;
}

// The spans own nothing, so the list has to outlive the call that reads them. In the 16-bit form
// the size counts coordinates, two for each point.
std::span<const QPointF> Span(const Points& points) { return {points.constData(), size_t(points.size())}; }
std::span<const std::int16_t> Span(const Coords& xy) { return {xy.constData(), size_t(xy.size())}; }

Points PointsOf(const Coords& xy) {
  Points points;
  // Takes the coordinates in pairs, so {1, 1, 9, 5} becomes (1, 1) and (9, 5). The test on i + 1
  // leaves out a last coordinate without a partner.
  for (qsizetype i = 0; i + 1 < xy.size(); i += 2) points << QPointF(xy[i], xy[i + 1]);
  return points;
}

QPainterPath PathThrough(const Points& points) {
  QPainterPath path;
  // Building the path with lineTo would lose a point equal to the one before it, which the rows
  // with repeated points depend on.
  path.addPolygon(QPolygonF(points));  // element for element, nothing dropped
  return path;
}

// Two separate rectangles, so the region differs from its bounding rectangle and a clip reduced to
// its bounds would be noticed.
const Clip kClip = std::make_shared<const QRegion>(QRegion(0, 0, 40, 30).united(QRegion(50, 0, 10, 10)));

// Device contexts with the same state, one drawing through straight runs, one through paths.
struct Twins {
  // The lists are declared before the contexts because members are built in that order and each
  // context is given its list on construction.
  DisplayList runs, paths;
  DeviceContext a{runs, QPointF(1, 1)}, b{paths, QPointF(1, 1)};
  // Gives both contexts the same change, so that any difference between the lists comes from how
  // the figures were drawn.
  void Apply(const Change& change) {
    change(a);
    change(b);
  }
};

Pen WidePen() {
  Pen pen;
  pen.style = gdi::PS_GEOMETRIC | gdi::PS_JOIN_MITER | gdi::PS_ENDCAP_FLAT;
  pen.width = 3;
  pen.color = Qt::darkGreen;
  return pen;
}

// Scales x by 300 / 200 = 1.5 and y by -100 / 100 = -1, so it stretches and flips. The window
// origin (-10, 5) lands on (3, 4), and the point (10, 10) on (33, -1).
Mapping Scaled() {
  Mapping m;
  m.mode = gdi::MM_ANISOTROPIC;
  m.windowOrg = QPointF(-10, 5);
  m.windowExt = QPointF(200, 100);
  m.viewportOrg = QPointF(3, 4);
  m.viewportExt = QPointF(300, -100);
  return m;
}

}  // namespace

// Three comparisons: a run pushed straight into the list against the same path pushed there,
// figures drawn through a device context against calls that build paths, and a context whose state
// changes midway against one that had the state from the start.
class StraightRuns : public QObject {
  Q_OBJECT

 private slots:
  // The rows vary what decides how a run can be stored: open or closed, whole or fractional
  // coordinates, inside or beyond 16 bits, filled or not.
  void runIsStoredAsItsPath_data() {
    QTest::addColumn<Points>("points");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<bool>("clipped");

    const QPen hair(Qt::red, 0);
    QPen wide(Qt::blue, 4, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin);
    wide.setMiterLimit(6);
    const QBrush none(Qt::NoBrush), solid(Qt::yellow);
    // The translation applies before the scaling, so (1, 2) becomes ((1 + 7) * 0.25, (2 - 3) * 2)
    // = (2, -2).
    const QTransform same, scaled = QTransform::fromScale(0.25, 2).translate(7, -3);
    const Points open{{1, 2}, {30, 4}, {12, 40}};
    const Points closed{{1, 2}, {30, 4}, {12, 40}, {1, 2}};
    const Points fractional{{1.5, 2}, {30, 4}, {12, 40.25}, {1.5, 2}};
    // 40000 and -40000 do not fit in 16 bits, whose range is -32768 to 32767, although they are
    // whole numbers.
    const Points far{{1, 2}, {40000, 4}, {12, -40000}};

    QTest::newRow("polyline, hairline") << open << hair << none << same << false;
    QTest::newRow("polyline, wide pen, scaled, clipped") << open << wide << none << scaled << true;
    QTest::newRow("polyline back at its start is a polygon") << closed << hair << none << same << false;
    QTest::newRow("polygon, filled and clipped") << closed << wide << solid << scaled << true;
    QTest::newRow("polygon, not whole numbers") << fractional << wide << solid << same << false;
    QTest::newRow("polyline beyond 16 bits") << far << hair << none << scaled << false;
    // Each end of the side is given twice and must be kept twice, as the path keeps every element.
    QTest::newRow("rectangle with a side of nought")
        << Points{{5, 5}, {5, 5}, {5, 9}, {5, 9}, {5, 5}} << wide << solid << same << true;
    // The fill needs the edge from the last point back to the first and the pen must not draw it,
    // so neither a plain polyline nor a polygon would do.
    QTest::newRow("open run that is filled stays a path") << open << hair << solid << same << false;
    QTest::newRow("two points back and forth stay a polyline")
        << Points{{1, 1}, {4, 4}} << hair << solid << same << false;
    QTest::newRow("a lone point") << Points{{3, 3}} << hair << none << same << false;
  }

  void runIsStoredAsItsPath() {
    QFETCH(Points, points);
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(QTransform, transform);
    QFETCH(bool, clipped);
    const Clip clip = clipped ? kClip : nullptr;
    const QColor hatchBackground;

    // Twice, then once more in another style: sharing of styles, transforms and clips counts too.
    DrawOps viaPath, viaRun;
    // The first two figures are the same and can share a style; the third has another pen but the
    // same transform and clip. A run that shared less or more than the path does would change the
    // numbers or the byte count.
    for (const QPen& p : {pen, pen, QPen(Qt::magenta, 2)}) {
      PathOp figure;
      figure.path = PathThrough(points);
      figure.path.setFillRule(Qt::WindingFill);
      figure.transform = transform;
      figure.pen = p;
      figure.brush = brush;
      // Exclusive-or and the winding rule are used so that a field PushRun failed to carry over
      // would show, which a default value might hide.
      figure.composition = QPainter::RasterOp_SourceXorDestination;
      viaPath.push_back(DrawOp{figure, clip});
      viaRun.PushRun(Span(points),
                     {.pen = p,
                      .brush = brush,
                      .hatchBackground = hatchBackground,
                      .transform = transform,
                      .composition = QPainter::RasterOp_SourceXorDestination,
                      .fillRule = Qt::WindingFill},
                     clip);
    }
    // Compared as text, a mismatch points to the entry and the field that differ.
    QCOMPARE(Contents(viaRun), Contents(viaPath));
  }

  // Each figure drawn as straight runs, and the same figure through a call that always builds
  // a path (a one-member poly-polyline or poly-polygon, a rectangle with corners of nought).
  void figuresAreStoredAsTheirPaths_data() {
    // Each row has a state to set up, the figure drawn as runs and the same figure drawn through
    // paths. All three are functions on a device context, so the test can apply them to either
    // twin.
    QTest::addColumn<Change>("state");
    QTest::addColumn<Change>("runs");
    QTest::addColumn<Change>("paths");

    // The points are captured by copy, since the row is run after this function has returned and
    // its locals are gone.
    const auto polyline = [](Points p) -> Change { return [p](DeviceContext& dc) { dc.Polyline(Span(p)); }; };
    const auto polyPolyline = [](Points p) -> Change {
      return [p](DeviceContext& dc) { dc.PolyPolyline({QPolygonF(p)}); };
    };
    const auto polygon = [](Points p) -> Change { return [p](DeviceContext& dc) { dc.Polygon(Span(p)); }; };
    const auto polyPolygon = [](Points p) -> Change {
      return [p](DeviceContext& dc) { dc.PolyPolygon({QPolygonF(p)}); };
    };
    const auto rectangle = [](QRectF r) -> Change { return [r](DeviceContext& dc) { dc.Rectangle(r); }; };
    const auto roundRect = [](QRectF r) -> Change { return [r](DeviceContext& dc) { dc.RoundRect(r, 0, 0); }; };
    const Change plain = [](DeviceContext&) {};
    // Sets many things at once, so that one row shows whether pen, mapping, clip, drawing mode and
    // fill mode all reach the stored entry alike. Fill mode 2 is winding.
    const Change wideScaledClipped = [](DeviceContext& dc) {
      dc.Select(WidePen());
      dc.SetMapping(Scaled());
      dc.IntersectClipRect(QRectF(0, 0, 60, 40));
      dc.State().rop2 = gdi::R2_XORPEN;
      dc.State().polyFillMode = 2;
    };
    const Change hatchedOpaque = [](DeviceContext& dc) {
      Brush hatch;
      hatch.style = gdi::BS_HATCHED;
      hatch.hatch = 3;
      hatch.color = Qt::blue;
      dc.Select(hatch);
      dc.State().bkColor = Qt::cyan;
    };
    // A rectangle without size leaves nothing of the clip. Both routes have to agree on what they
    // store when no pixel can be touched.
    const Change clippedAway = [](DeviceContext& dc) { dc.IntersectClipRect(QRectF(500, 500, 0, 0)); };
    const Change nop = [](DeviceContext& dc) { dc.State().rop2 = gdi::R2_NOP; };
    const Change nullPen = [](DeviceContext& dc) {
      Pen pen;
      pen.style = gdi::PS_NULL;
      dc.Select(pen);
    };

    // The point (10, 10) comes twice in a row, so the runs must treat a repeated point as the path
    // does.
    const Points zigzag{{0, 0}, {10, 10}, {10, 10}, {20, 0}, {30, 10}};
    const Points triangle{{1, 1}, {25, 3}, {8, 30}};
    const Points fractional{{0.5, 0.25}, {10.75, 10}, {20, 0.5}};
    // The last point is 1e-13 away from the first: different as a double, equal by Qt's fuzzy
    // comparison. Whether that counts as closed has to come out the same on both routes.
    const Points nearlyClosed{{1, 1}, {25, 3}, {8, 30}, {1 + 1e-13, 1}};
    // QPainterPath ignores a point with an infinite coordinate, so the run has to come out without
    // it too.
    const Points unreadable{{1, 1}, {std::numeric_limits<double>::infinity(), 3}, {8, 30}};
    const Points onePlace{{4, 4}, {4, 4}, {4, 4}};
    // The negative width and height describe the rectangle from (5, 5) to (30, 20) from its far
    // corner. The second one has no width but a height of 9.
    const QRectF box(30, 20, -25, -15), line(5, 5, 0, 9);

    QTest::newRow("polyline") << plain << polyline(zigzag) << polyPolyline(zigzag);
    QTest::newRow("polyline, wide pen, scaled, clipped, xor")
        << wideScaledClipped << polyline(zigzag) << polyPolyline(zigzag);
    QTest::newRow("polyline, not whole numbers")
        << wideScaledClipped << polyline(fractional) << polyPolyline(fractional);
    QTest::newRow("polyline in one place") << plain << polyline(onePlace) << polyPolyline(onePlace);
    QTest::newRow("polyline through a point a path refuses")
        << plain << polyline(unreadable) << polyPolyline(unreadable);
    QTest::newRow("polyline, everything clipped away") << clippedAway << polyline(zigzag) << polyPolyline(zigzag);
    QTest::newRow("polyline, drawing mode that draws nothing") << nop << polyline(zigzag) << polyPolyline(zigzag);
    QTest::newRow("polyline, null pen") << nullPen << polyline(zigzag) << polyPolyline(zigzag);
    QTest::newRow("polygon") << plain << polygon(triangle) << polyPolygon(triangle);
    QTest::newRow("polygon, wide pen, scaled, clipped, winding")
        << wideScaledClipped << polygon(triangle) << polyPolygon(triangle);
    QTest::newRow("polygon, hatched on an opaque ground") << hatchedOpaque << polygon(zigzag) << polyPolygon(zigzag);
    QTest::newRow("polygon, null pen, filled") << nullPen << polygon(fractional) << polyPolygon(fractional);
    QTest::newRow("polygon nearly closed") << plain << polygon(nearlyClosed) << polyPolygon(nearlyClosed);
    QTest::newRow("polygon in one place") << plain << polygon(onePlace) << polyPolygon(onePlace);
    QTest::newRow("polygon of two points") << plain << polygon({{1, 1}, {9, 5}}) << polyPolygon({{1, 1}, {9, 5}});
    QTest::newRow("rectangle given backwards") << plain << rectangle(box) << roundRect(box);
    QTest::newRow("rectangle, wide pen, scaled, clipped") << wideScaledClipped << rectangle(box) << roundRect(box);
    QTest::newRow("rectangle of no width") << hatchedOpaque << rectangle(line) << roundRect(line);
    QTest::newRow("rectangle of no size") << plain << rectangle(QRectF(5, 5, 0, 0)) << roundRect(QRectF(5, 5, 0, 0));
    // LineTo starts at the current position, so it is compared with a polyline that has that
    // position as its first point.
    QTest::newRow("line to") << plain << Change([](DeviceContext& dc) {
      dc.MoveTo(QPointF(2, 3));
      dc.LineTo(QPointF(40, 9));
    }) << polyPolyline({{2, 3}, {40, 9}});
    QTest::newRow("line to where it stands") << plain << Change([](DeviceContext& dc) {
      dc.MoveTo(QPointF(2, 3));
      dc.LineTo(QPointF(2, 3));
    }) << polyPolyline({{2, 3}, {2, 3}});
    // The current position comes before the points given, so the expected polyline starts with (2,
    // 3) twice.
    QTest::newRow("polyline to, wide pen, scaled, clipped") << wideScaledClipped << Change([](DeviceContext& dc) {
      dc.MoveTo(QPointF(2, 3));
      dc.PolylineTo(Span(Points{{2, 3}, {9, 9}, {20, 1}}));
    }) << polyPolyline({{2, 3}, {2, 3}, {9, 9}, {20, 1}});

    // The same figures from the 16-bit coordinates that most records carry.
    const auto shortPolyline = [](Coords xy) -> Change { return [xy](DeviceContext& dc) { dc.Polyline(Span(xy)); }; };
    const auto shortPolygon = [](Coords xy) -> Change { return [xy](DeviceContext& dc) { dc.Polygon(Span(xy)); }; };
    const Coords zigzagXy{0, 0, 10, 10, 10, 10, 20, 0, 30, 10};
    const Coords closedXy{1, 1, 25, 3, 8, 30, 1, 1};
    // The smallest and largest values 16 bits can hold. Under Scaled(), x -32768 maps to (-32768 +
    // 10) * 1.5 + 3 = -49134, which no longer fits the type it came in.
    const Coords edgesXy{-32768, 32767, 32767, -32768, 0, 0};
    const Coords onePlaceXy{4, 4, 4, 4, 4, 4};
    const Coords twoPointsXy{1, 1, 9, 5};
    QTest::newRow("16-bit polyline") << plain << shortPolyline(zigzagXy) << polyPolyline(PointsOf(zigzagXy));
    QTest::newRow("16-bit polyline, wide pen, scaled, clipped, xor")
        << wideScaledClipped << shortPolyline(zigzagXy) << polyPolyline(PointsOf(zigzagXy));
    QTest::newRow("16-bit polyline at the ends of the range")
        << wideScaledClipped << shortPolyline(edgesXy) << polyPolyline(PointsOf(edgesXy));
    QTest::newRow("16-bit polyline back at its start")
        << plain << shortPolyline(closedXy) << polyPolyline(PointsOf(closedXy));
    QTest::newRow("16-bit polyline in one place")
        << plain << shortPolyline(onePlaceXy) << polyPolyline(PointsOf(onePlaceXy));
    // Two coordinates make one point. This row compares with the run in doubles, so it shows that
    // the two overloads agree.
    QTest::newRow("16-bit polyline of one point") << plain << shortPolyline({3, 3}) << polyline({{3, 3}});
    QTest::newRow("16-bit polygon, hatched on an opaque ground")
        << hatchedOpaque << shortPolygon(zigzagXy) << polyPolygon(PointsOf(zigzagXy));
    QTest::newRow("16-bit polygon, wide pen, scaled, clipped, winding")
        << wideScaledClipped << shortPolygon(closedXy) << polyPolygon(PointsOf(closedXy));
    QTest::newRow("16-bit polygon at the ends of the range")
        << hatchedOpaque << shortPolygon(edgesXy) << polyPolygon(PointsOf(edgesXy));
    QTest::newRow("16-bit polygon of two points")
        << plain << shortPolygon(twoPointsXy) << polyPolygon(PointsOf(twoPointsXy));
    QTest::newRow("16-bit polygon in one place")
        << plain << shortPolygon(onePlaceXy) << polyPolygon(PointsOf(onePlaceXy));
    QTest::newRow("16-bit polygon, null pen, filled")
        << nullPen << shortPolygon(zigzagXy) << polyPolygon(PointsOf(zigzagXy));
    // Inside a path bracket the figures join the path, as their points would.
    const auto inPath = [](Change figure) -> Change {
      return [figure](DeviceContext& dc) {
        dc.BeginPath();
        figure(dc);
        dc.EndPath();
        dc.StrokeAndFillPath();
      };
    };
    // Both sides draw the same two figures in one bracket, once from 16-bit coordinates and once
    // from doubles. Capturing by copy matters here too, as the inner lambdas are locals.
    QTest::newRow("16-bit figures in a path") << hatchedOpaque << inPath([=](DeviceContext& dc) {
      shortPolyline(zigzagXy)(dc);
      shortPolygon(closedXy)(dc);
    }) << inPath([=](DeviceContext& dc) {
      polyline(PointsOf(zigzagXy))(dc);
      polygon(PointsOf(closedXy))(dc);
    });
  }

  void figuresAreStoredAsTheirPaths() {
    QFETCH(Change, state);
    QFETCH(Change, runs);
    QFETCH(Change, paths);
    Twins twins;
    twins.Apply(state);
    // Drawn twice, so the second figure meets the styles, transforms and clips the first one
    // stored, and the current position the first one left.
    for (int i = 0; i < 2; ++i) {
      runs(twins.a);
      paths(twins.b);
    }
    QCOMPARE(Contents(twins.runs.ops), Contents(twins.paths.ops));
  }

  // The interpreters change the state in place: a figure drawn after such a change must look
  // as in a context that had that state from the start.
  void penAndBrushFollowTheState_data() {
    // Each row changes the state in place instead of going through Select, so whatever the context
    // has derived from the old pen or brush must not be used for the next figure.
    QTest::addColumn<Change>("change");
    const Brush monoPattern = [] {
      Brush b;
      b.style = gdi::BS_DIBPATTERN;
      b.pattern = QImage(8, 8, QImage::Format_Mono);
      // All bits are 0 except one at (1, 1), so a pattern drawn with its two colours swapped would
      // differ.
      b.pattern.fill(0);
      b.pattern.setPixel(1, 1, 1);
      b.monochrome = true;
      return b;
    }();
    Brush hatch;
    hatch.style = gdi::BS_HATCHED;
    QTest::newRow("pen colour") << Change([](DeviceContext& dc) { dc.State().pen.color = Qt::red; });
    QTest::newRow("pen width") << Change([](DeviceContext& dc) { dc.State().pen.width = 5; });
    QTest::newRow("pen dashes") << Change([](DeviceContext& dc) {
      dc.State().pen.style = gdi::PS_USERSTYLE | gdi::PS_GEOMETRIC;
      dc.State().pen.width = 2;
      dc.State().pen.dashes = {4, 2, 1};
    });
    // The limit lies outside the pen in the state, so a check of the pen alone would miss a change
    // to it. Style and width are set as well, so that the corners are mitred.
    QTest::newRow("miter limit") << Change([](DeviceContext& dc) {
      dc.State().pen.style = gdi::PS_JOIN_MITER | gdi::PS_GEOMETRIC;
      dc.State().pen.width = 4;
      dc.State().miterLimit = 3;
    });
    // This mode draws black whatever the pen and brush are, so their colours have to follow the
    // mode although neither object changes.
    QTest::newRow("drawing mode black") << Change([](DeviceContext& dc) { dc.State().rop2 = gdi::R2_BLACK; });
    QTest::newRow("brush colour") << Change([](DeviceContext& dc) { dc.State().brush.color = Qt::green; });
    QTest::newRow("hatch background") << Change([hatch](DeviceContext& dc) {
      dc.State().brush = hatch;
      dc.State().bkColor = Qt::yellow;
    });
    // The counterpart of the row above: with a transparent background mode the ground is to
    // vanish, while the hatch itself stays.
    QTest::newRow("hatch on a transparent ground") << Change([hatch](DeviceContext& dc) {
      dc.State().brush = hatch;
      dc.State().bkMode = gdi::TRANSPARENT;
    });
    // A monochrome pattern takes its colours from the text and background colours, so a change of
    // text colour has to remake the brush.
    QTest::newRow("pattern tinted by the text colour") << Change([monoPattern](DeviceContext& dc) {
      dc.State().brush = monoPattern;
      dc.State().textColor = Qt::blue;
    });
  }

  void penAndBrushFollowTheState() {
    QFETCH(Change, change);
    // Makes two entries, a polygon from straight lines and an ellipse from curves, so both ways of
    // storing a figure are checked.
    const auto draw = [](DeviceContext& dc) {
      dc.Polygon(Span(Points{{1, 1}, {25, 3}, {8, 30}}));
      dc.Ellipse(QRectF(0, 0, 10, 10));
    };
    DisplayList changed, fresh;
    DeviceContext a(changed, QPointF(1, 1)), b(fresh, QPointF(1, 1));
    Brush hatch;
    hatch.style = gdi::BS_HATCHED;
    for (DeviceContext* dc : {&a, &b}) dc->Select(hatch);  // a hatch, so that its ground is made too
    // Context a draws once before the change, so it holds a pen and brush made from the old state.
    // Context b changes first and draws only afterwards, which makes it the reference.
    draw(a);
    change(a);
    change(b);
    draw(a);
    draw(b);
    const DrawOps& ops = changed.ops;
    // Two entries from before the change and two from after it. The count is checked first because
    // the loop reads entries 2 and 3.
    QCOMPARE(ops.size(), std::size_t(4));
    for (std::size_t i = 0; i < 2; ++i) {
      // Entry 2 + i of the changed context is the same figure as entry i of the fresh one: 2
      // against 0 for the polygon, 3 against 1 for the ellipse.
      const DrawOps::Style& got = ops.StyleOf(ops.Entries()[2 + i]);
      const DrawOps::Style& want = fresh.ops.StyleOf(fresh.ops.Entries()[i]);
      QCOMPARE(got.pen, want.pen);
      // The brush is compared in parts because QBrush's own equality goes by the identity of a
      // texture and would call two equal patterns different; textureImage() compares their pixels.
      QCOMPARE(got.brush.style(), want.brush.style());
      QCOMPARE(got.brush.color(), want.brush.color());
      QCOMPARE(got.brush.textureImage(), want.brush.textureImage());
      QCOMPARE(got.hatchBackground, want.hatchBackground);
    }
  }
};

// Runs with a core application only, so these tests must keep to images, paths and regions and
// stay away from QPixmap and fonts, which need a GUI application.
QTEST_GUILESS_MAIN(StraightRuns)
#include "tst_straight_runs.moc"
