// Text stored as glyph indices, turned back into characters through the stand-in font's
// character map so that it can be laid out like any other text.
#include "metafile/metafile.h"
#include "metafile/text/text_layout.h"

#include <QRawFont>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace korvel::metafile {

namespace {
using CharacterOf = std::unordered_map<quint32, QChar>;

// The scripts and signs such files carry: Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic,
// Thai, Latin Extended Additional, punctuation, currency, letterlike signs, arrows, maths,
// box drawing, shapes, and the Hebrew and Latin presentation forms.
constexpr struct {
  char16_t first, last;
} kCandidateRanges[] = {{0x20, 0x7E},     {0xA0, 0x07FF},   {0x0E00, 0x0E7F}, {0x1E00, 0x1FFF},
                        {0x2000, 0x22FF}, {0x2500, 0x25FF}, {0xFB00, 0xFB4F}};

std::shared_ptr<const CharacterOf> BuildCharacterMap(const QRawFont& raw) {
  QString candidates;
  for (const auto& range : kCandidateRanges)
    for (char32_t c = range.first; c <= range.last; ++c) candidates.append(QChar(char16_t(c)));
  const QList<quint32> glyphs = raw.glyphIndexesForString(candidates);
  auto characterOf = std::make_shared<CharacterOf>();
  // The first character that reaches a glyph wins: the common letter before its look-alikes.
  for (qsizetype i = glyphs.size() - 1; i >= 0; --i)
    if (glyphs[i] != 0) (*characterOf)[glyphs[i]] = candidates[i];
  return characterOf;
}

// Files with glyph-index text use it in every text record: build each font's map once.
std::shared_ptr<const CharacterOf> CharacterMapFor(const QFont& font) {
  static std::mutex lock;
  static std::unordered_map<QString, std::shared_ptr<const CharacterOf>> maps;
  const QString key = font.key();
  {
    const std::lock_guard guard(lock);
    if (const auto it = maps.find(key); it != maps.end()) return it->second;
  }
  GuiApplicationAvailable();  // waits for the application that a program starting up is creating
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return nullptr;
  auto built = BuildCharacterMap(raw);
  const std::lock_guard guard(lock);
  if (maps.size() > 64) maps.clear();
  maps.emplace(key, built);
  return built;
}
}  // namespace

QString CharactersForGlyphIndices(const QString& glyphIndices, const Font& font) {
  const auto characterOf = CharacterMapFor(QtFontFor(font, 100));
  if (!characterOf) return {};
  QString out;
  for (const QChar g : glyphIndices)
    if (const auto it = characterOf->find(g.unicode()); it != characterOf->end()) out.append(it->second);
  return out;
}

}  // namespace korvel::metafile
