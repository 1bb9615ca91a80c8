// The meaning of EMF text, bitmap and region records.
#include "metafile/dib.h"
#include "metafile/emf_interpreter.h"
#include "metafile/text_layout.h"
#include "metafile/emf_types.h"
#include "metafile/text_encoding.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
// The largest character count accepted, 1,048,576. Both text paths test it before the count is
// multiplied into a byte size.
constexpr uint32_t kMaxTextChars = 1 << 20;

// Edges are kept as stored: a right edge left of the left one gives a negative width, and the far
// edges are not moved outward.
QRectF ReadRectL(ByteReader& r) {
  const int32_t left = r.i32(), top = r.i32(), right = r.i32(), bottom = r.i32();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Region rectangles are whole device units. A rectangle spanning the 32-bit range has a width
// no int holds; its corners are kept within a range where every width and offset still fits.
constexpr int32_t kRegionCoordinateLimit = 1 << 28;

// Turns four edges in any order into a QRect. The far corner is one less than the edge because
// QRect includes its corners: top 20 and bottom 50 cover rows 20 to 49, a height of 30. Where two
// edges coincide the rectangle is empty.
QRect ReadRegionRect(ByteReader& r) {
  const auto bounded = [](int32_t v) { return std::clamp(v, -kRegionCoordinateLimit, kRegionCoordinateLimit); };
  // The widest result spans twice the limit, 2^29 units, which an int holds. The reads stay
  // separate declarators so that they run in file order.
  const int32_t left = bounded(r.i32()), top = bounded(r.i32()), right = bounded(r.i32()), bottom = bounded(r.i32());
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)), QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}
}  // namespace

// Reads from a reader of its own, limited to size bytes, so a wrong count or header size cannot
// reach into what follows. Damage gives nullopt; a count of 0 gives an empty region, which callers
// treat as real data.
std::optional<QRegion> ReadRegionData(ByteReader& r, uint32_t size) {
  QRegion region;
  ByteReader data = r.take(size);
  if (!data.ok()) return std::nullopt;
  const uint32_t headerSize = data.u32();
  data.u32();  // type
  const uint32_t count = data.u32();
  data.u32();  // region size
  const QRect bounds = ReadRegionRect(data);
  // Four integers and one rectangle make up the 32 bytes already read. A larger headerSize is
  // accepted, and the seek skips the extra bytes.
  if (!data.ok() || headerSize < 32 || !data.seek(headerSize)) return std::nullopt;
  // Each rectangle takes 16 bytes, so 40 bytes after the header yield 2 and the remainder is
  // ignored. This also keeps a huge count from driving the loop.
  const uint32_t usable = std::min<uint32_t>(count, uint32_t(data.remaining() / 16));
  QList<QRect> rects;
  for (uint32_t i = 0; i < usable; ++i) rects.append(ReadRegionRect(data));
  // With a positive count but no complete rectangle, the header's bounds become the region.
  if (count > 0 && usable == 0) rects.append(bounds);
  region.setRects(rects.constData(), int(rects.size()));
  return region;
}

// Slices the header and the bits out of the whole record, since both offsets count from its first
// byte. Without a usable header the result is an empty Dib; playBitmap then blits with no source
// image.
Dib ReadRecordDib(const ByteReader& record, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                  const DibOptions& options) {
  if (cbBmi == 0) return {};
  const QByteArrayView info = record.slice(offBmi, cbBmi);
  QByteArrayView bits = record.slice(offBits, cbBits);
  if (info.isEmpty()) return {};
  // An empty slice for a nonzero cbBits is retried up to the record's end: offset 400 and length
  // 300 in a record of 600 bytes give 200 bytes. An offset at or past the end leaves the bits
  // empty.
  if (bits.isEmpty() && cbBits > 0) {
    // Bits cut short by the record's end: take what is there.
    if (offBits < uint64_t(record.size())) bits = record.slice(offBits, record.size() - offBits);
  }
  return DecodeDib(info, bits, options);
}

