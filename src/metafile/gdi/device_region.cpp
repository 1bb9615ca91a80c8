#include "metafile/gdi/device_region.h"

#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace korvel::metafile {

namespace {
const QRectF kUniverseRect(-double(kUniverseExtent), -double(kUniverseExtent), 2.0 * kUniverseExtent,
                           2.0 * kUniverseExtent);
const QRectF kPolygonWindow(-double(kMaxPolygonRegionExtent), -double(kMaxPolygonRegionExtent),
                            2.0 * kMaxPolygonRegionExtent, 2.0 * kMaxPolygonRegionExtent);

bool IsUprightRectangle(const QPolygonF& polygon, const QRectF& box) {
  if (polygon.size() != 4 && !(polygon.size() == 5 && polygon.isClosed())) return false;
  for (const QPointF& p : polygon)
    if ((p.x() != box.left() && p.x() != box.right()) || (p.y() != box.top() && p.y() != box.bottom())) return false;
  return true;
}

// Figures (each closed) as rows of whole device units under one fill rule, a unit inside when
// its centre is (as Qt and GDI fill). Qt's own polygon regions take time that grows with the
// square of the rows (seconds for a figure 16 000 rows tall) and lose memory past 100 000 rows;
// this takes rows x edges, and rows that cover the same columns share one band. A figure that
// would cost more than its own bound or what is left of the file's work stands as its box.
QRegion ScanConvertedRegion(std::span<const QPolygonF> polygons, Qt::FillRule fillRule) {
  struct Edge {
    double top, bottom, x, slope;  // x at top; slope: dx/dy
    int direction;
  };
  std::vector<Edge> edges;
  QRectF box;
  for (const QPolygonF& polygon : polygons) {
    box = box.united(polygon.boundingRect());
    for (qsizetype i = 0; i < polygon.size(); ++i) {
      QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      if (a.y() == b.y()) continue;
      const int direction = a.y() < b.y() ? 1 : -1;
      if (direction < 0) std::swap(a, b);
      edges.push_back({a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y()), direction});
    }
  }
  if (edges.empty()) return {};
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.top < r.top; });
  const int firstRow = int(std::floor(box.top())), endRow = int(std::ceil(box.bottom()));
  double crossingCount = 0;
  for (const Edge& e : edges) crossingCount += e.bottom - e.top + 1;
  if (crossingCount > kMaxClipScanCrossings || !FileWork().Charge(crossingCount + double(edges.size())))
    return QRegion(box.toAlignedRect());

  std::vector<QRect> rects;
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  std::vector<std::pair<int, int>> spans, bandSpans;
  size_t nextEdge = 0;
  int bandTop = firstRow;
  const auto closeBand = [&](int bandEnd) {
    for (const auto& [left, right] : bandSpans) rects.emplace_back(left, bandTop, right - left, bandEnd - bandTop);
  };
  for (int row = firstRow; row < endRow; ++row) {
    const double y = row + 0.5;
    while (nextEdge < edges.size() && edges[nextEdge].top <= y) active.push_back(&edges[nextEdge++]);
    active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->bottom <= y; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active)
      if (e->top <= y) crossings.emplace_back(e->x + (y - e->top) * e->slope, e->direction);
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += fillRule == Qt::WindingFill ? crossings[i].second : 1;
      const bool inside = fillRule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      const int left = int(std::ceil(crossings[i].first - 0.5)), right = int(std::ceil(crossings[i + 1].first - 0.5));
      if (right <= left) continue;
      if (!spans.empty() && spans.back().second >= left)
        spans.back().second = std::max(spans.back().second, right);
      else
        spans.emplace_back(left, right);
    }
    if (spans != bandSpans) {
      closeBand(row);
      bandSpans.swap(spans);
      bandTop = row;
    }
  }
  closeBand(endRow);
  QRegion region;
  region.setRects(rects.data(), int(rects.size()));
  return region;
}

