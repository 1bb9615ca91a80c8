#pragma once
// The annotation pen: its state, the ordinals it stores and the fixed tables of choices.
#include <array>
#include <cstdint>

namespace korvel::rules {

using TColor = std::uint32_t;  // 0x00BBGGRR, red in the low byte; metafile::ColorFromRef makes a QColor

constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clPurple = 0x800080;

enum ShapeKindValue : std::int32_t { skLine = 1, skRectangle = 2, skRoundRect = 3, skEllipse = 4, skCircle = 5 };
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode : std::uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TShapeType : std::int32_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

constexpr int kShapeSlots = 50;
constexpr int kMinPenWidth = 1;
constexpr int kMaxPenWidth = 20;

struct PenState {
  std::int32_t CurrentShapeSlot = 0;
  std::int32_t PenWidth = 0;
  TColor PenColor = 0;
  std::int32_t ShapeKind = 0;
  std::uint8_t PenStyle = 0;
  std::uint8_t PenMode = 0;
  std::uint8_t BrushStyle = 0;
  bool operator==(const PenState&) const = default;
};

// The start-up pen: width 3, red, line, solid, copy, clear fill, off.
PenState DefaultPenState();

// The overlay shape type a shape kind gives; nullopt-like -1 for a kind outside 1..5 (type unchanged).
int ShapeTypeForKind(std::int32_t shapeKind);

// The nine widths offered by the Alt keys and the settings window.
constexpr std::array<int, 9> kPresetWidths{1, 2, 3, 4, 6, 9, 12, 15, 20};

// ROP2 code (1..16) of a pen mode ordinal; an ordinal past pmNotXor draws as pmCopy.
int Rop2ForPenMode(std::uint8_t penMode);

}  // namespace korvel::rules
