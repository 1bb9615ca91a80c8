#include "widgets/shape_overlay.h"

#include "metafile/gdi_objects.h"
#include "rules/pen.h"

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

// The sixteen ROP2 modes by pen-mode ordinal; each has its own raster operation in Qt.
constexpr std::array<QPainter::CompositionMode, 16> kRasterModes{
    QPainter::RasterOp_ClearDestination,            // pmBlack
    QPainter::RasterOp_SetDestination,              // pmWhite
    QPainter::CompositionMode_Destination,          // pmNop
    QPainter::RasterOp_NotDestination,              // pmNot
    QPainter::CompositionMode_SourceOver,           // pmCopy
    QPainter::RasterOp_NotSource,                   // pmNotCopy
    QPainter::RasterOp_SourceOrNotDestination,      // pmMergePenNot
    QPainter::RasterOp_SourceAndNotDestination,     // pmMaskPenNot
    QPainter::RasterOp_NotSourceOrDestination,      // pmMergeNotPen
    QPainter::RasterOp_NotSourceAndDestination,     // pmMaskNotPen
    QPainter::RasterOp_SourceOrDestination,         // pmMerge
    QPainter::RasterOp_NotSourceAndNotDestination,  // pmNotMerge
    QPainter::RasterOp_SourceAndDestination,        // pmMask
    QPainter::RasterOp_NotSourceOrNotDestination,   // pmNotMask
    QPainter::RasterOp_SourceXorDestination,        // pmXor
    QPainter::RasterOp_NotSourceXorDestination,     // pmNotXor
};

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

// The path the pen is centred on, in pixel-edge coordinates: the centres of the figure
// box's outer pixels, or for an inside-frame pen a box shrunk so the stroke stays inside.
QRectF StrokeRect(const FigureBox& box, int penWidth, std::uint8_t penStyle) {
  if (penStyle == psInsideFrame && penWidth > 1) {
    const double half = penWidth / 2.0;
    return QRectF(box.x + half, box.y + half, std::max(0.0, box.width - 2 * half),
                  std::max(0.0, box.height - 2 * half));
  }
  return QRectF(box.x + 0.5, box.y + 0.5, std::max(0, box.width - 1), std::max(0, box.height - 1));
}

QPainterPath FigurePath(const QRectF& rect, int shapeType, int cornerDiameter) {
  QPainterPath path;
  if (rect.width() == 0 || rect.height() == 0) {
    // A box one pixel thin or narrow: the outline degenerates to a line.
    path.moveTo(rect.topLeft());
    path.lineTo(rect.bottomRight());
  } else if (shapeType == stEllipse || shapeType == stCircle) {
    path.addEllipse(rect);
  } else if ((shapeType == stRoundRect || shapeType == stRoundSquare) && cornerDiameter > 0) {
    path.addRoundedRect(rect, cornerDiameter / 2.0, cornerDiameter / 2.0, Qt::AbsoluteSize);
  } else {
    path.addRect(rect);
  }
  return path;
}

// The pixels a filled path covers, without antialiasing.
QRegion RegionOf(const QPainterPath& path) {
  return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

QRegion OutlineRegion(const QRectF& strokeRect, const QPainterPath& figure, int penWidth,
                      std::uint8_t penStyle) {
  const int width = std::max(1, penWidth);
  if (strokeRect.width() == 0 && strokeRect.height() == 0) {
    // A box of one pixel: a dot the pen's width across.
    const QPoint centre = strokeRect.topLeft().toPoint();
    const QRect dot(centre.x() - width / 2, centre.y() - width / 2, width, width);
    return QRegion(dot, width > 2 ? QRegion::Ellipse : QRegion::Rectangle);
  }
  const bool dashed = penStyle >= psDash && penStyle <= psDashDotDot;
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(dashed ? Qt::FlatCap : Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  if (dashed) stroker.setDashPattern(QtPenStyle(penStyle));
  return RegionOf(stroker.createStroke(figure));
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
  const FigureBox box = FigureBoxFor(w, h, penWidth_, shapeType_);
  const QRectF strokeRect = StrokeRect(box, penWidth_, penStyle_);
  const QPainterPath figure = FigurePath(strokeRect, shapeType_, box.cornerDiameter);
  FigureRegions regions;
  if (penStyle_ != psClear) regions.outline = OutlineRegion(strokeRect, figure, penWidth_, penStyle_);
  if (strokeRect.width() > 0 && strokeRect.height() > 0)
    regions.inside = RegionOf(figure).subtracted(regions.outline);
  const QRegion bounds(0, 0, w, h);
  regions.outline &= bounds;
  regions.inside &= bounds;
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
    case bsVertical:
      paintColumns();
      break;
    case bsCross: {
      const QRegion horizontal = inside & rows();
      painter.setClipRegion(horizontal);
      painter.fillRect(0, 0, w, h, Qt::white);
      painter.setClipRegion(inside.subtracted(horizontal));  // crossings are painted once
      paintColumns();
      break;
    }
    case bsFDiagonal:
      paintFalling();
      break;
    case bsBDiagonal:
      paintRising();
      break;
    case bsDiagCross:  // the two families never share a pixel
      paintFalling();
      paintRising();
      break;
    default:
      painter.fillRect(0, 0, w, h, Qt::white);
      break;
  }
}

void TShape::paintEvent(QPaintEvent*) {
  if (penMode_ == pmNop) return;
  const FigureRegions regions = Regions();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(penMode_ < kRasterModes.size() ? kRasterModes[penMode_]
                                                            : QPainter::CompositionMode_SourceOver);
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
