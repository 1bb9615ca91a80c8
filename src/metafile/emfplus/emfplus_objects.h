#pragma once
// The objects EMF+ records define before they draw with them (brushes, pens, paths, regions,
// images, fonts, string formats), read from an object record's data.
#include "metafile/reading/byte_reader.h"
#include "metafile/reading/dib.h"
#include "metafile/display_list/display_list.h"
#include "metafile/emfplus/emfplus_line_ends.h"
#include "metafile/emfplus/emfplus_geometry.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <memory>
#include <optional>

namespace korvel::metafile {

struct Playback;

namespace emfplus {

struct Font {
  QString family;
  double emSize = 0;
  int unit = 0;
  int style = 0;  // bold 1, italic 2, underline 4, strike-out 8
};

struct StringFormat {
  int align = 0;      // near, centre, far
  int lineAlign = 0;  // the same, vertically
};

// A bitmap, or a metafile played into a display list of its own.
struct Image {
  QImage bitmap;
  std::shared_ptr<const Playback> metafile;
  bool IsNull() const { return bitmap.isNull() && !metafile; }
};

// A brush, and for a hatch the colour between its lines.
struct Brush {
  QBrush brush;
  QColor hatchBackground;
  bool patternInPathUnits = false;  // an image the brush's transform lays out (a painted gradient)
};

// A region as an area in world units; infinite when it covers everything.
struct Region {
  QPainterPath area;
  bool infinite = false;
};

QColor Argb(uint32_t v);

// A pen, and how its lines end beyond the QPen's flat, square and round caps.
struct Pen {
  QPen pen;
  LineEnd start, end;
};

std::optional<Brush> ReadBrush(ByteReader& r, DibBudget& budget);
// plainEnds: false when the pen ends its lines with shapes of their own (arrows, anchors, the
// file's figures), which are drawn here only near enough; a file's GDI stand-ins carry the
// shapes as the writing program drew them.
std::optional<Pen> ReadPen(ByteReader& r, DibBudget& budget, bool* plainEnds = nullptr);
std::optional<Region> ReadRegion(ByteReader& r);
std::optional<Image> ReadImage(ByteReader& r, DibBudget& budget);
std::optional<Font> ReadFont(ByteReader& r);
StringFormat ReadStringFormat(ByteReader& r);

// The colour that stands for a brush where one colour is needed (text, a pattern's average).
QColor RepresentativeColour(const QBrush& brush);

}  // namespace emfplus
}  // namespace korvel::metafile
