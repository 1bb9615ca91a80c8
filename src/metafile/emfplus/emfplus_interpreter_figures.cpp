// EMF+ figures: rectangles, polygons, lines, curves, ellipses, pies and arcs, regions and
// paths, filled with a brush or stroked with a pen (and the shapes at its lines' ends).
#include "metafile/emfplus/emfplus_interpreter.h"

#include "metafile/common/limits.h"
#include "metafile/emfplus/emfplus_geometry.h"
#include "metafile/emfplus/emfplus_line_ends.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace korvel::metafile {

using namespace emfplus;

namespace {
// A figure's device bounds within kFarthestFigurePoint of the origin; false for a NaN too.
bool WithinReach(const QRectF& device) {
  // The test is written as "within" so that a NaN, which fails every ordered comparison, counts as
  // out of reach; a test for "beyond" would let it through.
  const auto near = [](double v) { return std::abs(v) <= kFarthestFigurePoint; };
  return near(device.left()) && near(device.right()) && near(device.top()) && near(device.bottom());
}

// A cardinal spline through points as cubic pieces; segments [first, first + count).
QPainterPath CardinalSpline(const std::vector<QPointF>& p, double tension, bool closed, size_t first, size_t count) {
  const size_t n = p.size();
  // Neighbours past either end: a closed curve wraps round, so with 4 points index -1 is point 3
  // and index 5 is point 1; an open one repeats its end point, which shapes the tangent there.
  // There must be at least one point, or the remainder divides by zero.
  const auto at = [&](ptrdiff_t i) {
    if (closed) return p[size_t((i % ptrdiff_t(n) + ptrdiff_t(n)) % ptrdiff_t(n))];
    return p[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(n) - 1))];
  };
  QPainterPath path(at(ptrdiff_t(first)));
  // The tangent at a point is tension times the vector between its two neighbours, and a cubic's
  // control point lies a third of the tangent away. With x values 0, 3, 6 and tension 0.5, k is
  // 1/6 and the first open piece has its controls at 0.5 and 2.
  const double k = tension / 3;
  for (size_t s = first; s < first + count; ++s) {
    const ptrdiff_t i = ptrdiff_t(s);
    path.cubicTo(at(i) + k * (at(i + 1) - at(i - 1)), at(i + 1) - k * (at(i + 2) - at(i)), at(i + 1));
  }
  if (closed) path.closeSubpath();
  return path;
}
}  // namespace