// Builds a TextRequest from one item and hands it to the device context. The fixed fields are read
// through r, 40 bytes in all, while string and spacing come from record by offset; this lets
// playText call it in a loop with the same reader.
void EmfInterpreter::playTextItem(ByteReader& r, const ByteReader& record, bool wide, double, double) {
  TextRequest t;
  const int32_t x = r.i32(), y = r.i32();
  t.reference = QPointF(x, y);
  const uint32_t chars = r.u32();
  const uint32_t offString = r.u32();
  t.options = r.u32();
  t.rect = ReadRectL(r);
  const uint32_t offDx = r.u32();
  // Too short a record or too large a count drops the item before anything is allocated.
  if (!r.ok() || chars > kMaxTextChars) return;
  if (chars > 0) {
    const QByteArrayView raw = record.slice(offString, qsizetype(chars) * (wide ? 2 : 1));
    // A string that cannot be sliced out drops the item, whereas missing spacing below only leaves
    // dx empty.
    if (raw.isEmpty()) return;
    if (wide) {
      ByteReader units(raw);
      t.text.reserve(qsizetype(chars));
      for (uint32_t i = 0; i < chars; ++i) t.text.append(QChar(units.u16()));
    } else {
      // Decoding depends on the charset of the font selected now, so an earlier font selection
      // must already be in the state.
      t.text = DecodeAnsiText(raw, dc_.state().font.charset);
    }
    const bool pairs = (t.options & gdi::ETO_PDY) != 0;
    // The spacing array has 4 bytes per character, or 8 when ETO_PDY adds a vertical value: 6
    // characters need 24 or 48 bytes.
    const QByteArrayView dx = record.slice(offDx, qsizetype(chars) * (pairs ? 8 : 4));
    if (offDx != 0 && !dx.isEmpty()) {
      ByteReader d(dx);
      std::vector<double> advances;
      for (uint32_t i = 0; i < chars; ++i) {
        advances.push_back(d.i32());
        if (pairs) t.dy.push_back(d.i32());
      }
      // Wide advances match the UTF-16 units one to one. ANSI advances are counted per byte and
      // must be folded where several bytes form one character.
      t.dx = wide ? advances : FoldAdvancesToCharacters(t.text, advances, dc_.state().font.charset);
    }
    if (t.options & gdi::ETO_GLYPH_INDEX) {
      const QString characters = CharactersForGlyphIndices(t.text, dc_.state().font);
      // Horizontal advances are kept only while each still has its character.
      if (characters.size() != t.text.size()) t.dx.clear();
      t.text = characters;
    }
  }
  if (t.options & 0x100) t.rect = QRectF();  // ETO_NO_RECT
  dc_.text(t);
}

// Covers three record layouts. True means that the type is known, even if its text was dropped as
// too long or cut short.
bool EmfInterpreter::playText(uint32_t type, ByteReader& r, const ByteReader& record) {
  switch (type) {
    case emr::EXTTEXTOUTA:
    case emr::EXTTEXTOUTW: {
      r.skip(16);
      const uint32_t graphicsMode = r.u32();
      const float ex = r.f32(), ey = r.f32();
      // Set before the item is played, because text is drawn with the state as it stands at that
      // moment.
      dc_.state().advancedGraphics = graphicsMode == 2;
      playTextItem(r, record, type == emr::EXTTEXTOUTW, ex, ey);
      return true;
    }
    case emr::POLYTEXTOUTA:
    case emr::POLYTEXTOUTW: {
      r.skip(16);
      // One mode applies to all strings of the record, so it is read once, ahead of the loop.
      dc_.state().advancedGraphics = r.u32() == 2;
      const float ex = r.f32(), ey = r.f32();
      const uint32_t strings = r.u32();
      // Needs the 40 fixed bytes of an item before each round: with 100 bytes left and a count of
      // 1000, two items are played.
      for (uint32_t i = 0; i < strings && r.canRead(40); ++i) playTextItem(r, record, type == emr::POLYTEXTOUTW, ex, ey);
      return true;
    }
    case emr::SMALLTEXTOUT: {
      TextRequest t;
      const int32_t x = r.i32(), y = r.i32();
      t.reference = QPointF(x, y);
      const uint32_t chars = r.u32();
      t.options = r.u32();
      dc_.state().advancedGraphics = r.u32() == 2;
      r.f32();
      r.f32();
      // The flag decides the layout as well as the meaning: without it 16 more bytes stand before
      // the string.
      if (!(t.options & 0x100)) t.rect = ReadRectL(r);
      if (!r.ok() || chars > kMaxTextChars) return true;
      const bool small = t.options & 0x200;
      // The string lies inline after the fields, so its length is taken from the reader: 10
      // characters are 10 bytes when small, otherwise 20.
      ByteReader text = r.take(qsizetype(chars) * (small ? 1 : 2));
      if (!text.ok()) return true;
      for (uint32_t i = 0; i < chars; ++i) t.text.append(QChar(small ? text.u8() : text.u16()));
      if (small) t.text = DecodeAnsiText(text.bytes(), dc_.state().font.charset);
      if (t.options & gdi::ETO_GLYPH_INDEX) t.text = CharactersForGlyphIndices(t.text, dc_.state().font);
      dc_.text(t);
      return true;
    }
    default: return false;
  }
}

