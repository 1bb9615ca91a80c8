// The meaning of each WMF record. Parameters come in reverse order (y before x,
// bottom-right before top-left), as the format stores them.
#include "metafile/dib.h"
#include "metafile/text_encoding.h"
#include "metafile/wmf_interpreter.h"
#include "metafile/wmf_types.h"

namespace korvel::metafile {

namespace {
struct NamedRecord {
  uint16_t function;
  const char* name;
};
// clang-format off
constexpr NamedRecord kNames[] = {
    {META_EOF, "META_EOF"}, {META_SAVEDC, "META_SAVEDC"}, {META_REALIZEPALETTE, "META_REALIZEPALETTE"},
    {META_SETPALENTRIES, "META_SETPALENTRIES"}, {META_CREATEPALETTE, "META_CREATEPALETTE"},
    {META_SETBKMODE, "META_SETBKMODE"}, {META_SETMAPMODE, "META_SETMAPMODE"}, {META_SETROP2, "META_SETROP2"},
    {META_SETRELABS, "META_SETRELABS"}, {META_SETPOLYFILLMODE, "META_SETPOLYFILLMODE"},
    {META_SETSTRETCHBLTMODE, "META_SETSTRETCHBLTMODE"}, {META_SETTEXTCHAREXTRA, "META_SETTEXTCHAREXTRA"},
    {META_RESTOREDC, "META_RESTOREDC"}, {META_INVERTREGION, "META_INVERTREGION"}, {META_PAINTREGION, "META_PAINTREGION"},
    {META_SELECTCLIPREGION, "META_SELECTCLIPREGION"}, {META_SELECTOBJECT, "META_SELECTOBJECT"},
    {META_SETTEXTALIGN, "META_SETTEXTALIGN"}, {META_RESIZEPALETTE, "META_RESIZEPALETTE"},
    {META_DIBCREATEPATTERNBRUSH, "META_DIBCREATEPATTERNBRUSH"}, {META_SETLAYOUT, "META_SETLAYOUT"},
    {META_DELETEOBJECT, "META_DELETEOBJECT"}, {META_CREATEPATTERNBRUSH, "META_CREATEPATTERNBRUSH"},
    {META_SETBKCOLOR, "META_SETBKCOLOR"}, {META_SETTEXTCOLOR, "META_SETTEXTCOLOR"},
    {META_SETTEXTJUSTIFICATION, "META_SETTEXTJUSTIFICATION"}, {META_SETWINDOWORG, "META_SETWINDOWORG"},
    {META_SETWINDOWEXT, "META_SETWINDOWEXT"}, {META_SETVIEWPORTORG, "META_SETVIEWPORTORG"},
    {META_SETVIEWPORTEXT, "META_SETVIEWPORTEXT"}, {META_OFFSETWINDOWORG, "META_OFFSETWINDOWORG"},
    {META_OFFSETVIEWPORTORG, "META_OFFSETVIEWPORTORG"}, {META_LINETO, "META_LINETO"}, {META_MOVETO, "META_MOVETO"},
    {META_OFFSETCLIPRGN, "META_OFFSETCLIPRGN"}, {META_FILLREGION, "META_FILLREGION"},
    {META_SETMAPPERFLAGS, "META_SETMAPPERFLAGS"}, {META_SELECTPALETTE, "META_SELECTPALETTE"},
    {META_CREATEPENINDIRECT, "META_CREATEPENINDIRECT"}, {META_CREATEFONTINDIRECT, "META_CREATEFONTINDIRECT"},
    {META_CREATEBRUSHINDIRECT, "META_CREATEBRUSHINDIRECT"}, {META_POLYGON, "META_POLYGON"},
    {META_POLYLINE, "META_POLYLINE"}, {META_SCALEWINDOWEXT, "META_SCALEWINDOWEXT"},
    {META_SCALEVIEWPORTEXT, "META_SCALEVIEWPORTEXT"}, {META_EXCLUDECLIPRECT, "META_EXCLUDECLIPRECT"},
    {META_INTERSECTCLIPRECT, "META_INTERSECTCLIPRECT"}, {META_ELLIPSE, "META_ELLIPSE"},
    {META_FLOODFILL, "META_FLOODFILL"}, {META_RECTANGLE, "META_RECTANGLE"}, {META_SETPIXEL, "META_SETPIXEL"},
    {META_FRAMEREGION, "META_FRAMEREGION"}, {META_ANIMATEPALETTE, "META_ANIMATEPALETTE"},
    {META_TEXTOUT, "META_TEXTOUT"}, {META_POLYPOLYGON, "META_POLYPOLYGON"}, {META_EXTFLOODFILL, "META_EXTFLOODFILL"},
    {META_ROUNDRECT, "META_ROUNDRECT"}, {META_PATBLT, "META_PATBLT"}, {META_ESCAPE, "META_ESCAPE"},
    {META_CREATEREGION, "META_CREATEREGION"}, {META_ARC, "META_ARC"}, {META_PIE, "META_PIE"},
    {META_CHORD, "META_CHORD"}, {META_BITBLT, "META_BITBLT"}, {META_DIBBITBLT, "META_DIBBITBLT"},
    {META_EXTTEXTOUT, "META_EXTTEXTOUT"}, {META_STRETCHBLT, "META_STRETCHBLT"},
    {META_DIBSTRETCHBLT, "META_DIBSTRETCHBLT"}, {META_SETDIBTODEV, "META_SETDIBTODEV"},
    {META_STRETCHDIB, "META_STRETCHDIB"}};
// clang-format on

QPointF ReadPointYX(ByteReader& r) {
  // The two reads are separate statements because their order matters and C++ does not fix the
  // order in which call arguments are evaluated. Stored words 20, 10 give the point (10, 20).
  const int16_t y = r.i16();
  const int16_t x = r.i16();
  return QPointF(x, y);
}

// Bottom, right, top, left.
QRectF ReadRectReversed(ByteReader& r) {
  const int16_t bottom = r.i16(), right = r.i16(), top = r.i16(), left = r.i16();
  // Not normalized: a file may store the corners swapped, and the width or height is then
  // negative.
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Point arrays are the exception to the reversed order: x comes before y here. A count of zero or
// less, or one that the record can't hold, yields an empty polygon and reads nothing.
QPolygonF ReadPoints(ByteReader& r, int count) {
  QPolygonF points;
  // A point takes 4 bytes. Testing the whole array first also keeps a false count from reserving
  // memory for points that do not exist.
  if (count <= 0 || !r.canRead(qsizetype(count) * 4)) return points;
  points.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int16_t x = r.i16();
    const int16_t y = r.i16();
    points << QPointF(x, y);
  }
  return points;
}

// A view without a copy; the polygon must stay alive and unchanged while the span is in use.
std::span<const QPointF> Span(const QPolygonF& p) { return {p.constData(), size_t(p.size())}; }
}  // namespace

// A linear search, meant for labels and not for the playing of each record. The result is null for
// an unknown function, so callers must test it, as RecordLabel does.
const char* WmfRecordName(uint16_t function) {
  for (const NamedRecord& n : kNames)
    if (n.function == function) return n.name;
  return nullptr;
}

// WMF records name objects by slot number, and a new object takes a free slot. Every create record
// must therefore store something, even when its content can't be used; skipping one would shift
// the numbers that later records select and delete.
void WmfInterpreter::create(GdiObject object) { objects_.addToFreeSlot(std::move(object)); }

// The helpers share one reader and are tried in turn. This works because a helper that does not
// know the function returns false before it reads anything. playBitmap reads ahead of its switch
// and so has to stay last. False at the end means that the record was not played.
bool WmfInterpreter::play(uint16_t function, ByteReader r, uint32_t sizeWords) {
  if (playState(function, r)) return true;
  if (playObject(function, r)) return true;
  if (playFigure(function, r)) return true;
  if (playText(function, r)) return true;
  return playBitmap(function, r, sizeWords);
}

bool WmfInterpreter::playState(uint16_t function, ByteReader& r) {
  DcState& s = dc_.state();
  // A working copy: changes to m have no effect until they are passed to setMapping, so every case
  // that edits it must make that call.
  Mapping m = s.mapping;
  switch (function) {
    case META_SAVEDC: dc_.save(); return true;
    // The argument is signed; in GDI a negative value counts back from the current state, -1 being
    // the one saved last.
    case META_RESTOREDC: dc_.restore(r.i16()); return true;
    case META_SETBKMODE: s.bkMode = r.u16(); return true;
    case META_SETMAPMODE:
      m.mode = r.u16();
      dc_.setMapping(m);
      return true;
    case META_SETROP2: s.rop2 = r.u16(); return true;
    case META_SETPOLYFILLMODE: s.polyFillMode = r.u16(); return true;
    case META_SETTEXTALIGN: s.textAlign = r.u16(); return true;
    case META_SETBKCOLOR: s.bkColor = ColorFromRef(r.u32()); return true;
    case META_SETTEXTCOLOR: s.textColor = ColorFromRef(r.u32()); return true;
    case META_SETWINDOWORG:
      m.windowOrg = ReadPointYX(r);
      dc_.setMapping(m);
      return true;
    case META_SETWINDOWEXT:
      m.windowExt = ReadPointYX(r);
      dc_.setMapping(m);
      return true;
    case META_SETVIEWPORTORG:
      m.viewportOrg = ReadPointYX(r);
      dc_.setMapping(m);
      return true;
    case META_SETVIEWPORTEXT:
      m.viewportExt = ReadPointYX(r);
      dc_.setMapping(m);
      return true;
    case META_OFFSETWINDOWORG:
      m.windowOrg += ReadPointYX(r);
      dc_.setMapping(m);
      return true;
    case META_OFFSETVIEWPORTORG:
      m.viewportOrg += ReadPointYX(r);
      dc_.setMapping(m);
      return true;
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      const int16_t yDenom = r.i16(), yNum = r.i16(), xDenom = r.i16(), xNum = r.i16();
      // A zero denominator leaves the mapping as it was, and the record still counts as played.
      if (!xDenom || !yDenom) return true;
      QPointF& ext = function == META_SCALEWINDOWEXT ? m.windowExt : m.viewportExt;
      // The arithmetic is in floating point, so nothing is truncated between steps: an extent of
      // 1000 scaled by 1/3 and later by 3/1 comes back to about 1000. As ext refers into m,
      // setMapping must follow.
      ext = QPointF(ext.x() * xNum / xDenom, ext.y() * yNum / yDenom);
      dc_.setMapping(m);
      return true;
    }
    case META_EXCLUDECLIPRECT: dc_.excludeClipRect(ReadRectReversed(r)); return true;
    case META_INTERSECTCLIPRECT: dc_.intersectClipRect(ReadRectReversed(r)); return true;
    case META_OFFSETCLIPRGN: dc_.offsetClip(ReadPointYX(r)); return true;
    case META_SELECTCLIPREGION: {
      const GdiObject* o = objects_.find(r.u16());
      // A number that names no object, or one that is not a region, takes the other branch: a null
      // region with RGN_COPY, which in GDI terms removes the clipping.
      if (o && std::holds_alternative<Region>(*o)) {
        dc_.select(*o);
      } else {
        dc_.selectClipRegion(nullptr, gdi::RGN_COPY);
      }
      return true;
    }
    // State that does not change what we draw.
    case META_SETRELABS:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTCHAREXTRA:
    case META_SETMAPPERFLAGS:
    case META_SETTEXTJUSTIFICATION:
    case META_REALIZEPALETTE:
    case META_SETPALENTRIES:
    case META_RESIZEPALETTE:
    case META_SELECTPALETTE:
    case META_ANIMATEPALETTE:
    case META_SETLAYOUT:
    // Escapes draw nothing here. The enhanced metafile that comment escapes may carry has been
    // looked for by EmbeddedEmf before the records are played.
    case META_ESCAPE: return true;
    default: return false;
  }
}

