#include "metafile/paint_display_list.h"

#include <cmath>
#include <vector>

namespace korvel::metafile {

namespace {
double ScaleOf(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

// A line thinner than an output pixel is drawn one pixel wide with its coverage as
// opacity: it stays visible, as on a screen, without darkening a reduced drawing.
QPen AtLeastOnePixel(const QPen& pen, const QTransform& toTarget) {
  if (pen.style() == Qt::NoPen || pen.isCosmetic()) return pen;
  const double width = pen.widthF() * ScaleOf(toTarget);
  if (width >= 1.0) return pen;
  QPen thin = pen;
  thin.setWidthF(0);
  thin.setCosmetic(true);
  QColor color = pen.color();
  color.setAlphaF(color.alphaF() * std::max(0.3, width));
  thin.setColor(color);
  return thin;
}

// Hatches and bitmap patterns keep their size in output pixels, as on a screen.
QBrush PatternInOutputPixels(const QBrush& brush, const QTransform& toTarget) {
  const Qt::BrushStyle style = brush.style();
  if (style == Qt::SolidPattern || style == Qt::NoBrush || style == Qt::LinearGradientPattern) return brush;
  bool invertible = false;
  const QTransform inverse = toTarget.inverted(&invertible);
  if (!invertible) return brush;
  QBrush b = brush;
  b.setTransform(QTransform(inverse.m11(), inverse.m12(), inverse.m21(), inverse.m22(), 0, 0));
  return b;
}

// The points of a path that is one run of straight lines (a polyline, a polygon, a
// rectangle), or false for anything else.
bool StraightRun(const QPainterPath& path, std::vector<QPointF>& points) {
  const int count = path.elementCount();
  if (count < 2 || !path.elementAt(0).isMoveTo()) return false;
  points.clear();
  points.reserve(count);
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    if (i > 0 && !e.isLineTo()) return false;
    points.emplace_back(e.x, e.y);
  }
  return true;
}

// QPainter::drawPath keeps a converted copy of every path it draws inside the path, for
// the next time. Over a drawing of tens of thousands of figures that more than doubles the
// memory and makes the first paint several times slower than later ones; and it writes to a
// display list that renderings on worker threads read without a lock. Most figures are runs
// of straight lines, and the polygon calls convert those on the stack instead.
void DrawFigure(QPainter& p, const QPainterPath& path) {
  thread_local std::vector<QPointF> points;
  if (StraightRun(path, points)) {
    // A run that ends where it starts is stroked closed, with a join there, as a path is.
    if (points.size() > 2 && points.front() == points.back()) {
      p.drawPolygon(points.data(), int(points.size()) - 1, path.fillRule());
      return;
    }
    if (p.brush().style() == Qt::NoBrush) {
      p.drawPolyline(points.data(), int(points.size()));
      return;
    }
  }
  // A copy of its own, so that the converted copy goes with it.
  QPainterPath curves;
  curves.addPath(path);
  curves.setFillRule(path.fillRule());
  p.drawPath(curves);
}

void DrawPath(QPainter& p, const PathOp& op, const QTransform& toTarget) {
  p.setTransform(toTarget);
  p.setCompositionMode(op.composition);
  if (op.hatchBackground.isValid() && op.brush.style() != Qt::NoBrush) {
    p.setPen(Qt::NoPen);
    p.setBrush(op.hatchBackground);
    DrawFigure(p, op.path);
  }
  p.setPen(AtLeastOnePixel(op.pen, toTarget));
  p.setBrush(PatternInOutputPixels(op.brush, toTarget));
  DrawFigure(p, op.path);
}

void DrawText(QPainter& p, const TextOp& op, const QTransform& toTarget) {
  p.setTransform(toTarget);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!op.background.isEmpty()) p.fillRect(op.background, op.backgroundColor);
  p.setFont(op.font);
  p.setPen(op.color);
  for (const TextChunk& chunk : op.chunks) p.drawText(chunk.position, chunk.text);
}

void DrawImage(QPainter& p, const ImageOp& op, const QTransform& toTarget) {
  p.setTransform(toTarget);
  p.setCompositionMode(op.composition);
  p.drawImage(op.source.topLeft(), op.image, op.source);
}
}  // namespace

void PaintDisplayList(const DisplayList& list, QPainter& painter, const QRectF& target) {
  if (list.frame.width() <= 0 || list.frame.height() <= 0 || target.isEmpty()) return;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  const QTransform outer = painter.transform();
  const QTransform frameToTarget(target.width() / list.frame.width(), 0, 0, target.height() / list.frame.height(),
                                 target.left() - list.frame.left() * target.width() / list.frame.width(),
                                 target.top() - list.frame.top() * target.height() / list.frame.height());
  const QTransform base = frameToTarget * outer;
  painter.setClipRect(target, Qt::IntersectClip);
  const QPainterPath targetClip = [&] {
    QPainterPath path;
    path.addRect(target);
    return path;
  }();
  const QRegion* currentClip = nullptr;
  for (const DrawOp& op : list.ops) {
    if (op.clip.get() != currentClip) {
      currentClip = op.clip.get();
      painter.setTransform(outer);
      painter.setClipPath(targetClip, Qt::ReplaceClip);
      if (currentClip) {
        painter.setTransform(base);
        painter.setClipRegion(*currentClip, Qt::IntersectClip);
      }
    }
    if (const auto* path = std::get_if<PathOp>(&op.item)) DrawPath(painter, *path, path->transform * base);
    else if (const auto* text = std::get_if<TextOp>(&op.item)) DrawText(painter, *text, text->placement * base);
    else if (const auto* image = std::get_if<ImageOp>(&op.item)) DrawImage(painter, *image, image->transform * base);
  }
  painter.restore();
}

}  // namespace korvel::metafile