// Fields are read in the order the record stores them, so the reads can't be rearranged. A missing
// brush or pen draws nothing but does not make the record fail; a missing path or region does.
std::optional<bool> EmfPlusInterpreter::PlayFigure(uint16_t type, uint16_t flags, ByteReader& r) {
  switch (type) {
    case rec::Clear: {
      QPainterPath everywhere;
      // The frame is already in device space, hence the identity transform: the world transform
      // must not move it. The current clip still applies, since Push attaches it.
      everywhere.addRect(out_.frame);
      Push(everywhere, QTransform(), QPen(Qt::NoPen), emfplus::Brush{QBrush(Argb(r.U32())), {}});
      return r.Ok();
    }
    case rec::FillRects: {
      const std::optional<emfplus::Brush> brush = BrushFor(flags, r.U32());
      const uint32_t count = r.U32();
      // A rectangle takes 8 bytes compressed and 16 otherwise. Checking the total first keeps a
      // false count from driving the loop, and the 64-bit product matters: 0x10000000 rectangles
      // of 16 bytes would wrap to 0 in 32 bits.
      if (!r.CanRead(qint64(count) * ((flags & kCompressed) ? 8 : 16))) return false;
      QPainterPath path;
      for (uint32_t i = 0; i < count; ++i) path.addRect(ReadRect(r, flags & kCompressed));
      if (r.Ok()) Fill(path, brush);
      return r.Ok();
    }
    case rec::DrawRects: {
      const uint32_t count = r.U32();
      if (!r.CanRead(qint64(count) * ((flags & kCompressed) ? 8 : 16))) return false;
      QPainterPath path;
      for (uint32_t i = 0; i < count; ++i) path.addRect(ReadRect(r, flags & kCompressed));
      if (r.Ok()) Stroke(path, PenIdOf(flags));
      return r.Ok();
    }
    case rec::FillPolygon: {
      const std::optional<emfplus::Brush> brush = BrushFor(flags, r.U32());
      const uint32_t count = r.U32();
      const std::vector<QPointF> points = ReadRecordPoints(r, count, flags);
      if (points.empty()) return false;
      QPainterPath path;
      path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
      path.closeSubpath();
      path.setFillRule(Qt::OddEvenFill);
      Fill(path, brush);
      return true;
    }
    case rec::DrawLines:
    case rec::DrawBeziers: {
      const uint32_t count = r.U32();
      const std::vector<QPointF> points = ReadRecordPoints(r, count, flags);
      // The path starts at points[0], so an empty list has to stop here.
      if (points.empty()) return false;
      QPainterPath path(points[0]);
      if (type == rec::DrawLines) {
        for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
        // Closing brings the last element back to the first, which WithLineEnds recognises as a
        // closed figure and leaves without end shapes.
        if (flags & kClosed) path.closeSubpath();
      } else {
        // One start point, then three points for each piece: 7 points give two pieces, and with 8
        // the last point is left over and ignored.
        for (size_t i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
      }
      Stroke(path, PenIdOf(flags));
      return true;
    }
    case rec::FillEllipse: {
      const std::optional<emfplus::Brush> brush = BrushFor(flags, r.U32());
      QPainterPath path;
      path.addEllipse(ReadRect(r, flags & kCompressed));
      if (r.Ok()) Fill(path, brush);
      return r.Ok();
    }
    case rec::DrawEllipse: {
      QPainterPath path;
      path.addEllipse(ReadRect(r, flags & kCompressed));
      if (r.Ok()) Stroke(path, PenIdOf(flags));
      return r.Ok();
    }
    case rec::FillPie:
    case rec::DrawPie:
    case rec::DrawArc: {
      // Only a filled pie has a brush field; reading one for the other two would shift all the
      // fields after it.
      const std::optional<emfplus::Brush> brush =
          type == rec::FillPie ? BrushFor(flags, r.U32()) : std::optional<emfplus::Brush>();
      const double start = r.F32(), sweep = r.F32();
      const QRectF box = ReadRect(r, flags & kCompressed);
      if (!r.Ok() || !std::isfinite(start) || !std::isfinite(sweep)) return false;
      // Angles run clockwise in y-down space; Qt's run counter-clockwise.
      QPainterPath path;
      if (type == rec::DrawArc) {
        // A start of 90 degrees becomes -90 for Qt, the bottom of the box either way. Moving there
        // first keeps an arc free of the line from the centre that arcTo would otherwise draw.
        path.arcMoveTo(box, -start);
      } else {
        // From the centre, arcTo adds the first radius and closeSubpath the second.
        path.moveTo(box.center());
      }
      path.arcTo(box, -start, -sweep);
      if (type != rec::DrawArc) path.closeSubpath();
      if (type == rec::FillPie)
        Fill(path, brush);
      else
        Stroke(path, PenIdOf(flags));
      return true;
    }
    case rec::FillRegion: {
      const uint32_t brushField = r.U32();
      const std::optional<emfplus::Region>& region = objects_.regions[ObjectId(flags)];
      if (!r.Ok() || !region) return false;
      // An infinite region is drawn as the whole frame, in device space and so untransformed,
      // while a finite area goes through the world transform in Fill.
      if (region->infinite) {
        QPainterPath everywhere;
        everywhere.addRect(out_.frame);
        if (const auto brush = BrushFor(flags, brushField)) Push(everywhere, QTransform(), QPen(Qt::NoPen), *brush);
      } else {
        Fill(region->area, BrushFor(flags, brushField));
      }
      return true;
    }
    case rec::FillPath: {
      const uint32_t brushField = r.U32();
      if (!r.Ok() || !objects_.paths[ObjectId(flags)]) return false;
      Fill(*objects_.paths[ObjectId(flags)], BrushFor(flags, brushField));
      return true;
    }
    case rec::DrawPath: {
      const uint32_t pen = r.U32();
      if (!r.Ok() || !objects_.paths[ObjectId(flags)]) return false;
      // The flags name the path here, so the pen's id comes from the record's data, unlike in the
      // other stroked figures.
      Stroke(*objects_.paths[ObjectId(flags)], ObjectId(pen));
      return true;
    }
    case rec::FillClosedCurve:
    case rec::DrawClosedCurve:
    case rec::DrawCurve: {
      const std::optional<emfplus::Brush> brush =
          type == rec::FillClosedCurve ? BrushFor(flags, r.U32()) : std::optional<emfplus::Brush>();
      const double tension = r.F32();
      uint32_t offset = 0, segments = 0;
      if (type == rec::DrawCurve) offset = r.U32(), segments = r.U32();
      const std::vector<QPointF> points = ReadRecordPoints(r, r.U32(), flags);
      // With two points or more, size() - 1 below is at least 1 and cannot wrap.
      if (points.size() < 2 || !std::isfinite(tension)) return false;
      if (type == rec::DrawCurve) {
        if (offset >= points.size() - 1) return false;
        // Five points make four segments, so offset 1 with 10 segments asked for is cut to 3. The
        // spline still gets all the points, so a partial curve keeps the tangents it has within
        // the whole one.
        segments = std::min<uint32_t>(segments, uint32_t(points.size() - 1 - offset));
        Stroke(CardinalSpline(points, tension, false, offset, segments), PenIdOf(flags));
      } else {
        // A closed curve has as many segments as points; the last one leads back to the first
        // point.
        const QPainterPath path = CardinalSpline(points, tension, true, 0, points.size());
        if (type == rec::FillClosedCurve)
          Fill(path, brush);
        else
          Stroke(path, PenIdOf(flags));
      }
      return true;
    }
    default: return std::nullopt;
  }
}

// The field is either a colour in itself or a slot number, as the flags say. A number beyond the
// slots, or an empty slot, gives nullopt.
std::optional<emfplus::Brush> EmfPlusInterpreter::BrushFor(uint16_t flags, uint32_t field) const {
  if (flags & kColourBrush) return emfplus::Brush{QBrush(Argb(field)), {}};
  return field < kObjectSlots ? objects_.brushes[field] : std::nullopt;
}

// Text is drawn in one colour, so any brush is reduced to one. Without a brush the text is black,
// whereas Fill draws nothing.
QColor EmfPlusInterpreter::ColourOf(uint16_t flags, uint32_t brushField) const {
  const std::optional<emfplus::Brush> brush = BrushFor(flags, brushField);
  return brush ? RepresentativeColour(brush->brush) : QColor(Qt::black);
}

void EmfPlusInterpreter::Push(const QPainterPath& path, const QTransform& transform, const QPen& pen,
                              const emfplus::Brush& brush) {
  // A figure too far out is dropped silently, and its record still counts as played. The pen's
  // width is not part of these bounds.
  if (!WithinReach(transform.mapRect(path.boundingRect()))) return;
  PathOp op;
  op.path = path;
  op.transform = transform;
  op.pen = pen;
  op.brush = brush.brush;
  if (brush.brush.style() != Qt::SolidPattern) op.hatchBackground = brush.hatchBackground;
  op.patternInPathUnits = brush.patternInPathUnits;
  out_.ops.push_back(DrawOp{std::move(op), state_.SharedClip()});
}

void EmfPlusInterpreter::Fill(const QPainterPath& path, const std::optional<emfplus::Brush>& brush) {
  if (!brush || brush->brush.style() == Qt::NoBrush) return;
  Push(path, state_.ToDevice(), QPen(Qt::NoPen), *brush);
}

void EmfPlusInterpreter::Stroke(const QPainterPath& path, uint32_t penId) {
  if (penId >= kObjectSlots || !objects_.pens[penId]) return;
  const emfplus::Pen& pen = *objects_.pens[penId];
  const QTransform toDevice = state_.ToDevice();
  const emfplus::Brush none{QBrush(Qt::NoBrush), {}};
  // Ends that the QPen draws itself need no extra figures, so the path goes out unchanged.
  if (pen.start.kind == emfplus::LineEnd::Kind::Pen && pen.end.kind == emfplus::LineEnd::Kind::Pen) {
    Push(path, toDevice, pen.pen, none);
    return;
  }
  // World units per device pixel, for hairlines and the least size of an anchor.
  const double scale = std::sqrt(std::abs(toDevice.determinant()));
  // The root of the determinant is the mean scale: 4 by 9 gives 36, so 6, and a device pixel of 3
  // is then 0.5 world units. A transform that flattens everything has scale 0 and must not be
  // divided by.
  const double pixel = scale > 0 ? state_.DevicePixel() / scale : 1;
  // A cosmetic pen's width is not in world units, so one device pixel stands in for it.
  const double width = pen.pen.isCosmetic() ? pixel : pen.pen.widthF();
  std::vector<emfplus::EndPiece> ends;
  // This call also fills ends, so it must come before the loop. The line goes out first and its
  // end shapes are painted over it.
  Push(WithLineEnds(path, pen.start, pen.end, width, pixel, ends), toDevice, pen.pen, none);
  for (const emfplus::EndPiece& end : ends) {
    // Filled shapes take the pen's brush. Stroked ones take its brush and width but a solid style,
    // so that a dashed line does not break up its arrowhead.
    if (end.filled)
      Push(end.figure, toDevice, QPen(Qt::NoPen), emfplus::Brush{pen.pen.brush(), {}});
    else
      Push(end.figure, toDevice, QPen(pen.pen.brush(), pen.pen.widthF(), Qt::SolidLine, end.cap, end.join), none);
  }
}

}  // namespace korvel::metafile
