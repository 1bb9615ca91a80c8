/*
 * Builds damaged and oversized picture files in memory for the regression tables. The metafile
 * builders start from Wmf() or Emf(), a writer that already holds one good rectangle, add the
 * record under test, in several cases follow it with another rectangle, and serialise the result.
 * The raster builders write bare headers or change bytes of a real encoded image. No state is
 * shared, so the builders can be called in any order.
 */
#include "hostile_files.h"

#include "metafile_writer.h"
#include "image_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QRect>
#include <QtEndian>

namespace korvel::regression {
namespace {
using korvel::test::Encoded;
using korvel::test::Filled;

using test::Bytes;
using test::EmfWriter;
using test::WmfWriter;

constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kEmrArc = 45;
constexpr uint32_t kPenDash = 1;

// The factors keep each channel within a byte: 12 * 19 = 228 and 6 * 36 = 216.
QImage SmallImage() {
  QImage image(13, 7, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 19, y * 36, 128));
  return image;
}

// A DIB info header claiming width x height, with no pixels after it.
QByteArray DibClaiming(int32_t width, int32_t height) {
  return Bytes().u32(40).i32(width).i32(height).u16(1).u16(24).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0).data();
}

// WMF rectangles list bottom, right, top, left, so this one covers the upper left 500 x 250 of a
// 1000 x 500 picture.
WmfWriter Wmf() {
  WmfWriter writer;
  writer.placeable(QRect(0, 0, 1000, 500), 1000).record(test::wmf::RECTANGLE, {250, 500, 0, 0});
  return writer;
}

EmfWriter Emf() {
  EmfWriter writer(QRect(0, 0, 100, 100), QRect(0, 0, 2540, 2540));
  writer.record(test::emf::RECTANGLE, {0, 0, 10, 10});
  return writer;
}

}  // namespace

// The file header takes 14 bytes and the info header 40, so 54 is both the file size and the pixel
// offset: the file ends exactly where its pixels would begin.
QByteArray BitmapClaiming(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  Bytes b;
  b.u8('B').u8('M').u32(54).u32(0).u32(54);
  b.u32(40).i32(width).i32(height).u16(1).u16(bitsPerPixel).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0);
  return b.data();
}

// The bitmap starts at 6 + 16 = 22, after the directory and its one entry. The doubled height must
// still fit 32 bits: 65535 gives 131070.
QByteArray IconClaiming(int32_t width, int32_t height) {
  Bytes b;
  b.u16(0).u16(1).u16(1);                                        // icon directory, one image
  b.u8(0).u8(0).u8(0).u8(0).u16(1).u16(24).u32(40).u32(6 + 16);  // entry: "256x256", 40 bytes at 22
  b.raw(DibClaiming(width, height * 2));                         // an icon's DIB counts the mask rows too
  return b.data();
}

// After the two marker bytes come a two-byte length and one byte of precision, which puts the
// height at +5 and the width at +7. Without a baseline frame header the result is empty.
QByteArray JpegClaiming(uint16_t width, uint16_t height) {
  QByteArray bytes = SmallJpeg();
  const qsizetype frame = bytes.indexOf("\xFF\xC0");  // baseline frame header: length, precision, height, width
  if (frame < 0) return {};
  qToBigEndian(height, bytes.data() + frame + 5);
  qToBigEndian(width, bytes.data() + frame + 7);
  return bytes;
}

QByteArray SmallBitmap() { return Encoded(SmallImage(), "BMP"); }
QByteArray SmallIcon() { return Encoded(SmallImage().scaled(16, 16), "ICO"); }
QByteArray SmallJpeg() { return Encoded(SmallImage(), "JPG"); }
QByteArray SmallWmf() { return Wmf().bytes(); }
QByteArray SmallEmf() { return Emf().bytes(); }

// The remainders keep each corner inside the 500-high, 1000-wide picture and within 16 bits
// however large count is.
QByteArray WmfWithRecords(int count) {
  WmfWriter writer = Wmf();
  for (int i = 0; i < count; ++i) writer.record(test::wmf::RECTANGLE, {i % 500, i % 1000, 0, 0});
  return writer.bytes();
}

