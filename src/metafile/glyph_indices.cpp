// Text stored as glyph indices, turned back into characters through the stand-in font's
// character map so that it can be laid out like any other text.
#include "metafile/text_layout.h"

#include <QRawFont>
#include <unordered_map>

namespace korvel::metafile {

QString CharactersForGlyphIndices(const QString& glyphIndices, const Font& font) {
  const QRawFont raw = QRawFont::fromFont(QtFontFor(font, 100));
  if (!raw.isValid()) return {};
  // Latin, Greek and Cyrillic cover the text such files carry.
  QString candidates;
  for (char16_t c = 0x20; c < 0x500; ++c)
    if (c < 0x7F || c >= 0xA0) candidates.append(QChar(c));
  const QList<quint32> glyphs = raw.glyphIndexesForString(candidates);
  std::unordered_map<quint32, QChar> characterOf;
  for (qsizetype i = glyphs.size() - 1; i >= 0; --i)
    if (glyphs[i] != 0) characterOf[glyphs[i]] = candidates[i];
  QString out;
  for (const QChar g : glyphIndices)
    if (const auto it = characterOf.find(g.unicode()); it != characterOf.end()) out.append(it->second);
  return out;
}

}  // namespace korvel::metafile
