#include "widgets/shape_overlay.h"

#include "metafile/color_ref.h"
#include "rules/pen.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace korvel::widgets {

namespace {

using namespace korvel::rules;

// The GDI hatch patterns on an 8 x 8 grid anchored at the parent's origin: horizontal lines
// on row 3, vertical lines on column 4, falling diagonals where x - y = 0 and rising ones
// where x + y = 7 (mod 8). The two diagonal families never meet on a pixel.
constexpr int kHatchRow = 3;
constexpr int kHatchColumn = 4;
constexpr int kRisingSum = 7;

int Mod8(int value) { return ((value % 8) + 8) % 8; }

// Qt's raster operation for each ROP2 code, 1 to 16 (P the pen, D the pixel below).
constexpr std::array<QPainter::CompositionMode, 16> kCompositionByRop2{
    QPainter::RasterOp_ClearDestination,            // 1  black
    QPainter::RasterOp_NotSourceAndNotDestination,  // 2  NOT (P OR D)
    QPainter::RasterOp_NotSourceAndDestination,     // 3  NOT P AND D
    QPainter::RasterOp_NotSource,                   // 4  NOT P
    QPainter::RasterOp_SourceAndNotDestination,     // 5  P AND NOT D
    QPainter::RasterOp_NotDestination,              // 6  NOT D
    QPainter::RasterOp_SourceXorDestination,        // 7  P XOR D
    QPainter::RasterOp_NotSourceOrNotDestination,   // 8  NOT (P AND D)
    QPainter::RasterOp_SourceAndDestination,        // 9  P AND D
    QPainter::RasterOp_NotSourceXorDestination,     // 10 NOT (P XOR D)
    QPainter::CompositionMode_Destination,          // 11 D
    QPainter::RasterOp_NotSourceOrDestination,      // 12 NOT P OR D
    QPainter::CompositionMode_SourceOver,           // 13 P
    QPainter::RasterOp_SourceOrNotDestination,      // 14 P OR NOT D
    QPainter::RasterOp_SourceOrDestination,         // 15 P OR D
    QPainter::RasterOp_SetDestination,              // 16 white
};
constexpr int kRop2Nop = 11;

Qt::PenStyle QtPenStyle(std::uint8_t penStyle) {
  switch (penStyle) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// The figure's outer edge in pixel-edge coordinates: the figure box widened by the pen, so
// that an outline p pixels wide lies just inside it, whether p is odd or even.
QRectF OuterRect(const FigureBox& box, int penWidth) {
  if (penWidth <= 0) return QRectF(box.x, box.y, box.width, box.height);
  return QRectF(box.x - penWidth / 2, box.y - penWidth / 2, box.width + penWidth - 1, box.height + penWidth - 1);
}

QPainterPath FigurePath(const QRectF& rect, int shapeType, int cornerDiameter) {
  QPainterPath path;
  if (shapeType == stEllipse || shapeType == stCircle) {
    path.addEllipse(rect);
  } else if ((shapeType == stRoundRect || shapeType == stRoundSquare) && cornerDiameter > 0) {
    path.addRoundedRect(rect, cornerDiameter / 2.0, cornerDiameter / 2.0, Qt::AbsoluteSize);
  } else {
    path.addRect(rect);
  }
  return path;
}

// The pixels a painter marks without antialiasing, at the overlay's size.
template <typename Paint>
QRegion RasterRegion(QSize size, Paint paint) {
  QBitmap mask(size);
  mask.clear();
  QPainter painter(&mask);
  painter.setRenderHint(QPainter::Antialiasing, false);
  paint(painter);
  painter.end();
  return QRegion(mask);
}

QRegion FilledRegion(QSize size, const QPainterPath& path) {
  return RasterRegion(size, [&](QPainter& painter) { painter.fillPath(path, Qt::color1); });
}

// The stroke of width p centred on a path inset by p/2 from the outer edge, so it fills
// the band from that edge inwards; a width-1 pen is drawn as a connected thin line.
QRegion OutlineRegion(QSize size, const QPainterPath& strokePath, int penWidth, std::uint8_t penStyle) {
  const bool dashed = penStyle >= psDash && penStyle <= psDashDotDot;
  QPen pen(Qt::color1, std::max(1, penWidth), dashed ? QtPenStyle(penStyle) : Qt::SolidLine,
           dashed ? Qt::FlatCap : Qt::RoundCap, Qt::RoundJoin);
  return RasterRegion(size, [&](QPainter& painter) { painter.strokePath(strokePath, pen); });
}

}  // namespace

FigureBox FigureBoxFor(int w, int h, int penWidth, int shapeType) {
  FigureBox box;
  box.x = box.y = penWidth / 2;
  box.width = penWidth == 0 ? w : w - penWidth + 1;
  box.height = penWidth == 0 ? h : h - penWidth + 1;
  const int s = std::min(box.width, box.height);
  if (shapeType == stSquare || shapeType == stRoundSquare || shapeType == stCircle) {
    box.x += (box.width - s) / 2;
    box.y += (box.height - s) / 2;
    box.width = box.height = s;
  }
  if (shapeType == stRoundRect || shapeType == stRoundSquare) box.cornerDiameter = s / 4;
  return box;
}

TShape::TShape(QWidget* parent) : QWidget(parent) {
  // Only the figure is painted; the inside shows what lies below.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Moves reach the handlers whether or not a button is down.
  setMouseTracking(true);
  UpdateGeometry();
}

void TShape::SetLeft(int left) {
  if (left == left_) return;
  left_ = left;
  UpdateGeometry();
}

void TShape::SetTop(int top) {
  if (top == top_) return;
  top_ = top;
  UpdateGeometry();
}

void TShape::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  UpdateGeometry();
}

