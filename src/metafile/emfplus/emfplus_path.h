#pragma once
// EMF+ paths and point lists as records and objects store them; read here, below both the
// object readers and the line ends, whose custom caps carry paths of their own.
#include "metafile/reading/byte_reader.h"

#include <QPainterPath>
#include <QPointF>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvel::metafile::emfplus {

// Points as records store them: 16-bit integers when compressed, else floats; empty when short
// or more than the figure bound.
std::vector<QPointF> ReadPoints(ByteReader& r, uint32_t count, bool compressed);
std::optional<QPainterPath> ReadPath(ByteReader& r);

}  // namespace korvel::metafile::emfplus