// Rebuilds a region from its scans, each a band from top to bottom with pairs of left and right
// edges. The header fields are read just to keep the position right.
Region WmfInterpreter::readRegion(ByteReader& r) {
  Region region;
  r.i16();  // nextInChain
  r.i16();  // objectType
  r.i32();  // objectCount
  r.i16();  // regionSize
  const int16_t scanCount = r.i16();
  r.i16();  // maxScan
  const QRectF bounds = [&] {
    const int16_t left = r.i16(), top = r.i16(), right = r.i16(), bottom = r.i16();
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
  }();
  QPainterPath path;
  // A negative scan count skips the loop, and a reader that has run out of data ends it.
  for (int s = 0; s < scanCount && r.ok(); ++s) {
    const uint16_t count = r.u16();
    const int16_t top = r.i16(), bottom = r.i16();
    // Room is needed for count edges of 2 bytes and for the count repeated after them: 4 edges
    // take 8 + 2 = 10 bytes. If a scan is cut short, the bands before it are kept.
    if (!r.canRead(qsizetype(count) * 2 + 2)) break;
    // Edges are used in pairs. With an odd count the last one has no partner; it is read below
    // without being used, so that the next scan starts at the right word.
    for (int i = 0; i + 1 < count; i += 2) {
      const int16_t left = r.i16(), right = r.i16();
      path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
    }
    if (count & 1) r.i16();
    r.u16();
  }
  // A region without usable scans becomes its bounding rectangle.
  if (path.isEmpty()) path.addRect(bounds);
  region.path = path;
  return region;
}

