#pragma once
// Paints a display list stretched over a target rectangle of any QPainter.
#include "metafile/display_list.h"

namespace korvel::metafile {

void PaintDisplayList(const DisplayList& list, QPainter& painter, const QRectF& target);

}  // namespace korvel::metafile
