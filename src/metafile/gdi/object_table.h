#pragma once
// The metafile's object table. Every create fills a slot, even with an object we cannot
// use, so that later indices still name the right objects.
#include "metafile/common/gdi_objects.h"

#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace korvel::metafile {

class ObjectTable {
 public:
  // WMF: the object goes to the lowest free slot. Returns the slot, or -1 when the table is full.
  int AddToFreeSlot(GdiObject object);
  // EMF: the record names the slot. Refused for indices past a sane bound.
  bool Put(uint32_t index, GdiObject object);
  void Remove(uint32_t index);
  // nullptr when the slot is empty or out of range.
  const GdiObject* Find(uint32_t index) const;
  // The palette in a slot, to change its entries; nullptr when the slot holds none (or a stock object).
  Palette* FindPalette(uint32_t index);
  // EMF stock objects (0x80000000 and up); nullptr for unknown ones.
  static const GdiObject* Stock(uint32_t index);

  static constexpr int kMaxSlots = 65535;

 private:
  std::vector<std::optional<GdiObject>> slots_;
  // The empty slots below slots_.size(), so that finding the lowest stays cheap with
  // tens of thousands of objects.
  std::set<uint32_t> free_;
  std::unordered_map<uint32_t, GdiObject> sparse_;  // EMF indices beyond the dense range
};

}  // namespace korvel::metafile
