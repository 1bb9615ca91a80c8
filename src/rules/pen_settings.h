#pragma once
// The choices offered by the pen settings window, as tables read in both directions:
// showing the window turns PenState into a selection, OK turns the selection back.
#include "pen.h"
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>

namespace korvel::rules {

// Shape buttons RB11..RB15 in order: the ShapeKind each writes.
constexpr std::array<std::int32_t, 5> kShapeButtonKinds{skLine, skRectangle, skRoundRect, skEllipse, skCircle};

struct WidthButton {
  QStringView caption;
  int value;     // written to PenWidth by OK
  int minWidth;  // selected on showing for PenWidth minWidth..maxWidth
  int maxWidth;
};

// Width buttons RB21..RB29 in order.
constexpr std::array<WidthButton, 9> kWidthButtons{{
    {u"1", 1, 1, 1},
    {u"2", 2, 2, 2},
    {u"3", 3, 3, 3},
    {u"4", 4, 4, 4},
    {u"6", 6, 5, 7},
    {u"9", 9, 8, 10},
    {u"12", 12, 11, 13},
    {u"15", 15, 14, 17},
    {u"20", 20, 18, INT_MAX},
}};

struct ColourButton {
  QStringView caption;
  TColor colour;
};

// Colour buttons RB31..RB36 in order.
constexpr std::array<ColourButton, 6> kColourButtons{{
    {u"■红色", clRed},
    {u"■绿色", clLime},
    {u"■兰色", clBlue},
    {u"■品红", clFuchsia},
    {u"■黄色", clYellow},
    {u"■青色", clAqua},
}};

// One item of a settings combo box: its text and the ordinal it stands for.
struct OrdinalEntry {
  QStringView text;
  std::uint8_t ordinal;
};

// Line-type box FlatComboBox1, in item order (psClear has no entry).
constexpr std::array<OrdinalEntry, 6> kLineTypeEntries{{
    {u"实线", psSolid},
    {u"虚线", psDash},
    {u"点划线", psDashDot},
    {u"双点划线", psDashDotDot},
    {u"点线", psDot},
    {u"内框线", psInsideFrame},
}};

// Mode box FlatComboBox2, in item order (pmBlack and pmWhite have no entry).
constexpr std::array<OrdinalEntry, 14> kPenModeEntries{{
    {u"pmCopy", pmCopy},
    {u"pmMask", pmMask},
    {u"pmMaskNotPen", pmMaskNotPen},
    {u"pmMaskPenNot", pmMaskPenNot},
    {u"pmMerge", pmMerge},
    {u"pmMergeNotPen", pmMergeNotPen},
    {u"pmMergePenNot", pmMergePenNot},
    {u"pmNop", pmNop},
    {u"pmNot", pmNot},
    {u"pmNotCopy", pmNotCopy},
    {u"pmNotMask", pmNotMask},
    {u"pmNotMerge", pmNotMerge},
    {u"pmNotXor", pmNotXor},
    {u"pmXor", pmXor},
}};

// Fill box FlatComboBox3, in item order.
constexpr std::array<OrdinalEntry, 8> kBrushStyleEntries{{
    {u"bsClear", bsClear},
    {u"bsSolid", bsSolid},
    {u"bsCross", bsCross},
    {u"bsBDiagonal", bsBDiagonal},
    {u"bsFDiagonal", bsFDiagonal},
    {u"bsDiagCross", bsDiagCross},
    {u"bsHorizontal", bsHorizontal},
    {u"bsVertical", bsVertical},
}};

// Index (0..4) of the shape button for a ShapeKind; nullopt for a kind no button has.
std::optional<int> ShapeButtonIndexFor(std::int32_t shapeKind);

// Index (0..8) of the width button whose range holds penWidth; nullopt for 0 or below.
std::optional<int> WidthButtonIndexFor(std::int32_t penWidth);

// Index (0..5) of the colour button of exactly this colour; nullopt for any other.
std::optional<int> ColourButtonIndexFor(TColor colour);

// The box text of an ordinal; nullopt when the box has no entry for it.
std::optional<QString> TextForOrdinal(std::span<const OrdinalEntry> entries, std::uint8_t ordinal);

// The ordinal of a box text, compared whole and case-sensitively; nullopt when none matches.
std::optional<std::uint8_t> OrdinalForText(std::span<const OrdinalEntry> entries, const QString& text);

// The box's item texts in order.
QStringList ItemTexts(std::span<const OrdinalEntry> entries);

}  // namespace korvel::rules
