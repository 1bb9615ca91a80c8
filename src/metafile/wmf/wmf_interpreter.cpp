// The meaning of each WMF record. Parameters come in reverse order (y before x,
// bottom-right before top-left), as the format stores them.
#include "metafile/playback/record_walk.h"
#include "metafile/reading/dib.h"
#include "metafile/reading/log_font.h"
#include "metafile/reading/text_encoding.h"
#include "metafile/wmf/wmf_interpreter.h"
#include "metafile/gdi/palette.h"
#include "metafile/wmf/wmf_types.h"

namespace korvel::metafile {

namespace {
// The macro list expands once per record type, so each number and its printed name come from the
// same entry.
constexpr NamedRecord kNames[] = {
#define KORVEL_WMF_RECORD_NAME(name, number) {name, #name},
    KORVEL_WMF_RECORD_TYPES(KORVEL_WMF_RECORD_NAME)
#undef KORVEL_WMF_RECORD_NAME
};

// The two reads are separate statements because C++ does not fix the order in which constructor
// arguments are evaluated. Values are signed: 0xFFFF reads as -1.
QPointF ReadPointYX(ByteReader& r) {
  const int16_t y = r.I16();
  const int16_t x = r.I16();
  return QPointF(x, y);
}

// Bottom, right, top, left.
QRectF ReadRectReversed(ByteReader& r) {
  // Declarators in one declaration are evaluated left to right, which keeps the stored order. The
  // result is not normalized, so swapped corners give a negative width or height.
  const int16_t bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPolygonF ReadPoints(ByteReader& r, int count) {
  QPolygonF points;
  // Checked before reserve, so a large count in a short record allocates nothing. Each point takes
  // four bytes, and unlike single points, x comes first.
  if (count <= 0 || !r.CanRead(qsizetype(count) * 4)) return points;
  points.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int16_t x = r.I16();
    const int16_t y = r.I16();
    points << QPointF(x, y);
  }
  return points;
}

}  // namespace

std::span<const std::int16_t> WmfInterpreter::ReadFigureCoords(ByteReader& r, int count) {
  if (count <= 0 || !r.CanRead(qsizetype(count) * 4)) return {};
  // The buffer is reused, so the span returned by an earlier call must not be used after this.
  // Three points resize it to six values.
  coords_.resize(size_t(count) * 2);
  r.I16s(coords_.data(), qsizetype(coords_.size()));
  return coords_;
}

const char* WmfRecordName(uint16_t function) { return NameIn(kNames, function); }

// Create records carry no slot number; the object goes to a free slot, and later records refer to
// it by that slot. A create record that added nothing would shift the numbering of the objects
// after it, so the cases in PlayObject create a substitute when they cannot build the real object.
void WmfInterpreter::Create(GdiObject object) { objects_.AddToFreeSlot(std::move(object)); }

// The groups share one reader by reference, so a group that returns false must not have read
// anything yet. PlayBitmap reads a raster operation before it knows the record type, and therefore
// has to come last.
bool WmfInterpreter::Play(uint16_t function, ByteReader r, uint32_t sizeWords) {
  if (PlayState(function, r)) return true;
  if (PlayObject(function, r)) return true;
  if (PlayFigure(function, r)) return true;
  if (PlayText(function, r)) return true;
  return PlayBitmap(function, r, sizeWords);
}

bool WmfInterpreter::PlayState(uint16_t function, ByteReader& r) {
  DcState& s = dc_.State();
  // A working copy: changes to m reach the device context only through SetMapping, so an extent
  // that is refused leaves the current mapping as it was.
  Mapping m = s.mapping;
  switch (function) {
    case META_SAVEDC: dc_.Save(); return true;
    case META_RESTOREDC: dc_.Restore(r.I16()); return true;
    case META_SETBKMODE: s.bkMode = r.U16(); return true;
    case META_SETMAPMODE: dc_.SetMapMode(r.U16()); return true;
    case META_SETROP2: s.rop2 = r.U16(); return true;
    case META_SETPOLYFILLMODE: s.polyFillMode = r.U16(); return true;
    case META_SETTEXTALIGN: s.textAlign = r.U16(); return true;
    case META_SETBKCOLOR: s.bkColor = dc_.ColorOf(r.U32()); return true;
    case META_SETTEXTCOLOR: s.textColor = dc_.ColorOf(r.U32()); return true;
    case META_SETWINDOWORG:
      m.windowOrg = ReadPointYX(r);
      dc_.SetMapping(m);
      return true;
    case META_SETWINDOWEXT:
      m.windowExt = ReadPointYX(r);
      if (UsableExtent(m.windowExt)) dc_.SetMapping(m);
      return true;
    case META_SETVIEWPORTORG:
      m.viewportOrg = ReadPointYX(r);
      dc_.SetMapping(m);
      return true;
    case META_SETVIEWPORTEXT:
      m.viewportExt = ReadPointYX(r);
      if (UsableExtent(m.viewportExt)) dc_.SetMapping(m);
      return true;
    case META_OFFSETWINDOWORG:
      m.windowOrg += ReadPointYX(r);
      dc_.SetMapping(m);
      return true;
    case META_OFFSETVIEWPORTORG:
      m.viewportOrg += ReadPointYX(r);
      dc_.SetMapping(m);
      return true;
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      const int16_t yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
      // A zero denominator would divide by zero, so the record is consumed without effect.
      if (!xDenom || !yDenom) return true;
      // Refers into the copy m, so the assignment below is what SetMapping receives. The
      // arithmetic is in doubles: an extent of 1000 scaled by 1/2 becomes 500, and odd values keep
      // their fraction.
      QPointF& ext = function == META_SCALEWINDOWEXT ? m.windowExt : m.viewportExt;
      ext = QPointF(ext.x() * xNum / xDenom, ext.y() * yNum / yDenom);
      if (UsableExtent(ext)) dc_.SetMapping(m);
      return true;
    }
    case META_EXCLUDECLIPRECT: dc_.ExcludeClipRect(ReadRectReversed(r)); return true;
    case META_INTERSECTCLIPRECT: dc_.IntersectClipRect(ReadRectReversed(r)); return true;
    case META_OFFSETCLIPRGN: dc_.OffsetClip(ReadPointYX(r)); return true;
    case META_SELECTCLIPREGION: {
      const GdiObject* o = objects_.Find(r.U16());
      if (o && std::holds_alternative<Region>(*o)) {
        dc_.Select(*o);
      } else {
        // An empty slot, or one holding another kind of object, passes a null region, which in
        // GDI's copy mode means no clip region.
        dc_.SelectClipRegion(nullptr, gdi::RGN_COPY);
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
    case META_ANIMATEPALETTE:
    case META_SETLAYOUT:
    case META_ESCAPE: return true;
    default: return false;
  }
}

// Builds the region as a union of rectangles, one per span of each scan. The header fields that
// are not needed are still read, because the reader must move past them.
Region WmfInterpreter::ReadRegion(ByteReader& r) {
  Region region;
  r.I16();  // nextInChain
  r.I16();  // objectType
  r.I32();  // objectCount
  r.I16();  // regionSize
  const int16_t scanCount = r.I16();
  r.I16();  // maxScan
  const QRectF bounds = [&] {
    // Here the order is left, top, right, bottom, so ReadRectReversed does not fit.
    const int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
  }();
  QPainterPath path;
  for (int s = 0; s < scanCount && r.Ok(); ++s) {
    const uint16_t count = r.U16();
    const int16_t top = r.I16(), bottom = r.I16();
    // The extra two bytes are the trailing word read after the spans. A scan that does not fit
    // ends the loop, and the scans before it are kept.
    if (!r.CanRead(qsizetype(count) * 2 + 2)) break;
    // The count is of coordinates, not spans. A count of 4 with 0, 5, 30, 40 between top 10 and
    // bottom 20 adds two rectangles, x 0 to 5 and x 30 to 40. An odd last value has no partner and
    // is skipped below.
    for (int i = 0; i + 1 < count; i += 2) {
      const int16_t left = r.I16(), right = r.I16();
      path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
    }
    if (count & 1) r.I16();
    r.U16();
  }
  // With no usable span, the bounding rectangle stands for the whole region.
  if (path.isEmpty()) path.addRect(bounds);
  region.path = path;
  return region;
}

bool WmfInterpreter::PlayObject(uint16_t function, ByteReader& r) {
  switch (function) {
    case META_CREATEPENINDIRECT: {
      Pen pen;
      pen.style = r.U16();
      pen.width = r.I16();
      // The width is stored as a point, and its y part is not used.
      r.I16();
      SetColorRef(pen, r.U32());
      Create(pen);
      return true;
    }
    case META_CREATEBRUSHINDIRECT: {
      Brush brush;
      brush.style = r.U16();
      SetColorRef(brush, r.U32());
      brush.hatch = r.U16();
      // This record carries no bitmap, so BS_PATTERN and styles above BS_DIBPATTERNPT fall back to
      // a solid brush in the record's colour.
      if (brush.style == gdi::BS_PATTERN || brush.style > gdi::BS_DIBPATTERNPT) brush.style = gdi::BS_SOLID;
      Create(brush);
      return true;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      Brush brush;
      const uint16_t style = r.U16();
      const uint16_t usage = r.U16();
      brush.style = gdi::BS_DIBPATTERN;
      // For BS_PATTERN nothing is decoded; the pattern stays null and the gray fallback below
      // applies.
      if (style != gdi::BS_PATTERN) {
        DibOptions options;
        options.paletteIndices = usage == 1;
        // The budget is shared with the bitmaps PlayBitmap decodes, so it limits the picture as a
        // whole and not each bitmap.
        options.budget = &bitmaps_;
        brush.pattern = DecodePackedDib(r.Slice(r.Position(), r.Remaining()), options).image;
      }
      if (brush.pattern.isNull()) {
        brush.style = gdi::BS_SOLID;
        brush.color = Qt::gray;
      }
      Create(brush);
      return true;
    }
    case META_CREATEPATTERNBRUSH: {
      Brush brush;
      brush.style = gdi::BS_SOLID;
      // The bitmap is not read; a gray brush takes the slot.
      brush.color = Qt::gray;
      Create(brush);
      return true;
    }
    case META_CREATEFONTINDIRECT: {
      Create(ReadLogFont(r, LogFontForm::Wmf));
      return true;
    }
    case META_CREATEPALETTE: {
      Palette palette;
      r.U16();  // the palette version, 0x0300
      const uint16_t count = r.U16();
      ReadPaletteEntries(palette, 0, count, r);
      Create(std::move(palette));
      return true;
    }
    case META_SELECTPALETTE: {
      const uint16_t slot = r.U16();
      if (const Palette* palette = objects_.FindPalette(slot)) {
        dc_.SelectPalette(*palette);
        // Remembered only when the slot holds a palette, so a failed selection leaves the earlier
        // one as the target of later palette records.
        selectedPalette_ = slot;
      }
      return true;
    }
    // Both change the palette selected in the device context.
    case META_SETPALENTRIES:
    case META_RESIZEPALETTE: {
      // The slot is looked up at each use instead of keeping a pointer, since the table may change
      // between records.
      Palette* palette = selectedPalette_ ? objects_.FindPalette(*selectedPalette_) : nullptr;
      if (!palette) return true;
      if (function == META_RESIZEPALETTE) {
        ResizePalette(*palette, r.U16());
      } else {
        const uint16_t start = r.U16(), count = r.U16();
        ReadPaletteEntries(*palette, start, count, r);
      }
      // The palette was changed in place in the table, so it is selected again to hand the new
      // entries to the device context.
      dc_.SelectPalette(*palette);
      return true;
    }
    case META_CREATEREGION: Create(ReadRegion(r)); return true;
    case META_SELECTOBJECT: {
      // An unknown slot leaves the current selection alone.
      if (const GdiObject* o = objects_.Find(r.U16())) dc_.Select(*o);
      return true;
    }
    case META_DELETEOBJECT: objects_.Remove(r.U16()); return true;
    default: return false;
  }
}

bool WmfInterpreter::PlayFigure(uint16_t function, ByteReader& r) {
  switch (function) {
    case META_MOVETO: dc_.MoveTo(ReadPointYX(r)); return true;
    case META_LINETO: dc_.LineTo(ReadPointYX(r)); return true;
    case META_POLYGON:
    case META_POLYLINE: {
      // The count is read while the arguments are evaluated, before the function body reads the
      // points that follow it. A negative count gives an empty span.
      const std::span<const std::int16_t> xy = ReadFigureCoords(r, r.I16());
      if (function == META_POLYGON)
        dc_.Polygon(xy);
      else
        dc_.Polyline(xy);
      return true;
    }
    case META_POLYPOLYGON: {
      const uint16_t polygons = r.U16();
      if (!r.CanRead(qsizetype(polygons) * 2)) return true;
      std::vector<int> counts;
      // All counts are stored ahead of the first point, so they are collected before any polygon
      // is read.
      for (int i = 0; i < polygons; ++i) counts.push_back(r.U16());
      std::vector<QPolygonF> all;
      for (int count : counts) {
        QPolygonF p = ReadPoints(r, count);
        // Stops at the first polygon that is cut short and draws the complete ones: counts 3 and 4
        // with only five points left draw the triangle alone. A count of zero is not an error and
        // adds an empty polygon.
        if (p.isEmpty() && count > 0) break;
        all.push_back(std::move(p));
      }
      dc_.PolyPolygon(all);
      return true;
    }
    case META_RECTANGLE: dc_.Rectangle(ReadRectReversed(r)); return true;
    case META_ELLIPSE: dc_.Ellipse(ReadRectReversed(r)); return true;
    case META_ROUNDRECT: {
      const int16_t h = r.I16(), w = r.I16();
      dc_.RoundRect(ReadRectReversed(r), w, h);
      return true;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      // The end point is stored before the start point, in keeping with the reversed parameters.
      const QPointF end = ReadPointYX(r);
      const QPointF start = ReadPointYX(r);
      const QRectF box = ReadRectReversed(r);
      dc_.Arc(box, start, end,
              function == META_ARC   ? ArcKind::Arc
              : function == META_PIE ? ArcKind::Pie
                                     : ArcKind::Chord);
      return true;
    }
    case META_SETPIXEL: {
      const QColor color = ColorFromRef(r.U32());
      dc_.SetPixel(ReadPointYX(r), color);
      return true;
    }
    case META_FILLREGION:
    case META_PAINTREGION: {
      const GdiObject* region = objects_.Find(r.U16());
      const GdiObject* brush = function == META_FILLREGION ? objects_.Find(r.U16()) : nullptr;
      const Region* rg = region ? std::get_if<Region>(region) : nullptr;
      if (!rg) return true;
      // A fill whose brush slot holds no brush draws nothing; only META_PAINTREGION uses the brush
      // currently selected.
      if (const Brush* b = brush ? std::get_if<Brush>(brush) : nullptr)
        dc_.FillRegion(rg->path, *b);
      else if (function == META_PAINTREGION)
        dc_.FillRegion(rg->path, dc_.State().brush);
      return true;
    }
    case META_FRAMEREGION:
    case META_INVERTREGION:
    case META_FLOODFILL:
    case META_EXTFLOODFILL: return false;  // skipped: they depend on what the device already shows
    default: return false;
  }
}

bool WmfInterpreter::PlayText(uint16_t function, ByteReader& r) {
  // The selected font's charset decides how the bytes are decoded, so the font must be selected
  // before the text record plays.
  const int charset = dc_.State().font.charset;
  if (function == META_TEXTOUT) {
    const int16_t length = r.I16();
    if (length <= 0 || !r.CanRead(length)) return true;
    const QByteArrayView bytes = r.Slice(r.Position(), length);
    // Strings are padded to a whole word: five characters occupy six bytes. The reference point
    // comes after the padding in this record, but first in META_EXTTEXTOUT.
    r.Skip(length + (length & 1));
    TextRequest t;
    t.reference = ReadPointYX(r);
    if (!r.Ok()) return true;
    t.text = DecodeAnsiText(bytes, charset);
    dc_.Text(t);
    return true;
  }
  if (function != META_EXTTEXTOUT) return false;
  TextRequest t;
  t.reference = ReadPointYX(r);
  const int16_t length = r.I16();
  t.options = r.U16();
  // The rectangle is present only with one of these options. Reading it without them would consume
  // the start of the string.
  if ((t.options & (gdi::ETO_OPAQUE | gdi::ETO_CLIPPED)) && r.Remaining() >= 8) {
    const int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
    t.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
  }
  if (!r.Ok() || length < 0) return true;
  // A string longer than the record is cut to the bytes that remain, whereas META_TEXTOUT drops
  // such a record.
  const qsizetype n = std::min<qsizetype>(length, r.Remaining());
  const QByteArrayView bytes = r.Slice(r.Position(), n);
  r.Skip(n + (n & 1));
  t.text = DecodeAnsiText(bytes, charset);
  // With ETO_PDY each character has a horizontal and a vertical advance.
  const bool pairs = (t.options & gdi::ETO_PDY) != 0;
  // Advances are optional and taken only when complete: three bytes of text need 6 bytes, or 12
  // with pairs.
  if (r.Remaining() >= qsizetype(n) * (pairs ? 4 : 2)) {
    std::vector<double> dx, dy;
    for (qsizetype i = 0; i < n; ++i) {
      dx.push_back(r.I16());
      if (pairs) dy.push_back(r.I16());
    }
    // The file has one advance per byte, but in a double-byte charset two bytes can form one
    // character, so the advances are folded to match the decoded text.
    t.dx = FoldAdvancesToCharacters(t.text, dx, charset);
    if (pairs) t.dy = FoldAdvancesToCharacters(t.text, dy, charset);
  }
  dc_.Text(t);
  return true;
}

bool WmfInterpreter::PlayBitmap(uint16_t function, ByteReader& r, uint32_t sizeWords) {
  // These two records do not begin with a raster operation; reading one here would shift all their
  // parameters.
  const uint32_t rop = [&] { return function == META_STRETCHDIB || function == META_SETDIBTODEV ? 0u : r.U32(); }();
  // The variants without a bitmap have exactly (function >> 8) + 3 words.
  const bool withoutBitmap = sizeWords == uint32_t(function >> 8) + 3;
  QRectF source, target;
  Dib dib;
  // The bitmap that follows the parameters, decoded no finer than the device shows it.
  const auto decode = [&](bool paletteIndices) {
    DibOptions options;
    options.paletteIndices = paletteIndices;
    options.devicePerPixel = DevicePerPixel(source, dc_.ToDevice().mapRect(target.normalized()));
    options.budget = &bitmaps_;
    return DecodePackedDib(r.Slice(r.Position(), r.Remaining()), options);
  };
  switch (function) {
    case META_PATBLT: {
      const int16_t h = r.I16(), w = r.I16();
      const QPointF at = ReadPointYX(r);
      dc_.Blit(QImage(), QRectF(), QRectF(at, QSizeF(w, h)), rop);
      return true;
    }
    case META_BITBLT:
    case META_DIBBITBLT: {
      const QPointF src = ReadPointYX(r);
      // Only the form without a bitmap has this unused word between source and size.
      if (withoutBitmap) r.Skip(2);
      const int16_t h = r.I16(), w = r.I16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(w, h));
      // For META_BITBLT nothing is decoded, so dib stays null and Blit gets a null image.
      if (!withoutBitmap && function == META_DIBBITBLT) dib = decode(false);
      break;
    }
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT: {
      const int16_t sh = r.I16(), sw = r.I16();
      const QPointF src = ReadPointYX(r);
      if (withoutBitmap) r.Skip(2);
      const int16_t h = r.I16(), w = r.I16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(sw, sh));
      if (!withoutBitmap && function == META_DIBSTRETCHBLT) dib = decode(false);
      break;
    }
    case META_STRETCHDIB: {
      const uint32_t stretchRop = r.U32();
      const uint16_t usage = r.U16();
      const int16_t sh = r.I16(), sw = r.I16();
      const QPointF src = ReadPointYX(r);
      const int16_t h = r.I16(), w = r.I16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(sw, sh));
      dib = decode(usage == 1);
      if (!r.Ok()) return true;
      // The record measures the source from the bottom of the bitmap, the image from the top. In a
      // bitmap 100 high, a source at 10 with height 30 has its top at 100 - 10 - 30 = 60. This
      // follows decode because it needs the bitmap's size.
      if (!dib.IsNull()) source.moveTop(dib.size.height() - source.top() - source.height());
      dc_.Blit(dib.image, dib.ToImage(source), target, stretchRop);
      return true;
    }
    case META_SETDIBTODEV: {
      const uint16_t usage = r.U16();
      r.U16();  // scan count
      r.U16();  // start scan
      const QPointF src = ReadPointYX(r);
      const int16_t h = r.I16(), w = r.I16();
      const QPointF dst = ReadPointYX(r);
      target = QRectF(dst, QSizeF(w, h));
      source = QRectF(src, QSizeF(w, h));
      dib = decode(usage == 1);
      if (!r.Ok()) return true;
      if (!dib.IsNull()) source.moveTop(dib.size.height() - source.top() - source.height());
      // The record has no raster operation of its own, so a fixed one is passed.
      dc_.Blit(dib.image, dib.ToImage(source), target, 0x00CC0020);
      return true;
    }
    default: return false;
  }
  // Parameters that ran past the end of the record would place the bitmap wrongly, so nothing is
  // drawn, yet the record counts as handled.
  if (!r.Ok()) return true;
  if (!dib.IsNull()) source.moveTop(dib.size.height() - source.top() - source.height());
  dc_.Blit(dib.image, dib.ToImage(source), target, rop);
  return true;
}

}  // namespace korvel::metafile
