/*
 * Writes WMF, EMF and EMF+ data for tests. Bytes appends little-endian values, the writers frame
 * parameters as records and collect them, and bytes() puts the headers in front once the total
 * size is known. The free functions build parameters for particular records; EMF+ records are
 * framed by PlusRecord and gathered by PlusComment into one comment's data. Raw bytes bypass the
 * framing, which is how malformed records get in.
 */
#include "metafile_writer.h"

#include <cstring>

namespace korvel::test {

Bytes& Bytes::u8(uint8_t v) {
  data_.append(char(v));
  return *this;
}

// Low byte first whatever the host's byte order; u32 builds on this with the low half first.
Bytes& Bytes::u16(uint16_t v) {
  data_.append(char(v & 0xFF));
  data_.append(char(v >> 8));
  return *this;
}

Bytes& Bytes::u32(uint32_t v) {
  u16(uint16_t(v & 0xFFFF));
  return u16(uint16_t(v >> 16));
}

// Copies the bit pattern, since a cast would convert the value: 1.0f is written as 0x3F800000.
Bytes& Bytes::f32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return u32(bits);
}

Bytes& Bytes::raw(const QByteArray& bytes) {
  data_.append(bytes);
  return *this;
}

Bytes& Bytes::utf16(const QString& text) {
  for (QChar c : text) u16(c.unicode());
  return *this;
}

Bytes& Bytes::padTo(int multiple) {
  while (data_.size() % multiple) data_.append('\0');
  return *this;
}

WmfWriter& WmfWriter::placeable(QRect bounds, uint16_t unitsPerInch, bool correctChecksum) {
  placeable_ = true;
  bounds_ = bounds;
  unitsPerInch_ = unitsPerInch;
  correctChecksum_ = correctChecksum;
  return *this;
}

// Each value is cut to 16 bits, so -1 is stored as 0xFFFF and 65534 as 0xFFFE.
WmfWriter& WmfWriter::record(uint16_t function, std::initializer_list<int> words) {
  Bytes params;
  for (int w : words) params.u16(uint16_t(w));
  return record(function, params);
}

// Sizes count 16-bit words, three of them for the size and function. A rectangle with four
// parameters is 7 words, or 14 bytes. Odd data gets a zero byte so that the next record starts on
// a word.
WmfWriter& WmfWriter::record(uint16_t function, const Bytes& params) {
  Bytes r;
  QByteArray p = params.data();
  if (p.size() % 2) p.append('\0');
  const int words = 3 + int(p.size() / 2);
  r.u32(uint32_t(words)).u16(function).raw(p);
  records_.append(r.data());
  maxRecordWords_ = std::max(maxRecordWords_, words);
  return *this;
}

// Leaves the largest-record figure alone, so the header describes only records added through
// record().
WmfWriter& WmfWriter::rawBytes(const QByteArray& bytes) {
  records_.append(bytes);
  return *this;
}

// Works on a copy of the records, so a writer can be serialised more than once. Without the end
// record, the file stops after the last bytes added.
QByteArray WmfWriter::bytes(bool withEndRecord) const {
  QByteArray body = records_;
  if (withEndRecord) body.append(Bytes().u32(3).u16(0).data());
  Bytes out;
  if (placeable_) {
    Bytes header;
    header.u32(0x9AC6CDD7)
        .u16(0)
        .i16(int16_t(bounds_.left()))
        .i16(int16_t(bounds_.top()))
        .i16(int16_t(bounds_.left() + bounds_.width()))
        .i16(int16_t(bounds_.top() + bounds_.height()))
        .u16(unitsPerInch_)
        .u32(0);
    uint16_t checksum = 0;
    const QByteArray& h = header.data();
    // The checksum is the XOR of the ten words before it. The casts to uint8_t keep bytes of 0x80
    // and above from being sign-extended into the high half.
    for (int i = 0; i < 20; i += 2) checksum ^= uint16_t(uint8_t(h[i]) | (uint8_t(h[i + 1]) << 8));
    // XOR with a nonzero constant changes the value whatever it was, so the wrong checksum can
    // never be right by chance.
    header.u16(correctChecksum_ ? checksum : uint16_t(checksum ^ 0x5A5A));
    out.raw(header.data());
  }
  // The file size counts words from this nine-word header on and leaves out the placeable header.
  // The object count stays 0 even when records create objects.
  out.u16(1).u16(9).u16(0x0300).u32(uint32_t(9 + body.size() / 2)).u16(0).u32(uint32_t(maxRecordWords_)).u16(0);
  out.raw(body);
  return out.data();
}

