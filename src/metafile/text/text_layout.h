#pragma once
// Lays out one text record: the font at a fixed design size, the pieces of text at their
// positions along the baseline, and the placement that takes them to device space.
#include "metafile/display_list/display_list.h"
#include "metafile/common/gdi_objects.h"

#include <QFont>
#include <QString>
#include <vector>

namespace korvel::metafile {

struct TextLayoutInput {
  Font font;
  QString text;
  QPointF referenceDevice;
  double deviceScaleX = 1;  // device units per logical unit along x and y
  double deviceScaleY = 1;
  double extraAngleDegrees = 0;  // rotation that the world transform adds
  // The mapping flips exactly one axis: the escapement, counter-clockwise in the logical
  // plane, then turns the text clockwise as the device shows it.
  bool mirrored = false;
  uint32_t align = 0;
  std::vector<double> dxDevice;  // per-character advances in device units (may be empty)
  std::vector<double> dyDevice;  // per-character rises in device units, upwards (ETO_PDY; may be empty)
};

struct TextLayoutResult {
  TextOp op;
  double advanceDevice = 0;  // the run's width along the baseline, device units
  double riseDevice = 0;     // how far the run climbs across the baseline, device units
  QPointF endDevice;         // where the current position moves to: the run's far end on the reference line
  QRectF box;                // the run's cell box in local units
};

QFont QtFontFor(const Font& font, double designPixelSize);

TextLayoutResult LayoutText(const TextLayoutInput& input);

}  // namespace korvel::metafile

namespace korvel::metafile {
// Characters whose glyphs in the font that stands in for font are the given glyph indices;
// indices that no common character reaches are dropped. Exact when the stand-in is the same font.
QString CharactersForGlyphIndices(const QString& glyphIndices, const Font& font);
}  // namespace korvel::metafile
