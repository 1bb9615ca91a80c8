// The shape overlay paints over a sibling that painted first, the way an annotation lies over
// the picture: the checks read the parent's rendering, where both meet in one image.
#include "rules/pen.h"
#include "widgets/shape_overlay.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using korvel::widgets::FigureBox;
using korvel::widgets::FigureBoxFor;
using korvel::widgets::TShape;
using namespace korvel::rules;

// Lets QTest keep a FigureBox in a data column, so that figureBox_data can add it and figureBox
// can fetch it.
Q_DECLARE_METATYPE(FigureBox)

namespace {

// The picture below: one flat colour whose bits are mixed, so every raster operation differs.
constexpr QRgb kGround = qRgb(0x35, 0x9A, 0x6C);
// Red sits in the low byte here, the reverse of QRgb, so compare pixels with Rgb(kPen) and not
// with this value itself.
constexpr TColor kPen = 0x0033CCF0;  // red F0, green CC, blue 33

// Stands in for the picture: an opaque child of the panel that fills its whole area, so every
// pixel the overlay leaves alone reads back as kGround.
class Ground : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kGround)); }
};

// A panel with the picture filling it and one overlay above, as the main window stacks them.
struct Scene {
  // Must stay the first member. The panel is the parent of the two widgets below and deletes them,
  // so the raw pointers are never freed here.
  QWidget panel;
  Ground* ground;
  TShape* shape;
  Scene() {
    panel.resize(200, 120);
    // Created before the overlay on purpose: later siblings stack above earlier ones, so the
    // ground has painted by the time the overlay combines its pen with it.
    ground = new Ground(&panel);
    ground->setGeometry(0, 0, 200, 120);
    shape = new TShape(&panel);
    shape->SetPenColor(kPen);
    shape->SetPenWidth(3);
    shape->SetPenMode(pmCopy);
    // With a clear brush only the outline leaves ink, so the inside of a figure reads as kGround
    // unless a test picks another brush.
    shape->SetBrushStyle(bsClear);
    shape->SetShapeType(stRectangle);
    panel.show();
  }
  // Passes the numbers on unchanged, so a negative width or height reaches the overlay as it is.
  // The overlay is made visible last, once all four bounds are set.
  void Place(int left, int top, int width, int height) {
    shape->SetLeft(left);
    shape->SetTop(top);
    shape->SetWidth(width);
    shape->SetHeight(height);
    shape->SetVisible(true);
  }
  // Renders the whole panel on each call, so tests that read many pixels grab one image and index
  // it instead. The OR sets full alpha, which the constants made by qRgb also carry.
  QRgb At(int x, int y) { return panel.grab().toImage().pixel(x, y) | 0xFF000000u; }
};

// Swaps the byte order from blue-green-red to QRgb's red-green-blue: kPen 0x0033CCF0 becomes
// 0xFFF0CC33.
QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A ROP2 code's low four bits (after subtracting 1) are its truth table, indexed by P*2 + D.
QRgb Rop2(int code, QRgb p, QRgb d) {
  // Works out the expected colour without the overlay's own code. Code 7 gives 6, binary 0110: the
  // result bit is set at indexes 1 and 2, where pen and ground differ, which is XOR. Code 13 gives
  // 12, binary 1100: indexes 2 and 3, the pen bit alone, which is a plain copy. Alpha starts out
  // full and takes no part.
  QRgb result = 0xFF000000u;
  for (int bit = 0; bit < 24; ++bit) {
    const int index = int((p >> bit) & 1) * 2 + int((d >> bit) & 1);
    result |= QRgb(((code - 1) >> index) & 1) << bit;
  }
  return result;
}

}  // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name without it,
// which QTest then runs once per row. Tests that read pixels build a fresh Scene, so no pen, brush
// or bounds carry over from one row to the next.
class TestShapeOverlay : public QObject {
  Q_OBJECT
 private slots:
  void wideOutlineCornersAlikeInEveryMode_data();
  void wideOutlineCornersAlikeInEveryMode();
  void figureBox_data();
  void figureBox();
  void penModeCombinesWithPictureBelow_data();
  void penModeCombinesWithPictureBelow();
  void fillIsWhiteHatchWithTransparentGaps_data();
  void fillIsWhiteHatchWithTransparentGaps();
  void outlineIsPenWideInsideTheBounds_data();
  void outlineIsPenWideInsideTheBounds();
  void figurePlacement_data();
  void figurePlacement();
  void sizeZeroShowsNothing();
  void negativeSizeDrawnBetweenStartAndPointer();
  void mousePositionsAreRelativeToStoredLeftTop();
  void boundsAreStoredAsSet();
};