bool IsFinite(const QPolygonF& polygon) {
  return std::all_of(polygon.begin(), polygon.end(),
                     [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

// Element for element, exactly: QPainterPath's own comparison forgives small differences,
// which would hand one figure another's region.
bool SamePath(const QPainterPath& a, const QPainterPath& b) {
  if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule() || a.isEmpty()) return false;
  for (int i = 0; i < a.elementCount(); ++i) {
    const QPainterPath::Element ea = a.elementAt(i), eb = b.elementAt(i);
    if (ea.type != eb.type || ea.x != eb.x || ea.y != eb.y) return false;
  }
  return true;
}
}  // namespace

QRegion UniverseRegion() { return QRegion(kUniverseRect.toRect()); }

QRegion PolygonRegion(const QPolygonF& device, Qt::FillRule fillRule) {
  if (!IsFinite(device)) return {};
  const QRectF box = device.boundingRect();
  if (IsUprightRectangle(device, box)) return QRegion(box.intersected(kUniverseRect).toRect());
  if (!kPolygonWindow.contains(box)) {
    const QPolygonF inside = device.intersected(QPolygonF(kPolygonWindow));
    return ScanConvertedRegion(std::span(&inside, 1), fillRule);
  }
  return ScanConvertedRegion(std::span(&device, 1), fillRule);
}

QRegion PathRegion(const QPainterPath& device) {
  // Clip paths are often set again and again: the last few conversions are kept.
  struct Converted {
    QPainterPath path;
    QRegion region;
  };
  thread_local std::array<Converted, 4> recent;
  thread_local std::size_t next = 0;
  for (const Converted& c : recent)
    if (SamePath(c.path, device)) return c.region;
  const bool spentBefore = FileWork().Spent();
  const QList<QPolygonF> figures = device.toSubpathPolygons();
  QRegion region;
  if (figures.size() == 1) {
    region = PolygonRegion(figures.front(), device.fillRule());
  } else if (std::all_of(figures.begin(), figures.end(), [](const QPolygonF& figure) {
               return IsFinite(figure) && kPolygonWindow.contains(figure.boundingRect());
             })) {
    // All figures at once, as a path fills: the fill rule holds across them, and the work is
    // their edges' rows, where a union of one figure after another grows with their square.
    region = ScanConvertedRegion(figures, device.fillRule());
  } else {
    for (const QPolygonF& polygon : device.toFillPolygons())
      region = region.united(PolygonRegion(polygon, device.fillRule()));
  }
  if (!FileWork().Spent() || spentBefore) recent[next++ % recent.size()] = Converted{device, region};
  return region;
}

QRegion TranslatedRegion(const QRegion& region, QPointF offset) {
  if (region.isEmpty() || !std::isfinite(offset.x()) || !std::isfinite(offset.y())) return region;
  const QRect bounds = region.boundingRect();
  // The region stays within the universe, where every edge fits an int.
  const auto shift = [](double d, int low, int high) {
    return int(std::max(double(-kUniverseExtent) - low, std::min(double(kUniverseExtent) - high, std::round(d))));
  };
  return region.translated(shift(offset.x(), bounds.left(), bounds.right() + 1),
                           shift(offset.y(), bounds.top(), bounds.bottom() + 1));
}

QRegion TransformedRegion(const QRegion& region, const QTransform& transform) {
  if (transform.type() <= QTransform::TxTranslate)
    return TranslatedRegion(region, QPointF(transform.dx(), transform.dy()));
  std::vector<QRegion> pieces;
  for (const QRect& rect : region)
    if (QRegion piece = PolygonRegion(transform.map(QPolygonF(QRectF(rect)))); !piece.isEmpty())
      pieces.push_back(std::move(piece));
  // Merged in pairs, level by level: each level goes over all rectangles once, where merging
  // one piece after another would go over the growing whole for every piece.
  while (pieces.size() > 1) {
    std::vector<QRegion> merged;
    merged.reserve((pieces.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) merged.push_back(pieces[i].united(pieces[i + 1]));
    if (pieces.size() % 2 != 0) merged.push_back(std::move(pieces.back()));
    pieces.swap(merged);
  }
  return pieces.empty() ? QRegion() : pieces.front();
}

}  // namespace korvel::metafile