bool WmfInterpreter::playObject(uint16_t function, ByteReader& r) {
  switch (function) {
    case META_CREATEPENINDIRECT: {
      Pen pen;
      pen.style = r.u16();
      pen.width = r.i16();
      // The pen width is stored as a point, of which x is the width; y must still be read to reach
      // the colour.
      r.i16();
      pen.color = ColorFromRef(r.u32());
      create(pen);
      return true;
    }
    case META_CREATEBRUSHINDIRECT: {
      Brush brush;
      brush.style = r.u16();
      brush.color = ColorFromRef(r.u32());
      brush.hatch = r.u16();
      // This record carries no bitmap, so a pattern style or an unknown one can't be honoured. The
      // brush is filled with its colour instead.
      if (brush.style == gdi::BS_PATTERN || brush.style > gdi::BS_DIBPATTERNPT) brush.style = gdi::BS_SOLID;
      create(brush);
      return true;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      Brush brush;
      const uint16_t style = r.u16();
      const uint16_t usage = r.u16();
      brush.style = gdi::BS_DIBPATTERN;
      // With BS_PATTERN the data is not decoded as a packed DIB. The pattern then stays null and
      // the grey fallback below applies, just as it does after a failed decode.
      if (style != gdi::BS_PATTERN) {
        DibOptions options;
        options.paletteIndices = usage == 1;
        // The same budget serves the bitmaps in playBitmap, so pattern brushes and pictures of one
        // file draw on a common limit.
        options.budget = &bitmaps_;
        brush.pattern = DecodePackedDib(r.slice(r.position(), r.remaining()), options).image;
      }
      if (brush.pattern.isNull()) {
        brush.style = gdi::BS_SOLID;
        brush.color = Qt::gray;
      }
      create(brush);
      return true;
    }
    // The bitmap of this older record is not decoded. A grey brush takes the slot, so that later
    // object numbers still match.
    case META_CREATEPATTERNBRUSH: {
      Brush brush;
      brush.style = gdi::BS_SOLID;
      brush.color = Qt::gray;
      create(brush);
      return true;
    }
    case META_CREATEFONTINDIRECT: {
      Font font;
      font.height = r.i16();
      font.width = r.i16();
      font.escapement = r.i16();
      // The orientation is skipped; the escapement before it is kept.
      r.i16();
      font.weight = r.i16();
      font.italic = r.u8();
      font.underline = r.u8();
      font.strikeOut = r.u8();
      font.charset = r.u8();
      // Skips four single bytes: output precision, clipping precision, quality, and pitch and
      // family.
      r.skip(4);
      // The name field is at most 32 bytes and may be cut short by the end of the record. Bytes
      // after the first NUL are padding and must not reach the decoder.
      const QByteArrayView face = r.slice(r.position(), std::min<qsizetype>(32, r.remaining()));
      const qsizetype end = face.indexOf('\0');
      // Charset 2 is the symbol charset, which describes the glyphs and not the spelling of the
      // font's name. The name is decoded with charset 0, while font.charset keeps the 2 for the
      // text drawn later.
      font.face = DecodeAnsiText(end >= 0 ? face.first(end) : face, font.charset == 2 ? 0 : font.charset);
      create(font);
      return true;
    }
    // Palettes have no effect on the drawing, but an empty one must still occupy its slot.
    case META_CREATEPALETTE: create(Palette{}); return true;
    case META_CREATEREGION: create(readRegion(r)); return true;
    case META_SELECTOBJECT: {
      // An unknown number leaves the current selection in place.
      if (const GdiObject* o = objects_.find(r.u16())) dc_.select(*o);
      return true;
    }
    case META_DELETEOBJECT: objects_.remove(r.u16()); return true;
    default: return false;
  }
}