void TestShapeOverlay::figureBox_data() {
  QTest::addColumn<int>("w");
  QTest::addColumn<int>("h");
  QTest::addColumn<int>("pen");
  QTest::addColumn<int>("type");
  QTest::addColumn<FigureBox>("expected");
  // The box is the pen's centre line: it starts at pen div 2 and loses pen - 1 from each side. For
  // pen 3 that is 3 div 2 = 1 and 100 - 2 = 98 by 40 - 2 = 38.
  QTest::newRow("rectangle pen 3") << 100 << 40 << 3 << int(stRectangle) << FigureBox{1, 1, 98, 38, 0};
  // The smaller side gives 38, and the rest is shared out on the longer side: 1 + (98 - 38) div 2
  // = 31.
  QTest::newRow("circle centred in the smaller side") << 100 << 40 << 3 << int(stCircle) << FigureBox{31, 1, 38, 38, 0};
  // The odd remainder rounds down: (61 - 20) div 2 = 20.
  QTest::newRow("tall circle") << 20 << 61 << 1 << int(stCircle) << FigureBox{0, 20, 20, 20, 0};
  // The corner is a quarter of the box's smaller side, 20 div 4 = 5, measured after the pen has
  // been taken off.
  QTest::newRow("round rect 40x20 box corners 5") << 42 << 22 << 3 << int(stRoundRect) << FigureBox{1, 1, 40, 20, 5};
  QTest::newRow("even pen") << 50 << 30 << 4 << int(stEllipse) << FigureBox{2, 2, 47, 27, 0};
  // Pen 0 is the exception to the pen - 1 rule, which would otherwise make the box one pixel
  // larger than the overlay.
  QTest::newRow("pen 0 keeps the size") << 50 << 30 << 0 << int(stRectangle) << FigureBox{0, 0, 50, 30, 0};
  // When the overlay is as high as the pen, 5 - 4 = 1 remains, so the pen alone makes the bar's
  // thickness.
  QTest::newRow("line bar is one pixel high") << 60 << 5 << 5 << int(stRectangle) << FigureBox{2, 2, 56, 1, 0};
}

void TestShapeOverlay::figureBox() {
  QFETCH(int, w);
  QFETCH(int, h);
  QFETCH(int, pen);
  QFETCH(int, type);
  QFETCH(FigureBox, expected);
  const FigureBox box = FigureBoxFor(w, h, pen, type);
  // Compared as lists of plain numbers, so FigureBox needs no comparison operator and a failure
  // tells which number differs.
  QCOMPARE(QList<int>({box.x, box.y, box.width, box.height, box.cornerDiameter}),
           QList<int>({expected.x, expected.y, expected.width, expected.height, expected.cornerDiameter}));
}

void TestShapeOverlay::penModeCombinesWithPictureBelow_data() {
  QTest::addColumn<int>("mode");
  // The expected ROP2 code is written out for each mode rather than computed from the enum value.
  // pmNop, for example, has 11: 10 is binary 1010, set at indexes 1 and 3, which is the ground bit
  // unchanged.
  QTest::addColumn<int>("rop2");
  // clang-format off
  const std::pair<const char*, std::pair<TPenMode, int>> rows[] = {
      {"pmBlack", {pmBlack, 1}},        {"pmWhite", {pmWhite, 16}},
      {"pmNop", {pmNop, 11}},           {"pmNot", {pmNot, 6}},
      {"pmCopy", {pmCopy, 13}},         {"pmNotCopy", {pmNotCopy, 4}},
      {"pmMergePenNot", {pmMergePenNot, 14}}, {"pmMaskPenNot", {pmMaskPenNot, 5}},
      {"pmMergeNotPen", {pmMergeNotPen, 12}}, {"pmMaskNotPen", {pmMaskNotPen, 3}},
      {"pmMerge", {pmMerge, 15}},       {"pmNotMerge", {pmNotMerge, 2}},
      {"pmMask", {pmMask, 9}},          {"pmNotMask", {pmNotMask, 8}},
      {"pmXor", {pmXor, 7}},            {"pmNotXor", {pmNotXor, 10}},
  };
  // clang-format on
  for (const auto& [name, row] : rows) QTest::newRow(name) << int(row.first) << row.second;
}

