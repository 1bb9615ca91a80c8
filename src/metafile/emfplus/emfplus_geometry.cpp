// Reading EMF+ geometry: points, rectangles, matrices and paths.
#include "metafile/emfplus/emfplus_geometry.h"

#include "metafile/common/limits.h"
#include "metafile/emfplus/emfplus_types.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile::emfplus {

std::vector<QPointF> ReadPoints(ByteReader& r, uint32_t count, bool compressed) {
  std::vector<QPointF> points;
  // The product is taken in 64 bits so that a large count cannot wrap, and the data is known to be
  // there before memory is reserved. An empty result can also mean a count of 0, so callers
  // compare the size with the count.
  if (count > kMaxFigurePoints || !r.CanRead(qint64(count) * (compressed ? 4 : 8))) return points;
  points.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (compressed) {
      // x is read in a statement of its own because C++ does not fix the order in which call
      // arguments are evaluated.
      const double x = r.I16();
      points.emplace_back(x, r.I16());
    } else {
      const double x = r.F32();
      points.emplace_back(x, r.F32());
    }
  }
  if (!r.Ok()) points.clear();
  return points;
}

std::vector<QPointF> ReadRecordPoints(ByteReader& r, uint32_t count, uint16_t flags) {
  if (!(flags & kRelative)) return ReadPoints(r, count, flags & kCompressed);
  std::vector<QPointF> points;
  // Two bytes is the least a point can take. Longer offsets may still run out of data, hence the
  // Ok tests in and after the loop.
  if (count > kMaxFigurePoints || !r.CanRead(qint64(count) * 2)) return points;
  // The top bit of the first byte selects the two-byte form; the next bit is the sign. 0x05 gives
  // 5 and 0x7F gives 127 - 128 = -1; 0x81 0x00 gives 256 and 0xFF 0xFE gives 0x7FFE - 0x8000 = -2.
  const auto offset = [&r]() -> int {
    const uint8_t first = r.U8();
    if (!(first & 0x80)) return (first & 0x40) ? int(first) - 128 : int(first);
    const int v = ((first & 0x7F) << 8) | r.U8();
    return (v & 0x4000) ? v - 0x8000 : v;
  };
  // The first offset counts from (0, 0).
  QPointF at;
  points.reserve(count);
  for (uint32_t i = 0; i < count && r.Ok(); ++i) {
    const int dx = offset();
    at += QPointF(dx, offset());
    points.push_back(at);
  }
  if (!r.Ok()) points.clear();
  return points;
}

QRectF ReadRect(ByteReader& r, bool compressed) {
  if (compressed) {
    const double x = r.I16(), y = r.I16(), w = r.I16(), h = r.I16();
    return QRectF(x, y, w, h);
  }
  const double x = r.F32(), y = r.F32(), w = r.F32(), h = r.F32();
  return QRectF(x, y, w, h);
}

QTransform ReadMatrix(ByteReader& r) {
  const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32(), dx = r.F32(), dy = r.F32();
  return QTransform(m11, m12, m21, m22, dx, dy);
}

std::optional<QPainterPath> ReadPath(ByteReader& r) {
  r.U32();  // version
  const uint32_t count = r.U32();
  const uint32_t flags = r.U32();
  if (!r.Ok() || (flags & 0x0800) || count > kMaxFigurePoints) return std::nullopt;  // relative points
  const std::vector<QPointF> points = ReadPoints(r, count, flags & 0x4000);
  if (points.size() != count) return std::nullopt;
  std::vector<uint8_t> types;
  types.reserve(count);
  if (flags & 0x1000) {  // run-length types: a count (and a curve bit) then the type
    while (types.size() < count && r.Ok()) {
      const uint8_t run = r.U8() & 0x3F;
      const uint8_t type = r.U8();
      // A run is cut at the points still untyped: with 4 points and 2 typed, a run of 3 adds 2.
      types.insert(types.end(), std::min<size_t>(run, count - types.size()), type);
      // An empty run ends the list early, and the size test below then rejects the path.
      if (run == 0) break;
    }
  } else {
    for (uint32_t i = 0; i < count && r.Ok(); ++i) types.push_back(r.U8());
  }
  if (!r.Ok() || types.size() != count) return std::nullopt;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  // The low three bits give the kind, 0x80 closes the figure. Types 0, 3, 3, 0x83 make a move,
  // then one curve from points 1 to 3; i is then 3, so the close flag is found. A curve type with
  // fewer than three points left becomes a line.
  for (uint32_t i = 0; i < count; ++i) {
    if ((types[i] & 0x7) == 0 || i == 0) {
      path.moveTo(points[i]);
    } else if ((types[i] & 0x7) == 3 && i + 2 < count) {
      path.cubicTo(points[i], points[i + 1], points[i + 2]);
      i += 2;  // the closing flag rides on the curve's last point
    } else {
      path.lineTo(points[i]);
    }
    if (types[i] & 0x80) path.closeSubpath();
  }
  return path;
}

std::optional<QTransform> RectOnto(const QRectF& rect, QPointF p0, QPointF p1, QPointF p2) {
  if (rect.width() == 0 || rect.height() == 0 || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
    return std::nullopt;
  const QPointF u = p1 - p0, v = p2 - p0;
  // Moves rect to the origin, shrinks it to a unit square, then spreads that along u and v. With
  // rect (0, 0, 10, 10) and corners (100, 50), (120, 50), (100, 70), the point (5, 5) becomes
  // (0.5, 0.5), then (110, 60).
  return QTransform::fromTranslate(-rect.left(), -rect.top()) *
         QTransform::fromScale(1 / rect.width(), 1 / rect.height()) *
         QTransform(u.x(), u.y(), v.x(), v.y(), p0.x(), p0.y());
}

}  // namespace korvel::metafile::emfplus
