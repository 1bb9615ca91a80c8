// The meaning of EMF state, object and figure records.
#include "metafile/dib.h"
#include "metafile/emf_interpreter.h"
#include "metafile/emf_types.h"

#include <cmath>

namespace korvel::metafile {

namespace {
// Translates EMF state, object, figure and path records into calls on a device context, and gives
// record numbers their names. The entry point steps over the record head and offers the record to
// one handler after another until one returns true. State and path records change the device
// context, creating records fill an object table by index, and figures are drawn with whatever is
// selected at that point, so records must be played in file order. In the handlers here, true
// means the type is known, not that something was drawn: a known record that is cut short is still
// answered with true.
struct NamedRecord {
  uint32_t type;
  const char* name;
};
// clang-format off
constexpr NamedRecord kNames[] = {
    {1, "EMR_HEADER"}, {2, "EMR_POLYBEZIER"}, {3, "EMR_POLYGON"}, {4, "EMR_POLYLINE"}, {5, "EMR_POLYBEZIERTO"},
    {6, "EMR_POLYLINETO"}, {7, "EMR_POLYPOLYLINE"}, {8, "EMR_POLYPOLYGON"}, {9, "EMR_SETWINDOWEXTEX"},
    {10, "EMR_SETWINDOWORGEX"}, {11, "EMR_SETVIEWPORTEXTEX"}, {12, "EMR_SETVIEWPORTORGEX"}, {13, "EMR_SETBRUSHORGEX"},
    {14, "EMR_EOF"}, {15, "EMR_SETPIXELV"}, {16, "EMR_SETMAPPERFLAGS"}, {17, "EMR_SETMAPMODE"}, {18, "EMR_SETBKMODE"},
    {19, "EMR_SETPOLYFILLMODE"}, {20, "EMR_SETROP2"}, {21, "EMR_SETSTRETCHBLTMODE"}, {22, "EMR_SETTEXTALIGN"},
    {23, "EMR_SETCOLORADJUSTMENT"}, {24, "EMR_SETTEXTCOLOR"}, {25, "EMR_SETBKCOLOR"}, {26, "EMR_OFFSETCLIPRGN"},
    {27, "EMR_MOVETOEX"}, {28, "EMR_SETMETARGN"}, {29, "EMR_EXCLUDECLIPRECT"}, {30, "EMR_INTERSECTCLIPRECT"},
    {31, "EMR_SCALEVIEWPORTEXTEX"}, {32, "EMR_SCALEWINDOWEXTEX"}, {33, "EMR_SAVEDC"}, {34, "EMR_RESTOREDC"},
    {35, "EMR_SETWORLDTRANSFORM"}, {36, "EMR_MODIFYWORLDTRANSFORM"}, {37, "EMR_SELECTOBJECT"}, {38, "EMR_CREATEPEN"},
    {39, "EMR_CREATEBRUSHINDIRECT"}, {40, "EMR_DELETEOBJECT"}, {41, "EMR_ANGLEARC"}, {42, "EMR_ELLIPSE"},
    {43, "EMR_RECTANGLE"}, {44, "EMR_ROUNDRECT"}, {45, "EMR_ARC"}, {46, "EMR_CHORD"}, {47, "EMR_PIE"},
    {48, "EMR_SELECTPALETTE"}, {49, "EMR_CREATEPALETTE"}, {50, "EMR_SETPALETTEENTRIES"}, {51, "EMR_RESIZEPALETTE"},
    {52, "EMR_REALIZEPALETTE"}, {53, "EMR_EXTFLOODFILL"}, {54, "EMR_LINETO"}, {55, "EMR_ARCTO"}, {56, "EMR_POLYDRAW"},
    {57, "EMR_SETARCDIRECTION"}, {58, "EMR_SETMITERLIMIT"}, {59, "EMR_BEGINPATH"}, {60, "EMR_ENDPATH"},
    {61, "EMR_CLOSEFIGURE"}, {62, "EMR_FILLPATH"}, {63, "EMR_STROKEANDFILLPATH"}, {64, "EMR_STROKEPATH"},
    {65, "EMR_FLATTENPATH"}, {66, "EMR_WIDENPATH"}, {67, "EMR_SELECTCLIPPATH"}, {68, "EMR_ABORTPATH"},
    {70, "EMR_GDICOMMENT"}, {71, "EMR_FILLRGN"}, {72, "EMR_FRAMERGN"}, {73, "EMR_INVERTRGN"}, {74, "EMR_PAINTRGN"},
    {75, "EMR_EXTSELECTCLIPRGN"}, {76, "EMR_BITBLT"}, {77, "EMR_STRETCHBLT"}, {78, "EMR_MASKBLT"}, {79, "EMR_PLGBLT"},
    {80, "EMR_SETDIBITSTODEVICE"}, {81, "EMR_STRETCHDIBITS"}, {82, "EMR_EXTCREATEFONTINDIRECTW"},
    {83, "EMR_EXTTEXTOUTA"}, {84, "EMR_EXTTEXTOUTW"}, {85, "EMR_POLYBEZIER16"}, {86, "EMR_POLYGON16"},
    {87, "EMR_POLYLINE16"}, {88, "EMR_POLYBEZIERTO16"}, {89, "EMR_POLYLINETO16"}, {90, "EMR_POLYPOLYLINE16"},
    {91, "EMR_POLYPOLYGON16"}, {92, "EMR_POLYDRAW16"}, {93, "EMR_CREATEMONOBRUSH"}, {94, "EMR_CREATEDIBPATTERNBRUSHPT"},
    {95, "EMR_EXTCREATEPEN"}, {96, "EMR_POLYTEXTOUTA"}, {97, "EMR_POLYTEXTOUTW"}, {98, "EMR_SETICMMODE"},
    {99, "EMR_CREATECOLORSPACE"}, {100, "EMR_SETCOLORSPACE"}, {101, "EMR_DELETECOLORSPACE"}, {102, "EMR_GLSRECORD"},
    {103, "EMR_GLSBOUNDEDRECORD"}, {104, "EMR_PIXELFORMAT"}, {105, "EMR_DRAWESCAPE"}, {106, "EMR_EXTESCAPE"},
    {108, "EMR_SMALLTEXTOUT"}, {109, "EMR_FORCEUFIMAPPING"}, {110, "EMR_NAMEDESCAPE"}, {111, "EMR_COLORCORRECTPALETTE"},
    {112, "EMR_SETICMPROFILEA"}, {113, "EMR_SETICMPROFILEW"}, {114, "EMR_ALPHABLEND"}, {115, "EMR_SETLAYOUT"},
    {116, "EMR_TRANSPARENTBLT"}, {118, "EMR_GRADIENTFILL"}, {119, "EMR_SETLINKEDUFIS"},
    {120, "EMR_SETTEXTJUSTIFICATION"}, {121, "EMR_COLORMATCHTOTARGETW"}, {122, "EMR_CREATECOLORSPACEW"}};
// clang-format on

QPointF ReadPointL(ByteReader& r) {
  // Two statements fix the order of the reads. As arguments of one call they could run in either
  // order and swap x and y.
  const int32_t x = r.i32();
  const int32_t y = r.i32();
  return QPointF(x, y);
}

// A NaN or infinite element turns the whole matrix into the identity, which the caller cannot tell
// from a stored identity. A short record is a separate matter, left for the caller to check on the
// reader.
QTransform ReadXForm(ByteReader& r) {
  const float m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(), dy = r.f32();
  const QTransform t(m11, m12, m21, m22, dx, dy);
  for (double v : {double(m11), double(m12), double(m21), double(m22), double(dx), double(dy)})
    if (!std::isfinite(v)) return QTransform();
  return t;
}

// count points of 16 or 32 bits; empty when the record is too short for them.
QPolygonF ReadPoints(ByteReader& r, uint32_t count, bool small) {
  QPolygonF points;
  const qsizetype each = small ? 4 : 8;
  // A figure beyond the bound is refused before any memory is asked for.
  if (count == 0 || count > kMaxFigurePoints || !r.canRead(qsizetype(count) * each)) return points;
  // The points are known to be there: the check above asks for 4 bytes a point in the small form
  // and 8 in the other, so 3 small points need 12.
  points.reserve(qsizetype(count));
  for (uint32_t i = 0; i < count; ++i) {
    if (small) {
      const int16_t x = r.i16(), y = r.i16();
      points << QPointF(x, y);
    } else {
      points << ReadPointL(r);
    }
  }
  return points;
}

// The span borrows the polygon's storage, so the polygon must outlive it and stay unchanged while
// it is in use.
std::span<const QPointF> Span(const QPolygonF& p) { return {p.constData(), size_t(p.size())}; }

// Reads at most 32 UTF-16 units and stops after the first zero. The reader is then not necessarily
// at the end of the field, so this suits only the last field read from a record.
QString FaceName(ByteReader& r) {
  QString face;
  for (int i = 0; i < 32; ++i) {
    const uint16_t c = r.u16();
    // The reader is tested before the unit is added, so a name cut short keeps the letters that
    // were read.
    if (c == 0 || !r.ok()) break;
    face.append(QChar(c));
  }
  return face;
}
}  // namespace

// The corners are kept as stored: left 30 and right 10 give a width of -20. Code that needs
// ordered corners must normalize the result.
QRectF ReadRectL(ByteReader& r) {
  const int32_t left = r.i32(), top = r.i32(), right = r.i32(), bottom = r.i32();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Returns a string literal that needs no freeing, or null for a number the table lacks, such as 69
// or 107.
const char* EmfRecordName(uint32_t type) {
  for (const NamedRecord& n : kNames)
    if (n.type == type) return n.name;
  return nullptr;
}

// Works on a copy of the reader, so the record itself stays unmoved for handlers that fetch data
// by offset from its start. The handlers share that one copy, so a handler must decline a type
// before it reads anything, or the next one would start in the wrong place.
bool EmfInterpreter::play(uint32_t type, const ByteReader& record) {
  ByteReader r = record;
  r.seek(8);
  if (playState(type, r)) return true;
  if (playObject(type, r, record)) return true;
  if (playFigure(type, r)) return true;
  if (playPath(type, r)) return true;
  if (playRegion(type, r)) return true;
  if (playText(type, r, record)) return true;
  return playBitmap(type, r, record);
}

// The mapping is edited as a copy and takes effect only through setMapping, so an origin or extent
// record that is cut short leaves the current mapping alone. The other settings are written
// straight into the state through the reference.
bool EmfInterpreter::playState(uint32_t type, ByteReader& r) {
  DcState& s = dc_.state();
  Mapping m = s.mapping;
  switch (type) {
    case emr::SETWINDOWEXTEX:
      m.windowExt = ReadPointL(r);
      if (r.ok()) dc_.setMapping(m);
      return true;
    case emr::SETWINDOWORGEX:
      m.windowOrg = ReadPointL(r);
      if (r.ok()) dc_.setMapping(m);
      return true;
    case emr::SETVIEWPORTEXTEX:
      m.viewportExt = ReadPointL(r);
      if (r.ok()) dc_.setMapping(m);
      return true;
    case emr::SETVIEWPORTORGEX:
      m.viewportOrg = ReadPointL(r);
      if (r.ok()) dc_.setMapping(m);
      return true;
    case emr::SCALEVIEWPORTEXTEX:
    case emr::SCALEWINDOWEXTEX: {
      const int32_t xNum = r.i32(), xDenom = r.i32(), yNum = r.i32(), yDenom = r.i32();
      // A zero denominator drops the record, since both quotients go into the mapping together.
      if (!r.ok() || !xDenom || !yDenom) return true;
      QPointF& ext = type == emr::SCALEWINDOWEXTEX ? m.windowExt : m.viewportExt;
      // The extent is floating point and is multiplied first, so no fraction is lost: 100 scaled
      // by 1/3 gives 33.33 and not 33.
      ext = QPointF(ext.x() * xNum / xDenom, ext.y() * yNum / yDenom);
      dc_.setMapping(m);
      return true;
    }
    case emr::SETMAPMODE:
      m.mode = int(r.u32());
      dc_.setMapping(m);
      return true;
    case emr::SETBKMODE: s.bkMode = int(r.u32()); return true;
    case emr::SETPOLYFILLMODE: s.polyFillMode = int(r.u32()); return true;
    case emr::SETROP2: s.rop2 = int(r.u32()); return true;
    case emr::SETTEXTALIGN: s.textAlign = r.u32(); return true;
    case emr::SETTEXTCOLOR: s.textColor = ColorFromRef(r.u32()); return true;
    case emr::SETBKCOLOR: s.bkColor = ColorFromRef(r.u32()); return true;
    case emr::SETARCDIRECTION: s.clockwiseArcs = r.u32() == 2; return true;
    case emr::SETMITERLIMIT: {
      const uint32_t v = r.u32();
      // A limit of zero or of 1000 and more is ignored, and the former one stays in force.
      if (v > 0 && v < 1000) s.miterLimit = v;
      return true;
    }
    case emr::MOVETOEX: {
      const QPointF p = ReadPointL(r);
      if (r.ok()) dc_.moveTo(p);
      return true;
    }
    case emr::SAVEDC: dc_.save(); return true;
    // The argument is signed because EMF counts back from the latest saved state: -1 names the
    // last one.
    case emr::RESTOREDC: dc_.restore(r.i32()); return true;
    case emr::SETWORLDTRANSFORM: {
      const QTransform t = ReadXForm(r);
      if (r.ok()) dc_.setWorld(t);
      return true;
    }
    case emr::MODIFYWORLDTRANSFORM: {
      const QTransform t = ReadXForm(r);
      const uint32_t mode = r.u32();
      if (!r.ok()) return true;
      // QTransform applies the left factor first. With a world that moves by 10 and a new
      // transform that doubles, mode 2 takes x = 5 to 20 and mode 3 takes it to 30. Mode 1 resets
      // the world and ignores the matrix, and an unknown mode changes nothing.
      switch (mode) {
        case 1: dc_.setWorld(QTransform()); break;
        case 2: dc_.setWorld(t * s.world); break;  // the new transform acts first
        case 3: dc_.setWorld(s.world * t); break;
        case 4: dc_.setWorld(t); break;
        default: break;
      }
      return true;
    }
    case emr::EXCLUDECLIPRECT: {
      const QRectF rc = ReadRectL(r);
      if (r.ok()) dc_.excludeClipRect(rc);
      return true;
    }
    case emr::INTERSECTCLIPRECT: {
      const QRectF rc = ReadRectL(r);
      if (r.ok()) dc_.intersectClipRect(rc);
      return true;
    }
    case emr::OFFSETCLIPRGN: {
      const QPointF p = ReadPointL(r);
      if (r.ok()) dc_.offsetClip(p);
      return true;
    }
    case emr::SETMETARGN: return true;
    // State that does not change what we draw; EMF+ comments are left to the EMF records beside them.
    case emr::SETBRUSHORGEX:
    case emr::SETMAPPERFLAGS:
    case emr::SETSTRETCHBLTMODE:
    case emr::SETCOLORADJUSTMENT:
    case emr::SELECTPALETTE:
    case emr::SETPALETTEENTRIES:
    case emr::RESIZEPALETTE:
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

// Creating records build an object and store it under the index the file gives; none of them
// selects it. Drawing changes only when SELECTOBJECT later names that index. The whole record is
// passed along as well because bitmap offsets count from its start, not from the reader's
// position.
bool EmfInterpreter::playObject(uint32_t type, ByteReader& r, const ByteReader& record) {
  switch (type) {
    case emr::SELECTOBJECT: {
      const uint32_t index = r.u32();
      // The top bit marks a stock object and the rest is its number, so 0x80000009 is accepted
      // without selecting anything. Other indices are looked up, and one that is not found leaves
      // the selection as it was.
      if (index & 0x80000000u && index - 0x80000000u == 9) return true;  // stock "no object"
      if (const GdiObject* o = objects_.find(index)) dc_.select(*o);
      return true;
    }
    case emr::DELETEOBJECT: objects_.remove(r.u32()); return true;
    case emr::CREATEPEN: {
      const uint32_t index = r.u32();
      Pen pen;
      pen.style = r.u32();
      pen.width = r.i32();
      // The width is stored as a point of which only x counts; y is read to reach the color.
      r.i32();
      pen.color = ColorFromRef(r.u32());
      objects_.put(index, pen);
      return true;
    }
    case emr::EXTCREATEPEN: {
      const uint32_t index = r.u32();
      const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
      Pen pen;
      pen.style = r.u32();
      pen.width = r.u32();
      const uint32_t brushStyle = r.u32();
      pen.color = ColorFromRef(r.u32());
      r.u32();  // hatch
      const uint32_t entries = r.u32();
      // Dash lengths are taken only for a user style with at most 16 entries that are all present.
      // Otherwise the pen keeps its style and has no dashes.
      if ((pen.style & gdi::PS_STYLE_MASK) == gdi::PS_USERSTYLE && entries <= 16 && r.canRead(qsizetype(entries) * 4)) {
        for (uint32_t i = 0; i < entries; ++i) pen.dashes.push_back(r.u32());
      }
      // A null brush makes the pen invisible. Only the bits of the line style are replaced, so the
      // other style bits, such as PS_GEOMETRIC, which is tested next, survive.
      if (brushStyle == gdi::BS_NULL) pen.style = (pen.style & ~uint32_t(gdi::PS_STYLE_MASK)) | gdi::PS_NULL;
      if (!(pen.style & gdi::PS_GEOMETRIC)) pen.width = 0;  // cosmetic pens are one pixel wide
      // A pen with a bitmap is reduced to one color, that of the bitmap's top left pixel. If the
      // bitmap cannot be read, the color from the record stays.
      if ((brushStyle == gdi::BS_DIBPATTERNPT || brushStyle == gdi::BS_PATTERN) && cbBits > 0) {
        DibOptions options;
        // Pens and pattern brushes draw on the same budget, which belongs to the interpreter and
        // not to the single record.
        options.budget = &bitmaps_;
        const QImage image = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options).image;
        if (!image.isNull()) pen.color = image.pixelColor(0, 0);
      }
      objects_.put(index, pen);
      return true;
    }
    case emr::CREATEBRUSHINDIRECT: {
      const uint32_t index = r.u32();
      Brush brush;
      brush.style = r.u32();
      brush.color = ColorFromRef(r.u32());
      brush.hatch = r.u32();
      // This record carries no bitmap, so any style beyond solid, null and hatched becomes solid
      // in the stored color.
      if (brush.style != gdi::BS_SOLID && brush.style != gdi::BS_NULL && brush.style != gdi::BS_HATCHED)
        brush.style = gdi::BS_SOLID;
      objects_.put(index, brush);
      return true;
    }
    case emr::CREATEDIBPATTERNBRUSHPT:
    case emr::CREATEMONOBRUSH: {
      const uint32_t index = r.u32();
      const uint32_t usage = r.u32();
      const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
      Brush brush;
      brush.style = gdi::BS_DIBPATTERN;
      DibOptions options;
      // Usage 1 means that the bitmap's color table holds palette indices and not colors.
      options.paletteIndices = usage == 1;
      options.bitsAsGrey = type == emr::CREATEMONOBRUSH;
      options.budget = &bitmaps_;
      brush.pattern = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options).image;
      brush.monochrome = type == emr::CREATEMONOBRUSH;
      // An unreadable pattern still yields a brush. Without an object at this index, a later
      // selection would find nothing and figures would be filled with the brush selected before.
      if (brush.pattern.isNull()) {
        brush.style = gdi::BS_SOLID;
        brush.color = Qt::gray;
      }
      objects_.put(index, brush);
      return true;
    }
    case emr::EXTCREATEFONTINDIRECTW: {
      const uint32_t index = r.u32();
      Font font;
      font.height = r.i32();
      font.width = r.i32();
      font.escapement = r.i32();
      // The orientation is read only to step over it; the escapement before it is what the font
      // keeps.
      r.i32();
      font.weight = r.i32();
      font.italic = r.u8();
      font.underline = r.u8();
      font.strikeOut = r.u8();
      font.charset = r.u8();
      // Steps over the four single-byte fields between the character set and the face name: two
      // precisions, the quality, and the pitch and family.
      r.skip(4);
      font.face = FaceName(r);
      objects_.put(index, font);
      return true;
    }
    // The entries are not read, but the index is filled, so that selecting it later finds an
    // object. Color spaces below are handled the same way.
    case emr::CREATEPALETTE: objects_.put(r.u32(), Palette{}); return true;
    case emr::CREATECOLORSPACE:
    case emr::CREATECOLORSPACEW: objects_.put(r.u32(), UnsupportedObject{}); return true;
    default: return false;
  }
}

// Coordinates are read in full and the reader is checked before the device context is called, so a
// line, rectangle or arc that is cut short draws nothing, not a figure with made-up points.
bool EmfInterpreter::playFigure(uint32_t type, ByteReader& r) {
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
      r.skip(16);  // bounds
      const uint32_t count = r.u32();
      // This relies on the 16-bit types being numbered after all the 32-bit ones in this group, 85
      // to 89 against 2 to 6.
      const bool small = type >= emr::POLYBEZIER16;
      const QPolygonF points = ReadPoints(r, count, small);
      if (points.isEmpty()) return true;
      // Both groups list their figures in the same order, so a fixed distance maps one onto the
      // other: POLYGON16 is 86, the distance is 85 - 2 = 83, and 86 - 83 = 3 is POLYGON.
      switch (small ? type - (emr::POLYBEZIER16 - emr::POLYBEZIER) : type) {
        case emr::POLYBEZIER: dc_.polyBezier(Span(points)); break;
        case emr::POLYGON: dc_.polygon(Span(points)); break;
        case emr::POLYLINE: dc_.polyline(Span(points)); break;
        case emr::POLYBEZIERTO: dc_.polyBezierTo(Span(points)); break;
        case emr::POLYLINETO: dc_.polylineTo(Span(points)); break;
      }
      return true;
    }
    case emr::POLYPOLYLINE:
    case emr::POLYPOLYGON:
    case emr::POLYPOLYLINE16:
    case emr::POLYPOLYGON16: {
      r.skip(16);
      const uint32_t polys = r.u32();
      const uint32_t total = r.u32();
      const bool small = type >= emr::POLYPOLYLINE16;
      // Checked before the counts are stored, so a false number of figures cannot ask for memory
      // the record does not back. Two figures with 7 small points need 8 + 28 = 36 bytes.
      if (!r.canRead(qsizetype(polys) * 4 + qsizetype(total) * (small ? 4 : 8))) return true;
      std::vector<uint32_t> counts;
      // The sum has 64 bits because two counts of 0x80000000 would add up to 0 in 32 bits and pass
      // the test below.
      uint64_t sum = 0;
      for (uint32_t i = 0; i < polys; ++i) {
        counts.push_back(r.u32());
        sum += counts.back();
      }
      if (sum > total) return true;
      std::vector<QPolygonF> all;
      // The points of all figures lie in one run, so they must be read in the order of the counts.
      // A count of zero leaves an empty polygon in its place.
      for (uint32_t count : counts) all.push_back(ReadPoints(r, count, small));
      if (type == emr::POLYPOLYLINE || type == emr::POLYPOLYLINE16)
        dc_.polyPolyline(all);
      else
        dc_.polyPolygon(all);
      return true;
    }
    case emr::POLYDRAW:
    case emr::POLYDRAW16: {
      r.skip(16);
      const uint32_t count = r.u32();
      const QPolygonF points = ReadPoints(r, count, type == emr::POLYDRAW16);
      if (points.isEmpty() || !r.canRead(count)) return true;
      // One type byte per point follows the points. The view starts where ReadPoints left the
      // reader, so it has to be taken after the points are read.
      const QByteArrayView types = r.slice(r.position(), count);
      dc_.polyDraw(Span(points),
                   std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(types.data()), size_t(types.size())));
      return true;
    }
    case emr::LINETO: {
      const QPointF p = ReadPointL(r);
      if (r.ok()) dc_.lineTo(p);
      return true;
    }
    case emr::RECTANGLE: {
      const QRectF b = ReadRectL(r);
      if (r.ok()) dc_.rectangle(b);
      return true;
    }
    case emr::ELLIPSE: {
      const QRectF b = ReadRectL(r);
      if (r.ok()) dc_.ellipse(b);
      return true;
    }
    case emr::ROUNDRECT: {
      const QRectF b = ReadRectL(r);
      const QPointF corner = ReadPointL(r);
      if (r.ok()) dc_.roundRect(b, corner.x(), corner.y());
      return true;
    }
    case emr::ARC:
    case emr::CHORD:
    case emr::PIE:
    case emr::ARCTO: {
      const QRectF b = ReadRectL(r);
      const QPointF start = ReadPointL(r), end = ReadPointL(r);
      if (!r.ok()) return true;
      // ARCTO has its own call because it continues from the current point, which the other three
      // do not use.
      if (type == emr::ARCTO)
        dc_.arcTo(b, start, end);
      else
        dc_.arc(b, start, end, type == emr::ARC ? ArcKind::Arc : type == emr::PIE ? ArcKind::Pie : ArcKind::Chord);
      return true;
    }
    case emr::ANGLEARC: {
      const QPointF centre = ReadPointL(r);
      const uint32_t radius = r.u32();
      const float start = r.f32(), sweep = r.f32();
      // Angles that are NaN or infinite and radii of 0x7FFFFFFF or more are refused before any
      // geometry is computed from them.
      if (r.ok() && std::isfinite(start) && std::isfinite(sweep) && radius < 0x7FFFFFFF)
        dc_.angleArc(centre, radius, start, sweep);
      return true;
    }
    case emr::SETPIXELV: {
      const QPointF p = ReadPointL(r);
      const uint32_t color = r.u32();
      if (r.ok()) dc_.setPixel(p, ColorFromRef(color));
      return true;
    }
    case emr::GRADIENTFILL: {
      r.skip(16);
      const uint32_t vertices = r.u32(), items = r.u32(), mode = r.u32();
      // The vertex list is checked before it is stored, at 16 bytes each: two coordinates of 4
      // bytes and four channels of 2.
      if (!r.canRead(qsizetype(vertices) * 16)) return true;
      struct Vertex {
        QPointF p;
        QColor c;
      };
      std::vector<Vertex> v;
      for (uint32_t i = 0; i < vertices; ++i) {
        const QPointF p = ReadPointL(r);
        // Channels have 16 bits with the significant part in the upper byte, so 0xFF00 becomes 255
        // and 0x8000 becomes 128. The fourth channel, alpha, is read only to reach the next
        // vertex.
        const int red = r.u16() >> 8, green = r.u16() >> 8, blue = r.u16() >> 8;
        r.u16();
        v.push_back({p, QColor(red, green, blue)});
      }
      // Mode 2 lists triangles of three indices; the other modes list rectangles given by two
      // corners.
      const int per = mode == 2 ? 3 : 2;
      if (!r.canRead(qsizetype(items) * per * 4)) return true;
      for (uint32_t i = 0; i < items; ++i) {
        uint32_t idx[3] = {0, 0, 0};
        for (int k = 0; k < per; ++k) idx[k] = r.u32();
        // An index beyond the vertices drops only its own item. All of the item's indices have
        // been read by then, so the next item starts in the right place.
        if (idx[0] >= v.size() || idx[1] >= v.size() || (per == 3 && idx[2] >= v.size())) continue;
        Brush brush;
        QPainterPath area;
        if (per == 3) {
          area.addPolygon(QPolygonF{v[idx[0]].p, v[idx[1]].p, v[idx[2]].p});
          const QColor a = v[idx[0]].c, b = v[idx[1]].c, c = v[idx[2]].c;
          // A triangle gets a single color, the mean of its corners: reds of 255, 0 and 0 give 85.
          brush.color = QColor((a.red() + b.red() + c.red()) / 3, (a.green() + b.green() + c.green()) / 3,
                               (a.blue() + b.blue() + c.blue()) / 3);
        } else {
          // The two vertices may be any opposite corners, so the rectangle is normalized. The
          // gradient still runs from the first vertex to the second.
          area.addRect(QRectF(v[idx[0]].p, v[idx[1]].p).normalized());
          const QColor a = v[idx[0]].c, b = v[idx[1]].c;
          brush.color = QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
        }
        // The gradient's end point shares one coordinate with its start, which keeps it level or
        // upright. From (0, 0) to (100, 50), mode 1 ends at (0, 50) and mode 0 at (100, 0). A
        // triangle passes the same color twice, so its direction does not matter.
        dc_.fillGradient(
            area, per == 3 ? brush.color : v[idx[0]].c, per == 3 ? brush.color : v[idx[1]].c, v[idx[0]].p,
            mode == 1 ? QPointF(v[idx[0]].p.x(), v[idx[1]].p.y()) : QPointF(v[idx[1]].p.x(), v[idx[0]].p.y()));
      }
      return true;
    }
    default: return false;
  }
}

// The path itself is kept by the device context, which playFigure calls too. The order of begin,
// figures, end and then fill, stroke or clip comes from the file alone; nothing is checked or
// reordered here.
bool EmfInterpreter::playPath(uint32_t type, ByteReader& r) {
  switch (type) {
    case emr::BEGINPATH: dc_.beginPath(); return true;
    case emr::ENDPATH: dc_.endPath(); return true;
    case emr::CLOSEFIGURE: dc_.closeFigure(); return true;
    case emr::ABORTPATH: dc_.abortPath(); return true;
    case emr::FILLPATH: dc_.fillPath(); return true;
    case emr::STROKEPATH: dc_.strokePath(); return true;
    case emr::STROKEANDFILLPATH: dc_.strokeAndFillPath(); return true;
    case emr::SELECTCLIPPATH: dc_.selectClipPath(int(r.u32())); return true;
    case emr::FLATTENPATH:
    case emr::WIDENPATH: return true;  // curves stay curves; widening is left to the pen
    default: return false;
  }
}

}  // namespace korvel::metafile