void TestShapeOverlay::penModeCombinesWithPictureBelow() {
  QFETCH(int, mode);
  QFETCH(int, rop2);
  Scene scene;
  scene.shape->SetPenMode(std::uint8_t(mode));
  // A solid brush makes the inside count too: the white fill has to go through the same raster
  // operation as the pen.
  scene.shape->SetBrushStyle(bsSolid);
  scene.Place(20, 20, 80, 50);
  const QImage image = scene.panel.grab().toImage();
  const auto rgb = [&](int x, int y) { return image.pixel(x, y) | 0xFF000000u; };
  // The overlay starts at x = 20 and the pen is 3 wide, so the left outline covers 20 to 22 and
  // this reads its middle column.
  QCOMPARE(rgb(21, 45), Rop2(rop2, Rgb(kPen), kGround));            // outline
  QCOMPARE(rgb(60, 45), Rop2(rop2, qRgb(255, 255, 255), kGround));  // white fill
  QCOMPARE(rgb(10, 45), kGround);                                   // beside the overlay
}

void TestShapeOverlay::fillIsWhiteHatchWithTransparentGaps_data() {
  // The 8 x 8 GDI patterns, leftmost pixel in the high bit, anchored at the panel's origin.
  QTest::addColumn<int>("brush");
  QTest::addColumn<QByteArray>("pattern");
  QTest::newRow("clear") << int(bsClear) << QByteArray(8, '\x00');
  QTest::newRow("solid") << int(bsSolid) << QByteArray(8, '\xFF');
  // The length has to be given: without it the text would end at its first zero byte and the
  // pattern would be empty.
  QTest::newRow("horizontal") << int(bsHorizontal) << QByteArray("\x00\x00\x00\xFF\x00\x00\x00\x00", 8);
  QTest::newRow("vertical") << int(bsVertical) << QByteArray(8, '\x08');
  QTest::newRow("falling diagonal") << int(bsFDiagonal) << QByteArray("\x80\x40\x20\x10\x08\x04\x02\x01", 8);
  QTest::newRow("rising diagonal") << int(bsBDiagonal) << QByteArray("\x01\x02\x04\x08\x10\x20\x40\x80", 8);
  QTest::newRow("cross") << int(bsCross) << QByteArray("\x08\x08\x08\xFF\x08\x08\x08\x08", 8);
  QTest::newRow("diagonal cross") << int(bsDiagCross) << QByteArray("\x81\x42\x24\x18\x18\x24\x42\x81", 8);
}

void TestShapeOverlay::fillIsWhiteHatchWithTransparentGaps() {
  QFETCH(int, brush);
  QFETCH(QByteArray, pattern);
  Scene scene;
  scene.shape->SetBrushStyle(std::uint8_t(brush));
  scene.shape->SetPenMode(pmXor);  // a pixel painted twice would come back to the ground
  // Neither 21 nor 19 is a multiple of 8, so a hatch anchored at the overlay's corner instead of
  // the panel's would be shifted and fail.
  scene.Place(21, 19, 80, 50);
  const QImage image = scene.panel.grab().toImage();
  // White XOR the ground inverts it: 0x359A6C becomes 0xCA6593.
  const QRgb hatch = Rop2(7, qRgb(255, 255, 255), kGround);
  // Sixteen rows and columns cover the 8 x 8 pattern twice each way and stay well inside the
  // outline.
  for (int y = 33; y < 49; ++y) {
    for (int x = 40; x < 56; ++x) {
      // At x = 44, 44 & 7 is 4, so the shift is 3 and tests bit 0x08, the column that the vertical
      // hatch sets.
      const bool set = (std::uint8_t(pattern[y & 7]) >> (7 - (x & 7))) & 1;
      if ((image.pixel(x, y) | 0xFF000000u) != (set ? hatch : kGround))
        QFAIL(qPrintable(
            QStringLiteral("pixel %1,%2 %3").arg(x).arg(y).arg(set ? "should be hatch" : "should be a gap")));
    }
  }
}

// A probe walks from a pixel on the overlay's edge inwards: the pen colour must start right
// there (the pixel before it is the picture) and last exactly `run` pixels.
struct Probe {
  // The pixel at start - step is read as well, so it must lie inside the grabbed image.
  QPoint start;
  QPoint step;
  int run;
};
using Probes = QList<Probe>;
// Needed for the same reason as FigureBox: the probes travel in a data column.
Q_DECLARE_METATYPE(Probes)

