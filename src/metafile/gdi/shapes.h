#pragma once
// GDI figure geometry as QPainterPaths in logical units.
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <span>

namespace korvel::metafile {

enum class ArcKind { Arc, Chord, Pie };

// The arc of the ellipse in box from the radial through start to the radial through end,
// counter-clockwise (clockwise when clockwise is true), as an open arc, chord or pie.
QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, ArcKind kind, bool clockwise = false);

// The start and end points of that arc on the ellipse (for ArcTo's current position).
QPointF ArcEndPoint(const QRectF& box, QPointF radial);

QPainterPath RoundRectPath(const QRectF& box, double cornerWidth, double cornerHeight);

// Appends cubic segments: points are start, then (control, control, end) triples.
void AddBeziers(QPainterPath& path, std::span<const QPointF> points, bool moveToFirst);

}  // namespace korvel::metafile
