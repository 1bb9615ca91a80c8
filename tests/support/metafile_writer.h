#pragma once
// Builds exact WMF and EMF byte streams record by record, for test fixtures.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace korvel::test {

// Little-endian parameter bytes.
class Bytes {
 public:
  Bytes& u8(uint8_t v);
  Bytes& u16(uint16_t v);
  Bytes& i16(int16_t v) { return u16(uint16_t(v)); }
  Bytes& u32(uint32_t v);
  Bytes& i32(int32_t v) { return u32(uint32_t(v)); }
  Bytes& f32(float v);
  Bytes& raw(const QByteArray& bytes);
  Bytes& utf16(const QString& text);
  Bytes& padTo(int multiple);
  const QByteArray& data() const { return data_; }
  int size() const { return int(data_.size()); }

 private:
  QByteArray data_;
};

class WmfWriter {
 public:
  // A placeable header with these bounds (logical units) and units per inch.
  WmfWriter& placeable(QRect bounds, uint16_t unitsPerInch, bool correctChecksum = true);
  // A record whose parameters are 16-bit words, in the order the file stores them.
  WmfWriter& record(uint16_t function, std::initializer_list<int> words);
  WmfWriter& record(uint16_t function, const Bytes& params);
  // Raw bytes appended as they are (for damaged records).
  WmfWriter& rawBytes(const QByteArray& bytes);
  QByteArray bytes(bool withEndRecord = true) const;

 private:
  bool placeable_ = false;
  QRect bounds_;
  uint16_t unitsPerInch_ = 0;
  bool correctChecksum_ = true;
  QByteArray records_;
  int maxRecordWords_ = 3;
};

class EmfWriter {
 public:
  // bounds in device pixels, frame in 0.01 mm; the reference device is devicePixels over deviceMillimetres.
  EmfWriter(QRect bounds, QRect frame, QSize devicePixels = {1000, 1000}, QSize deviceMillimetres = {250, 250});
  EmfWriter& record(uint32_t type, std::initializer_list<int32_t> values);
  EmfWriter& record(uint32_t type, const Bytes& params);
  EmfWriter& rawBytes(const QByteArray& bytes);
  // The header's extension with the reference device's size in micrometres.
  EmfWriter& micrometres(QSize deviceMicrometres);
  QByteArray bytes(bool withEndRecord = true) const;

 private:
  QRect bounds_, frame_;
  QSize devicePixels_, deviceMillimetres_, deviceMicrometres_;
  QByteArray records_;
  int recordCount_ = 0;
};

// Record numbers used by the tests.
namespace wmf {
// clang-format off
enum : uint16_t {
  SAVEDC = 0x001E, SETBKMODE = 0x0102, SETMAPMODE = 0x0103, SETROP2 = 0x0104, SETPOLYFILLMODE = 0x0106,
  RESTOREDC = 0x0127, SELECTCLIPREGION = 0x012C, DIBCREATEPATTERNBRUSH = 0x0142, SELECTOBJECT = 0x012D, SETTEXTALIGN = 0x012E,
  DELETEOBJECT = 0x01F0, SETBKCOLOR = 0x0201, SETTEXTCOLOR = 0x0209, SETWINDOWORG = 0x020B, SETWINDOWEXT = 0x020C,
  SETVIEWPORTORG = 0x020D, SETVIEWPORTEXT = 0x020E, OFFSETWINDOWORG = 0x020F, LINETO = 0x0213, MOVETO = 0x0214,
  CREATEPENINDIRECT = 0x02FA, CREATEFONTINDIRECT = 0x02FB, CREATEBRUSHINDIRECT = 0x02FC, POLYGON = 0x0324,
  POLYLINE = 0x0325, SCALEWINDOWEXT = 0x0410, EXCLUDECLIPRECT = 0x0415, INTERSECTCLIPRECT = 0x0416,
  ELLIPSE = 0x0418, RECTANGLE = 0x041B, TEXTOUT = 0x0521, POLYPOLYGON = 0x0538, ESCAPE = 0x0626,
  ARC = 0x0817, EXTTEXTOUT = 0x0A32, STRETCHDIB = 0x0F43, CREATEPALETTE = 0x00F7,
  SELECTPALETTE = 0x0234, REALIZEPALETTE = 0x0035, SETPALENTRIES = 0x0037, RESIZEPALETTE = 0x0139,
  SCALEVIEWPORTEXT = 0x0412
};
// clang-format on
}  // namespace wmf
namespace emf {
// clang-format off
enum : uint32_t {
  POLYGON = 3, POLYLINE = 4, SETWINDOWEXTEX = 9, SETWINDOWORGEX = 10, SETVIEWPORTEXTEX = 11,
  SETVIEWPORTORGEX = 12, SETMAPMODE = 17, SETBKMODE = 18, SETTEXTALIGN = 22, SETTEXTCOLOR = 24,
  MOVETOEX = 27, EXCLUDECLIPRECT = 29, INTERSECTCLIPRECT = 30, SAVEDC = 33, RESTOREDC = 34,
  SETWORLDTRANSFORM = 35, MODIFYWORLDTRANSFORM = 36, SELECTOBJECT = 37, CREATEPEN = 38,
  CREATEBRUSHINDIRECT = 39, DELETEOBJECT = 40, ELLIPSE = 42, RECTANGLE = 43, LINETO = 54, BEGINPATH = 59,
  ENDPATH = 60, CLOSEFIGURE = 61, FILLPATH = 62, STROKEPATH = 64, SELECTCLIPPATH = 67, GDICOMMENT = 70,
  EXTSELECTCLIPRGN = 75, STRETCHDIBITS = 81, EXTCREATEFONTINDIRECTW = 82, EXTTEXTOUTW = 84, POLYGON16 = 86,
  POLYLINE16 = 87, POLYPOLYGON16 = 91, EXTCREATEPEN = 95, SCALEVIEWPORTEXTEX = 31, SCALEWINDOWEXTEX = 32,
  SELECTPALETTE = 48, CREATEPALETTE = 49, SETPALETTEENTRIES = 50, RESIZEPALETTE = 51, REALIZEPALETTE = 52
};
// clang-format on
}  // namespace emf

