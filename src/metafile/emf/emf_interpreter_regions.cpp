// The meaning of EMF region records, and the region data they carry.
#include "metafile/emf/emf_interpreter.h"
#include "metafile/emf/emf_types.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
// Region rectangles are whole device units. A rectangle spanning the 32-bit range has a width
// no int holds; its corners are kept within a range where every width and offset still fits.
constexpr int32_t kRegionCoordinateLimit = 1 << 28;

// Reads four edges and returns them as whole units. The edges are put in order first, so a
// rectangle stored with left and right swapped reads the same. QRect's two-point form includes its
// far corner while the file's far edges lie outside, hence the minus one: edges 10, 20, 30, 25
// give the points (10, 20) and (29, 24), 20 wide and 5 high. Equal edges give a width of zero.
QRect ReadRegionRect(ByteReader& r) {
  const auto bounded = [](int32_t v) { return std::clamp(v, -kRegionCoordinateLimit, kRegionCoordinateLimit); };
  const int32_t left = bounded(r.I32()), top = bounded(r.I32()), right = bounded(r.I32()), bottom = bounded(r.I32());
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}
}  // namespace

// Reads region data of size bytes from the reader's position. Nothing comes back when the header
// cannot be read; a count of zero is a valid, empty region, so callers must tell the two apart.
std::optional<QRegion> ReadRegionData(ByteReader& r, uint32_t size) {
  QRegion region;
  ByteReader data = r.Take(size);
  if (!data.Ok()) return std::nullopt;
  const uint32_t headerSize = data.U32();
  data.U32();  // type
  const uint32_t count = data.U32();
  data.U32();  // region size
  const QRect bounds = ReadRegionRect(data);
  // 32 bytes are four numbers and the bounds. The stored header size decides where the rectangles
  // start, so a longer header is stepped over.
  if (!data.Ok() || headerSize < 32 || !data.Seek(headerSize)) return std::nullopt;
  // The count is held to what the bytes can supply: a count of 5 with 40 bytes left reads 2
  // rectangles.
  const uint32_t usable = std::min<uint32_t>(count, uint32_t(data.Remaining() / 16));
  QList<QRect> rects;
  for (uint32_t i = 0; i < usable; ++i) rects.append(ReadRegionRect(data));
  if (count > 0 && usable == 0) rects.append(bounds);
  region.setRects(rects.constData(), int(rects.size()));
  return region;
}

bool EmfInterpreter::PlayRegion(uint32_t type, ByteReader& r) {
  switch (type) {
    case emr::EXTSELECTCLIPRGN: {
      const uint32_t size = r.U32();
      const int mode = int(r.U32());
      if (!r.Ok()) return true;
      // Too few bytes for a region header means there is no region, which is passed as null and
      // not as an empty region.
      if (size < 32) {
        dc_.SelectClipRegion(nullptr, mode);
        return true;
      }
      if (const std::optional<QRegion> region = ReadRegionData(r, size)) dc_.SelectClipRegion(&*region, mode);
      return true;
    }
    case emr::FILLRGN:
    case emr::PAINTRGN: {
      r.Skip(16);
      const uint32_t size = r.U32();
      Brush brush = dc_.State().brush;
      if (type == emr::FILLRGN) {
        // The brush index stands between the size and the region data, so it must be read before
        // the region. PAINTRGN has no such field and keeps the selected brush.
        const GdiObject* o = objects_.Find(r.U32());
        const Brush* b = o ? std::get_if<Brush>(o) : nullptr;
        if (!b) return true;
        brush = *b;
      }
      QPainterPath device;
      if (const std::optional<QRegion> region = ReadRegionData(r, size)) device.addRegion(dc_.Refined(*region));
      bool invertible = false;
      const QTransform toLogical = dc_.ToDevice().inverted(&invertible);
      if (invertible && !device.isEmpty()) dc_.FillRegion(toLogical.map(device), brush);
      return true;
    }
    case emr::FRAMERGN: {
      r.Skip(16);
      const uint32_t size = r.U32();
      const GdiObject* o = objects_.Find(r.U32());
      const int32_t width = r.I32(), height = r.I32();
      const Brush* brush = o ? std::get_if<Brush>(o) : nullptr;
      const std::optional<QRegion> fileRegion = r.Ok() ? ReadRegionData(r, size) : std::nullopt;
      if (!brush || !fileRegion) return true;
      const std::optional<QRegion> region = dc_.Refined(*fileRegion);
      // The frame is what the region loses when shrunk by the brush's width and height.
      const QTransform& t = dc_.ToDevice();
      // A frame wider than the region's range covers all of it.
      const auto frameWidth = [](double v) {
        // A scaled width of 7.5 becomes 8 and 0 becomes 1. NaN is caught first and the clamp comes
        // before the cast, because converting either kind of value to int is undefined.
        return std::isnan(v) ? 1 : int(std::clamp(std::round(std::abs(v)), 1.0, double(kRegionCoordinateLimit)));
      };
      // The length of the transformed unit vector gives the scale even under rotation: m11 = 3 and
      // m12 = 4 scale by 5, so a width of 2 becomes 10.
      const int w = frameWidth(width * std::hypot(t.m11(), t.m12()));
      const int h = frameWidth(height * std::hypot(t.m21(), t.m22()));
      // A point stays only if the points w to either side and h above and below it are in the
      // region too. For a region from 0 to 100 across with w = 10, that leaves 10 to 90.
      const QRegion inner = region->intersected(region->translated(w, 0))
                                .intersected(region->translated(-w, 0))
                                .intersected(region->translated(0, h))
                                .intersected(region->translated(0, -h));
      QPainterPath device;
      device.addRegion(region->subtracted(inner));
      bool invertible = false;
      const QTransform toLogical = t.inverted(&invertible);
      if (invertible && !device.isEmpty()) dc_.FillRegion(toLogical.map(device), *brush);
      return true;
    }
    case emr::INVERTRGN:
    case emr::EXTFLOODFILL: return false;
    default: return false;
  }
}

}  // namespace korvel::metafile
