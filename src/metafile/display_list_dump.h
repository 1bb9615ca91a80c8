#pragma once
// A readable listing of a display list, one operation a line, in device units; tests
// compare it with what the records mean.
#include "metafile/display_list.h"

#include <QStringList>

namespace korvel::metafile {

QStringList DumpDisplayList(const DisplayList& list);

}  // namespace korvel::metafile