QByteArray WmfRecordSizeZero() { return Wmf().rawBytes(Bytes().u32(0).u16(test::wmf::RECTANGLE).data()).bytes(); }

// The size counts 16-bit words, so in bytes it is 0xFFFFFFFE, more than a signed 32-bit number
// holds. The end record is left out, so the file stops six bytes into this record.
QByteArray WmfRecordSizePastEnd() {
  return Wmf().rawBytes(Bytes().u32(0x7FFFFFFF).u16(test::wmf::RECTANGLE).data()).bytes(false);
}

// Two points follow whatever count says; -1 is stored as 0xFFFF.
QByteArray WmfPolygonClaiming(int16_t count) { return Wmf().record(test::wmf::POLYGON, {count, 0, 0, 10, 10}).bytes(); }

// At 24 bits a row would take 300 000 bytes and the bitmap 30 GB, though the record draws only 10
// x 10 units.
QByteArray WmfHugeBitmap() {
  Bytes params;
  params.u32(kSrcCopy).u16(0).i16(10).i16(10).i16(0).i16(0).i16(10).i16(10).i16(0).i16(0).raw(
      DibClaiming(100000, 100000));
  return Wmf().record(test::wmf::STRETCHDIB, params).bytes();
}

// No SAVEDC comes before it, so there is no saved state for any level to name.
QByteArray WmfRestoreDc(int16_t level) {
  return Wmf().record(test::wmf::RESTOREDC, {level}).record(test::wmf::RECTANGLE, {1, 1, 0, 0}).bytes();
}

// The record really takes 24 bytes: type, size and four coordinates. It goes in raw because
// record() would work out the right size itself.
QByteArray EmfRecordSize(uint32_t size) {
  return Emf().rawBytes(Bytes().u32(test::emf::RECTANGLE).u32(size).i32(0).i32(0).i32(5).i32(5).data()).bytes();
}

// The same 24 bytes of coordinates hold three 32-bit points or six 16-bit ones, so only the record
// type depends on sixteenBit.
QByteArray EmfPolygonClaiming(uint32_t count, bool sixteenBit) {
  Bytes params;
  params.i32(0).i32(0).i32(10).i32(10).u32(count).i32(0).i32(0).i32(10).i32(10).i32(0).i32(10);
  return Emf().record(sixteenBit ? test::emf::POLYGON16 : test::emf::POLYGON, params).bytes();
}

QByteArray EmfHugeBitmap() {
  const QByteArray dib = DibClaiming(100000, 100000);
  Bytes params;
  params.i32(0).i32(0).i32(10).i32(10);                        // bounds
  params.i32(0).i32(0).i32(0).i32(0).i32(100000).i32(100000);  // destination and source corners, source size
  // Offsets count from the start of the record: 8 bytes of type and size and 72 of fixed fields
  // make 80, then the 40-byte header puts the bits at 120.
  params.u32(80).u32(uint32_t(dib.size())).u32(80 + uint32_t(dib.size())).u32(16);  // header and bits
  params.u32(0).u32(kSrcCopy).i32(10).i32(10);  // usage, raster operation, destination size
  params.raw(dib).u32(0).u32(0).u32(0).u32(0);
  return Emf().record(test::emf::STRETCHDIBITS, params).bytes();
}

QByteArray EmfRestoreDc(int32_t level) {
  return Emf().record(test::emf::RESTOREDC, {level}).record(test::emf::RECTANGLE, {1, 1, 5, 5}).bytes();
}

QByteArray EmfSaveDcTimes(int count) {
  EmfWriter writer = Emf();
  for (int i = 0; i < count; ++i) writer.record(test::emf::SAVEDC, {});
  return writer.record(test::emf::RECTANGLE, {1, 1, 5, 5}).bytes();
}

// The dashed pen must be created and selected before the drawing. A scale of 1e6 stretches the
// 100-unit line to 10^8 units.
QByteArray EmfWorldScale(float scale) {
  EmfWriter writer = Emf();
  writer.record(test::emf::CREATEPEN, {1, int32_t(kPenDash), 1, 0, 0x0000FF}).record(test::emf::SELECTOBJECT, {1});
  writer.record(test::emf::SETWORLDTRANSFORM, Bytes().f32(scale).f32(0).f32(0).f32(scale).f32(0).f32(0));
  writer.record(test::emf::MOVETOEX, {0, 0}).record(test::emf::LINETO, {100, 100});
  writer.record(kEmrArc, {0, 0, 100, 100, 100, 50, 0, 50});
  writer.record(test::emf::ELLIPSE, {0, 0, 100, 100});
  return writer.bytes();
}