bool WmfInterpreter::playFigure(uint16_t function, ByteReader& r) {
  switch (function) {
    case META_MOVETO: dc_.moveTo(ReadPointYX(r)); return true;
    case META_LINETO: dc_.lineTo(ReadPointYX(r)); return true;
    case META_POLYGON:
    case META_POLYLINE: {
      // The count is signed; ReadPoints turns a negative one into an empty polygon.
      const int16_t count = r.i16();
      const QPolygonF points = ReadPoints(r, count);
      if (function == META_POLYGON)
        dc_.polygon(Span(points));
      else
        dc_.polyline(Span(points));
      return true;
    }
    case META_POLYPOLYGON: {
      const uint16_t polygons = r.u16();
      if (!r.canRead(qsizetype(polygons) * 2)) return true;
      std::vector<int> counts;
      // The counts of all polygons come before the first point, so they have to be collected in a
      // pass of their own.
      for (int i = 0; i < polygons; ++i) counts.push_back(r.u16());
      std::vector<QPolygonF> all;
      for (int count : counts) {
        QPolygonF p = ReadPoints(r, count);
        // Stops at the first polygon whose points are incomplete, since the position of the later
        // ones is then lost. With counts 4 and 200 but only 16 bytes of points, the first polygon
        // is still drawn. A count of 0 is not an error and adds an empty polygon.
        if (p.isEmpty() && count > 0) break;
        all.push_back(std::move(p));
      }
      dc_.polyPolygon(all);
      return true;
    }
    case META_RECTANGLE: dc_.rectangle(ReadRectReversed(r)); return true;
    case META_ELLIPSE: dc_.ellipse(ReadRectReversed(r)); return true;
    case META_ROUNDRECT: {
      // The corner height is stored before the width, while roundRect takes the width first.
      const int16_t h = r.i16(), w = r.i16();
      dc_.roundRect(ReadRectReversed(r), w, h);
      return true;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      // In the reversed order of the format the end point comes before the start point, and the
      // box is last.
      const QPointF end = ReadPointYX(r);
      const QPointF start = ReadPointYX(r);
      const QRectF box = ReadRectReversed(r);
      dc_.arc(box, start, end,
              function == META_ARC   ? ArcKind::Arc
              : function == META_PIE ? ArcKind::Pie
                                     : ArcKind::Chord);
      return true;
    }
    case META_SETPIXEL: {
      // The colour precedes the point in the record and must be read in a statement of its own,
      // before the call.
      const QColor color = ColorFromRef(r.u32());
      dc_.setPixel(ReadPointYX(r), color);
      return true;
    }
    case META_FILLREGION:
    case META_PAINTREGION: {
      const GdiObject* region = objects_.find(r.u16());
      // Only META_FILLREGION stores a brush number. If that names no brush, nothing is filled;
      // META_PAINTREGION uses the brush currently selected in the device context.
      const GdiObject* brush = function == META_FILLREGION ? objects_.find(r.u16()) : nullptr;
      const Region* rg = region ? std::get_if<Region>(region) : nullptr;
      if (!rg) return true;
      if (const Brush* b = brush ? std::get_if<Brush>(brush) : nullptr)
        dc_.fillRegion(rg->path, *b);
      else if (function == META_PAINTREGION)
        dc_.fillRegion(rg->path, dc_.state().brush);
      return true;
    }
    case META_FRAMEREGION:
    case META_INVERTREGION:
    case META_FLOODFILL:
    case META_EXTFLOODFILL: return false;  // skipped: they depend on what the device already shows
    default: return false;
  }
}

