// The meaning of EMF state, object and figure records.
#include "metafile/playback/record_walk.h"
#include "metafile/reading/dib.h"
#include "metafile/reading/log_font.h"
#include "metafile/emf/emf_interpreter.h"
#include "metafile/emf/emf_types.h"
#include "metafile/gdi/palette.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
// Turns EMF records into calls on a DeviceContext, which holds the drawing state and does the
// drawing. Play offers a record to one handler after another until one knows its type. State
// records change the mapping, modes and clip, object records fill a table of pens, brushes, fonts
// and palettes that later records name by index, and figure and path records draw with whatever is
// selected by then. The records of a picture therefore have to go through one interpreter in their
// stored order. A known type with damaged data usually draws nothing yet still counts as handled.
constexpr NamedRecord kNames[] = {
#define KORVEL_EMF_RECORD_NAME(name, number) {number, "EMR_" #name},
    KORVEL_EMF_RECORD_TYPES(KORVEL_EMF_RECORD_NAME)
#undef KORVEL_EMF_RECORD_NAME
};

// The two reads are separate statements because x is stored first; as arguments of one call their
// order would be unspecified. A double holds any 32-bit integer exactly, so nothing is rounded.
QPointF ReadPointL(ByteReader& r) {
  const int32_t x = r.I32();
  const int32_t y = r.I32();
  return QPointF(x, y);
}

// One NaN or infinite element makes the whole matrix the identity, as it would otherwise spread
// into all coordinates mapped through it.
QTransform ReadXForm(ByteReader& r) {
  const float m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32(), dx = r.F32(), dy = r.F32();
  const QTransform t(m11, m12, m21, m22, dx, dy);
  for (double v : {double(m11), double(m12), double(m21), double(m22), double(dx), double(dy)})
    if (!std::isfinite(v)) return QTransform();
  return t;
}

// count points of 16 or 32 bits; empty when the record is too short for them.
QPolygonF ReadPoints(ByteReader& r, uint32_t count, bool small) {
  QPolygonF points;
  // A point is two coordinates: 4 bytes in the 16-bit form, 8 in the 32-bit one.
  const qsizetype each = small ? 4 : 8;
  // A figure beyond the bound is refused before any memory is asked for.
  if (count == 0 || count > kMaxFigurePoints || !r.CanRead(qsizetype(count) * each)) return points;
  points.reserve(qsizetype(count));
  for (uint32_t i = 0; i < count; ++i) {
    if (small) {
      const int16_t x = r.I16(), y = r.I16();
      points << QPointF(x, y);
    } else {
      points << ReadPointL(r);
    }
  }
  return points;
}

// A view of the polygon's own storage, so the polygon has to outlive it and stay unchanged
// meanwhile.
std::span<const QPointF> Span(const QPolygonF& p) { return {p.constData(), size_t(p.size())}; }

}  // namespace

// Fills shortCoords_ with two values a point: 3 points need 12 bytes and give 6 values. The bounds
// are checked before the resize, so a false count cannot ask for a huge buffer. The next call
// overwrites what the returned span shows.
std::span<const std::int16_t> EmfInterpreter::ReadShortCoords(ByteReader& r, uint32_t count) {
  if (count == 0 || count > kMaxFigurePoints || !r.CanRead(qsizetype(count) * 4)) return {};
  shortCoords_.resize(size_t(count) * 2);
  r.I16s(shortCoords_.data(), qsizetype(shortCoords_.size()));
  return shortCoords_;
}