// One EMF+ record: type, flags, sizes, then its data padded to four bytes.
Bytes PlusRecord(uint16_t type, uint16_t flags, const Bytes& data);
// The data of a comment carrying EMF+ records: the EMF+ header first when withHeader.
Bytes PlusComment(const QList<Bytes>& records, bool withHeader = true);
// An EMF+ rectangle of floats.
Bytes PlusRect(float x, float y, float w, float h);

// EMF+ record numbers and objects used by the tests.
namespace plus {
inline constexpr uint32_t kVersion = 0xDBC01002;
inline constexpr uint16_t kColour = 0x8000;  // a brush field that holds a colour
constexpr uint16_t GetDC = 0x4004, Object = 0x4008, FillRects = 0x400A, FillPath = 0x4014, DrawImage = 0x401A,
                   DrawImagePoints = 0x401B, Save = 0x4025, Restore = 0x4026, ResetClip = 0x4031, SetClipRect = 0x4032,
                   SetClipPath = 0x4033, SetClipRegion = 0x4034, OffsetClip = 0x4035, DrawDriverString = 0x4036,
                   SetTSGraphics = 0x4039;
}  // namespace plus

// Object record flags: the kind of object and its slot.
uint16_t ObjectFlags(int kind, int id);
Bytes FillRect(uint32_t argb, const QRectF& r);
Bytes ClipRect(int mode, const QRectF& r);
// A path object of one closed polygon.
Bytes PathOf(const QList<QPointF>& points);
// A path object of several closed polygons.
Bytes PathOfFigures(const QList<QList<QPointF>>& figures);
Bytes RectangleNode(const QRectF& r);
// A 2 x 2 bitmap image of 32-bit ARGB pixels in one colour.
Bytes Bitmap(uint32_t argb);
// DrawImage of the whole 2 x 2 bitmap in slot 1 onto dest.
Bytes DrawBitmap(const QRectF& dest);
// An image object in slot 1 that is an enhanced metafile.
Bytes MetafileImage(const QByteArray& metafile);

// The parameters of an EMR_STRETCHDIBITS that copies the whole of dib (its first infoBytes the
// header and colour table, the pixels after) from a source of sourceSize onto a destination
// rectangle at the origin, the bounds given.
Bytes StretchDibitsParams(QRect bounds, QSize sourceSize, QSize destinationSize, const QByteArray& dib,
                          uint32_t infoBytes);

// The parameters of a WMF CREATEFONTINDIRECT record (a 16-bit LOGFONT, the face in its own
// bytes), and of a TEXTOUT of text's bytes at (x, y).
Bytes WmfFont(int16_t height, int16_t width, uint8_t charset, const QByteArray& face);
Bytes WmfTextOut(const QByteArray& text, int16_t x, int16_t y);
// The parameters of an EMF EXTCREATEFONTINDIRECTW record into slot index (its weight 400 for
// regular, 700 for bold), and of an EXTTEXTOUTW of text at (x, y) without advances.
Bytes EmfFontW(uint32_t index, int32_t height, uint8_t charset, const QString& face, int32_t weight = 400);
Bytes EmfTextW(int32_t x, int32_t y, const QString& text);
// A logical palette's entries (red, green, blue, no flags), as WMF and EMF palette records carry them.
Bytes PaletteEntries(std::initializer_list<QRgb> colours);
// PALETTEINDEX(i): a colour that names entry i of the selected palette.
inline uint32_t PaletteIndex(uint16_t i) { return 0x01000000u | i; }

// A placeable WMF whose frame (frame units at unitsPerInch) is one rectangle filled with colorRef.
QByteArray FilledWmf(QSize frame, uint16_t unitsPerInch, uint32_t colorRef);

// A packed 24-bit bottom-up DIB (header and pixels) of width x height in one colour.
QByteArray SolidDib(int width, int height, uint32_t colorRef);

}  // namespace korvel::test
