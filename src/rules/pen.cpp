#include "rules/pen.h"

namespace korvel::rules {

PenState DefaultPenState() {
  PenState pen;
  pen.PenWidth = 3;
  pen.PenColor = clRed;
  pen.ShapeKind = skLine;
  pen.PenStyle = psSolid;
  pen.PenMode = pmCopy;
  pen.BrushStyle = bsClear;
  pen.CurrentShapeSlot = 0;
  return pen;
}

int ShapeTypeForKind(std::int32_t shapeKind) {
  switch (shapeKind) {
    case skLine:
    case skRectangle: return stRectangle;
    case skRoundRect: return stRoundRect;
    case skEllipse: return stEllipse;
    case skCircle: return stCircle;
    default: return -1;
  }
}

namespace {
// Indexed by TPenMode ordinal.
constexpr std::array<int, 16> kRop2ByPenMode{
    1,   // pmBlack
    16,  // pmWhite
    11,  // pmNop
    6,   // pmNot
    13,  // pmCopy
    4,   // pmNotCopy
    14,  // pmMergePenNot
    5,   // pmMaskPenNot
    12,  // pmMergeNotPen
    3,   // pmMaskNotPen
    15,  // pmMerge
    2,   // pmNotMerge
    9,   // pmMask
    8,   // pmNotMask
    7,   // pmXor
    10,  // pmNotXor
};
constexpr int kRop2CopyPen = 13;
}  // namespace

int Rop2ForPenMode(std::uint8_t penMode) {
  return penMode < kRop2ByPenMode.size() ? kRop2ByPenMode[penMode] : kRop2CopyPen;
}

}  // namespace korvel::rules
