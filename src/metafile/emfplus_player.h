#pragma once
// EMF+ records from an EMF's comments, drawn into the display list in device space.
#include "metafile/display_list.h"

#include <QByteArrayView>
#include <QSizeF>
#include <vector>

namespace korvel::metafile {

// comments: the EMF+ record runs of each comment, after the "EMF+" identifier.
void PlayEmfPlus(const std::vector<QByteArrayView>& comments, QSizeF devicePerMm, DisplayList& out,
                 RecordStatistics& stats);

}  // namespace korvel::metafile