bool WmfInterpreter::playText(uint16_t function, ByteReader& r) {
  // Strings are stored as bytes, so their meaning depends on the font selected at the time this
  // record is played.
  const int charset = dc_.state().font.charset;
  if (function == META_TEXTOUT) {
    const int16_t length = r.i16();
    if (length <= 0 || !r.canRead(length)) return true;
    const QByteArrayView bytes = r.slice(r.position(), length);
    // The string is padded to a whole word: 5 characters occupy 6 bytes. Without the padding byte
    // the reference point would be read one byte off. In this record the point follows the string;
    // in META_EXTTEXTOUT it comes first.
    r.skip(length + (length & 1));
    TextRequest t;
    t.reference = ReadPointYX(r);
    if (!r.ok()) return true;
    t.text = DecodeAnsiText(bytes, charset);
    dc_.text(t);
    return true;
  }
  if (function != META_EXTTEXTOUT) return false;
  TextRequest t;
  t.reference = ReadPointYX(r);
  const int16_t length = r.i16();
  t.options = r.u16();
  // The rectangle is stored only with one of these two options, and in normal order, left and top
  // first. If it were not consumed, its 8 bytes would be taken for the string.
  if ((t.options & (gdi::ETO_OPAQUE | gdi::ETO_CLIPPED)) && r.remaining() >= 8) {
    const int16_t left = r.i16(), top = r.i16(), right = r.i16(), bottom = r.i16();
    t.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
  }
  // Unlike in META_TEXTOUT, a length of zero goes on, because an opaque rectangle without text is
  // still something to draw.
  if (!r.ok() || length < 0) return true;
  // A string longer than the record is cut to the bytes that are there.
  const qsizetype n = std::min<qsizetype>(length, r.remaining());
  const QByteArrayView bytes = r.slice(r.position(), n);
  r.skip(n + (n & 1));
  t.text = DecodeAnsiText(bytes, charset);
  // With ETO_PDY each character has a horizontal and a vertical advance.
  const bool pairs = (t.options & gdi::ETO_PDY) != 0;
  // The advances are optional and are used only when complete: 10 bytes of text need 20 bytes, or
  // 40 with vertical advances. Otherwise dx stays empty.
  if (r.remaining() >= qsizetype(n) * (pairs ? 4 : 2)) {
    std::vector<double> dx;
    for (qsizetype i = 0; i < n; ++i) {
      dx.push_back(r.i16());
      if (pairs) t.dy.push_back(r.i16());
    }
    // The file gives one advance per byte, but in a double-byte charset two bytes can form one
    // character. The advances therefore have to be matched to the decoded text.
    t.dx = FoldAdvancesToCharacters(t.text, dx, charset);
  }
  dc_.text(t);
  return true;
}

