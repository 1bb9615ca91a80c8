#pragma once
// What playing a metafile yields: the display list, the record statistics, and the
// picture's physical size, from which the pixel size follows at any resolution.
#include "metafile/display_list/display_list.h"

#include <QByteArrayView>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace korvel::metafile {

struct Playback {
  DisplayList list;
  RecordStatistics stats;
  QSizeF sizeInches;
};

// Records counted by type as playback meets them, labelled once at the end: a label per
// record would cost more than playing most records.
class RecordTally {
 public:
  void Count(uint32_t type, bool played) { ++counts_[(uint64_t(type) << 1) | uint64_t(played)]; }
  template <class Label>
  void AddTo(RecordStatistics& stats, const Label& label) const {
    for (const auto& [key, count] : counts_)
      (key & 1 ? stats.played : stats.unplayed)[label(uint32_t(key >> 1))] += count;
  }

 private:
  std::unordered_map<uint64_t, int> counts_;
};

bool LooksLikeEmf(QByteArrayView bytes);
std::optional<Playback> PlayEmf(QByteArrayView bytes);
// Placeable or standard (non-placeable) Windows metafiles.
bool LooksLikeWmf(QByteArrayView bytes);
std::optional<Playback> PlayWmf(QByteArrayView bytes);

}  // namespace korvel::metafile
