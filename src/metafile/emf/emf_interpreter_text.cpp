// The meaning of EMF text records.
#include "metafile/emf/emf_interpreter.h"
#include "metafile/emf/emf_types.h"
#include "metafile/reading/text_encoding.h"
#include "metafile/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
// Turns EMF text records into text requests of position, options, rectangle, characters and
// advances, and hands them to the device context. PlayText reads what a record says once, sets the
// graphics mode, then lets PlayTextItem read each string's description. Characters and advances
// are fetched from the whole record by offset, while the small text record carries its characters
// in line and is handled in PlayText itself. Both paths decode with the font selected at that
// moment, so state records must have been played before. A string longer than this limit is
// dropped before its text is fetched.
constexpr uint32_t kMaxTextChars = 1 << 20;
}  // namespace

// Reads a 40-byte description from r before any early return, so that in a record of several
// strings the reader stands at the next one even when this one is dropped.
void EmfInterpreter::PlayTextItem(ByteReader& r, const ByteReader& record, bool wide, double, double) {
  TextRequest t;
  const int32_t x = r.I32(), y = r.I32();
  t.reference = QPointF(x, y);
  const uint32_t chars = r.U32();
  const uint32_t offString = r.U32();
  t.options = r.U32();
  t.rect = ReadRectL(r);
  const uint32_t offDx = r.U32();
  if (!r.Ok() || chars > kMaxTextChars) return;
  // With no characters the request still goes out, carrying its options and rectangle.
  if (chars > 0) {
    const QByteArrayView raw = record.Slice(offString, qsizetype(chars) * (wide ? 2 : 1));
    if (raw.isEmpty()) return;
    if (wide) {
      ByteReader units(raw);
      t.text.reserve(qsizetype(chars));
      for (uint32_t i = 0; i < chars; ++i) t.text.append(QChar(units.U16()));
    } else {
      t.text = DecodeAnsiText(raw, dc_.State().font.charset);
    }
    const bool pairs = (t.options & gdi::ETO_PDY) != 0;
    // With ETO_PDY each character has two 32-bit numbers, across and down, so 3 characters take 24
    // bytes and not 12.
    const QByteArrayView dx = record.Slice(offDx, qsizetype(chars) * (pairs ? 8 : 4));
    if (offDx != 0 && !dx.isEmpty()) {
      ByteReader d(dx);
      std::vector<double> advances;
      for (uint32_t i = 0; i < chars; ++i) {
        advances.push_back(d.I32());
        if (pairs) t.dy.push_back(d.I32());
      }
      // ANSI advances come one per byte, but a character may take two bytes; folding brings them
      // to one per decoded character. Wide text already has one per unit.
      t.dx = wide ? advances : FoldAdvancesToCharacters(t.text, advances, dc_.State().font.charset);
      if (pairs && !wide) t.dy = FoldAdvancesToCharacters(t.text, t.dy, dc_.State().font.charset);
    }
    if (t.options & gdi::ETO_GLYPH_INDEX) {
      // Advances are matched to characters by position, so they are dropped when the replacement
      // text has another length.
      const QString characters = CharactersForGlyphIndices(t.text, dc_.State().font);
      if (characters.size() != t.text.size()) {
        t.dx.clear();
        t.dy.clear();
      }
      t.text = characters;
    }
  }
  if (t.options & 0x100) t.rect = QRectF();  // ETO_NO_RECT
  dc_.Text(t);
}

bool EmfInterpreter::PlayText(uint32_t type, ByteReader& r, const ByteReader& record) {
  switch (type) {
    case emr::EXTTEXTOUTA:
    case emr::EXTTEXTOUTW: {
      r.Skip(16);
      const uint32_t graphicsMode = r.U32();
      const float ex = r.F32(), ey = r.F32();
      dc_.State().advancedGraphics = graphicsMode == 2;
      PlayTextItem(r, record, type == emr::EXTTEXTOUTW, ex, ey);
      return true;
    }
    case emr::POLYTEXTOUTA:
    case emr::POLYTEXTOUTW: {
      r.Skip(16);
      dc_.State().advancedGraphics = r.U32() == 2;
      const float ex = r.F32(), ey = r.F32();
      const uint32_t strings = r.U32();
      // The count is only an upper bound: 1000 strings claimed with 80 bytes left play 2.
      for (uint32_t i = 0; i < strings && r.CanRead(40); ++i)
        PlayTextItem(r, record, type == emr::POLYTEXTOUTW, ex, ey);
      return true;
    }
    case emr::SMALLTEXTOUT: {
      TextRequest t;
      const int32_t x = r.I32(), y = r.I32();
      t.reference = QPointF(x, y);
      const uint32_t chars = r.U32();
      t.options = r.U32();
      dc_.State().advancedGraphics = r.U32() == 2;
      r.F32();
      r.F32();
      // Here the option bit means the rectangle is absent from the record. Reading it regardless
      // would swallow the first 16 bytes of the text.
      if (!(t.options & 0x100)) t.rect = ReadRectL(r);
      if (!r.Ok() || chars > kMaxTextChars) return true;
      const bool small = t.options & 0x200;
      ByteReader text = r.Take(qsizetype(chars) * (small ? 1 : 2));
      if (!text.Ok()) return true;
      for (uint32_t i = 0; i < chars; ++i) t.text.append(QChar(small ? text.U8() : text.U16()));
      if (small) t.text = DecodeAnsiText(text.Bytes(), dc_.State().font.charset);
      if (t.options & gdi::ETO_GLYPH_INDEX) t.text = CharactersForGlyphIndices(t.text, dc_.State().font);
      dc_.Text(t);
      return true;
    }
    default: return false;
  }
}

}  // namespace korvel::metafile
