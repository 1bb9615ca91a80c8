/*
 * Keeps drawing objects under numeric handles in three ranges: low ones index slots_, larger ones
 * are keys in sparse_, and those from 0x80000000 up name built-in stock objects that cannot be
 * replaced or removed. Adding, placing and removing all keep free_ equal to the set of empty
 * positions in slots_, which is what lets a new object take a vacant slot without a search.
 */
#include "metafile/gdi/object_table.h"

#include "metafile/gdi/palette.h"

#include <array>

namespace korvel::metafile {

// Returns the slot taken, or -1 when no slot is free and slots_ has reached kMaxSlots. It never
// falls back to sparse_.
int ObjectTable::AddToFreeSlot(GdiObject object) {
  if (!free_.empty()) {
    const uint32_t slot = *free_.begin();
    free_.erase(free_.begin());
    slots_[slot] = std::move(object);
    return int(slot);
  }
  if (slots_.size() >= size_t(kMaxSlots)) return -1;
  slots_.push_back(std::move(object));
  return int(slots_.size() - 1);
}

bool ObjectTable::Put(uint32_t index, GdiObject object) {
  if (index >= 0x80000000u) return false;
  if (index < uint32_t(kMaxSlots)) {
    if (index >= slots_.size()) {
      // Skipped positions become free slots: with 2 slots and index 5, slots 2, 3 and 4 are listed
      // as free and the table grows to 6.
      for (size_t i = slots_.size(); i < index; ++i) free_.insert(uint32_t(i));
      slots_.resize(index + 1);
    } else {
      // Without this a slot filled here could be handed out again by AddToFreeSlot and its object
      // overwritten.
      free_.erase(index);
    }
    slots_[index] = std::move(object);
    return true;
  }
  // Handles here can run up to 0x7FFFFFFF, too far to index a table directly, so the number of
  // entries is limited instead.
  if (sparse_.size() >= size_t(kMaxSlots)) return false;
  sparse_[index] = std::move(object);
  return true;
}

void ObjectTable::Remove(uint32_t index) {
  if (index < slots_.size()) {
    // A slot that is already empty is in free_ already, so removing twice changes nothing.
    if (slots_[index]) free_.insert(index);
    slots_[index].reset();
  } else {
    // Stock handles also arrive here and match nothing, since Put refuses them.
    sparse_.erase(index);
  }
}

// The pointer leads into the table's own storage, so do not keep it across a call that adds,
// places or removes objects.
const GdiObject* ObjectTable::Find(uint32_t index) const {
  if (index >= 0x80000000u) return Stock(index);
  if (index < slots_.size()) return slots_[index] ? &*slots_[index] : nullptr;
  auto it = sparse_.find(index);
  return it == sparse_.end() ? nullptr : &it->second;
}

// Gives write access, so stock handles are refused: their objects are shared by every table. An
// object of another kind also yields null.
Palette* ObjectTable::FindPalette(uint32_t index) {
  if (index >= 0x80000000u) return nullptr;
  GdiObject* object = nullptr;
  if (index < slots_.size()) {
    if (slots_[index]) object = &*slots_[index];
  } else if (auto it = sparse_.find(index); it != sparse_.end()) {
    object = &it->second;
  }
  return object ? std::get_if<Palette>(object) : nullptr;
}

namespace {
Brush SolidBrush(int grey) { return Brush{gdi::BS_SOLID, QColor(grey, grey, grey), 0, {}}; }
Pen SolidPen(QColor color) { return Pen{gdi::PS_SOLID, 0, color, {}}; }
// Only the system font and the device's default font are bold; the others are regular.
Font StockFont(const char* face, int weight, double height) {
  Font f;
  f.height = height;
  f.weight = weight;
  f.face = QString::fromLatin1(face);
  return f;
}
}  // namespace

// The position in the array is the handle's low part: 0x8000000D gives entry 13, the system font.
// Entries must keep their order, and the UnsupportedObject holds place 9 so that later ones do not
// shift.
const GdiObject* ObjectTable::Stock(uint32_t index) {
  static const std::array<GdiObject, 20> kStock = {SolidBrush(255),
                                                   SolidBrush(192),
                                                   SolidBrush(128),
                                                   SolidBrush(64),
                                                   SolidBrush(0),
                                                   Brush{gdi::BS_NULL, Qt::black, 0, {}},
                                                   SolidPen(Qt::white),
                                                   SolidPen(Qt::black),
                                                   Pen{gdi::PS_NULL, 0, Qt::black, {}},
                                                   UnsupportedObject{},
                                                   StockFont("Courier New", 400, 12),  // OEM_FIXED_FONT
                                                   StockFont("Courier New", 400, 12),  // ANSI_FIXED_FONT
                                                   StockFont("Arial", 400, 13),        // ANSI_VAR_FONT
                                                   StockFont("Arial", 700, 16),        // SYSTEM_FONT
                                                   StockFont("Arial", 700, 16),        // DEVICE_DEFAULT_FONT
                                                   DefaultPalette(),
                                                   StockFont("Courier New", 400, 15),  // SYSTEM_FIXED_FONT
                                                   StockFont("Arial", 400, -11),       // DEFAULT_GUI_FONT
                                                   SolidBrush(255),
                                                   SolidPen(Qt::black)};
  // Handle 0x80000014 gives 20, one past the end, and so null.
  const uint32_t n = index - 0x80000000u;
  return n < kStock.size() ? &kStock[n] : nullptr;
}

}  // namespace korvel::metafile