EmfWriter::EmfWriter(QRect bounds, QRect frame, QSize devicePixels, QSize deviceMillimetres)
    : bounds_(bounds), frame_(frame), devicePixels_(devicePixels), deviceMillimetres_(deviceMillimetres) {}

EmfWriter& EmfWriter::record(uint32_t type, std::initializer_list<int32_t> values) {
  Bytes params;
  for (int32_t v : values) params.i32(v);
  return record(type, params);
}

// The size includes the eight bytes of type and size and the padding to four: a rectangle's 16
// bytes make a record of 24.
EmfWriter& EmfWriter::record(uint32_t type, const Bytes& params) {
  QByteArray p = params.data();
  while (p.size() % 4) p.append('\0');
  records_.append(Bytes().u32(type).u32(uint32_t(8 + p.size())).raw(p).data());
  ++recordCount_;
  return *this;
}

// Raw records are not counted in the header's record count, though their bytes do enter its file
// size.
EmfWriter& EmfWriter::rawBytes(const QByteArray& bytes) {
  records_.append(bytes);
  return *this;
}

// The header grows from 88 to 108 bytes when micrometres() was given a non-empty size. The record
// count adds two for the header and the end record, even if the latter is left out. Bounds are
// written inclusive, through right() and bottom(), but the frame as left plus width.
QByteArray EmfWriter::bytes(bool withEndRecord) const {
  QByteArray body = records_;
  if (withEndRecord) body.append(Bytes().u32(14).u32(20).u32(0).u32(16).u32(20).data());
  const bool extended = !deviceMicrometres_.isEmpty();
  const uint32_t headerSize = extended ? 108 : 88;
  Bytes h;
  h.u32(1)
      .u32(headerSize)
      .i32(bounds_.left())
      .i32(bounds_.top())
      .i32(bounds_.right())
      .i32(bounds_.bottom())
      .i32(frame_.left())
      .i32(frame_.top())
      .i32(frame_.left() + frame_.width())
      .i32(frame_.top() + frame_.height())
      .u32(0x464D4520)
      .u32(0x10000)
      .u32(uint32_t(headerSize + body.size()))
      .u32(uint32_t(recordCount_ + 2))
      .u16(64)
      .u16(0)
      .u32(0)
      .u32(0)
      .u32(0)
      .i32(devicePixels_.width())
      .i32(devicePixels_.height())
      .i32(deviceMillimetres_.width())
      .i32(deviceMillimetres_.height());
  if (extended) h.u32(0).u32(0).u32(0).i32(deviceMicrometres_.width()).i32(deviceMicrometres_.height());
  return h.data() + body;
}

EmfWriter& EmfWriter::micrometres(QSize deviceMicrometres) {
  deviceMicrometres_ = deviceMicrometres;
  return *this;
}

// Palette records store red first, unlike the blue-first pixels of a DIB.
Bytes PaletteEntries(std::initializer_list<QRgb> colours) {
  Bytes b;
  for (QRgb c : colours) b.u8(uint8_t(qRed(c))).u8(uint8_t(qGreen(c))).u8(uint8_t(qBlue(c))).u8(0);
  return b;
}

