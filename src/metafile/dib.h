#pragma once
// Device-independent bitmaps as metafiles embed them, decoded to QImage. Sizes are bounded
// and every row is checked against the bytes that are really there.
#include <QByteArrayView>
#include <QImage>

namespace korvel::metafile {

struct DibOptions {
  bool keepAlpha = false;      // 32-bit pixels carry alpha (ALPHABLEND with AC_SRC_ALPHA)
  bool paletteIndices = false; // DIB_PAL_COLORS: the colour table holds palette indices
  bool bitsAsGrey = false;     // ignore the colour table: index 0 black, the highest white
};

// info: the BITMAPINFO (header and colour table); bits: the pixel data.
QImage DecodeDib(QByteArrayView info, QByteArrayView bits, DibOptions options = {});
// A packed DIB: BITMAPINFO directly followed by the pixels.
QImage DecodePackedDib(QByteArrayView packed, DibOptions options = {});

constexpr qint64 kMaxDibPixels = 40'000'000;
constexpr int kMaxDibSide = 30000;

}  // namespace korvel::metafile
