#include "vcl/shape_overlay.h"

#include "rules/pen.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

namespace korvel::vcl {

namespace {

using namespace korvel::rules;

// The GDI hatch patterns, 8 rows of 8 pixels, leftmost pixel in the high bit.
constexpr std::array<std::array<std::uint8_t, 8>, 6> kHatchRows{{
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // bsHorizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // bsVertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // bsFDiagonal: falls to the right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // bsBDiagonal: rises to the right
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // bsCross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // bsDiagCross
}};

bool HatchBitAt(std::uint8_t brushStyle, int x, int y) {
  if (brushStyle < bsHorizontal || brushStyle > bsDiagCross) return true;  // solid
  const auto& rows = kHatchRows[brushStyle - bsHorizontal];
  return (rows[y & 7] >> (7 - (x & 7))) & 1;
}

QColor ColorOf(std::uint32_t tcolor) {
  return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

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
  if (shapeType == stEllipse || shapeType == stCircle) {
    path.addEllipse(rect);
  } else if ((shapeType == stRoundRect || shapeType == stRoundSquare) && cornerDiameter > 0) {
    path.addRoundedRect(rect, cornerDiameter / 2.0, cornerDiameter / 2.0, Qt::AbsoluteSize);
  } else {
    path.addRect(rect);
  }
  return path;
}

// Draws into a scratch image without antialiasing: the pixels GDI would set.
QImage Rasterize(QSize size, const std::function<void(QPainter&)>& draw) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  draw(painter);
  return image;
}

bool Covered(const QImage& image, int x, int y) {
  return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) != 0;
}

// Builds a region from a pixel predicate as bands of rows; identical neighbouring rows share a band.
template <typename Inside>
QRegion RegionOfPixels(int width, int height, Inside inside) {
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> previousSpans, spans;
  std::size_t bandBegin = 0;
  for (int y = 0; y < height; ++y) {
    spans.clear();
    for (int x = 0; x < width;) {
      if (!inside(x, y)) { ++x; continue; }
      const int start = x;
      while (x < width && inside(x, y)) ++x;
      spans.emplace_back(start, x - start);
    }
    if (!spans.empty() && spans == previousSpans) {
      for (std::size_t i = bandBegin; i < rects.size(); ++i) rects[i].setBottom(y);
    } else {
      bandBegin = rects.size();
      for (auto [x, length] : spans) rects.emplace_back(x, y, length, 1);
    }
    previousSpans.swap(spans);
  }
  QRegion region;
  if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
  return region;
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

FigurePixels TShape::Pixels() const {
  const int w = std::abs(width_), h = std::abs(height_);
  if (w == 0 || h == 0) return {};
  const FigureBox box = FigureBoxFor(w, h, penWidth_, shapeType_);
  const QRectF strokeRect = StrokeRect(box, penWidth_, penStyle_);
  const QPainterPath path = FigurePath(strokeRect, shapeType_, box.cornerDiameter);
  const QSize size(w, h);

  QImage outline;
  if (penStyle_ != psClear) {
    outline = Rasterize(size, [&](QPainter& painter) {
      const bool dashed = penStyle_ >= psDash && penStyle_ <= psDashDotDot;
      QPen pen(Qt::black, penWidth_, QtPenStyle(penStyle_), dashed ? Qt::FlatCap : Qt::RoundCap,
               Qt::RoundJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      // A box one pixel thin or narrow degenerates to a line, or a dot.
      if (strokeRect.width() == 0 && strokeRect.height() == 0) {
        painter.drawPoint(strokeRect.topLeft());
      } else if (strokeRect.width() == 0 || strokeRect.height() == 0) {
        painter.drawLine(strokeRect.topLeft(), strokeRect.bottomRight());
      } else {
        painter.drawPath(path);
      }
    });
  }
  QImage inside;
  if (brushStyle_ != bsClear) {
    inside = Rasterize(size, [&](QPainter& painter) { painter.fillPath(path, Qt::black); });
  }

  FigurePixels pixels;
  if (!outline.isNull()) {
    pixels.outline = RegionOfPixels(w, h, [&](int x, int y) { return Covered(outline, x, y); });
  }
  if (!inside.isNull()) {
    // Hatches are anchored at the parent's origin, so neighbouring shapes line up.
    const int originX = std::min(left_, left_ + width_), originY = std::min(top_, top_ + height_);
    pixels.fill = RegionOfPixels(w, h, [&](int x, int y) {
      return Covered(inside, x, y) && (outline.isNull() || !Covered(outline, x, y)) &&
             HatchBitAt(brushStyle_, originX + x, originY + y);
    });
  }
  return pixels;
}

void TShape::paintEvent(QPaintEvent*) {
  if (penMode_ == pmNop) return;
  const FigurePixels pixels = Pixels();
  QPainter painter(this);
  painter.setCompositionMode(penMode_ < kRasterModes.size() ? kRasterModes[penMode_]
                                                            : QPainter::CompositionMode_SourceOver);
  // Each pixel is set once, by a solid colour, so every raster operation sees only P and D.
  const auto paintRegion = [&](const QRegion& region, const QColor& colour) {
    if (region.isEmpty()) return;
    painter.setClipRegion(region);
    painter.fillRect(rect(), colour);
  };
  paintRegion(pixels.fill, Qt::white);
  paintRegion(pixels.outline, ColorOf(penColor_));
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

}  // namespace korvel::vcl
