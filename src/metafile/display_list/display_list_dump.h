#pragma once
// A readable listing of a display list, one operation a line, in device units; tests
// compare it with what the records mean.
#include "metafile/display_list/display_list.h"

#include <QStringList>

namespace korvel::metafile {

// deviceToOutput maps device units to the units the listing shows (pixels of the frame).
QStringList DumpDisplayList(const DisplayList& list, const QTransform& deviceToOutput = QTransform());

}  // namespace korvel::metafile
