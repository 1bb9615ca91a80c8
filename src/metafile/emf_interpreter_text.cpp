// The meaning of EMF text records.
#include "metafile/emf_interpreter.h"
#include "metafile/emf_types.h"
#include "metafile/text_encoding.h"
#include "metafile/text_layout.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
// The cap of 1,048,576 is tested before any buffer is sized, so a damaged count costs nothing. It
// also bounds the slices below: 2 MiB of wide text at most, 8 MiB of advance pairs.
constexpr uint32_t kMaxTextChars = 1 << 20;
}  // namespace

void EmfInterpreter::playTextItem(ByteReader& r, const ByteReader& record, bool wide, double, double) {
  TextRequest t;
  const int32_t x = r.i32(), y = r.i32();
  t.reference = QPointF(x, y);
  const uint32_t chars = r.u32();
  const uint32_t offString = r.u32();
  t.options = r.u32();
  t.rect = ReadRectL(r);
  const uint32_t offDx = r.u32();
  if (!r.ok() || chars > kMaxTextChars) return;
  // With no characters the request still goes to the device context, carrying its options and
  // rectangle.
  if (chars > 0) {
    const QByteArrayView raw = record.slice(offString, qsizetype(chars) * (wide ? 2 : 1));
    if (raw.isEmpty()) return;
    if (wide) {
      ByteReader units(raw);
      t.text.reserve(qsizetype(chars));
      for (uint32_t i = 0; i < chars; ++i) t.text.append(QChar(units.u16()));
    } else {
      t.text = DecodeAnsiText(raw, dc_.state().font.charset);
    }
    const bool pairs = (t.options & gdi::ETO_PDY) != 0;
    // Three characters need 12 bytes of advances, or 24 when each has a dx and a dy. If the slice
    // is empty, the text is still sent, without advances.
    const QByteArrayView dx = record.slice(offDx, qsizetype(chars) * (pairs ? 8 : 4));
    if (offDx != 0 && !dx.isEmpty()) {
      ByteReader d(dx);
      std::vector<double> advances;
      for (uint32_t i = 0; i < chars; ++i) {
        advances.push_back(d.i32());
        if (pairs) t.dy.push_back(d.i32());
      }
      // ANSI records count bytes, so a two-byte character comes with two advances, which must
      // become one to match the decoded text.
      t.dx = wide ? advances : FoldAdvancesToCharacters(t.text, advances, dc_.state().font.charset);
    }
    if (t.options & gdi::ETO_GLYPH_INDEX) {
      const QString characters = CharactersForGlyphIndices(t.text, dc_.state().font);
      // Advances go with characters by index, so they are dropped when the mapping changes the
      // length.
      if (characters.size() != t.text.size()) t.dx.clear();
      t.text = characters;
    }
  }
  // The rectangle is read even when unused, because its 16 bytes stand before offDx.
  if (t.options & 0x100) t.rect = QRectF();  // ETO_NO_RECT
  dc_.text(t);
}

bool EmfInterpreter::playText(uint32_t type, ByteReader& r, const ByteReader& record) {
  switch (type) {
    case emr::EXTTEXTOUTA:
    case emr::EXTTEXTOUTW: {
      r.skip(16);
      const uint32_t graphicsMode = r.u32();
      const float ex = r.f32(), ey = r.f32();
      dc_.state().advancedGraphics = graphicsMode == 2;
      playTextItem(r, record, type == emr::EXTTEXTOUTW, ex, ey);
      return true;
    }
    case emr::POLYTEXTOUTA:
    case emr::POLYTEXTOUTW: {
      r.skip(16);
      dc_.state().advancedGraphics = r.u32() == 2;
      const float ex = r.f32(), ey = r.f32();
      const uint32_t strings = r.u32();
      // An item is 40 bytes: 8 for the point, 12 for count, offset and options, 16 for the
      // rectangle, 4 for offDx. playTextItem reads them all before it can give up, so a bad item
      // does not shift the next one.
      for (uint32_t i = 0; i < strings && r.canRead(40); ++i)
        playTextItem(r, record, type == emr::POLYTEXTOUTW, ex, ey);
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
      // The rectangle is in this record only when the flag is clear, and the characters follow
      // directly. Reading it regardless would consume text.
      if (!(t.options & 0x100)) t.rect = ReadRectL(r);
      // True although nothing is drawn: the result tells that the type is known, not that the data
      // was good.
      if (!r.ok() || chars > kMaxTextChars) return true;
      const bool small = t.options & 0x200;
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

}  // namespace korvel::metafile
