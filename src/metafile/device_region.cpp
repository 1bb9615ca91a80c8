/*
 * Turns polygons and paths in device coordinates into integer QRegions whose coordinates stay
 * within fixed limits. PathRegion breaks a path into fill polygons and unites what PolygonRegion
 * makes of them, while TranslatedRegion moves a finished region without letting it leave the
 * universe.
 */
#include "metafile/device_region.h"

#include "metafile/limits.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
const QRectF kUniverseRect(-double(kUniverseExtent), -double(kUniverseExtent), 2.0 * kUniverseExtent,
                           2.0 * kUniverseExtent);
const QRectF kPolygonWindow(-double(kMaxPolygonRegionExtent), -double(kMaxPolygonRegionExtent),
                            2.0 * kMaxPolygonRegionExtent, 2.0 * kMaxPolygonRegionExtent);

bool IsUprightRectangle(const QPolygonF& polygon, const QRectF& box) {
  if (polygon.size() != 4 && !(polygon.size() == 5 && polygon.isClosed())) return false;
  // Both coordinates must lie exactly on the box's edges, so a single slanted or inner point sends
  // the polygon down the general route.
  for (const QPointF& p : polygon)
    if ((p.x() != box.left() && p.x() != box.right()) || (p.y() != box.top() && p.y() != box.bottom())) return false;
  return true;
}

bool IsFinite(const QRectF& box) {
  return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) && std::isfinite(box.height());
}
}  // namespace

QRegion UniverseRegion() { return QRegion(kUniverseRect.toRect()); }

QRegion PolygonRegion(const QPolygonF& device, Qt::FillRule fillRule) {
  const QRectF box = device.boundingRect();
  // NaN and infinity have no integer equivalent, so such a polygon yields an empty region before
  // any rounding.
  if (!IsFinite(box)) return {};
  if (IsUprightRectangle(device, box)) return QRegion(box.intersected(kUniverseRect).toRect());
  if (!kPolygonWindow.contains(box))
    return QRegion(device.intersected(QPolygonF(kPolygonWindow)).toPolygon(), fillRule);
  return QRegion(device.toPolygon(), fillRule);
}

QRegion PathRegion(const QPainterPath& device) {
  QRegion region;
  // Qt keeps subpaths with overlapping bounds in one polygon, so the union does not fill in holes.
  for (const QPolygonF& polygon : device.toFillPolygons())
    region = region.united(PolygonRegion(polygon, device.fillRule()));
  return region;
}

QRegion TranslatedRegion(const QRegion& region, QPointF offset) {
  if (region.isEmpty() || !std::isfinite(offset.x()) || !std::isfinite(offset.y())) return region;
  const QRect bounds = region.boundingRect();
  // The region stays within the universe, where every edge fits an int.
  const auto shift = [](double d, int low, int high) {
    // With extent E, a right edge at E - 10 and an offset of 25, the shift is cut to 10.
    return int(std::max(double(-kUniverseExtent) - low, std::min(double(kUniverseExtent) - high, std::round(d))));
  };
  // QRect::right() is the last column inside, hence the + 1 for the true edge.
  return region.translated(shift(offset.x(), bounds.left(), bounds.right() + 1),
                           shift(offset.y(), bounds.top(), bounds.bottom() + 1));
}

}  // namespace korvel::metafile