// Both widths end up in coords_ as 32-bit integers and are then paired into points_, so one loop
// makes the points for either. The three buffers are members to spare an allocation for each
// record.
std::span<const QPointF> EmfInterpreter::ReadFigurePoints(ByteReader& r, uint32_t count, bool small) {
  const qsizetype each = small ? 4 : 8;
  if (count == 0 || count > kMaxFigurePoints || !r.CanRead(qsizetype(count) * each)) return {};
  coords_.resize(size_t(count) * 2);
  if (small) {
    // This repeats the checks made above with the same 4 bytes a point, so it cannot come back
    // empty here and fills coords_ exactly. It also overwrites shortCoords_, which ends any span
    // taken from an earlier call.
    const std::span<const std::int16_t> shorts = ReadShortCoords(r, count);
    std::copy(shorts.begin(), shorts.end(), coords_.begin());
  } else {
    r.I32s(coords_.data(), qsizetype(coords_.size()));
  }
  points_.resize(size_t(count));
  for (size_t i = 0; i < points_.size(); ++i) points_[i] = QPointF(coords_[2 * i], coords_[2 * i + 1]);
  return points_;
}

// The rectangle is not normalized: a right edge left of the left one gives a negative width, which
// callers have to expect.
QRectF ReadRectL(ByteReader& r) {
  const int32_t left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

const char* EmfRecordName(uint32_t type) {
  // Answered ahead of the table, so that the trailing underscore of the constant stays out of the
  // name.
  if (type == emr::EOF_) return "EMR_EOF";
  return NameIn(kNames, type);
}

// True means that the type is known, not that something was drawn. The state, object, figure and
// path handlers answer false only from their default case, before reading, so the next handler
// still finds r at the first field.
bool EmfInterpreter::Play(uint32_t type, const ByteReader& record) {
  ByteReader r = record;
  // Skips the type and the size, 4 bytes each. Only r moves; record keeps the whole record,
  // because bitmap offsets count from its start.
  r.Seek(8);
  if (PlayState(type, r)) return true;
  if (PlayObject(type, r, record)) return true;
  if (PlayFigure(type, r)) return true;
  if (PlayPath(type, r)) return true;
  if (PlayRegion(type, r)) return true;
  if (PlayText(type, r, record)) return true;
  return PlayBitmap(type, r, record);
}

bool EmfInterpreter::PlayState(uint32_t type, ByteReader& r) {
  DcState& s = dc_.State();
  // A copy: the cases change it and hand it back through SetMapping only once the values have
  // passed their checks, so a short record or an unusable extent leaves the old mapping in force.
  Mapping m = s.mapping;
  switch (type) {
    case emr::SETWINDOWEXTEX:
      m.windowExt = ReadPointL(r);
      if (r.Ok() && UsableExtent(m.windowExt)) dc_.SetMapping(m);
      return true;
    case emr::SETWINDOWORGEX:
      m.windowOrg = ReadPointL(r);
      if (r.Ok()) dc_.SetMapping(m);
      return true;
    case emr::SETVIEWPORTEXTEX:
      m.viewportExt = ReadPointL(r);
      if (r.Ok() && UsableExtent(m.viewportExt)) dc_.SetMapping(m);
      return true;
    case emr::SETVIEWPORTORGEX:
      m.viewportOrg = ReadPointL(r);
      if (r.Ok()) dc_.SetMapping(m);
      return true;
    case emr::SCALEVIEWPORTEXTEX:
    case emr::SCALEWINDOWEXTEX: {
      const int32_t xNum = r.I32(), xDenom = r.I32(), yNum = r.I32(), yDenom = r.I32();
      // Zero denominators have to be turned away before the division below.
      if (!r.Ok() || !xDenom || !yDenom) return true;
      QPointF& ext = type == emr::SCALEWINDOWEXTEX ? m.windowExt : m.viewportExt;
      // The product is taken in floating point, so it neither overflows 32 bits nor drops
      // fractions: an extent of 100 scaled by 1/3 becomes 33.33, not 33.
      ext = QPointF(ext.x() * xNum / xDenom, ext.y() * yNum / yDenom);
      if (UsableExtent(ext)) dc_.SetMapping(m);
      return true;
    }
    case emr::SETMAPMODE: dc_.SetMapMode(int(r.U32())); return true;
    case emr::SETBKMODE: s.bkMode = int(r.U32()); return true;
    case emr::SETPOLYFILLMODE: s.polyFillMode = int(r.U32()); return true;
    case emr::SETROP2: s.rop2 = int(r.U32()); return true;
    case emr::SETTEXTALIGN: s.textAlign = r.U32(); return true;
    case emr::SETTEXTCOLOR: s.textColor = dc_.ColorOf(r.U32()); return true;
    case emr::SETBKCOLOR: s.bkColor = dc_.ColorOf(r.U32()); return true;
    case emr::SETARCDIRECTION: s.clockwiseArcs = r.U32() == 2; return true;
    case emr::SETMITERLIMIT: {
      const uint32_t v = r.U32();
      // Limits outside 1 to 999 are ignored and the previous one stays.
      if (v > 0 && v < 1000) s.miterLimit = v;
      return true;
    }
    case emr::MOVETOEX: {
      const QPointF p = ReadPointL(r);
      if (r.Ok()) dc_.MoveTo(p);
      return true;
    }
    case emr::SAVEDC: dc_.Save(); return true;
    // The level is signed: in GDI a negative one counts back from the current state, -1 being the
    // latest save.
    case emr::RESTOREDC: dc_.Restore(r.I32()); return true;
    case emr::SETWORLDTRANSFORM: {
      const QTransform t = ReadXForm(r);
      if (r.Ok()) dc_.SetWorld(t);
      return true;
    }
    case emr::MODIFYWORLDTRANSFORM: {
      const QTransform t = ReadXForm(r);
      const uint32_t mode = r.U32();
      if (!r.Ok()) return true;
      // Modes 2 and 3 differ in order only. With a world that doubles and a new transform that
      // moves by 10, x = 1 becomes (1 + 10) * 2 = 22 in mode 2 and 1 * 2 + 10 = 12 in mode 3. Mode
      // 1 ignores the matrix, though the record must still hold one.
      switch (mode) {
        case 1: dc_.SetWorld(QTransform()); break;
        case 2: dc_.SetWorld(t * s.world); break;  // the new transform acts first
        case 3: dc_.SetWorld(s.world * t); break;
        case 4: dc_.SetWorld(t); break;
        default: break;
      }
      return true;
    }
    case emr::EXCLUDECLIPRECT: {
      const QRectF rc = ReadRectL(r);
      if (r.Ok()) dc_.ExcludeClipRect(rc);
      return true;
    }
    case emr::INTERSECTCLIPRECT: {
      const QRectF rc = ReadRectL(r);
      if (r.Ok()) dc_.IntersectClipRect(rc);
      return true;
    }
    case emr::OFFSETCLIPRGN: {
      const QPointF p = ReadPointL(r);
      if (r.Ok()) dc_.OffsetClip(p);
      return true;
    }
    case emr::SETMETARGN: return true;
    // State that does not change what we draw; EMF+ comments are left to the EMF records beside them.
    case emr::SETBRUSHORGEX:
    case emr::SETMAPPERFLAGS:
    case emr::SETSTRETCHBLTMODE:
    case emr::SETCOLORADJUSTMENT:
    case emr::REALIZEPALETTE:
    case emr::GDICOMMENT:
    case emr::SETICMMODE:
    case emr::SETCOLORSPACE:
    case emr::DELETECOLORSPACE:
    case emr::PIXELFORMAT:
    case emr::SETICMPROFILEA:
    case emr::SETICMPROFILEW:
    case emr::SETLAYOUT:
    case emr::SETLINKEDUFIS:
    case emr::SETTEXTJUSTIFICATION:
    case emr::COLORMATCHTOTARGETW:
    case emr::FORCEUFIMAPPING:
    case emr::COLORCORRECTPALETTE:
    case emr::EXTESCAPE:
    case emr::DRAWESCAPE:
    case emr::NAMEDESCAPE: return true;
    default: return false;
  }
}

// Fixed fields are read in sequence from r, while bitmaps are fetched from record by offset. The
// create cases put their object under the index the record gives, and it has no effect on drawing
// until a select record names that index.
bool EmfInterpreter::PlayObject(uint32_t type, ByteReader& r, const ByteReader& record) {
  switch (type) {
    case emr::SELECTOBJECT: {
      const uint32_t index = r.U32();
      if (index & 0x80000000u && index - 0x80000000u == 9) return true;  // stock "no object"
      // An index with no object behind it leaves the current selection as it was.
      if (const GdiObject* o = objects_.Find(index)) dc_.Select(*o);
      return true;
    }
    case emr::DELETEOBJECT: objects_.Remove(r.U32()); return true;
    case emr::CREATEPEN: {
      const uint32_t index = r.U32();
      Pen pen;
      pen.style = r.U32();
      pen.width = r.I32();
      // The width is stored as a point, of which only x counts; y is read to get to the colour
      // behind it.
      r.I32();
      SetColorRef(pen, r.U32());
      objects_.Put(index, pen);
      return true;
    }
    case emr::EXTCREATEPEN: {
      const uint32_t index = r.U32();
      const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
      Pen pen;
      pen.style = r.U32();
      pen.width = r.U32();
      const uint32_t brushStyle = r.U32();
      SetColorRef(pen, r.U32());
      r.U32();  // hatch
      const uint32_t entries = r.U32();
      // The dash lengths are taken only for the user style and only if all of them are there. More
      // than 16, or a list cut short, leaves the pen without dashes instead of with part of a
      // pattern.
      if ((pen.style & gdi::PS_STYLE_MASK) == gdi::PS_USERSTYLE && entries <= 16 && r.CanRead(qsizetype(entries) * 4)) {
        for (uint32_t i = 0; i < entries; ++i) pen.dashes.push_back(r.U32());
      }
      // Only the style bits give way to the null style; the cap, join and type bits stay, and the
      // geometric test below still needs the type bit.
      if (brushStyle == gdi::BS_NULL) pen.style = (pen.style & ~uint32_t(gdi::PS_STYLE_MASK)) | gdi::PS_NULL;
      if (!(pen.style & gdi::PS_GEOMETRIC)) pen.width = 0;  // cosmetic pens are one pixel wide
      if ((brushStyle == gdi::BS_DIBPATTERNPT || brushStyle == gdi::BS_PATTERN) && cbBits > 0) {
        DibOptions options;
        // One budget is shared by all bitmaps of the picture, brushes and pens included, so many
        // small ones are limited just as one large one is.
        options.budget = &bitmaps_;
        const QImage image = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options).image;
        // A patterned pen is drawn in one flat colour, that of the pattern's top left pixel. If
        // the bitmap does not decode, the colour read from the record stays.
        if (!image.isNull()) pen.color = image.pixelColor(0, 0);
      }
      objects_.Put(index, pen);
      return true;
    }
    case emr::CREATEBRUSHINDIRECT: {
      const uint32_t index = r.U32();
      Brush brush;
      brush.style = r.U32();
      SetColorRef(brush, r.U32());
      brush.hatch = r.U32();
      // Any other style is painted solid in the record's colour, since this record has no pattern
      // data to offer.
      if (brush.style != gdi::BS_SOLID && brush.style != gdi::BS_NULL && brush.style != gdi::BS_HATCHED)
        brush.style = gdi::BS_SOLID;
      objects_.Put(index, brush);
      return true;
    }
    case emr::CREATEDIBPATTERNBRUSHPT:
    case emr::CREATEMONOBRUSH: {
      const uint32_t index = r.U32();
      const uint32_t usage = r.U32();
      const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
      Brush brush;
      brush.style = gdi::BS_DIBPATTERN;
      DibOptions options;
      // With usage 1 the bitmap's colour table holds palette indices in place of colours.
      options.paletteIndices = usage == 1;
      options.bitsAsGrey = type == emr::CREATEMONOBRUSH;
      options.budget = &bitmaps_;
      brush.pattern = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options).image;
      brush.monochrome = type == emr::CREATEMONOBRUSH;
      // A pattern that cannot be decoded turns into solid grey, so shapes filled with it still
      // show.
      if (brush.pattern.isNull()) {
        brush.style = gdi::BS_SOLID;
        brush.color = Qt::gray;
      }
      objects_.Put(index, brush);
      return true;
    }
    case emr::EXTCREATEFONTINDIRECTW: {
      const uint32_t index = r.U32();
      objects_.Put(index, ReadLogFont(r, LogFontForm::Emf));
      return true;
    }
    case emr::CREATEPALETTE: {
      const uint32_t index = r.U32();
      Palette palette;
      r.U16();  // the palette version, 0x0300
      const uint16_t count = r.U16();
      ReadPaletteEntries(palette, 0, count, r);
      // The palette is moved into the table, so it must not be used after this line.
      objects_.Put(index, std::move(palette));
      return true;
    }
    case emr::SELECTPALETTE: {
      const uint32_t index = r.U32();
      const GdiObject* object = objects_.Find(index);
      // An index that is empty or holds another kind of object changes neither the palette in use
      // nor the remembered slot.
      if (const auto* palette = object ? std::get_if<Palette>(object) : nullptr) {
        dc_.SelectPalette(*palette);
        selectedPalette_ = index;
      }
      return true;
    }
    case emr::SETPALETTEENTRIES:
    case emr::RESIZEPALETTE: {
      const uint32_t index = r.U32();
      // This points at the palette inside the table, so the edits below change the stored object
      // itself and a later selection sees them.
      Palette* palette = objects_.FindPalette(index);
      if (!palette) return true;
      if (type == emr::RESIZEPALETTE) {
        ResizePalette(*palette, r.U32());
      } else {
        const uint32_t start = r.U32(), count = r.U32();
        ReadPaletteEntries(*palette, start, count, r);
      }
      // The device context draws with the palette it holds: a change to it shows at once.
      if (selectedPalette_ == index) dc_.SelectPalette(*palette);
      return true;
    }
    case emr::CREATECOLORSPACE:
    // Only the index is read: the object marks its slot as a colour space that is not supported.
    case emr::CREATECOLORSPACEW: objects_.Put(r.U32(), UnsupportedObject{}); return true;
    default: return false;
  }
}

