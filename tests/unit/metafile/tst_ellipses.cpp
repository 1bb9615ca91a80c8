// An ellipse reaches the display list as the corners of its box, not as a path of its own: it
// is dumped, bounded and drawn as its path would be.
#include "metafile/display_list/display_list.h"
#include "metafile/metafile.h"
#include "metafile/display_list/paint_display_list.h"
#include "metafile_writer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {

QImage Painted(const DrawOps& ops) {
  DisplayList list;
  list.frame = QRectF(0, 0, 1000, 750);
  list.ops = ops;
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintDisplayList(list, painter, QRectF(image.rect()));
  return image;
}

// Width 0 together with the cosmetic flag keeps the line one device pixel wide under any
// transform.
QPen Cosmetic(QColor colour, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, 0, style);
  pen.setCosmetic(true);
  return pen;
}

}  // namespace

// Draws the same ellipse once as a path and once as a box, then compares kind, rebuilt path,
// bounds and pixels. A second test checks that parsed records end up in the box form too.
class EllipsesTest : public QObject {
  Q_OBJECT

 private slots:
  void drawnAsTheirPath_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<QColor>("hatchBackground");
    QTest::addColumn<QTransform>("transform");
    QTest::newRow("thin outline") << QRectF(100, 80, 600, 400) << Cosmetic(Qt::blue) << QBrush(Qt::NoBrush) << QColor()
                                  << QTransform();
    QTest::newRow("wide pen, filled, scaled") << QRectF(10, 20, 300, 200) << QPen(Qt::red, 12) << QBrush(Qt::green)
                                              << QColor() << QTransform::fromScale(2.5, 1.5);
    // The matrix turns and slightly shrinks the figure: its centre (350,250) lands at 0.9*350 -
    // 0.3*250 + 150 = 390 and 0.3*350 + 0.9*250 - 20 = 310, inside the frame.
    QTest::newRow("hatch over its background, turned")
        << QRectF(200, 100, 300, 300) << Cosmetic(Qt::black, Qt::DashLine) << QBrush(Qt::darkBlue, Qt::CrossPattern)
        << QColor(Qt::yellow) << QTransform(0.9, 0.3, -0.3, 0.9, 150, -20);
    QTest::newRow("fractional corners, far off") << QRectF(-20000.25, 12.5, 40030.5, 700.75) << QPen(Qt::magenta, 3)
                                                 << QBrush(Qt::NoBrush) << QColor() << QTransform();
    // A box with zero width but some height is not null to Qt, so addEllipse still gives a path,
    // collapsed onto x = 500.
    QTest::newRow("no width: a line") << QRectF(500, 50, 0, 600) << Cosmetic(Qt::darkRed) << QBrush(Qt::red) << QColor()
                                      << QTransform();
  }
  void drawnAsTheirPath() {
    QFETCH(QRectF, box);
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(QColor, hatchBackground);
    QFETCH(QTransform, transform);
    DrawOps viaPath, viaBox;
    PathOp figure;
    figure.path.addEllipse(box);
    figure.transform = transform;
    figure.pen = pen;
    figure.brush = brush;
    figure.hatchBackground = hatchBackground;
    viaPath.push_back(DrawOp{figure, {}});
    viaBox.PushEllipse(box, {.pen = pen, .brush = brush, .hatchBackground = hatchBackground, .transform = transform},
                       {});
    // Checked first, since the comparisons below would prove nothing if the box had been stored as
    // a path.
    QCOMPARE(viaBox.Entries().front().kind, DrawOps::Kind::Ellipse);
    const PathOp rebuilt = std::get<PathOp>(viaBox.at(0).item);
    QCOMPARE(rebuilt.path, figure.path);
    const DrawOps::Entry &a = viaBox.Entries().front(), &b = viaPath.Entries().front();
    QCOMPARE(QRectF(QPointF(a.left, a.top), QPointF(a.right, a.bottom)),
             QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)));
    QCOMPARE(Painted(viaBox), Painted(viaPath));
  }

  // The records of a metafile take that way; within a path bracket the ellipse joins the path.
  void metafileEllipsesAreStoredAsBoxes() {
    // ELLIPSE lists bottom, right, top, left, so the first record spans (100,100) to (900,700).
    const QByteArray file = WmfWriter()
                                .placeable(QRect(0, 0, 1000, 750), 1000)
                                .record(wmf::ELLIPSE, {700, 900, 100, 100})
                                .record(wmf::ELLIPSE, {100, 100, 100, 100})  // an empty box draws nothing
                                .bytes();
    const auto metafile = ParseMetafile(file);
    QVERIFY(metafile);
    const DrawOps& ops = DisplayListOf(*metafile).ops;
    QCOMPARE(ops.size(), std::size_t(1));
    QCOMPARE(ops.Entries().front().kind, DrawOps::Kind::Ellipse);
  }
};

QTEST_MAIN(EllipsesTest)
#include "tst_ellipses.moc"
