#pragma once
// Device-independent bitmaps as metafiles embed them, decoded to QImage. Sizes are bounded
// and every row is checked against the bytes that are really there. A bitmap is decoded at a
// reduced scale when it claims more pixels than its data can fill, than the destination shows
// on the device, or than the picture has left to spend (limits.h).
#include "metafile/common/limits.h"

#include <QByteArrayView>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace korvel::metafile {

// What one picture may still spend on decoded bitmaps, shared by all its records.
struct DibBudget {
  qint64 pixelsLeft = kMaxPictureDibPixels;
};

struct DibOptions {
  bool keepAlpha = false;       // 32-bit pixels carry alpha (ALPHABLEND with AC_SRC_ALPHA)
  bool paletteIndices = false;  // DIB_PAL_COLORS: the colour table holds palette indices
  bool bitsAsGrey = false;      // ignore the colour table: index 0 black, the highest white
  // Device units that one bitmap pixel covers along x and y where it is drawn; a bitmap needs no
  // more pixels than that shows. Empty when unknown (patterns, masks): no such bound.
  QSizeF devicePerPixel;
  DibBudget* budget = nullptr;  // the picture's; without one, a budget of this bitmap alone
};

// A decoded bitmap: image holds the whole bitmap of size pixels, possibly at a lower scale.
// Pixels that an RLE bitmap never writes are transparent.
struct Dib {
  QImage image;
  QSize size;  // the bitmap's own size, as its header gives it

  bool IsNull() const { return image.isNull(); }
  bool Reduced() const { return !image.isNull() && image.size() != size; }
  // A rectangle in the bitmap's own pixels, in pixels of image.
  QRectF ToImage(const QRectF& bitmapRect) const;
};

// info: the BITMAPINFO (header and colour table); bits: the pixel data.
Dib DecodeDib(QByteArrayView info, QByteArrayView bits, DibOptions options = {});
// A packed DIB: BITMAPINFO directly followed by the pixels.
Dib DecodePackedDib(QByteArrayView packed, DibOptions options = {});

// A compressed bitmap that is a JPEG costs a pass over its blocks for each of its scans, however
// few bytes a scan takes: charged to the file's load work (three components' blocks each, the
// most a picture has), before it is decoded. False when that is more than is left; any other
// stream costs nothing here.
bool ChargeJpegScans(QByteArrayView stream, QSize size);

// Device units per bitmap pixel when source (bitmap pixels) is drawn over deviceTarget; empty
// when either is degenerate.
QSizeF DevicePerPixel(const QRectF& source, const QRectF& deviceTarget);

}  // namespace korvel::metafile
