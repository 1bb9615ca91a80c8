#pragma once
// Plays EMF records one by one onto a DeviceContext.
#include "metafile/byte_reader.h"
#include "metafile/device_context.h"
#include "metafile/dib.h"
#include "metafile/object_table.h"

#include <optional>

namespace korvel::metafile {

class EmfInterpreter {
 public:
  explicit EmfInterpreter(DeviceContext& dc) : dc_(dc) {}
  // record: the whole record, type and size included. False when the type is not drawn.
  bool play(uint32_t type, const ByteReader& record);

 private:
  bool playState(uint32_t type, ByteReader& r);
  bool playObject(uint32_t type, ByteReader& r, const ByteReader& record);
  bool playFigure(uint32_t type, ByteReader& r);
  bool playPath(uint32_t type, ByteReader& r);
  bool playText(uint32_t type, ByteReader& r, const ByteReader& record);
  bool playBitmap(uint32_t type, ByteReader& r, const ByteReader& record);
  bool playRegion(uint32_t type, ByteReader& r);
  void playTextItem(ByteReader& r, const ByteReader& record, bool wide, double exScale, double eyScale);

  DeviceContext& dc_;
  ObjectTable objects_;
  DibBudget bitmaps_;  // what the picture's bitmaps may still decode to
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
