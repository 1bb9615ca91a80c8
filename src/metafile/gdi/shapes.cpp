/*
 * Builds arcs, rounded rectangles and Bezier runs as painter paths. Both arc functions turn a
 * radial into an ellipse parameter through the same helper, so the end point one reports matches
 * the path the other draws.
 */
#include "metafile/gdi/shapes.h"

#include <cmath>

namespace korvel::metafile {

namespace {
// The angle (degrees, Qt's counter-clockwise on a y-down plane) of the point where the
// radial from the centre through p meets the ellipse, in the ellipse's parameter.
double ParametricAngle(const QRectF& box, QPointF p) {
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  const double dx = p.x() - c.x(), dy = p.y() - c.y();
  if (rx <= 0 || ry <= 0 || (dx == 0 && dy == 0)) return 0;
  // Dividing by the radii turns the ellipse into a unit circle. In a 200 by 100 box, a point 100
  // right of and 50 above the centre gives atan2(1, 1), 45 degrees.
  return std::atan2(-dy / ry, dx / rx) * 180.0 / M_PI;
}
}  // namespace

QPointF ArcEndPoint(const QRectF& box, QPointF radial) {
  const double t = ParametricAngle(box, radial) * M_PI / 180.0;
  return {box.center().x() + box.width() / 2 * std::cos(t), box.center().y() - box.height() / 2 * std::sin(t)};
}

QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, ArcKind kind, bool clockwise) {
  QPainterPath path;
  if (box.isEmpty()) return path;
  const double a0 = ParametricAngle(box, start);
  double sweep = ParametricAngle(box, end) - a0;
  // The sweep must have the direction's sign. From 90 to 0 degrees it is -90: kept clockwise, 270
  // counter-clockwise. Equal angles give a full turn.
  if (clockwise) {
    while (sweep >= 0) sweep -= 360;
  } else {
    while (sweep <= 0) sweep += 360;
  }
  if (kind == ArcKind::Pie) {
    path.moveTo(box.center());
    path.arcTo(box, a0, sweep);
    path.closeSubpath();
  } else {
    // Without this move, arcTo would join the arc to the path's origin by a line.
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, sweep);
    if (kind == ArcKind::Chord) path.closeSubpath();
  }
  return path;
}

QPainterPath RoundRectPath(const QRectF& box, double cornerWidth, double cornerHeight) {
  QPainterPath path;
  const double w = std::min(std::abs(cornerWidth), box.width());
  const double h = std::min(std::abs(cornerHeight), box.height());
  if (w <= 0 || h <= 0) {
    path.addRect(box);
  } else {
    path.addRoundedRect(box, w / 2, h / 2);
  }
  return path;
}

void AddBeziers(QPainterPath& path, std::span<const QPointF> points, bool moveToFirst) {
  if (points.empty()) return;
  size_t i = 0;
  if (moveToFirst) {
    path.moveTo(points[0]);
    i = 1;
  }
  // An incomplete last triple is dropped. Without moveToFirst the first curve starts at the path's
  // current position.
  for (; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
}

}  // namespace korvel::metafile
