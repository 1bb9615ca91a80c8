#pragma once
// How EMF+ lines end where a QPen's own caps do not reach: anchors (shapes centred on the
// end), the triangle cap, and caps a file describes itself (adjustable arrows, and figures
// of its own), with the line cut short under them as far as the cap asks.
#include "metafile/reading/byte_reader.h"

#include <QPainterPath>
#include <QPen>
#include <optional>
#include <vector>

namespace korvel::metafile::emfplus {

struct LineEnd {
  enum class Kind { Pen, Triangle, SquareAnchor, RoundAnchor, DiamondAnchor, ArrowAnchor, Custom };
  Kind kind = Kind::Pen;
  // Custom: the figure in units of the pen's width times scale, the line's end at the origin
  // and +y pointing out of the line; filled, or stroked with the pen's width, cap and join.
  QPainterPath figure;
  bool filled = true;
  double scale = 1;
  double inset = 0;  // how far the line stops short of its end, in the figure's units
  Qt::PenCapStyle strokeCap = Qt::FlatCap;
  Qt::PenJoinStyle strokeJoin = Qt::MiterJoin;
};

// The end a pen's line cap value stands for (flat, square and round are the QPen's own);
// nullopt for a value with no meaning, or for a custom cap, which comes with its own data.
std::optional<LineEnd> LineEndFor(int32_t cap);

// A custom cap as the pen's data carries it: a figure of the file's own or an adjustable
// arrow. nullopt when damaged or empty.
std::optional<LineEnd> ReadCustomLineEnd(ByteReader& r);

// A figure drawn at a line's end with the pen's brush.
struct EndPiece {
  QPainterPath figure;
  bool filled = true;
  Qt::PenCapStyle cap = Qt::FlatCap;
  Qt::PenJoinStyle join = Qt::MiterJoin;
};

// The path cut short where its open figures' ends ask for it, and the figures at those ends
// (appended to pieces). width is the pen's width and pixel a device pixel, both in the
// path's units. Closed figures have no ends.
QPainterPath WithLineEnds(const QPainterPath& path, const LineEnd& start, const LineEnd& end, double width,
                          double pixel, std::vector<EndPiece>& pieces);

}  // namespace korvel::metafile::emfplus