QByteArray SolidDib(int width, int height, uint32_t colorRef) {
  // Rows are rounded up to four bytes: 13 pixels need 312 bits, which gives 10 * 4 = 40 bytes.
  const int stride = ((width * 24 + 31) / 32) * 4;
  Bytes b;
  b.u32(40).i32(width).i32(height).u16(1).u16(24).u32(0).u32(uint32_t(stride * height)).i32(0).i32(0).u32(0).u32(0);
  for (int y = 0; y < height; ++y) {
    Bytes row;
    // A colour reference holds red in its low byte, while DIB pixels start with blue, so the bytes
    // are taken from the top down.
    for (int x = 0; x < width; ++x) row.u8(uint8_t(colorRef >> 16)).u8(uint8_t(colorRef >> 8)).u8(uint8_t(colorRef));
    row.padTo(4);
    b.raw(row.data());
  }
  return b.data();
}

// The first size counts the 12-byte header and the second only the data, both after padding. The
// chained calls return a reference to the temporary, so the move avoids a copy.
Bytes PlusRecord(uint16_t type, uint16_t flags, const Bytes& data) {
  QByteArray d = data.data();
  while (d.size() % 4) d.append('\0');
  return std::move(Bytes().u16(type).u16(flags).u32(uint32_t(12 + d.size())).u32(uint32_t(d.size())).raw(d));
}

// The leading length covers the four identifying letters and all records. Several records can
// share one comment.
Bytes PlusComment(const QList<Bytes>& records, bool withHeader) {
  Bytes body;
  body.raw("EMF+");
  if (withHeader) body.raw(PlusRecord(0x4001, 0, Bytes().u32(0xDBC01002).u32(0).u32(96).u32(96)).data());
  for (const Bytes& r : records) body.raw(r.data());
  return std::move(Bytes().u32(uint32_t(body.size())).raw(body.data()));
}

Bytes PlusRect(float x, float y, float w, float h) { return std::move(Bytes().f32(x).f32(y).f32(w).f32(h)); }

// infoBytes is the length of the info header with its palette; the rest of dib counts as bits. A
// 362-byte DIB with 48 gives 314. It must not exceed the size of dib, or the unsigned subtraction
// wraps.
Bytes StretchDibitsParams(QRect bounds, QSize sourceSize, QSize destinationSize, const QByteArray& dib,
                          uint32_t infoBytes) {
  constexpr uint32_t kSrcCopy = 0x00CC0020, kHeaderBytes = 80;  // the record's fixed part
  Bytes params;
  params.i32(bounds.left()).i32(bounds.top()).i32(bounds.right()).i32(bounds.bottom());
  params.i32(0).i32(0).i32(0).i32(0).i32(sourceSize.width()).i32(sourceSize.height());  // corners, source size
  params.u32(kHeaderBytes).u32(infoBytes).u32(kHeaderBytes + infoBytes).u32(uint32_t(dib.size()) - infoBytes);
  params.u32(0).u32(kSrcCopy).i32(destinationSize.width()).i32(destinationSize.height());
  return std::move(params.raw(dib).padTo(4));
}

// The id must stay below 256 or it spills into the kind: kind 5 and id 1 give 0x0501.
uint16_t ObjectFlags(int kind, int id) { return uint16_t(kind << 8 | id); }

Bytes FillRect(uint32_t argb, const QRectF& r) {
  return PlusRecord(plus::FillRects, plus::kColour,
                    Bytes().u32(argb).u32(1).raw(PlusRect(r.x(), r.y(), r.width(), r.height()).data()));
}

Bytes ClipRect(int mode, const QRectF& r) {
  return PlusRecord(plus::SetClipRect, uint16_t(mode << 8), PlusRect(r.x(), r.y(), r.width(), r.height()));
}

Bytes PathOf(const QList<QPointF>& points) { return PathOfFigures({points}); }

// The format wants the points of all figures first, then one type byte for each point. A square
// gets 0, 1, 1, 0x81: start, two lines, and a line that also closes the figure. A figure of one
// point gets only the start byte and is not closed.
Bytes PathOfFigures(const QList<QList<QPointF>>& figures) {
  Bytes b;
  qsizetype count = 0;
  for (const QList<QPointF>& f : figures) count += f.size();
  b.u32(plus::kVersion).u32(uint32_t(count)).u32(0);
  for (const QList<QPointF>& f : figures)
    for (const QPointF& p : f) b.f32(float(p.x())).f32(float(p.y()));
  for (const QList<QPointF>& f : figures)
    for (qsizetype i = 0; i < f.size(); ++i) b.u8(i == 0 ? 0 : i + 1 == f.size() ? 0x81 : 1);
  return std::move(b.padTo(4));
}