// An even rleBytes of 2 or more is filled exactly. For 314 the first loop writes 78 rows of four
// bytes, 312 in all, and the end mark takes the last two.
QByteArray RleBombDib(int rleBytes) {
  constexpr uint32_t kRle8 = 1;
  Bytes dib;
  dib.u32(40).i32(6000).i32(6666).u16(1).u16(8).u32(kRle8).u32(uint32_t(rleBytes)).i32(0).i32(0).u32(2).u32(0);
  dib.u32(0x00FF0000).u32(0x000000FF);  // blue, red
  Bytes rle;
  while (rle.size() + 6 <= rleBytes) rle.u8(255).u8(1).u8(0).u8(0);  // a run of 255, end of row
  while (rle.size() + 2 < rleBytes) rle.u8(0).u8(0);
  rle.u8(0).u8(1);  // end of bitmap
  return dib.raw(rle.data()).data();
}

QByteArray WmfRleBombs(int bitmaps, int rleBytes) {
  WmfWriter writer = Wmf();
  for (int i = 0; i < bitmaps; ++i) {
    Bytes params;  // raster operation, usage, source height, width, y, x, destination height, width, y, x
    params.u32(kSrcCopy).u16(0).i16(6666).i16(6000).i16(0).i16(0).i16(500).i16(1000).i16(0).i16(0).raw(
        RleBombDib(rleBytes));
    writer.record(test::wmf::STRETCHDIB, params);
  }
  return writer.bytes();
}

QByteArray EmfRleBombs(int bitmaps, int rleBytes) {
  EmfWriter writer = Emf();
  for (int i = 0; i < bitmaps; ++i) {
    // The 48 is the 40-byte info header plus two four-byte palette entries. The 101-wide rectangle
    // gives bounds of 0 to 100, since QRect::right() is inclusive.
    writer.record(test::emf::STRETCHDIBITS, test::StretchDibitsParams(QRect(0, 0, 101, 101), QSize(6000, 6666),
                                                                      QSize(100, 100), RleBombDib(rleBytes), 48));
  }
  return writer.bytes();
}

QByteArray WmfPens(int count) {
  WmfWriter writer = Wmf();
  for (int i = 0; i < count; ++i) writer.record(test::wmf::CREATEPENINDIRECT, {0, 1, 0, 0, 0});
  // With slots taken from the lowest up, the last pen sits in slot count - 1, so selecting it
  // needs the whole table to have been kept.
  return writer.record(test::wmf::SELECTOBJECT, {count - 1}).record(test::wmf::RECTANGLE, {10, 10, 0, 0}).bytes();
}

// The width is 2^32 - 1, which overflows a signed 32-bit subtraction of left from right.
QByteArray EmfRegionSpanningInt() {
  Bytes region;  // RGNDATAHEADER: size, type, count, bytes, bounds; then the rectangle
  region.u32(32).u32(1).u32(1).u32(16).i32(INT32_MIN).i32(INT32_MIN).i32(INT32_MAX).i32(INT32_MAX);
  region.i32(INT32_MIN).i32(INT32_MIN).i32(INT32_MAX).i32(INT32_MAX);
  Bytes params;
  params.u32(uint32_t(region.size())).u32(5).raw(region.data());  // RGN_COPY
  return Emf().record(test::emf::EXTSELECTCLIPRGN, params).record(test::emf::RECTANGLE, {0, 0, 50, 50}).bytes();
}

QByteArray EmfRecordCountClaiming(uint32_t count) {
  QByteArray bytes = Emf().bytes();
  // The record count sits at 52, after type, size, two 16-byte rectangles, signature, version and
  // file size.
  qToLittleEndian(count, bytes.data() + 52);
  return bytes;
}

}  // namespace korvel::regression
