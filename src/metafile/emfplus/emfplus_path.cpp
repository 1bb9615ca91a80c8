// Reading EMF+ paths and point lists, which pens' custom caps carry as well as path objects.
#include "metafile/emfplus/emfplus_path.h"

#include "metafile/common/limits.h"

#include <algorithm>

namespace korvel::metafile::emfplus {

std::vector<QPointF> ReadPoints(ByteReader& r, uint32_t count, bool compressed) {
  std::vector<QPointF> points;
  if (count > kMaxFigurePoints || !r.CanRead(qint64(count) * (compressed ? 4 : 8))) return points;
  points.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (compressed) {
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
      types.insert(types.end(), std::min<size_t>(run, count - types.size()), type);
      if (run == 0) break;
    }
  } else {
    for (uint32_t i = 0; i < count && r.Ok(); ++i) types.push_back(r.U8());
  }
  if (!r.Ok() || types.size() != count) return std::nullopt;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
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

}  // namespace korvel::metafile::emfplus