// Handles clipping, filling and framing with region data. Clipping uses the region as read, while
// the two drawing cases refine it, build a device path and map that back to logical units.
bool EmfInterpreter::playRegion(uint32_t type, ByteReader& r) {
  switch (type) {
    case emr::EXTSELECTCLIPRGN: {
      const uint32_t size = r.u32();
      const int mode = int(r.u32());
      if (!r.ok()) return true;
      // Too small for a region header, so no region is read and selectClipRegion gets null along
      // with the mode.
      if (size < 32) {
        dc_.selectClipRegion(nullptr, mode);
        return true;
      }
      // With damaged data the call is skipped and the clip in force stays.
      if (const std::optional<QRegion> region = ReadRegionData(r, size)) dc_.selectClipRegion(&*region, mode);
      return true;
    }
    case emr::FILLRGN:
    case emr::PAINTRGN: {
      r.skip(16);
      const uint32_t size = r.u32();
      Brush brush = dc_.state().brush;
      if (type == emr::FILLRGN) {
        // The handle must be taken from the reader before the region, which follows it. A missing
        // object, or one that is not a brush, draws nothing.
        const GdiObject* o = objects_.find(r.u32());
        const Brush* b = o ? std::get_if<Brush>(o) : nullptr;
        if (!b) return true;
        brush = *b;
      }
      QPainterPath device;
      // Damaged data leaves the path empty, and the test below then skips the fill.
      if (const std::optional<QRegion> region = ReadRegionData(r, size)) device.addRegion(dc_.refined(*region));
      bool invertible = false;
      // fillRegion gets a logical path, so the device path goes through the inverse; a transform
      // without one draws nothing.
      const QTransform toLogical = dc_.toDevice().inverted(&invertible);
      if (invertible && !device.isEmpty()) dc_.fillRegion(toLogical.map(device), brush);
      return true;
    }
    case emr::FRAMERGN: {
      r.skip(16);
      const uint32_t size = r.u32();
      const GdiObject* o = objects_.find(r.u32());
      const int32_t width = r.i32(), height = r.i32();
      const Brush* brush = o ? std::get_if<Brush>(o) : nullptr;
      // The region is read after the handle and both frame sizes, as they precede it in the
      // record.
      const std::optional<QRegion> fileRegion = r.ok() ? ReadRegionData(r, size) : std::nullopt;
      if (!brush || !fileRegion) return true;
      const std::optional<QRegion> region = dc_.refined(*fileRegion);
      // The frame is what the region loses when shrunk by the brush's width and height.
      const QTransform& t = dc_.toDevice();
      // A frame wider than the region's range covers all of it.
      const auto frameWidth = [](double v) {
        // NaN is caught first, since clamp would let it through to the int conversion. Values
        // below one become 1, so a thin frame does not vanish when scaled down.
        return std::isnan(v) ? 1 : int(std::clamp(std::round(std::abs(v)), 1.0, double(kRegionCoordinateLimit)));
      };
      // Each size is scaled by the length of its own transformed axis, so height 3 under a
      // vertical scale of 2 gives 6, also when rotated.
      const int w = frameWidth(width * std::hypot(t.m11(), t.m12()));
      const int h = frameWidth(height * std::hypot(t.m21(), t.m22()));
      // A point stays inside only if the points w to its left and right and h above and below are
      // also in the region. If w reaches the region's full width nothing stays, and the frame is
      // the whole region.
      const QRegion inner = region->intersected(region->translated(w, 0)).intersected(region->translated(-w, 0))
                                .intersected(region->translated(0, h)).intersected(region->translated(0, -h));
      QPainterPath device;
      device.addRegion(region->subtracted(inner));
      bool invertible = false;
      const QTransform toLogical = t.inverted(&invertible);
      if (invertible && !device.isEmpty()) dc_.fillRegion(toLogical.map(device), *brush);
      return true;
    }
    case emr::INVERTRGN: case emr::EXTFLOODFILL: return false;
    default: return false;
  }
}

