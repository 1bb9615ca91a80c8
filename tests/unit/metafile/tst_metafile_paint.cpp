// The painter, checked on a few pixels with a tolerance: placement at any target size,
// clipping, bitmaps and text; and figures drawn through the polygon calls look exactly as
// the same paths drawn whole.
#include "metafile/metafile.h"
#include "metafile/display_list/paint_display_list.h"
#include "metafile_writer.h"

#include <QImage>
#include <atomic>
#include <cmath>
#include <QPainter>
#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
// 100 x 50 device pixels, white pen, so fills show their own colour.
EmfWriter Picture() {
  // Stock handles have the high bit set, and number 8 is the null pen, so figures get no outline
  // that could tint the pixels sampled near an edge. std::move turns the end of the call chain
  // into the returned value before the temporary writer is gone.
  return std::move(EmfWriter(QRect(0, 0, 100, 50), QRect(0, 0, 2645, 1323), QSize(96, 96), QSize(25, 25))
                       .record(emf::SELECTOBJECT, {int32_t(0x80000008)}));
}

// Draws the file stretched over an image of the given size, whatever size the picture itself has.
// A file that does not parse leaves the image white, so each white expectation on an EMF here is
// paired with a row that expects red from the same records.
QImage Render(const QByteArray& file, QSize size) {
  const auto metafile = ParseMetafile(file, 96, 96);
  QImage image(size, QImage::Format_RGB32);
  // QImage leaves its pixels uninitialised, so the ground must be laid before anything is read
  // back.
  image.fill(Qt::white);
  if (!metafile) return image;
  QPainter painter(&image);
  PaintMetafile(*metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// Compares channel by channel: a difference of 15 passes and 16 fails, which leaves room for
// blending at edges but not for another primary colour.
bool Near(QRgb actual, QColor expected) {
  return std::abs(qRed(actual) - expected.red()) < 16 && std::abs(qGreen(actual) - expected.green()) < 16 &&
         std::abs(qBlue(actual) - expected.blue()) < 16;
}

// Counts pixels whose grey value is below 128. QRect's bottom() and right() are inclusive, so a
// rectangle of height 1 is exactly one row. The area has to lie inside the image, as pixel() takes
// only valid positions.
int DarkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

// Joins the points in order, the first one starting the subpath. With close false the path stays
// open even if the last point equals the first, so its ends get caps; with close true they get a
// join.
QPainterPath Run(std::initializer_list<QPointF> points, bool close) {
  QPainterPath path;
  for (QPointF p : points) path.elementCount() ? path.lineTo(p) : path.moveTo(p);
  if (close) path.closeSubpath();
  return path;
}

// Paints one figure through the display list, or as the plain path for reference.
QImage PaintFigure(const PathOp& op, bool asPlainPath) {
  QImage image(120, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The reference picture. It is compared pixel for pixel with the other branch, so the display
  // list has to draw antialiased too.
  if (asPlainPath) {
    painter.setRenderHint(QPainter::Antialiasing);
    // A pattern brush paints only its lines, so the ground goes down first and shows through the
    // gaps; an invalid colour means there is no ground.
    if (op.hatchBackground.isValid()) painter.fillPath(op.path, op.hatchBackground);
    painter.setPen(op.pen);
    painter.setBrush(op.brush);
    painter.drawPath(op.path);
  } else {
    DisplayList list;
    // Frame and target are the same 120 x 120 rectangle, so no scaling comes between the two
    // pictures.
    list.frame = QRectF(image.rect());
    list.ops.push_back(DrawOp{op, {}});
    PaintDisplayList(list, painter, QRectF(image.rect()));
  }
  return image;
}

// Colours are stored with red in the lowest byte, so 0x0000FF is red. The brush is created as
// object 1 and must be selected before the rectangle, which covers x 0 to 50 of the 100 wide
// picture.
const QByteArray kRedLeftHalf = Picture()
                                    .record(emf::CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0})
                                    .record(emf::SELECTOBJECT, {1})
                                    .record(emf::RECTANGLE, {0, 0, 50, 50})
                                    .bytes();
}  // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data has
// added; QFETCH reads the columns of the current row by name.
class MetafilePaint : public QObject {
  Q_OBJECT

 private slots:
  // Each row is a file, the size to draw it at, and one pixel with the colour it should have
  // there.
  void placement_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("fill-at-natural-size") << kRedLeftHalf << QSize(100, 50) << QPoint(25, 25) << QColor(Qt::red);
    QTest::newRow("outside-fill-stays-white") << kRedLeftHalf << QSize(100, 50) << QPoint(75, 25) << QColor(Qt::white);
    // Drawn at 800 x 400 the picture grows eightfold, so the edge at x 50 moves to 400. This row
    // samples at 390, just inside it, and the next at 410, just outside.
    QTest::newRow("fill-stretched-to-a-larger-target")
        << kRedLeftHalf << QSize(800, 400) << QPoint(390, 200) << QColor(Qt::red);
    QTest::newRow("stretched-target-keeps-the-right-half-white")
        << kRedLeftHalf << QSize(800, 400) << QPoint(410, 200) << QColor(Qt::white);
    // The rectangle covers the whole picture but its left half is excluded. At twice the size the
    // excluded part is x 0 to 100, so pixel 50 stays white, while pixel 150 in the next row is
    // filled.
    QTest::newRow("clip-keeps-the-fill-out") << Picture()
                                                    .record(emf::CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0})
                                                    .record(emf::SELECTOBJECT, {1})
                                                    .record(emf::EXCLUDECLIPRECT, {0, 0, 50, 50})
                                                    .record(emf::RECTANGLE, {0, 0, 100, 50})
                                                    .bytes()
                                             << QSize(200, 100) << QPoint(50, 50) << QColor(Qt::white);
    QTest::newRow("clip-lets-the-rest-through") << Picture()
                                                       .record(emf::CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0})
                                                       .record(emf::SELECTOBJECT, {1})
                                                       .record(emf::EXCLUDECLIPRECT, {0, 0, 50, 50})
                                                       .record(emf::RECTANGLE, {0, 0, 100, 50})
                                                       .bytes()
                                                << QSize(200, 100) << QPoint(150, 50) << QColor(Qt::red);
    // The lambda lays out the record by hand: empty bounds, destination (50, 0), source (0, 0) of
    // 2 x 2 pixels, then the offsets and the destination size of 50 x 50. The pixel at (75, 25) is
    // the middle of that destination.
    QTest::newRow("bitmap-lands-where-the-record-puts-it")
        << Picture()
               .record(
                   emf::STRETCHDIBITS,
                   [] {
                     const QByteArray dib = SolidDib(2, 2, 0xFF0000);
                     Bytes b;
                     b.i32(0).i32(0).i32(0).i32(0).i32(50).i32(0).i32(0).i32(0).i32(2).i32(2);
                     // Offsets count from the start of the record: 8 bytes of type and size and 18
                     // fields of 4 bytes put the bitmap header at 80. The header takes 40 bytes,
                     // so the pixels start at 120 and their size is that of the whole bitmap less
                     // 40.
                     b.u32(80).u32(40).u32(120).u32(uint32_t(dib.size() - 40)).u32(0).u32(0x00CC0020).i32(50).i32(50);
                     return std::move(b.raw(dib));
                   }())
               .bytes()
        << QSize(100, 50) << QPoint(75, 25) << QColor(Qt::blue);
    // WMF parameters run backwards: the rectangle is bottom 500, right 500, top 0, left 0. A
    // target of 300 x 150 scales 1000 x 500 units by 0.3, so the fill ends at x 150 and pixel 70
    // lies well inside it.
    QTest::newRow("wmf-fill-at-its-placeable-bounds") << WmfWriter()
                                                             .placeable(QRect(0, 0, 1000, 500), 1000)
                                                             .record(wmf::CREATEBRUSHINDIRECT, {0, 0xFF00, 0, 0})
                                                             .record(wmf::SELECTOBJECT, {0})
                                                             .record(wmf::RECTANGLE, {500, 500, 0, 0})
                                                             .bytes()
                                                      << QSize(300, 150) << QPoint(70, 75) << QColor(Qt::green);
  }

  void placement() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    const QImage image = Render(file, size);
    // The message gives the colour found, as the failed comparison alone would only say false.
    QVERIFY2(Near(image.pixel(pixel), expected), qPrintable(QColor(image.pixel(pixel)).name()));
  }

  // Each row is a path with its pen, brush and hatch ground. An invalid QColor() in the last
  // column stands for no ground.
  void figuresLookAsTheirPaths_data() {
    QTest::addColumn<QPainterPath>("path");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<QColor>("hatchBackground");
    const QPainterPath star = Run({{60, 5}, {95, 110}, {5, 40}, {115, 40}, {25, 110}}, true);
    // The star's edges go twice around its middle, so winding fills the middle and odd-even leaves
    // it open. The same outline under both rules shows whether the rule reaches the painter.
    QPainterPath windingStar = star;
    windingStar.setFillRule(Qt::WindingFill);
    const QPen wide(Qt::blue, 9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QPen dashed(Qt::black, 3, Qt::DashLine, Qt::FlatCap, Qt::BevelJoin);
    QTest::newRow("polyline") << Run({{10, 10}, {100, 30}, {20, 100}}, false) << wide << QBrush(Qt::NoBrush)
                              << QColor();
    // The last point equals the first but the subpath is not closed, so (10, 10) must show two
    // square caps. Drawing it as a polygon would put a join there.
    QTest::newRow("polyline-whose-ends-meet-keeps-its-caps")
        << Run({{10, 10}, {100, 30}, {20, 100}, {10, 10}}, false) << QPen(Qt::blue, 9, Qt::SolidLine, Qt::SquareCap)
        << QBrush(Qt::NoBrush) << QColor();
    QTest::newRow("hollow-polygon-joins-its-start") << star << wide << QBrush(Qt::NoBrush) << QColor();
    QTest::newRow("odd-even-star") << star << wide << QBrush(Qt::red) << QColor();
    QTest::newRow("winding-star") << windingStar << wide << QBrush(Qt::red) << QColor();
    QTest::newRow("dashed-rectangle") << Run({{10, 10}, {110, 10}, {110, 80}, {10, 80}}, true) << dashed
                                      << QBrush(Qt::green) << QColor();
    QPen cosmeticDots(Qt::black, 0, Qt::DotLine);
    cosmeticDots.setCosmetic(true);
    QTest::newRow("cosmetic-dotted-line")
        << Run({{5, 60}, {115, 62}}, false) << cosmeticDots << QBrush(Qt::NoBrush) << QColor();
    // A fill closes the run by itself, from (60, 100) back to (10, 10), but the pen must not draw
    // that edge.
    QTest::newRow("filled-open-run-closes-without-a-line")
        << Run({{10, 10}, {110, 10}, {60, 100}}, false) << wide << QBrush(Qt::red) << QColor();
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(10, 20, 100, 70));
    QTest::newRow("ellipse") << ellipse << wide << QBrush(Qt::red, Qt::DiagCrossPattern) << QColor();
    QTest::newRow("hatch-over-an-opaque-background")
        << star << wide << QBrush(Qt::red, Qt::DiagCrossPattern) << QColor(Qt::yellow);
  }

  void figuresLookAsTheirPaths() {
    QFETCH(QPainterPath, path);
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(QColor, hatchBackground);
    PathOp op;
    op.path = path;
    op.pen = pen;
    op.brush = brush;
    op.hatchBackground = hatchBackground;
    // QImage equality has no tolerance: one pixel blended differently at an edge fails the row.
    QCOMPARE(PaintFigure(op, false), PaintFigure(op, true));
  }

  void textDrawsInkNearItsReferencePoint() {
    Bytes font;
    // A negative height asks for the height of the characters rather than the line, here 30 units,
    // and 700 is bold. The face name field is always 32 UTF-16 units, so the name is filled up
    // with nulls.
    font.u32(1).i32(-30).i32(0).i32(0).i32(0).i32(700).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    font.utf16(QStringLiteral("Arial").leftJustified(32, QChar(0)));
    Bytes text;
    text.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
    // The reference point, the character count and the offset of the string. The offset is 8 bytes
    // of record header, 28 written above and 40 in this block, so 76; an offset of 0 for the
    // spacing array means there is none.
    text.i32(10)
        .i32(10)
        .u32(3)
        .u32(76)
        .u32(0)
        .i32(0)
        .i32(0)
        .i32(-1)
        .i32(-1)
        .u32(0)
        .utf16(QStringLiteral("MMM"))
        .padTo(4);
    const QByteArray file = Picture()
                                .record(emf::EXTCREATEFONTINDIRECTW, font)
                                .record(emf::SELECTOBJECT, {1})
                                .record(emf::SETBKMODE, {1})
                                .record(emf::EXTTEXTOUTW, text)
                                .bytes();
    // Twice the picture's size, so the reference point (10, 10) falls on pixel (20, 20).
    const QImage image = Render(file, QSize(200, 100));
    // A count of ink rather than exact pixels, because the glyph shapes depend on the fonts of the
    // machine.
    QVERIFY(DarkPixels(image, QRect(20, 20, 100, 60)) > 200);  // top-left aligned text below and right of (10,10)
    QCOMPARE(DarkPixels(image, QRect(0, 0, 200, 18)), 0);
  }

  // A rendering stops before the figure that takes the pixels it has touched past the bound:
  // 60 one-pixel lines 100 pixels long (thin lines drawn in batches, filled rectangles one
  // by one, which cost their edges and rows as well), with room for 50 of them.
  void renderingStopsAtThePaintedPixelsBound_data() {
    QTest::addColumn<bool>("filled");
    QTest::newRow("lines") << false;
    QTest::newRow("filled rectangles") << true;
  }
  void renderingStopsAtThePaintedPixelsBound() {
    QFETCH(bool, filled);
    DisplayList list;
    list.frame = QRectF(0, 0, 100, 120);
    for (int row = 0; row < 60; ++row) {
      PathOp op;
      if (filled) {
        op.path.addRect(QRectF(0, 2 * row, 100, 1));
        op.brush = QBrush(Qt::black);
      } else {
        // Half a pixel down puts the thin line on the centre of its pixel row, so it darkens one
        // row instead of greying two.
        op.path = Run({{0, 2 * row + 0.5}, {100, 2 * row + 0.5}}, false);
        op.pen = QPen(Qt::black, 0);
      }
      list.ops.push_back(DrawOp{op, {}});
    }
    QImage image(100, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      // Draws the first figure alone to learn what it costs: the return value is in the same
      // measure as the bound, so 50 * each leaves room for exactly 50 such figures whichever kind
      // is drawn.
      DisplayList one;
      one.frame = list.frame;
      one.ops.push_back(list.ops.at(0));
      const double each = PaintDisplayList(one, painter, QRectF(image.rect()));
      // Wipes the measured figure, so that what is checked comes from the bounded rendering alone.
      image.fill(Qt::white);
      PaintDisplayList(list, painter, QRectF(image.rect()), nullptr, 50 * each);
    }
    // Figure 49 is the fiftieth and brings the total to the bound without passing it, so it is
    // drawn, at y 98. Figure 50 would pass it, so everything from y 100 down stays white.
    QVERIFY(DarkPixels(image, QRect(0, 2 * 49, 100, 1)) > 90);
    QCOMPARE(DarkPixels(image, QRect(0, 2 * 50, 100, 20)), 0);
  }

  // A rendering told to stop starts no long figure: Qt's filler cannot be stopped inside one.
  void aLongFigureIsNotStartedOnceTheRenderingIsToldToStop() {
    DisplayList list;
    list.frame = QRectF(0, 0, 100, 100);
    PathOp op;  // a star of 3 001 points crossing itself around the middle
    for (int i = 0; i <= 3000; ++i) {
      // The radius runs from 10 to 49 around (50, 50), so the points stay inside the image, and
      // the steps of about 137.5 degrees make the edges cross near the middle.
      const double angle = i * 2.39996, radius = 10 + (i * 37 % 40);
      const QPointF point(50 + radius * std::cos(angle), 50 + radius * std::sin(angle));
      op.path.elementCount() ? op.path.lineTo(point) : op.path.moveTo(point);
    }
    op.path.closeSubpath();
    op.path.setFillRule(Qt::WindingFill);
    op.brush = QBrush(Qt::black);
    list.ops.push_back(DrawOp{op, {}});
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Set before painting begins, so not even the first figure may leave a mark.
    const std::atomic<bool> stop = true;
    {
      QPainter painter(&image);
      PaintDisplayList(list, painter, QRectF(image.rect()), &stop);
    }
    QCOMPARE(DarkPixels(image, image.rect()), 0);
  }
};

// Drawing text needs a GUI application object, which this macro creates.
QTEST_MAIN(MetafilePaint)
#include "tst_metafile_paint.moc"