void TestShapeOverlay::outlineIsPenWideInsideTheBounds_data() {
  QTest::addColumn<int>("pen");
  QTest::addColumn<int>("type");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Probes>("probes");
  // Overlay at (30, 20); boxes 100 x 80, the circle's square 80 across, 10 px in.
  constexpr int L = 30, T = 20;
  const QPoint right(1, 0), left(-1, 0), down(0, 1), up(0, -1);
  // Odd and even widths split differently around the centre line, and 20 shows that a wide pen
  // still grows inwards only.
  for (int p : {1, 2, 3, 4, 20}) {
    const Probes box{
        {{L, T + 40}, right, p}, {{L + 99, T + 40}, left, p}, {{L + 50, T}, down, p}, {{L + 50, T + 79}, up, p}};
    // Adds the row and fills its pen column at once, so each use goes on with the type, size and
    // probes.
    const auto row = [&](const char* figure) -> QTestData& { return QTest::addRow("%s pen %d", figure, p) << p; };
    // The first three figures share their probes because each touches the bounds at the middle of
    // all four sides, whatever its corners look like.
    row("rectangle") << int(stRectangle) << QSize(100, 80) << box;
    row("round rectangle") << int(stRoundRect) << QSize(100, 80) << box;
    row("ellipse") << int(stEllipse) << QSize(100, 80) << box;
    row("circle") << int(stCircle) << QSize(100, 80)
                  << Probes{{{L + 10, T + 40}, right, p},
                            {{L + 89, T + 40}, left, p},
                            {{L + 50, T}, down, p},
                            {{L + 50, T + 79}, up, p}};
    // A line is a bar the pen's width thick whose top-left corner is the press point.
    row("horizontal bar") << int(stRectangle) << QSize(100, p)
                          << Probes{{{L, T}, right, 100}, {{L + 50, T}, down, p}, {{L, T}, down, p}};
    row("vertical bar") << int(stRectangle) << QSize(p, 80)
                        << Probes{{{L, T}, down, 80}, {{L, T + 40}, right, p}, {{L, T}, right, p}};
  }
}

void TestShapeOverlay::outlineIsPenWideInsideTheBounds() {
  QFETCH(int, pen);
  QFETCH(int, type);
  QFETCH(QSize, size);
  QFETCH(Probes, probes);
  Scene scene;
  scene.shape->SetShapeType(type);
  scene.shape->SetPenWidth(pen);
  scene.Place(30, 20, size.width(), size.height());
  const QImage image = scene.panel.grab().toImage();
  const auto inked = [&](QPoint at) { return (image.pixel(at) | 0xFF000000u) == Rgb(kPen); };
  for (const Probe& probe : probes) {
    const QString where = QStringLiteral("from %1,%2").arg(probe.start.x()).arg(probe.start.y());
    QVERIFY2(!inked(probe.start - probe.step), qPrintable(where + ": ink before the edge"));
    int run = 0;
    // Stops at the first pixel that is not exactly the pen colour, so a blended edge pixel would
    // shorten the run and fail.
    for (QPoint at = probe.start; inked(at); at += probe.step) ++run;
    QVERIFY2(run == probe.run,
             qPrintable(where + QStringLiteral(": %1 px of ink, expected %2").arg(run).arg(probe.run)));
  }
}

// A wide pen's corners are round, as the system's wide pens join lines (CreatePenIndirect
// gives them round joins): the outer corner pixel stays clear. Every raster mode marks the
// same pixels; only the colour they get differs.
void TestShapeOverlay::wideOutlineCornersAlikeInEveryMode_data() {
  QTest::addColumn<int>("mode");
  for (int mode = pmBlack; mode <= pmNotXor; ++mode) {
    // pmNop leaves the ground as it is, so its mask would hold no ink and could never match the
    // one for pmCopy.
    if (mode != pmNop) QTest::addRow("pen mode %d", mode) << mode;
  }
}

void TestShapeOverlay::wideOutlineCornersAlikeInEveryMode() {
  QFETCH(int, mode);
  // Draws a fresh scene and turns the 12 x 12 pixels at the overlay's top left corner into text,
  // one row after another. Any colour other than the ground counts as ink, so masks of different
  // modes can be compared.
  const auto cornerMask = [](int penMode) {
    Scene scene;
    scene.shape->SetPenMode(std::uint8_t(penMode));
    scene.shape->SetPenWidth(20);
    scene.Place(30, 20, 100, 80);
    const QImage image = scene.panel.grab().toImage();
    QString mask;
    for (int y = 20; y < 32; ++y) {
      for (int x = 30; x < 42; ++x) mask += (image.pixel(x, y) | 0xFF000000u) == kGround ? u'.' : u'#';
      mask += u'|';
    }
    return mask;
  };
  const QString mask = cornerMask(mode);
  QCOMPARE(mask.front(), u'.');  // the outer corner is rounded off
  QCOMPARE(mask, cornerMask(pmCopy));
}

