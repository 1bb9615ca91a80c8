#pragma once
// The objects a metafile creates and selects, as the file describes them (logical units).
#include "metafile/color_ref.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace korvel::metafile {

// PALETTEINDEX (0x0100iiii): entry i of the palette selected when the colour is used.
// PALETTERGB (0x02BBGGRR) is its plain colour matched to a palette, which a device of true
// colour does not need: ColorFromRef reads it as it is.
inline std::optional<uint16_t> PaletteIndexOf(uint32_t ref) {
  if ((ref >> 24) != 0x01) return std::nullopt;
  return uint16_t(ref & 0xFFFF);
}

namespace gdi {
// clang-format off
enum PenStyle : uint32_t {
  PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
  PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8, PS_STYLE_MASK = 0xF,
  PS_ENDCAP_MASK = 0xF00, PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200,
  PS_JOIN_MASK = 0xF000, PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000,
  PS_GEOMETRIC = 0x10000
};
// clang-format on
enum BrushStyle : uint32_t {
  BS_SOLID = 0,
  BS_NULL = 1,
  BS_HATCHED = 2,
  BS_PATTERN = 3,
  BS_DIBPATTERN = 5,
  BS_DIBPATTERNPT = 6
};
enum MapMode : int {
  MM_TEXT = 1,
  MM_LOMETRIC,
  MM_HIMETRIC,
  MM_LOENGLISH,
  MM_HIENGLISH,
  MM_TWIPS,
  MM_ISOTROPIC,
  MM_ANISOTROPIC
};
enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };
// clang-format off
enum TextAlign : uint32_t {
  TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_HORZ_MASK = 6,
  TA_BOTTOM = 8, TA_BASELINE = 24, TA_VERT_MASK = 24
};
// clang-format on
enum ExtTextOptions : uint32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_GLYPH_INDEX = 0x10, ETO_PDY = 0x2000 };
enum RegionMode : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum Rop2 : int {
  R2_BLACK = 1,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_MASKPEN = 9,
  R2_NOP = 11,
  R2_COPYPEN = 13,
  R2_MERGEPEN = 15,
  R2_WHITE = 16
};
}  // namespace gdi

struct Pen {
  uint32_t style = gdi::PS_SOLID;
  double width = 0;  // logical units; 0 draws one device pixel
  QColor color = Qt::black;
  std::vector<double> dashes;  // PS_USERSTYLE
  std::optional<uint16_t> paletteIndex;  // color follows this entry of the selected palette
};

struct Brush {
  uint32_t style = gdi::BS_SOLID;
  QColor color = Qt::white;
  uint32_t hatch = 0;
  QImage pattern;           // BS_PATTERN / BS_DIBPATTERN
  bool monochrome = false;  // dark pattern bits take the text colour, light ones the background, when drawn
  std::optional<uint16_t> paletteIndex;  // color follows this entry of the selected palette
};

// A pen's or brush's colour as a record gives it.
template <class PenOrBrush>
void SetColorRef(PenOrBrush& object, uint32_t ref) {
  object.color = ColorFromRef(ref);
  object.paletteIndex = PaletteIndexOf(ref);
}

struct Font {
  double height = 0;  // logical; negative: character height, positive: cell height
  double width = 0;
  double escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charset = 0;
  QString face;
};

struct Palette {
  std::vector<QRgb> entries;
};
struct Region {
  QPainterPath path;  // logical units
};
struct UnsupportedObject {};

using GdiObject = std::variant<Pen, Brush, Font, Palette, Region, UnsupportedObject>;

}  // namespace korvel::metafile
