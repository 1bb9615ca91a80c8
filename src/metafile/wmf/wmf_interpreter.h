#pragma once
// Plays WMF records one by one onto a DeviceContext.
#include "metafile/reading/byte_reader.h"
#include "metafile/gdi/device_context.h"
#include "metafile/reading/dib.h"
#include "metafile/gdi/object_table.h"

#include <optional>
#include <span>
#include <vector>

namespace korvel::metafile {

class WmfInterpreter {
 public:
  explicit WmfInterpreter(DeviceContext& dc) : dc_(dc) {}
  // Plays one record's parameters; false when the record type is not drawn.
  bool Play(uint16_t function, ByteReader params, uint32_t sizeWords);

 private:
  bool PlayState(uint16_t function, ByteReader& r);
  bool PlayObject(uint16_t function, ByteReader& r);
  bool PlayFigure(uint16_t function, ByteReader& r);
  bool PlayText(uint16_t function, ByteReader& r);
  bool PlayBitmap(uint16_t function, ByteReader& r, uint32_t sizeWords);
  void Create(GdiObject object);
  Region ReadRegion(ByteReader& r);
  // A record's points as coordinates, x before y, in storage kept from record to record:
  // valid until the next call. Empty when the record is too short for count points.
  std::span<const std::int16_t> ReadFigureCoords(ByteReader& r, int count);

  DeviceContext& dc_;
  ObjectTable objects_;
  DibBudget bitmaps_;  // what the picture's bitmaps may still decode to
  std::vector<std::int16_t> coords_;
  std::optional<uint16_t> selectedPalette_;  // the slot whose palette the device context holds
};

const char* WmfRecordName(uint16_t function);

}  // namespace korvel::metafile