void TShape::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  UpdateGeometry();
}

void TShape::SetVisible(bool visible) {
  if (visible == Visible()) return;
  setVisible(visible);
}

void TShape::SetPenWidth(int width) {
  if (width == penWidth_) return;
  penWidth_ = width;
  update();
}

void TShape::SetPenColor(std::uint32_t tcolor) {
  if (tcolor == penColor_) return;
  penColor_ = tcolor;
  update();
}

void TShape::SetPenStyle(std::uint8_t penStyle) {
  if (penStyle == penStyle_) return;
  penStyle_ = penStyle;
  update();
}

void TShape::SetPenMode(std::uint8_t penMode) {
  if (penMode == penMode_) return;
  penMode_ = penMode;
  update();
}

void TShape::SetBrushStyle(std::uint8_t brushStyle) {
  if (brushStyle == brushStyle_) return;
  brushStyle_ = brushStyle;
  update();
}

void TShape::SetShapeType(int shapeType) {
  if (shapeType == shapeType_) return;
  shapeType_ = shapeType;
  update();
}

// The widget covers the figure between the start point and the far corner, whichever
// side of the start point that corner lies; Qt repaints the old and new bounds.
void TShape::UpdateGeometry() {
  const int x = width_ < 0 ? left_ + width_ : left_;
  const int y = height_ < 0 ? top_ + height_ : top_;
  setGeometry(x, y, std::abs(width_), std::abs(height_));
}

FigureRegions TShape::Regions() const {
  const int w = std::abs(width_), h = std::abs(height_);
  if (w == 0 || h == 0) return {};
  const bool filled = brushStyle_ != bsClear;  // a clear brush paints no inside
  const RegionsKey key{w, h, penWidth_, penStyle_, shapeType_, filled};
  if (regionsKey_ && *regionsKey_ == key) return regions_;

  const FigureBox box = FigureBoxFor(w, h, penWidth_, shapeType_);
  const QRectF outer = OuterRect(box, penWidth_);
  const double half = std::max(1, penWidth_) / 2.0;
  const QRectF strokeRect = outer.adjusted(half, half, -half, -half);
  const QSize size(w, h);
  FigureRegions regions;
  if (strokeRect.width() <= 0 || strokeRect.height() <= 0) {
    // The pen is as wide as the figure (a line bar, a flat box): it covers it whole.
    if (penStyle_ != psClear) regions.outline = FilledRegion(size, FigurePath(outer, shapeType_, box.cornerDiameter));
  } else {
    const QPainterPath centreLine = FigurePath(strokeRect, shapeType_, box.cornerDiameter);
    if (penStyle_ != psClear) regions.outline = OutlineRegion(size, centreLine, penWidth_, penStyle_);
    if (filled) regions.inside = FilledRegion(size, centreLine).subtracted(regions.outline);
  }
  regionsKey_ = key;
  regions_ = regions;
  return regions;
}

