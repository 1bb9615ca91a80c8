#pragma once
// Paints a display list stretched over a target rectangle of any QPainter.
#include "metafile/display_list/display_list.h"
#include "metafile/common/limits.h"

#include <atomic>

namespace korvel::metafile {

// Stops part way, between two operations, once *stop is true, and before the figure that
// would take the output pixels its figures touch past maxPaintedPixels.
void PaintDisplayList(const DisplayList& list, QPainter& painter, const QRectF& target,
                      const std::atomic<bool>* stop = nullptr, double maxPaintedPixels = kMaxPaintedPixels);

}  // namespace korvel::metafile
