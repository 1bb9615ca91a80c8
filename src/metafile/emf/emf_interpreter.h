#pragma once
// Plays EMF records one by one onto a DeviceContext.
#include "metafile/reading/byte_reader.h"
#include "metafile/gdi/device_context.h"
#include "metafile/reading/dib.h"
#include "metafile/gdi/object_table.h"

#include <optional>
#include <span>
#include <vector>

namespace korvel::metafile {

class EmfInterpreter {
 public:
  explicit EmfInterpreter(DeviceContext& dc) : dc_(dc) {}
  // record: the whole record, type and size included. False when the type is not drawn.
  bool Play(uint32_t type, const ByteReader& record);

 private:
  bool PlayState(uint32_t type, ByteReader& r);
  bool PlayObject(uint32_t type, ByteReader& r, const ByteReader& record);
  bool PlayFigure(uint32_t type, ByteReader& r);
  bool PlayPath(uint32_t type, ByteReader& r);
  bool PlayText(uint32_t type, ByteReader& r, const ByteReader& record);
  bool PlayBitmap(uint32_t type, ByteReader& r, const ByteReader& record);
  bool PlayRegion(uint32_t type, ByteReader& r);
  void PlayTextItem(ByteReader& r, const ByteReader& record, bool wide, double exScale, double eyScale);
  // A record's points of 16 or 32 bits, in storage kept from record to record: valid until
  // the next call. Empty when the record is too short for them or they are too many.
  std::span<const QPointF> ReadFigurePoints(ByteReader& r, uint32_t count, bool small);
  // The 16-bit ones as coordinates, x before y, the same way.
  std::span<const std::int16_t> ReadShortCoords(ByteReader& r, uint32_t count);

  DeviceContext& dc_;
  ObjectTable objects_;
  DibBudget bitmaps_;  // what the picture's bitmaps may still decode to
  std::vector<std::int16_t> shortCoords_;
  std::vector<std::int32_t> coords_;
  std::vector<QPointF> points_;
  std::optional<uint32_t> selectedPalette_;  // the slot whose palette the device context holds
};

const char* EmfRecordName(uint32_t type);

// RECTL: four 32-bit edges, left, top, right, bottom.
QRectF ReadRectL(ByteReader& r);

// RGNDATA: rectangles in device units, united; nullopt when the data is damaged.
std::optional<QRegion> ReadRegionData(ByteReader& r, uint32_t size);
// The bitmap a record points at with (offBmi, cbBmi, offBits, cbBits).
Dib ReadRecordDib(const ByteReader& record, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                  const DibOptions& options);

}  // namespace korvel::metafile