bool WmfInterpreter::playBitmap(uint16_t function, ByteReader& r, uint32_t sizeWords) {
  // The two DIB records are left out because META_SETDIBTODEV has no raster operation and
  // META_STRETCHDIB reads its own below. For the others it is the first parameter.
  const uint32_t rop = [&] { return function == META_STRETCHDIB || function == META_SETDIBTODEV ? 0u : r.u32(); }();
  // The variants without a bitmap have exactly (function >> 8) + 3 words.
  const bool withoutBitmap = sizeWords == uint32_t(function >> 8) + 3;
  QRectF source, target;
  Dib dib;
  // The bitmap that follows the parameters, decoded no finer than the device shows it.
  const auto decode = [&](bool paletteIndices) {
    DibOptions options;
    options.paletteIndices = paletteIndices;
    options.devicePerPixel = DevicePerPixel(source, dc_.toDevice().mapRect(target.normalized()));
    options.budget = &bitmaps_;
    return DecodePackedDib(r.slice(r.position(), r.remaining()), options);
  };
  switch (function) {
    case META_PATBLT: {
      const int16_t h = r.i16(), w = r.i16();
      const QPointF at = ReadPointYX(r);
      // No bitmap takes part, so the image and its source rectangle are empty and the raster
      // operation alone decides how the area is painted.
      dc_.blit(QImage(), QRectF(), QRectF(at, QSizeF(w, h)), rop);
      return true;
    }
    case META_BITBLT:
    case META_DIBBITBLT: {
      const QPointF src = ReadPointYX(r);
      if (withoutBitmap) r.skip(2);
      const int16_t h = r.i16(), w = r.i16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(w, h));
      // The bitmap in META_BITBLT is not decoded; dib then stays as it was constructed.
      if (!withoutBitmap && function == META_DIBBITBLT) dib = decode(false);
      break;
    }
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT: {
      const int16_t sh = r.i16(), sw = r.i16();
      const QPointF src = ReadPointYX(r);
      if (withoutBitmap) r.skip(2);
      const int16_t h = r.i16(), w = r.i16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(sw, sh));
      if (!withoutBitmap && function == META_DIBSTRETCHBLT) dib = decode(false);
      break;
    }
    case META_STRETCHDIB: {
      const uint32_t stretchRop = r.u32();
      const uint16_t usage = r.u16();
      const int16_t sh = r.i16(), sw = r.i16();
      const QPointF src = ReadPointYX(r);
      const int16_t h = r.i16(), w = r.i16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(sw, sh));
      dib = decode(usage == 1);
      if (!r.ok()) return true;
      // The source rectangle is measured from the bottom edge of the DIB, while images count from
      // the top. For a DIB 100 high, a source with top 10 and height 30 moves to 100 - 10 - 30 =
      // 60. This needs the size from the decoded DIB and must come before toImage.
      if (!dib.isNull()) source.moveTop(dib.size.height() - source.top() - source.height());
      dc_.blit(dib.image, dib.toImage(source), target, stretchRop);
      return true;
    }
    case META_SETDIBTODEV: {
      const uint16_t usage = r.u16();
      r.u16();  // scan count
      r.u16();  // start scan
      const QPointF src = ReadPointYX(r);
      const int16_t h = r.i16(), w = r.i16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(w, h));
      dib = decode(usage == 1);
      if (!r.ok()) return true;
      if (!dib.isNull()) source.moveTop(dib.size.height() - source.top() - source.height());
      // The record stores no raster operation; this constant is SRCCOPY, a plain copy of the
      // source.
      dc_.blit(dib.image, dib.toImage(source), target, 0x00CC0020);
      return true;
    }
    default: return false;
  }
  // Common end of the blit and stretch records whose raster operation was read at the top. If the
  // parameters were cut short, nothing is drawn, yet the record counts as handled.
  if (!r.ok()) return true;
  if (!dib.isNull()) source.moveTop(dib.size.height() - source.top() - source.height());
  dc_.blit(dib.image, dib.toImage(source), target, rop);
  return true;
}

}  // namespace korvel::metafile
