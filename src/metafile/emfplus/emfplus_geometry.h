#pragma once
// EMF+ geometry as records and objects store it: points (whole, compressed or relative),
// rectangles, matrices and paths. Read here, below both the object readers and the line ends,
// whose custom caps carry paths of their own.
#include "metafile/reading/byte_reader.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvel::metafile::emfplus {

// Points as objects store them: 16-bit integers when compressed, else floats; empty when
// short or more than the figure bound.
std::vector<QPointF> ReadPoints(ByteReader& r, uint32_t count, bool compressed);
// Points as records give them, by the record's flags: relative points are one- or two-byte
// signed offsets from the point before.
std::vector<QPointF> ReadRecordPoints(ByteReader& r, uint32_t count, uint16_t flags);
QRectF ReadRect(ByteReader& r, bool compressed);
QTransform ReadMatrix(ByteReader& r);
std::optional<QPainterPath> ReadPath(ByteReader& r);

// The affine map that takes rect's top-left, top-right and bottom-left corners to p0, p1, p2.
std::optional<QTransform> RectOnto(const QRectF& rect, QPointF p0, QPointF p1, QPointF p2);

}  // namespace korvel::metafile::emfplus
