#include "metafile/display_list/display_list.h"

#include "metafile/common/work_budget.h"

#include <QPolygonF>
#include <cmath>
#include <limits>

namespace korvel::metafile {
namespace {

// Heap memory held by one object behind its array slot, as the bound counts it: the shared
// data and a malloc header or two.
constexpr std::size_t kSharedDataBytes = 96;

// Runs this long and longer are compared with the last one stored before their points are.
constexpr std::size_t kSharedRunPoints = 16;

double ScaleOf(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

// The points of a path that is one run of straight lines (a polyline, a polygon, a
// rectangle), or false for anything else.
bool IsStraightRun(const QPainterPath& path) {
  const int count = path.elementCount();
  if (count < 2 || !path.elementAt(0).isMoveTo()) return false;
  for (int i = 1; i < count; ++i)
    if (!path.elementAt(i).isLineTo()) return false;
  return true;
}

std::size_t BrushBytes(const QBrush& brush) {
  if (brush.style() == Qt::TexturePattern) return kSharedDataBytes + std::size_t(brush.textureImage().sizeInBytes());
  return brush.style() == Qt::NoBrush ? 0 : kSharedDataBytes;
}

std::size_t TextBytes(const TextOp& text) {
  std::size_t bytes = kSharedDataBytes + text.chunks.capacity() * sizeof(TextChunk);
  for (const TextChunk& chunk : text.chunks) bytes += kSharedDataBytes / 2 + std::size_t(chunk.text.capacity()) * 2;
  return bytes;
}

// How far a stroke reaches beyond its outline, in device space: half the width, and as much
// again for a mitred corner.
double StrokeMargin(const QPen& pen, const QTransform& transform) {
  if (pen.style() == Qt::NoPen || pen.isCosmetic()) return 0;
  return pen.widthF() * ScaleOf(transform) * std::max(1.0, pen.miterLimit() / 2);
}

// Whether v is a whole number that 16 bits hold exactly (in range, the conversion truncates
// as std::trunc does, and costs less).
bool FitsShort(double v) { return v >= -32768 && v <= 32767 && v == double(int(v)); }

// The array longer by more elements, for the caller to write. It grows by doubling, as
// push_back grows it, so that its capacity, which the memory bound counts, is the same for
// every way a run comes in.
template <typename T>
T* Extend(std::vector<T>& array, std::size_t more) {
  const std::size_t size = array.size();
  if (size + more > array.capacity()) {
    std::size_t capacity = array.capacity();
    while (capacity < size + more) capacity = capacity ? 2 * capacity : 1;
    array.reserve(capacity);
  }
  array.resize(size + more);
  return array.data() + size;
}

}  // namespace

DrawOps::DrawOps() { clips_.push_back(nullptr); }

void DrawOps::reserve(std::size_t operations) {
  // A sixteenth of the bound at most: reserved room counts against it.
  entries_.reserve(std::min(operations, kMaxDisplayListBytes / 16 / sizeof(Entry)));
}

std::size_t DrawOps::Bytes() const {
  return entries_.capacity() * sizeof(Entry) + points_.capacity() * sizeof(QPointF) +
         shortPoints_.capacity() * sizeof(std::int16_t) + styles_.capacity() * sizeof(Style) +
         transforms_.capacity() * sizeof(QTransform) + clips_.capacity() * sizeof(Clip) +
         paths_.capacity() * sizeof(QPainterPath) + texts_.capacity() * sizeof(TextOp) +
         images_.capacity() * sizeof(ImageOp) + heapBytes_;
}

std::uint32_t DrawOps::StyleIndex(const QPen& pen, const QBrush& brush, const QColor& hatchBackground,
                                  bool patternInPathUnits) {
  // Drawing programs draw many figures in a row with one pen and brush, and alternate
  // between a few: the last few styles are looked at, not all.
  const std::size_t count = styles_.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(count, 4); ++back) {
    const Style& style = styles_[count - back];
    // The brush's kind first: told inline, it turns most styles of the other kind of figure away.
    if (style.brush.style() == brush.style() && style.pen == pen && style.brush == brush &&
        style.hatchBackground == hatchBackground && style.patternInPathUnits == patternInPathUnits)
      return std::uint32_t(count - back);
  }
  styles_.push_back(Style{pen, brush, hatchBackground, patternInPathUnits});
  heapBytes_ += kSharedDataBytes + BrushBytes(brush) + std::size_t(pen.dashPattern().size()) * sizeof(qreal);
  return std::uint32_t(count);
}

std::uint32_t DrawOps::TransformIndex(const QTransform& transform) {
  const std::size_t count = transforms_.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(count, 2); ++back)
    if (transforms_[count - back] == transform) return std::uint32_t(count - back);
  transforms_.push_back(transform);
  return std::uint32_t(count);
}