bool EmfInterpreter::PlayFigure(uint32_t type, ByteReader& r) {
  switch (type) {
    case emr::POLYBEZIER:
    case emr::POLYGON:
    case emr::POLYLINE:
    case emr::POLYBEZIERTO:
    case emr::POLYLINETO:
    case emr::POLYBEZIER16:
    case emr::POLYGON16:
    case emr::POLYLINE16:
    case emr::POLYBEZIERTO16:
    case emr::POLYLINETO16: {
      r.Skip(16);  // bounds
      const uint32_t count = r.U32();
      // These two go to the device context as raw 16-bit pairs, without the detour through coords_
      // and points_.
      if (type == emr::POLYLINE16 || type == emr::POLYGON16) {
        const std::span<const std::int16_t> xy = ReadShortCoords(r, count);
        if (type == emr::POLYGON16)
          dc_.Polygon(xy);
        else
          dc_.Polyline(xy);
        return true;
      }
      const bool small = type >= emr::POLYBEZIER16;
      const std::span<const QPointF> points = ReadFigurePoints(r, count, small);
      if (points.empty()) return true;
      // Maps a 16-bit type to its 32-bit twin, as both runs of numbers have the same order. EMF
      // numbers POLYBEZIER 2 and POLYBEZIER16 85, so the distance is 83 and POLYLINETO16, 89,
      // becomes 6, POLYLINETO.
      switch (small ? type - (emr::POLYBEZIER16 - emr::POLYBEZIER) : type) {
        case emr::POLYBEZIER: dc_.PolyBezier(points); break;
        case emr::POLYGON: dc_.Polygon(points); break;
        case emr::POLYLINE: dc_.Polyline(points); break;
        case emr::POLYBEZIERTO: dc_.PolyBezierTo(points); break;
        case emr::POLYLINETO: dc_.PolylineTo(points); break;
      }
      return true;
    }
    case emr::POLYPOLYLINE:
    case emr::POLYPOLYGON:
    case emr::POLYPOLYLINE16:
    case emr::POLYPOLYGON16: {
      r.Skip(16);
      const uint32_t polys = r.U32();
      const uint32_t total = r.U32();
      const bool small = type >= emr::POLYPOLYLINE16;
      // Tested before counts grows, so the number of figures is bounded by the bytes present. The
      // 64-bit arithmetic keeps large counts from wrapping.
      if (!r.CanRead(qsizetype(polys) * 4 + qsizetype(total) * (small ? 4 : 8))) return true;
      std::vector<uint32_t> counts;
      uint64_t sum = 0;
      for (uint32_t i = 0; i < polys; ++i) {
        counts.push_back(r.U32());
        sum += counts.back();
      }
      // The figures together may not claim more points than the record declares: counts of 3 and 4
      // need a total of at least 7. The sum has 64 bits so that large counts cannot wrap to a
      // small one.
      if (sum > total) return true;
      std::vector<QPolygonF> all;
      // All counts come before the first point, hence the second loop. Each figure needs a polygon
      // of its own here, because ReadFigurePoints would overwrite the one before.
      for (uint32_t count : counts) all.push_back(ReadPoints(r, count, small));
      if (type == emr::POLYPOLYLINE || type == emr::POLYPOLYLINE16)
        dc_.PolyPolyline(all);
      else
        dc_.PolyPolygon(all);
      return true;
    }
    case emr::POLYDRAW:
    case emr::POLYDRAW16: {
      r.Skip(16);
      const uint32_t count = r.U32();
      const QPolygonF points = ReadPoints(r, count, type == emr::POLYDRAW16);
      // One type byte for each point follows the points directly, so ReadPoints has to run first
      // to leave r at them.
      if (points.isEmpty() || !r.CanRead(count)) return true;
      const QByteArrayView types = r.Slice(r.Position(), count);
      dc_.PolyDraw(Span(points),
                   std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(types.data()), size_t(types.size())));
      return true;
    }
    case emr::LINETO: {
      const QPointF p = ReadPointL(r);
      if (r.Ok()) dc_.LineTo(p);
      return true;
    }
    case emr::RECTANGLE: {
      const QRectF b = ReadRectL(r);
      if (r.Ok()) dc_.Rectangle(b);
      return true;
    }
    case emr::ELLIPSE: {
      const QRectF b = ReadRectL(r);
      if (r.Ok()) dc_.Ellipse(b);
      return true;
    }
    case emr::ROUNDRECT: {
      const QRectF b = ReadRectL(r);
      const QPointF corner = ReadPointL(r);
      // The corner is a size, the width and height of the rounding ellipse, read as a point
      // because it has the same layout.
      if (r.Ok()) dc_.RoundRect(b, corner.x(), corner.y());
      return true;
    }
    case emr::ARC:
    case emr::CHORD:
    case emr::PIE:
    case emr::ARCTO: {
      const QRectF b = ReadRectL(r);
      // The start has to be read before the end; declarators in one statement are evaluated from
      // left to right.
      const QPointF start = ReadPointL(r), end = ReadPointL(r);
      if (!r.Ok()) return true;
      if (type == emr::ARCTO)
        dc_.ArcTo(b, start, end);
      else
        dc_.Arc(b, start, end, type == emr::ARC ? ArcKind::Arc : type == emr::PIE ? ArcKind::Pie : ArcKind::Chord);
      return true;
    }
    case emr::ANGLEARC: {
      const QPointF centre = ReadPointL(r);
      const uint32_t radius = r.U32();
      const float start = r.F32(), sweep = r.F32();
      // The angles are raw floats from the record, so NaN and infinity are stopped here, as is a
      // radius that would not fit a signed 32-bit integer.
      if (r.Ok() && std::isfinite(start) && std::isfinite(sweep) && radius < 0x7FFFFFFF)
        dc_.AngleArc(centre, radius, start, sweep);
      return true;
    }
    case emr::SETPIXELV: {
      const QPointF p = ReadPointL(r);
      const uint32_t color = r.U32();
      if (r.Ok()) dc_.SetPixel(p, ColorFromRef(color));
      return true;
    }
    case emr::GRADIENTFILL: {
      r.Skip(16);
      const uint32_t vertices = r.U32(), items = r.U32(), mode = r.U32();
      // A vertex takes 16 bytes: two 32-bit coordinates and four 16-bit channels.
      if (!r.CanRead(qsizetype(vertices) * 16)) return true;
      struct Vertex {
        QPointF p;
        QColor c;
      };
      std::vector<Vertex> v;
      for (uint32_t i = 0; i < vertices; ++i) {
        const QPointF p = ReadPointL(r);
        // Channels have 16 bits with the significant part on top: 0xFF00 >> 8 gives 255. The
        // fourth one, alpha, is read and dropped.
        const int red = r.U16() >> 8, green = r.U16() >> 8, blue = r.U16() >> 8;
        r.U16();
        v.push_back({p, QColor(red, green, blue)});
      }
      // Mode 2 lists triangles of three vertex indices, the others rectangles given by two
      // opposite corners.
      const int per = mode == 2 ? 3 : 2;
      if (!r.CanRead(qsizetype(items) * per * 4)) return true;
      for (uint32_t i = 0; i < items; ++i) {
        uint32_t idx[3] = {0, 0, 0};
        for (int k = 0; k < per; ++k) idx[k] = r.U32();
        // The indices come from the record and have to be checked before v is accessed. All of an
        // item's indices are read by now, so skipping it leaves r at the next item.
        if (idx[0] >= v.size() || idx[1] >= v.size() || (per == 3 && idx[2] >= v.size())) continue;
        Brush brush;
        QPainterPath area;
        if (per == 3) {
          area.addPolygon(QPolygonF{v[idx[0]].p, v[idx[1]].p, v[idx[2]].p});
          const QColor a = v[idx[0]].c, b = v[idx[1]].c, c = v[idx[2]].c;
          // A triangle gets the average of its corners: pure red, green and blue give (85, 85,
          // 85).
          brush.color = QColor((a.red() + b.red() + c.red()) / 3, (a.green() + b.green() + c.green()) / 3,
                               (a.blue() + b.blue() + c.blue()) / 3);
        } else {
          area.addRect(QRectF(v[idx[0]].p, v[idx[1]].p).normalized());
          const QColor a = v[idx[0]].c, b = v[idx[1]].c;
          brush.color = QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
        }
        // A triangle passes the same colour twice and so comes out flat. A rectangle runs from its
        // first vertex's colour to the second's, along one axis: with corners (0, 0) and (100, 50)
        // the line ends at (0, 50) in mode 1, top to bottom, and at (100, 0) in mode 0, left to
        // right.
        dc_.FillGradient(
            area, per == 3 ? brush.color : v[idx[0]].c, per == 3 ? brush.color : v[idx[1]].c, v[idx[0]].p,
            mode == 1 ? QPointF(v[idx[0]].p.x(), v[idx[1]].p.y()) : QPointF(v[idx[1]].p.x(), v[idx[0]].p.y()));
      }
      return true;
    }
    default: return false;
  }
}

// The path lives in the device context; these records only steer it. Apart from the clip's combine
// mode they carry nothing that is read here.
bool EmfInterpreter::PlayPath(uint32_t type, ByteReader& r) {
  switch (type) {
    case emr::BEGINPATH: dc_.BeginPath(); return true;
    case emr::ENDPATH: dc_.EndPath(); return true;
    case emr::CLOSEFIGURE: dc_.CloseFigure(); return true;
    case emr::ABORTPATH: dc_.AbortPath(); return true;
    case emr::FILLPATH: dc_.FillPath(); return true;
    case emr::STROKEPATH: dc_.StrokePath(); return true;
    case emr::STROKEANDFILLPATH: dc_.StrokeAndFillPath(); return true;
    case emr::SELECTCLIPPATH: dc_.SelectClipPath(int(r.U32())); return true;
    case emr::FLATTENPATH:
    case emr::WIDENPATH: return true;  // curves stay curves; widening is left to the pen
    default: return false;
  }
}

}  // namespace korvel::metafile