Bytes RectangleNode(const QRectF& r) {
  return std::move(Bytes().u32(0x10000000).raw(PlusRect(r.x(), r.y(), r.width(), r.height()).data()));
}

// Two pixels of four bytes make the row stride of 8, and the loop writes all four pixels.
Bytes Bitmap(uint32_t argb) {
  Bytes b;
  b.u32(plus::kVersion).u32(1).i32(2).i32(2).i32(8).u32(0x0026200A).u32(0);
  for (int i = 0; i < 4; ++i) b.u32(argb);
  return b;
}

// The source rectangle matches the 2 x 2 size of Bitmap(). The flags refer to object 1, so an
// image must be stored under that id first.
Bytes DrawBitmap(const QRectF& dest) {
  return PlusRecord(plus::DrawImage, 1,
                    Bytes()
                        .u32(0xFFFFFFFF)
                        .i32(2)
                        .raw(PlusRect(0, 0, 2, 2).data())
                        .raw(PlusRect(dest.x(), dest.y(), dest.width(), dest.height()).data()));
}

// Stores the metafile under id 1, the one DrawBitmap draws from.
Bytes MetafileImage(const QByteArray& metafile) {
  return PlusRecord(plus::Object, ObjectFlags(5, 1),
                    Bytes().u32(plus::kVersion).u32(2).u32(3).u32(uint32_t(metafile.size())).raw(metafile));
}

// The brush is the first object created, so it takes slot 0, which the next record selects.
QByteArray FilledWmf(QSize frame, uint16_t unitsPerInch, uint32_t colorRef) {
  return WmfWriter()
      .placeable(QRect(QPoint(0, 0), frame), unitsPerInch)
      .record(wmf::CREATEBRUSHINDIRECT, Bytes().u16(0).u32(colorRef).u16(0))
      .record(wmf::SELECTOBJECT, {0})
      .record(wmf::RECTANGLE, {frame.height(), frame.width(), 0, 0})
      .bytes();
}

Bytes WmfFont(int16_t height, int16_t width, uint8_t charset, const QByteArray& face) {
  Bytes b;
  b.i16(height).i16(width).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(charset).u8(0).u8(0).u8(0).u8(0);
  b.raw(face).u8(0).padTo(2);
  return b;
}

// The count is the text's length before padding, and y comes before x.
Bytes WmfTextOut(const QByteArray& text, int16_t x, int16_t y) {
  Bytes b;
  b.i16(int16_t(text.size())).raw(text).padTo(2).i16(y).i16(x);
  return b;
}

// The face name fills a fixed field of 32 characters. Shorter names are padded with zeros but
// longer ones are not cut, so keep it to 31 to leave a terminator.
Bytes EmfFontW(uint32_t index, int32_t height, uint8_t charset, const QString& face, int32_t weight) {
  Bytes b;
  b.u32(index).i32(height).i32(0).i32(0).i32(0).i32(weight).u8(0).u8(0).u8(0).u8(charset).u8(0).u8(0).u8(0).u8(0);
  b.utf16(face.leftJustified(32, QChar(0)));
  return b;
}

// The string offset of 76 counts from the start of the record, including the eight bytes of type
// and size that record() adds later. The advances offset is 0, so no spacing is supplied.
Bytes EmfTextW(int32_t x, int32_t y, const QString& text) {
  // The record's fixed part before the string: bounds, graphics mode, scales, then the text's
  // reference point, count, offset, options, rectangle and advances offset.
  const uint32_t offString = 8 + 16 + 12 + 40;
  Bytes b;
  b.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
  b.i32(x).i32(y).u32(uint32_t(text.size())).u32(offString).u32(0).i32(0).i32(0).i32(-1).i32(-1).u32(0);
  b.utf16(text).padTo(4);
  return b;
}

}  // namespace korvel::test
