#pragma once
// Fonts whose character codes are glyph positions rather than letters: Symbol and the faces
// laid out like it, the equation editor's MT Extra, and the Wingdings and Webdings dingbats.
// Files store the positions (bytes, or U+F0xx in wide text); drawing them needs either a
// font with a character map on those positions or a table to the Unicode characters meant.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace korvel::metafile {

enum class SymbolFontKind { None, Symbol, MtExtra, Wingdings, Wingdings2, Wingdings3, Webdings };

SymbolFontKind SymbolFontKindOf(QStringView face);

// The font's code positions 0x00..0xFF back from text that arrived as U+F0xx or went
// through a code page (0x80..0x9F in windows-1252); other characters stay as they are.
QString SymbolFontCodes(const QString& text);

// What to draw for text in a symbol-kind face: the characters and the families to draw them with.
struct SymbolFontText {
  QString text;
  QStringList families;
};
SymbolFontText DrawableSymbolText(SymbolFontKind kind, const QString& text);

// The Symbol layout's code positions mapped onto Unicode, for when no font with the
// Symbol character map is installed.
QString SymbolToUnicode(const QString& codes);

// The family with the Symbol character map on 0x20..0xFE (installed from fonts-urw-base35).
inline constexpr QStringView kSymbolMapFamily = u"Standard Symbols PS";
bool SymbolMapFontInstalled();

}  // namespace korvel::metafile
