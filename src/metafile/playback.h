#pragma once
// What playing a metafile yields: the display list, the record statistics, and the
// picture's physical size, from which the pixel size follows at any resolution.
#include "metafile/display_list.h"

#include <QByteArrayView>
#include <QSizeF>
#include <optional>

namespace korvel::metafile {

struct Playback {
  DisplayList list;
  RecordStatistics stats;
  QSizeF sizeInches;
};

bool LooksLikeEmf(QByteArrayView bytes);
std::optional<Playback> PlayEmf(QByteArrayView bytes);
// Placeable or standard (non-placeable) Windows metafiles.
std::optional<Playback> PlayWmf(QByteArrayView bytes);

}  // namespace korvel::metafile
