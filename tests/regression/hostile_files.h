#pragma once
// Tiny files that a real picture never is: headers claiming enormous sizes, counts far beyond
// the record, records sizes past the end, a million records, absurd transforms.
#include <QByteArray>
#include <cstdint>

namespace korvel::regression {

// A bitmap file header and info header only, no palette or pixels.
QByteArray BitmapClaiming(int32_t width, int32_t height, uint16_t bitsPerPixel = 24);
// An icon directory with one entry whose bitmap claims width x height.
QByteArray IconClaiming(int32_t width, int32_t height);
// A small real JPEG whose frame header is patched to claim width x height.
QByteArray JpegClaiming(uint16_t width, uint16_t height);

// Small good files to cut at their header boundaries.
QByteArray SmallBitmap();
QByteArray SmallIcon();
QByteArray SmallJpeg();
QByteArray SmallWmf();
QByteArray SmallEmf();

QByteArray WmfWithRecords(int count);  // count rectangles
QByteArray WmfRecordSizeZero();
QByteArray WmfRecordSizePastEnd();
QByteArray WmfPolygonClaiming(int16_t count);
QByteArray WmfHugeBitmap();
QByteArray WmfRestoreDc(int16_t level);

QByteArray EmfRecordSize(uint32_t size);
QByteArray EmfPolygonClaiming(uint32_t count, bool sixteenBit);
QByteArray EmfHugeBitmap();
QByteArray EmfRestoreDc(int32_t level);
QByteArray EmfSaveDcTimes(int count);
QByteArray EmfWorldScale(float scale);  // then a dashed line, an arc and text
QByteArray EmfRecordCountClaiming(uint32_t count);

// Decompression bombs: 8-bit RLE bitmaps claiming 6000 x 6666 pixels from rleBytes of data
// (runs that paint a row start each, then the end of the bitmap).
QByteArray RleBombDib(int rleBytes);
QByteArray WmfRleBombs(int bitmaps, int rleBytes);
QByteArray EmfRleBombs(int bitmaps, int rleBytes);
// count pens created and never deleted: each takes the lowest free slot of the object table.
QByteArray WmfPens(int count);
// A clipping region whose rectangle spans the whole 32-bit range.
QByteArray EmfRegionSpanningInt();

}  // namespace korvel::regression