std::uint32_t DrawOps::ClipIndex(const Clip& clip) {
  if (!clip) return 0;
  if (clips_.back() == clip) return std::uint32_t(clips_.size() - 1);
  clips_.push_back(clip);
  heapBytes_ += kSharedDataBytes + std::size_t(clip->rectCount()) * sizeof(QRect);
  return std::uint32_t(clips_.size() - 1);
}

void DrawOps::SetBounds(Entry& entry, QRectF bounds) {
  static constexpr double kFar = 1e30;  // within a float, and beyond any area painted
  const auto clamp = [](double v) { return float(std::clamp(std::isfinite(v) ? v : 0.0, -kFar, kFar)); };
  if (!bounds.isValid() || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height())) {
    entry.left = entry.top = entry.right = entry.bottom = 0;  // not known: never culled
    return;
  }
  entry.left = clamp(bounds.left());
  entry.top = clamp(bounds.top());
  // A point or a straight line has no width or height: a hair more keeps it a known area.
  entry.right = std::max(clamp(bounds.right()), std::nextafter(entry.left, std::numeric_limits<float>::max()));
  entry.bottom = std::max(clamp(bounds.bottom()), std::nextafter(entry.top, std::numeric_limits<float>::max()));
}

template <typename PointAt>
QRectF DrawOps::StoreRun(Entry& entry, bool closed, std::size_t count, const PointAt& point) {
  entry.kind = closed ? Kind::Polygon : Kind::Polyline;
  entry.count = std::uint32_t(count);
  const QPointF first = point(0);
  double left = first.x(), right = first.x(), top = first.y(), bottom = first.y();
  bool fitsShort = true;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = point(i).x(), y = point(i).y();
    fitsShort = fitsShort && FitsShort(x) && FitsShort(y);
    left = x < left ? x : left, right = right < x ? x : right;
    top = y < top ? y : top, bottom = bottom < y ? y : bottom;
  }
  entry.shortPoints = fitsShort;
  const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
  // A figure drawn again at once (one path filled or stroked over and over) shares the points
  // stored for the last one: comparing them costs what storing them would, without the memory.
  if (count >= kSharedRunPoints && !entries_.empty()) {
    const Entry& last = entries_.back();
    if (last.kind != Kind::Path && last.kind != Kind::Text && last.kind != Kind::Image && last.count == count &&
        last.shortPoints == fitsShort) {
      bool same = true;
      for (std::size_t i = 0; i < count && same; ++i) {
        const QPointF p = point(i);
        same = fitsShort ? shortPoints_[2 * (last.item + i)] == std::int16_t(p.x()) &&
                               shortPoints_[2 * (last.item + i) + 1] == std::int16_t(p.y())
                         : points_[last.item + i] == p;
      }
      if (same) {
        entry.item = last.item;
        return bounds;
      }
    }
  }
  if (fitsShort) {
    entry.item = std::uint32_t(shortPoints_.size() / 2);
    std::int16_t* out = Extend(shortPoints_, 2 * count);
    for (std::size_t i = 0; i < count; ++i) {
      const QPointF p = point(i);
      out[2 * i] = std::int16_t(p.x());
      out[2 * i + 1] = std::int16_t(p.y());
    }
  } else {
    entry.item = std::uint32_t(points_.size());
    QPointF* out = Extend(points_, count);
    for (std::size_t i = 0; i < count; ++i) out[i] = point(i);
  }
  return bounds;
}

