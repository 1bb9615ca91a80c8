/*
 * Reads both LOGFONT layouts through one sequence of fields, with the form choosing the field
 * width and the face name's decoder.
 */
#include "metafile/reading/log_font.h"

#include "metafile/reading/text_encoding.h"

#include <algorithm>

namespace korvel::metafile {

namespace {
// Stops after the terminator, so a short name leaves the reader inside the 32-character field.
QString Utf16FaceName(ByteReader& r) {
  QString face;
  for (int i = 0; i < 32; ++i) {
    const uint16_t c = r.U16();
    if (c == 0 || !r.Ok()) break;
    face.append(QChar(c));
  }
  return face;
}

// Works on a slice and does not advance the reader. Charset 2 is replaced by 0 because a symbol
// font's name is ordinary text, though its contents are not.
QString AnsiFaceName(const ByteReader& r, int charset) {
  const QByteArrayView face = r.Slice(r.Position(), std::min<qsizetype>(32, r.Remaining()));
  const qsizetype end = face.indexOf('\0');
  return DecodeAnsiText(end >= 0 ? face.first(end) : face, charset == 2 ? 0 : charset);
}
}  // namespace

Font ReadLogFont(ByteReader& r, LogFontForm form) {
  const bool wide = form == LogFontForm::Emf;
  const auto field = [&r, wide]() -> int32_t { return wide ? r.I32() : r.I16(); };
  Font font;
  font.height = field();
  font.width = field();
  font.escapement = field();
  field();  // orientation: not used
  font.weight = field();
  font.italic = r.U8();
  font.underline = r.U8();
  font.strikeOut = r.U8();
  font.charset = r.U8();
  r.Skip(4);  // precision, clipping, quality, pitch and family
  font.face = wide ? Utf16FaceName(r) : AnsiFaceName(r, font.charset);
  return font;
}

}  // namespace korvel::metafile
