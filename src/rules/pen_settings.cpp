/*
 * Searches the settings tables from the top, turning pen values into button indexes or box texts,
 * and box texts back into ordinals. A search without a match returns nullopt rather than a
 * default, so the caller decides what to select or keep.
 */
#include "rules/pen_settings.h"

namespace korvel::rules {

std::optional<int> ShapeButtonIndexFor(std::int32_t shapeKind) {
  for (std::size_t i = 0; i < kShapeButtonKinds.size(); ++i) {
    if (kShapeButtonKinds[i] == shapeKind) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> WidthButtonIndexFor(std::int32_t penWidth) {
  for (std::size_t i = 0; i < kWidthButtons.size(); ++i) {
    // The ranges adjoin from 1 to INT_MAX, so widths 5 and 7 both select index 4, whose button
    // writes 6.
    if (penWidth >= kWidthButtons[i].minWidth && penWidth <= kWidthButtons[i].maxWidth) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> ColourButtonIndexFor(TColor colour) {
  for (std::size_t i = 0; i < kColourButtons.size(); ++i) {
    if (kColourButtons[i].colour == colour) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<QString> TextForOrdinal(std::span<const OrdinalEntry> entries, std::uint8_t ordinal) {
  for (const OrdinalEntry& entry : entries) {
    if (entry.ordinal == ordinal) return entry.text.toString();
  }
  return std::nullopt;
}

std::optional<std::uint8_t> OrdinalForText(std::span<const OrdinalEntry> entries, const QString& text) {
  for (const OrdinalEntry& entry : entries) {
    if (entry.text == text) return entry.ordinal;
  }
  return std::nullopt;
}

QStringList ItemTexts(std::span<const OrdinalEntry> entries) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(entries.size()));
  // Keeps table order, so an item's position equals its entry's index.
  for (const OrdinalEntry& entry : entries) texts << entry.text.toString();
  return texts;
}

}  // namespace korvel::rules