// Two record layouts end in one blit call each. All fields are read first and checked once; a
// short record is then left undrawn but still counts as handled.
bool EmfInterpreter::playBitmap(uint32_t type, ByteReader& r, const ByteReader& record) {
  switch (type) {
    case emr::BITBLT:
    case emr::STRETCHBLT:
    case emr::TRANSPARENTBLT:
    case emr::ALPHABLEND:
    case emr::MASKBLT: {
      r.skip(16);
      const int32_t xDest = r.i32(), yDest = r.i32(), cxDest = r.i32(), cyDest = r.i32();
      const uint32_t rop = r.u32();
      const int32_t xSrc = r.i32(), ySrc = r.i32();
      r.skip(24);  // source transform
      r.u32();     // source background colour
      const uint32_t usage = r.u32();
      const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
      // These defaults hold for BITBLT and MASKBLT, for which no separate source size is read.
      int32_t cxSrc = cxDest, cySrc = cyDest;
      uint32_t offBmiMask = 0, cbBmiMask = 0, offBitsMask = 0, cbBitsMask = 0;
      if (type == emr::MASKBLT) {
        r.i32();
        r.i32();
        r.u32();
        offBmiMask = r.u32(), cbBmiMask = r.u32(), offBitsMask = r.u32(), cbBitsMask = r.u32();
      } else if (type != emr::BITBLT) {
        cxSrc = r.i32();
        cySrc = r.i32();
      }
      if (!r.ok()) return true;
      const QRectF target(xDest, yDest, cxDest, cyDest);
      const QRectF source(xSrc, ySrc, cxSrc, cySrc);
      DibOptions options;
      // Source alpha is kept only when an ALPHABLEND record asks for it. Its rop field is a set of
      // blend parameters: 0x01400000 has the alpha bit and a constant of 64.
      options.keepAlpha = type == emr::ALPHABLEND && ((rop >> 24) & 1);  // AC_SRC_ALPHA
      options.paletteIndices = usage == 1;
      // Tells the decoder how large a source pixel appears on the device. The target is normalized
      // for this alone, as mirrored blits have negative extents that blit must still see.
      options.devicePerPixel = DevicePerPixel(source, dc_.toDevice().mapRect(target.normalized()));
      options.budget = &bitmaps_;
      const Dib dib = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options);
      QImage image = dib.image;
      if (image.isNull() || cbBmi == 0) {
        // Without a bitmap the raster operation may still have an effect, so blit is called
        // anyway. For ALPHABLEND a code that keeps the destination replaces the blend parameters.
        dc_.blit(QImage(), QRectF(), target, type == emr::ALPHABLEND ? 0x00AA0029u : rop);
        return true;
      }
      if (type == emr::TRANSPARENTBLT) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = ColorFromRef(rop).rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
          // Pixels of the key colour become fully transparent whatever their alpha was; the others
          // keep theirs.
          for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
      }
      uint32_t effectiveRop = rop;
      if (type == emr::ALPHABLEND) {
        const int constant = (rop >> 16) & 0xFF;
        // The constant multiplies into each pixel's own alpha by painting onto a transparent
        // image: 64 gives an opacity of about 0.25.
        if (constant < 255) {
          image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
          QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
          faded.fill(Qt::transparent);
          QPainter p(&faded);
          p.setOpacity(constant / 255.0);
          p.drawImage(0, 0, image);
          // The painter must finish with the image before it is handed over.
          p.end();
          image = faded;
        }
        // The field's blend bits are used up by now, so a plain source copy is passed.
        effectiveRop = 0x00CC0020;
      }
      if (type == emr::MASKBLT) {
        DibOptions maskOptions;
        // Masks are charged to the same picture-wide budget as the bitmaps.
        maskOptions.budget = &bitmaps_;
        const Dib maskDib = ReadRecordDib(record, offBmiMask, cbBmiMask, offBitsMask, cbBitsMask, maskOptions);
        // The mask covers the bitmap pixel for pixel: at the bitmap's decoded scale.
        const QImage mask = maskDib.size == dib.size && maskDib.image.size() != image.size()
                                ? maskDib.image.scaled(image.size())
                                : maskDib.image;
        // Sizes are compared in the file's pixels first, then as decoded. On a mismatch, or
        // without a mask, the bitmap is drawn unmasked.
        if (!mask.isNull() && maskDib.size == dib.size && mask.size() == image.size()) {
          image = image.convertToFormat(QImage::Format_ARGB32);
          for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
              if (qGray(m[x]) < 128) line[x] = 0;  // mask 0: the background operation keeps the destination
          }
        }
        // Only the foreground operation is passed on, so 0xAACC0020 is drawn as 0x00CC0020.
        effectiveRop = rop & 0x00FFFFFF;
      }
      // toImage turns the source rectangle from file pixels into those of the decoded image, which
      // may be scaled.
      dc_.blit(image, dib.toImage(source), target, effectiveRop);
      return true;
    }
    case emr::STRETCHDIBITS:
    case emr::SETDIBITSTODEVICE: {
      r.skip(16);
      const int32_t xDest = r.i32(), yDest = r.i32(), xSrc = r.i32(), ySrc = r.i32(), cxSrc = r.i32(), cySrc = r.i32();
      const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
      const uint32_t usage = r.u32();
      uint32_t rop = 0x00CC0020;
      // A SETDIBITSTODEVICE record has neither a raster operation nor a destination size, so it
      // copies at the source's size.
      int32_t cxDest = cxSrc, cyDest = cySrc;
      if (type == emr::STRETCHDIBITS) {
        rop = r.u32();
        cxDest = r.i32();
        cyDest = r.i32();
      }
      if (!r.ok()) return true;
      const QRectF target(xDest, yDest, cxDest, cyDest);
      DibOptions options;
      options.paletteIndices = usage == 1;
      // Only the size matters for the scale; the source's position cannot be worked out until the
      // bitmap's height is known.
      options.devicePerPixel = DevicePerPixel(QRectF(0, 0, cxSrc, cySrc), dc_.toDevice().mapRect(target.normalized()));
      options.budget = &bitmaps_;
      const Dib dib = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options);
      // Tested before the height is used below. The blit without a source still carries the raster
      // operation.
      if (dib.isNull()) {
        dc_.blit(QImage(), QRectF(), target, rop);
        return true;
      }
      // Source rows count from the bottom of a bottom-up bitmap.
      QRectF source(xSrc, dib.size.height() - ySrc - cySrc, cxSrc, cySrc);
      if (type == emr::SETDIBITSTODEVICE) source.moveTop(0);
      dc_.blit(dib.image, dib.toImage(source), target, rop);
      return true;
    }
    // Reported as not drawn, so that the record is not counted as played.
    case emr::PLGBLT: return false;
    default: return false;
  }
}

}  // namespace korvel::metafile
