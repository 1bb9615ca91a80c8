#pragma once
// Paints a display list stretched over a target rectangle of any QPainter.
#include "metafile/display_list.h"

#include <atomic>

namespace korvel::metafile {

// Stops part way, between two operations, once *stop is true.
void PaintDisplayList(const DisplayList& list, QPainter& painter, const QRectF& target,
                      const std::atomic<bool>* stop = nullptr);

}  // namespace korvel::metafile