void TestShapeOverlay::figurePlacement_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QPoint>("inked");
  QTest::addColumn<QPoint>("clear");
  // Overlay at (50, 40), 100 x 40, pen 3: the circle's square starts 30 px into the box.
  QTest::newRow("circle left edge") << int(stCircle) << QPoint(50 + 31, 60) << QPoint(50 + 27, 60);
  QTest::newRow("circle right edge") << int(stCircle) << QPoint(50 + 68, 60) << QPoint(50 + 72, 60);
  QTest::newRow("ellipse spans the box") << int(stEllipse) << QPoint(51, 60) << QPoint(51, 42);
  // The outline covers the first three pixels, 50 to 52 and 40 to 42, so (53, 43) is the first
  // pixel inside.
  QTest::newRow("rectangle corner") << int(stRectangle) << QPoint(51, 41) << QPoint(53, 43);
  // Corner ellipse 38 div 4 = 9 across: the box corner itself stays clear.
  QTest::newRow("round rectangle corner") << int(stRoundRect) << QPoint(60, 41) << QPoint(51, 41);
}

void TestShapeOverlay::figurePlacement() {
  QFETCH(int, type);
  QFETCH(QPoint, inked);
  QFETCH(QPoint, clear);
  Scene scene;
  scene.shape->SetShapeType(type);
  scene.Place(50, 40, 100, 40);
  const QImage image = scene.panel.grab().toImage();
  QCOMPARE(image.pixel(inked) | 0xFF000000u, Rgb(kPen));
  QCOMPARE(image.pixel(clear) | 0xFF000000u, kGround);
}

void TestShapeOverlay::sizeZeroShowsNothing() {
  Scene scene;
  scene.shape->SetBrushStyle(bsSolid);
  scene.Place(20, 20, 0, 50);
  QCOMPARE(scene.At(20, 40), kGround);
  scene.shape->SetWidth(50);
  scene.shape->SetHeight(0);
  QCOMPARE(scene.At(40, 20), kGround);
  // One pixel is enough to show, even though the pen is 3 wide; only a size of zero draws nothing.
  scene.shape->SetHeight(1);
  QCOMPARE(scene.At(40, 20), Rgb(kPen));
}

void TestShapeOverlay::negativeSizeDrawnBetweenStartAndPointer() {
  Scene scene;
  scene.Place(120, 90, -80, -50);
  // The widget itself gets the normalised rectangle: 120 - 80 = 40 and 90 - 50 = 40, with positive
  // sizes.
  QCOMPARE(scene.shape->geometry(), QRect(40, 40, 80, 50));
  QCOMPARE(scene.At(41, 60), Rgb(kPen));   // left edge at the pointer
  QCOMPARE(scene.At(118, 60), Rgb(kPen));  // right edge just before the start point
  QCOMPARE(scene.At(80, 60), kGround);
  QCOMPARE(scene.At(125, 60), kGround);
}

void TestShapeOverlay::mousePositionsAreRelativeToStoredLeftTop() {
  Scene scene;
  scene.Place(120, 90, -80, -50);
  QSignalSpy down(scene.shape, &TShape::MouseDown);
  QSignalSpy move(scene.shape, &TShape::MouseMove);
  QSignalSpy up(scene.shape, &TShape::MouseUp);
  QTest::mousePress(scene.shape, Qt::LeftButton, {}, QPoint(5, 7));
  QTest::mouseMove(scene.shape, QPoint(10, 12));
  QTest::mouseRelease(scene.shape, Qt::LeftButton, {}, QPoint(10, 12));
  QCOMPARE(down.size(), 1);
  // The press lands at 40 + 5 = 45 on the panel, while the stored left is 120, so the signal
  // carries 45 - 120 = -75. Adding Left() back gives the panel position. MouseDown has x and y at
  // 2 and 3, MouseMove has x at 1.
  QCOMPARE(down[0][2].toInt() + scene.shape->Left(), 40 + 5);
  QCOMPARE(down[0][3].toInt() + scene.shape->Top(), 40 + 7);
  // Checked before last() is called, which must not be used on an empty list.
  QVERIFY(!move.isEmpty());
  QCOMPARE(move.last()[1].toInt(), 10 - 80);
  QCOMPARE(up.size(), 1);
  QCOMPARE(up[0][3].toInt(), 12 - 50);
}

// Negative and zero sizes must read back unchanged, since mouse positions are worked out from the
// stored left and top and not from the widget's rectangle.
void TestShapeOverlay::boundsAreStoredAsSet() {
  TShape shape;
  shape.SetLeft(-7);
  shape.SetTop(15);
  shape.SetWidth(-30);
  shape.SetHeight(0);
  QCOMPARE(QList<int>({shape.Left(), shape.Top(), shape.Width(), shape.Height()}), QList<int>({-7, 15, -30, 0}));
}

QTEST_MAIN(TestShapeOverlay)
#include "tst_shape_overlay.moc"