// White hatch lines over the inside, each pixel painted once, so raster modes see P and D only.
void TShape::PaintHatch(QPainter& painter, const QRegion& inside) const {
  const int w = std::abs(width_), h = std::abs(height_);
  // Position of the overlay's top-left pixel in the parent, where the pattern is anchored.
  const int originX = std::min(left_, left_ + width_), originY = std::min(top_, top_ + height_);
  painter.setClipRegion(inside);
  painter.setPen(QPen(Qt::white, 0));  // cosmetic: exactly one pixel per row
  const auto rows = [&] {
    QRegion lines;
    for (int y = Mod8(kHatchRow - originY); y < h; y += 8) lines += QRect(0, y, w, 1);
    return lines;
  };
  const auto paintColumns = [&] {
    for (int x = Mod8(kHatchColumn - originX); x < w; x += 8) painter.fillRect(x, 0, 1, h, Qt::white);
  };
  // Diagonals run one row past each end, so the clip alone decides where they stop. They
  // pass a quarter pixel right of the pixel centres: no rounding ties, one pixel per row.
  const auto paintFalling = [&] {
    for (int c = Mod8(originY - originX) - 8 * (h / 8 + 1); c < w; c += 8)
      painter.drawLine(QPointF(c - 0.75, -0.5), QPointF(c + h + 1.25, h + 1.5));
  };
  const auto paintRising = [&] {
    for (int c = Mod8(kRisingSum - originX - originY); c < w + h + 8; c += 8)
      painter.drawLine(QPointF(c + 1.25, -0.5), QPointF(c - h - 0.75, h + 1.5));
  };
  switch (brushStyle_) {
    case bsHorizontal:
      painter.setClipRegion(inside & rows());
      painter.fillRect(0, 0, w, h, Qt::white);
      break;
    case bsVertical: paintColumns(); break;
    case bsCross: {
      const QRegion horizontal = inside & rows();
      painter.setClipRegion(horizontal);
      painter.fillRect(0, 0, w, h, Qt::white);
      painter.setClipRegion(inside.subtracted(horizontal));  // crossings are painted once
      paintColumns();
      break;
    }
    case bsFDiagonal: paintFalling(); break;
    case bsBDiagonal: paintRising(); break;
    case bsDiagCross:  // the two families never share a pixel
      paintFalling();
      paintRising();
      break;
    default: painter.fillRect(0, 0, w, h, Qt::white); break;
  }
}

void TShape::paintEvent(QPaintEvent*) {
  const int rop2 = Rop2ForPenMode(penMode_);
  if (rop2 == kRop2Nop) return;
  const FigureRegions regions = Regions();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(kCompositionByRop2[rop2 - 1]);
  // Fill and outline never share a pixel, so every raster operation combines P with D once.
  if (brushStyle_ != bsClear && !regions.inside.isEmpty()) {
    painter.save();
    PaintHatch(painter, regions.inside);
    painter.restore();
  }
  if (!regions.outline.isEmpty()) {
    painter.setClipRegion(regions.outline);
    painter.fillRect(rect(), metafile::ColorFromRef(penColor_));
  }
}

QPoint TShape::ToStoredOrigin(QPointF widgetPos) const {
  const QPoint local = widgetPos.toPoint();
  return QPoint(local.x() + x() - left_, local.y() + y() - top_);
}

void TShape::mousePressEvent(QMouseEvent* event) {
  const QPoint p = ToStoredOrigin(event->position());
  emit MouseDown(this, event->button(), p.x(), p.y());
}

// The second press of a double click begins a shape like any other press.
void TShape::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TShape::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = ToStoredOrigin(event->position());
  emit MouseMove(this, p.x(), p.y());
}

void TShape::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = ToStoredOrigin(event->position());
  emit MouseUp(this, event->button(), p.x(), p.y());
}

}  // namespace korvel::widgets
