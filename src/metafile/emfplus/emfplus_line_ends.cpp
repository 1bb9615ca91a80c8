#include "metafile/emfplus/emfplus_line_ends.h"

#include "metafile/emfplus/emfplus_geometry.h"

#include <QTransform>
#include <cmath>

namespace korvel::metafile::emfplus {

namespace {
Qt::PenCapStyle CapStyle(uint32_t cap) { return cap == 2 ? Qt::RoundCap : cap == 1 ? Qt::SquareCap : Qt::FlatCap; }

Qt::PenJoinStyle JoinStyle(uint32_t join) {
  return join == 1 ? Qt::BevelJoin : join == 2 ? Qt::RoundJoin : Qt::MiterJoin;
}

LineEnd Shaped(LineEnd::Kind kind) {
  LineEnd end;
  end.kind = kind;
  return end;
}

bool Usable(double v) { return std::isfinite(v) && std::abs(v) < 1e6; }

// An adjustable arrow: its tip on the line's end, its base height pen widths back; a filled
// arrow's base is notched middleInset towards the tip.
std::optional<LineEnd> ReadArrow(ByteReader& r) {
  const double width = r.F32(), height = r.F32(), middleInset = r.F32();
  const bool filled = r.U32() != 0;
  const uint32_t lineCap = r.U32();
  r.U32();  // the stroke's other end: the same as its start in every arrow
  const uint32_t join = r.U32();
  r.F32();  // miter limit
  const double widthScale = r.F32();
  r.Skip(16);  // hot spots, unused by the drawing programs
  if (!r.Ok() || !Usable(width) || !Usable(height) || !Usable(middleInset) || !Usable(widthScale)) return std::nullopt;
  LineEnd end;
  end.kind = LineEnd::Kind::Custom;
  end.figure.moveTo(width / 2, -height);
  end.figure.lineTo(0, 0);
  end.figure.lineTo(-width / 2, -height);
  if (filled) {
    if (middleInset != 0) end.figure.lineTo(0, -height + middleInset);
    end.figure.closeSubpath();
  }
  end.filled = filled;
  end.scale = widthScale;
  // The line stops where the arrow is one pen width wide, hidden under it.
  end.inset = (width != 0 && height != 0) ? std::abs(height / width) : 0;
  end.strokeCap = CapStyle(lineCap);
  end.strokeJoin = JoinStyle(join);
  return end;
}

// A cap of the file's own: a figure to fill, or one to stroke (which wins when both are given).
std::optional<LineEnd> ReadFigureCap(ByteReader& r) {
  const uint32_t flags = r.U32();
  r.U32();  // the line's own cap beneath the figure: the pen's is used
  const double baseInset = r.F32();
  const uint32_t strokeCap = r.U32();
  r.U32();  // the stroke's other end
  const uint32_t join = r.U32();
  r.F32();  // miter limit
  const double widthScale = r.F32();
  r.Skip(16);  // hot spots
  if (!r.Ok() || !Usable(baseInset) || !Usable(widthScale)) return std::nullopt;
  LineEnd end;
  end.kind = LineEnd::Kind::Custom;
  end.scale = widthScale;
  end.inset = baseInset;
  end.strokeCap = CapStyle(strokeCap);
  end.strokeJoin = JoinStyle(join);
  bool any = false;
  for (const uint32_t part : {0x1u, 0x2u}) {
    if (!(flags & part)) continue;
    const uint32_t size = r.U32();
    if (!r.CanRead(size)) return std::nullopt;
    ByteReader data = r.Take(size);
    const std::optional<QPainterPath> figure = ReadPath(data);
    if (!figure) return std::nullopt;
    end.figure = *figure;
    end.filled = part == 0x1;
    any = true;
  }
  if (!any) return std::nullopt;
  return end;
}

// Points along a figure: the elements [first, last] of path.
QPointF At(const QPainterPath& path, int i) { return path.elementAt(i); }

// The unit vector from the first point before (or after) index that differs from it, towards
// it; null when the figure has no extent there.
QPointF Outward(const QPainterPath& path, int index, int step, int stop) {
  const QPointF p = At(path, index);
  for (int i = index + step; step < 0 ? i >= stop : i <= stop; i += step) {
    const QPointF d = p - At(path, i);
    const double length = std::hypot(d.x(), d.y());
    if (length > 1e-9) return d / length;
  }
  return {};
}

// The straight distance from index to the next point that differs from it, stepping by step.
double Room(const QPainterPath& path, int index, int step, int stop) {
  const QPointF p = At(path, index);
  for (int i = index + step; step < 0 ? i >= stop : i <= stop; i += step) {
    const QPointF d = p - At(path, i);
    const double length = std::hypot(d.x(), d.y());
    if (length > 1e-9) return length;
  }
  return 0;
}
}  // namespace

std::optional<LineEnd> LineEndFor(int32_t cap) {
  switch (cap) {
    case 0:
    case 1:
    case 2:
    case 0x10: return LineEnd{};  // flat, square, round, no anchor: the QPen's caps
    case 3: return Shaped(LineEnd::Kind::Triangle);
    case 0x11: return Shaped(LineEnd::Kind::SquareAnchor);
    case 0x12: return Shaped(LineEnd::Kind::RoundAnchor);
    case 0x13: return Shaped(LineEnd::Kind::DiamondAnchor);
    case 0x14: return Shaped(LineEnd::Kind::ArrowAnchor);
    default: return std::nullopt;
  }
}

std::optional<LineEnd> ReadCustomLineEnd(ByteReader& r) {
  r.U32();  // version
  const uint32_t type = r.U32();
  if (!r.Ok()) return std::nullopt;
  if (type == 1) return ReadArrow(r);
  if (type == 0) return ReadFigureCap(r);
  return std::nullopt;
}

QPainterPath WithLineEnds(const QPainterPath& path, const LineEnd& start, const LineEnd& end, double width,
                          double pixel, std::vector<EndPiece>& pieces) {
  if (start.kind == LineEnd::Kind::Pen && end.kind == LineEnd::Kind::Pen) return path;
  // Anchors are at least two pixels across, so that a hairline still shows them.
  const double anchor = std::max(width, 2 * pixel);

  // The figure of one end at point p, its outward direction d; returns how far the line stops short.
  const auto place = [&](const LineEnd& e, QPointF p, QPointF d) -> double {
    QPainterPath figure;
    double unit = 1, inset = 0;
    switch (e.kind) {
      case LineEnd::Kind::Pen: return 0;
      case LineEnd::Kind::Triangle:
        unit = width / 2;
        figure.moveTo(1, 0);
        figure.lineTo(0, 1);
        figure.lineTo(-1, 0);
        break;
      case LineEnd::Kind::SquareAnchor: {
        const double s = 1 / std::sqrt(2.0);
        unit = anchor;
        figure.addRect(QRectF(-s, -s, 2 * s, 2 * s));
        break;
      }
      case LineEnd::Kind::RoundAnchor:
        unit = anchor;
        figure.addEllipse(QPointF(0, 0), 1, 1);
        break;
      case LineEnd::Kind::DiamondAnchor:
        unit = anchor;
        figure.moveTo(0, 1);
        figure.lineTo(1, 0);
        figure.lineTo(0, -1);
        figure.lineTo(-1, 0);
        break;
      case LineEnd::Kind::ArrowAnchor:
        unit = anchor;
        figure.moveTo(0, 0);
        figure.lineTo(1, -std::sqrt(3.0));
        figure.lineTo(-1, -std::sqrt(3.0));
        inset = std::max(width, pixel);
        break;
      case LineEnd::Kind::Custom:
        unit = width * e.scale;
        figure = e.figure;
        inset = e.inset * unit;
        break;
    }
    // The figure's x axis runs across the line, its y axis out of it.
    const QTransform onto(d.y() * unit, -d.x() * unit, d.x() * unit, d.y() * unit, p.x(), p.y());
    EndPiece piece;
    piece.figure = onto.map(figure);
    piece.figure.setFillRule(Qt::WindingFill);
    piece.filled = e.kind != LineEnd::Kind::Custom || e.filled;
    piece.cap = e.strokeCap;
    piece.join = e.strokeJoin;
    pieces.push_back(std::move(piece));
    return inset;
  };

  QPainterPath cut = path;
  const int count = path.elementCount();
  for (int first = 0; first < count;) {
    int last = first;
    while (last + 1 < count && !path.elementAt(last + 1).isMoveTo()) ++last;
    const QPointF a = At(path, first), b = At(path, last);
    const bool closed = last > first + 1 && std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-9;
    if (last > first && !closed) {
      const QPointF dStart = Outward(path, first, 1, last), dEnd = Outward(path, last, -1, first);
      if (!dStart.isNull()) {
        const double inset = std::min(place(start, a, dStart), Room(path, first, 1, last));
        const QPointF moved = a - dStart * inset;
        cut.setElementPositionAt(first, moved.x(), moved.y());
      }
      if (!dEnd.isNull()) {
        const double inset = std::min(place(end, b, dEnd), Room(path, last, -1, first));
        const QPointF moved = b - dEnd * inset;
        cut.setElementPositionAt(last, moved.x(), moved.y());
      }
    }
    first = last + 1;
  }
  return cut;
}

}  // namespace korvel::metafile::emfplus