void DrawOps::PushRun(std::span<const QPointF> points, const RunDrawing& drawing, const Clip& clip) {
  const bool closed = points.size() > 2 && points.front() == points.back();
  if (points.size() < 2 || (!closed && drawing.brush.style() != Qt::NoBrush)) {
    // Not a Polyline or Polygon: a path, as push_back keeps it.
    PathOp figure;
    figure.path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    figure.path.setFillRule(drawing.fillRule);
    figure.transform = drawing.transform;
    figure.pen = drawing.pen;
    figure.brush = drawing.brush;
    figure.hatchBackground = drawing.hatchBackground;
    figure.patternInPathUnits = drawing.patternInPathUnits;
    figure.composition = drawing.composition;
    push_back(DrawOp{std::move(figure), clip});
    return;
  }
  Entry entry = FigureEntry(drawing, clip);
  FileWork().Charge(double(points.size()) * kLoadWorkPerStoredPoint);
  const QRectF outline = StoreRun(entry, closed, points.size(), [points](std::size_t i) { return points[i]; });
  AppendFigure(entry, outline, drawing);
}

QRectF DrawOps::StoreShortRun(Entry& entry, bool closed, std::span<const std::int16_t> xy) {
  const std::size_t count = xy.size() / 2;
  entry.kind = closed ? Kind::Polygon : Kind::Polyline;
  entry.count = std::uint32_t(count);
  entry.shortPoints = true;
  entry.item = std::uint32_t(shortPoints_.size() / 2);
  std::copy_n(xy.data(), 2 * count, Extend(shortPoints_, 2 * count));
  std::int16_t left = xy[0], right = xy[0], top = xy[1], bottom = xy[1];
  for (std::size_t i = 0; i < count; ++i) {
    left = std::min(left, xy[2 * i]), right = std::max(right, xy[2 * i]);
    top = std::min(top, xy[2 * i + 1]), bottom = std::max(bottom, xy[2 * i + 1]);
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void DrawOps::PushRun(std::span<const std::int16_t> xy, const RunDrawing& drawing, const Clip& clip) {
  const std::size_t count = xy.size() / 2;
  const bool closed = count > 2 && xy[0] == xy[2 * count - 2] && xy[1] == xy[2 * count - 1];
  if (count < 2 || (!closed && drawing.brush.style() != Qt::NoBrush)) {
    std::vector<QPointF> points(count);  // a path: rare, and kept as the points would be
    for (std::size_t i = 0; i < count; ++i) points[i] = QPointF(xy[2 * i], xy[2 * i + 1]);
    PushRun(points, drawing, clip);
    return;
  }
  FileWork().Charge(double(count) * kLoadWorkPerStoredPoint);
  Entry entry = FigureEntry(drawing, clip);
  const QRectF outline = StoreShortRun(entry, closed, xy.first(2 * count));
  AppendFigure(entry, outline, drawing);
}

void DrawOps::PushEllipse(const QRectF& box, const RunDrawing& drawing, const Clip& clip) {
  Entry entry = FigureEntry(drawing, clip);
  const QPointF corners[] = {box.topLeft(), box.bottomRight()};
  const QRectF outline = StoreRun(entry, false, 2, [&corners](std::size_t i) { return corners[i]; });
  entry.kind = Kind::Ellipse;
  AppendFigure(entry, outline, drawing);
}

DrawOps::Entry DrawOps::FigureEntry(const RunDrawing& drawing, const Clip& clip) {
  Entry entry{};
  entry.clip = ClipIndex(clip);
  entry.composition = std::uint8_t(drawing.composition);
  entry.fillRule = std::uint8_t(drawing.fillRule);
  entry.style = StyleIndex(drawing.pen, drawing.brush, drawing.hatchBackground, drawing.patternInPathUnits);
  entry.transform = TransformIndex(drawing.transform);
  return entry;
}

void DrawOps::AppendFigure(Entry entry, const QRectF& outline, const RunDrawing& drawing) {
  const double margin = StrokeMargin(drawing.pen, drawing.transform);
  SetBounds(entry, drawing.transform.mapRect(outline).adjusted(-margin, -margin, margin, margin));
  entries_.push_back(entry);
}

void DrawOps::push_back(DrawOp op) {
  if (const auto* figure = std::get_if<PathOp>(&op.item))
    FileWork().Charge(double(figure->path.elementCount()) * kLoadWorkPerStoredPoint);
  Entry entry{};
  entry.clip = ClipIndex(op.clip);
  if (auto* figure = std::get_if<PathOp>(&op.item)) {
    entry.composition = std::uint8_t(figure->composition);
    entry.fillRule = std::uint8_t(figure->path.fillRule());
    entry.style = StyleIndex(figure->pen, figure->brush, figure->hatchBackground, figure->patternInPathUnits);
    entry.transform = TransformIndex(figure->transform);
    const QPainterPath& path = figure->path;
    QRectF outline;
    if (IsStraightRun(path)) {
      const int count = path.elementCount();
      const QPointF first = path.elementAt(0), last = path.elementAt(count - 1);
      const bool closed = count > 2 && first == last;
      if (closed || figure->brush.style() == Qt::NoBrush)
        outline = StoreRun(entry, closed, std::size_t(count), [&path](std::size_t i) {
          const QPainterPath::Element& e = path.elementAt(int(i));
          return QPointF(e.x, e.y);
        });
    }
    if (entry.count == 0) {
      entry.kind = Kind::Path;
      entry.item = std::uint32_t(paths_.size());
      outline = path.controlPointRect();
      heapBytes_ += kSharedDataBytes + std::size_t(path.elementCount()) * sizeof(QPainterPath::Element);
      paths_.push_back(std::move(figure->path));
    }
    const double margin = StrokeMargin(figure->pen, figure->transform);
    SetBounds(entry, figure->transform.mapRect(outline).adjusted(-margin, -margin, margin, margin));
  } else if (auto* text = std::get_if<TextOp>(&op.item)) {
    entry.kind = Kind::Text;
    entry.item = std::uint32_t(texts_.size());
    heapBytes_ += TextBytes(*text);
    texts_.push_back(std::move(*text));
  } else if (auto* image = std::get_if<ImageOp>(&op.item)) {
    entry.kind = Kind::Image;
    entry.composition = std::uint8_t(image->composition);
    entry.item = std::uint32_t(images_.size());
    SetBounds(entry, image->transform.mapRect(image->source));
    heapBytes_ += kSharedDataBytes + std::size_t(image->image.sizeInBytes());
    images_.push_back(std::move(*image));
  }
  entries_.push_back(entry);
}

const QPointF* DrawOps::PointsOf(const Entry& entry, std::vector<QPointF>& scratch) const {
  if (!entry.shortPoints) return points_.data() + entry.item;
  scratch.resize(entry.count);
  const std::int16_t* p = shortPoints_.data() + std::size_t(entry.item) * 2;
  for (std::uint32_t i = 0; i < entry.count; ++i) scratch[i] = QPointF(p[2 * i], p[2 * i + 1]);
  return scratch.data();
}

DrawOp DrawOps::at(std::size_t index) const {
  const Entry& entry = entries_.at(index);
  DrawOp op;
  op.clip = clips_[entry.clip];
  switch (entry.kind) {
    case Kind::Polyline:
    case Kind::Polygon:
    case Kind::Ellipse:
    case Kind::Path: {
      PathOp figure;
      const Style& s = styles_[entry.style];
      figure.pen = s.pen;
      figure.brush = s.brush;
      figure.hatchBackground = s.hatchBackground;
      figure.patternInPathUnits = s.patternInPathUnits;
      figure.transform = transforms_[entry.transform];
      figure.composition = QPainter::CompositionMode(entry.composition);
      if (entry.kind == Kind::Path) {
        figure.path = paths_[entry.item];
      } else if (entry.kind == Kind::Ellipse) {
        std::vector<QPointF> scratch;
        const QPointF* p = PointsOf(entry, scratch);
        figure.path.addEllipse(QRectF(p[0], p[1]));
        figure.path.setFillRule(Qt::FillRule(entry.fillRule));
      } else {
        std::vector<QPointF> scratch;
        const QPointF* p = PointsOf(entry, scratch);
        figure.path.reserve(int(entry.count));
        figure.path.moveTo(p[0]);
        for (std::uint32_t i = 1; i < entry.count; ++i) figure.path.lineTo(p[i]);
        figure.path.setFillRule(Qt::FillRule(entry.fillRule));
      }
      op.item = std::move(figure);
      break;
    }
    case Kind::Text: op.item = texts_[entry.item]; break;
    case Kind::Image: op.item = images_[entry.item]; break;
  }
  return op;
}

}  // namespace korvel::metafile
