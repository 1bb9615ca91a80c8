#pragma once
// Paints a display list stretched over a target rectangle of any QPainter.
#include "metafile/display_list/display_list.h"
#include "metafile/common/limits.h"

#include <atomic>

namespace korvel::metafile {

// Stops part way, between two operations, once *stop is true, and before the operation that
// would take the rendering's work (output pixels touched, glyphs, bitmaps, fills' edges and
// rows) past maxPaintedPixels. Returns the work the rendering took.
double PaintDisplayList(const DisplayList& list, QPainter& painter, const QRectF& target,
                        const std::atomic<bool>* stop = nullptr, double maxPaintedPixels = kMaxPaintedPixels);

}  // namespace korvel::metafile
