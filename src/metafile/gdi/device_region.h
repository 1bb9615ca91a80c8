// Clip areas in device units, made safe for Qt's integer regions: a damaged file can place a
// figure billions of units away, past what a QRegion (and qRound) can hold.
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

namespace korvel::metafile {

// Device units that stand for "everything": a clip that excludes from no clip starts here.
inline constexpr int kUniverseExtent = 1 << 29;

QRegion UniverseRegion();

// One figure as whole device units, as GDI regions snap. An upright rectangle stays one
// rectangle however far it reaches (cut only to the universe); any other figure is cut to the
// window Qt can make a region of. A figure with a coordinate that is not finite covers nothing.
QRegion PolygonRegion(const QPolygonF& device, Qt::FillRule fillRule = Qt::OddEvenFill);

// A path as the union of its figures' regions.
QRegion PathRegion(const QPainterPath& device);

// The region moved by an offset, stopping where it would leave the universe.
QRegion TranslatedRegion(const QRegion& region, QPointF offset);

// The region carried by a transform, each of its rectangles snapped as a figure is. Qt's own
// mapping makes polygon regions of a turned or sheared region, whose time and memory have no
// bound when the transform reaches far (as a damaged file's can).
QRegion TransformedRegion(const QRegion& region, const QTransform& transform);

}  // namespace korvel::metafile
