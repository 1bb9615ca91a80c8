/*
 * Turns the bitmap data of a metafile record into a QImage, whose size is chosen before its pixels
 * are allocated. Control runs from the header through size and format checks to one of three
 * decoders: Qt's readers for embedded JPEG and PNG, a replay of run-length codes, or a row-by-row
 * copy of plain pixels. They share one size calculation and one pixel budget, which a caller can
 * pass along from bitmap to bitmap so that earlier ones leave less for later ones. Bad headers and
 * exhausted budgets give a null Dib, while missing rows or palette entries are filled in.
 */
#include "metafile/reading/dib.h"

#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"
#include "metafile/reading/byte_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace korvel::metafile {

namespace {
enum Compression : uint32_t {
  BI_RGB = 0,
  BI_RLE8 = 1,
  BI_RLE4 = 2,
  BI_BITFIELDS = 3,
  BI_JPEG = 4,
  BI_PNG = 5,
  BI_ALPHABITFIELDS = 6
};

// The defaults matter: a 12-byte core header has no compression or colour count, so it keeps
// BI_RGB and 0, which stands for a full colour table.
struct DibHeader {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  uint32_t colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool core = false;
  qsizetype colorTableOffset = 0;
};

// Accepts the 12-byte core form and headers of 40 to 1024 bytes. Fields past the masks are not
// read; colorTableOffset comes from the declared size, not from where the reader stopped.
bool ReadHeader(ByteReader& r, DibHeader& h) {
  h.headerSize = r.U32();
  if (h.headerSize == 12) {
    h.core = true;
    h.width = r.U16();
    h.height = r.I16();
    r.U16();
    h.bitCount = r.U16();
  } else if (h.headerSize >= 40 && h.headerSize <= 1024) {
    h.width = r.I32();
    h.height = r.I32();
    r.U16();
    h.bitCount = r.U16();
    h.compression = r.U32();
    h.imageSize = r.U32();
    r.U32();
    r.U32();
    h.colorsUsed = r.U32();
    r.U32();
    if (h.headerSize >= 52) {
      for (int i = 0; i < (h.headerSize >= 56 ? 4 : 3); ++i) h.masks[i] = r.U32();
    }
  } else {
    return false;
  }
  if (!r.Ok()) return false;
  h.colorTableOffset = h.headerSize;
  if ((h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) && h.headerSize == 40) {
    // The masks follow a plain header.
    ByteReader m(r.Bytes());
    m.Seek(40);
    const int n = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
    for (int i = 0; i < n; ++i) h.masks[i] = m.U32();
    // The table moves behind the masks: three put it at 40 + 12 = 52, four at 56. Headers of 52
    // bytes and more hold their masks inside, so their offset stays the header size.
    h.colorTableOffset += 4 * n;
  }
  return true;
}

struct Channel {
  uint32_t mask;
  int shift;
  int bits;
};

// Shift and width describe one unbroken run of bits: 0x03E0 gives shift 5 and 5 bits. A zero mask
// means the channel is absent.
Channel ChannelOf(uint32_t mask) {
  if (!mask) return {0, 0, 0};
  return {mask, std::countr_zero(mask), std::popcount(mask)};
}

// Scales a channel of any width to 0..255 with rounding: 16 in a 5-bit channel gives (16 * 255 +
// 15) / 31 = 132. The product is 64-bit because a wide mask would overflow 32 bits, and 32 bits
// are handled apart because a shift by 32 is undefined.
int Expand(uint32_t pixel, const Channel& c) {
  if (!c.mask) return 0;
  const uint32_t v = (pixel & c.mask) >> c.shift;
  const uint32_t max = c.bits >= 32 ? 0xFFFFFFFFu : ((1u << c.bits) - 1);
  return max ? int((uint64_t(v) * 255 + max / 2) / max) : 0;
}

// The size a bitmap of width x height is decoded at: no more pixels than the device shows
// where it is drawn, than its data can fill (but at least kMinDibPixels), nor than the
// picture has left. Empty when nothing is left.
QSize DecodedSize(qint64 width, qint64 height, qint64 fillable, const DibOptions& options, qint64 left) {
  qint64 w = width, h = height;
  const QSizeF perPixel = options.devicePerPixel;
  // Only a ratio between 0 and 1 shrinks an axis. A default QSizeF holds -1 on both axes, so an
  // unknown scale falls through here and sets no bound.
  if (perPixel.width() > 0 && perPixel.width() < 1)
    w = std::max<qint64>(1, qint64(std::ceil(width * perPixel.width())));
  if (perPixel.height() > 0 && perPixel.height() < 1)
    h = std::max<qint64>(1, qint64(std::ceil(height * perPixel.height())));
  // The picture is often shown larger than its reference device: the device's bound never
  // takes a bitmap below the floor's pixels, so that icons stay sharp when enlarged.
  const qint64 floor = std::min(kMinDibPixels, width * height);
  if (w * h < floor) {
    const double grow = std::sqrt(double(floor) / (double(w) * double(h)));
    w = std::min<qint64>(width, qint64(std::ceil(double(w) * grow)));
    // The second term is floor / w rounded up, so w * h reaches the floor despite rounding. If
    // height caps h, the next line widens w in the same way to make up for it.
    h = std::min<qint64>(height, std::max<qint64>(qint64(std::ceil(double(h) * grow)), (floor + w - 1) / w));
    w = std::min<qint64>(width, std::max<qint64>(w, (floor + h - 1) / h));
  }
  const qint64 allowed = std::min(left, std::max(kMinDibPixels, fillable));
  if (allowed < 1) return {};
  // Shrinks both sides by the same factor: 400 x 100 with 10000 allowed gives f = 0.5, w = 200 and
  // h = 10000 / 200 = 50. Dividing by the final w keeps the product within allowed, and the clamps
  // keep a very long, thin bitmap at least one pixel high.
  if (w * h > allowed) {
    const double f = std::sqrt(double(allowed) / (double(w) * double(h)));
    w = std::clamp<qint64>(qint64(double(w) * f), 1, allowed);
    h = std::clamp<qint64>(allowed / w, 1, h);
  }
  return QSize(int(w), int(h));
}

// Takes the decoded size's pixels from the picture's budget; false when none are left.
bool Spend(DibBudget& budget, const QSize& size) {
  if (size.isEmpty()) return false;
  budget.pixelsLeft -= qint64(size.width()) * size.height();
  return true;
}

// Plays RLE-compressed rows, bottom-up as stored, calling paint(x, y, index) for each pixel
// the data writes inside the bitmap. At most 255 pixels per two bytes of data.
template <class Paint>
void PlayRle(QByteArrayView data, qint64 width, qint64 height, bool four, Paint paint) {
  ByteReader r(data);
  qint64 x = 0, y = 0;
  while (r.Remaining() >= 2 && y < height) {
    const uint8_t count = r.U8();
    const uint8_t value = r.U8();
    if (count > 0) {
      // Four-bit runs alternate the two nibbles, high one first: count 3 with value 0x5A paints 5,
      // 10, 5. Whatever runs past the right edge is dropped, not wrapped onto the next row.
      for (int i = 0; i < count && x < width; ++i, ++x)
        paint(x, y, four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      // A jump may leave x beyond the width or y beyond the height. The x tests then suppress
      // painting until the row ends, and the loop condition stops on y.
      x += r.U8();
      y += r.U8();
    } else {
      const int n = value;
      const int bytes = four ? (n + 1) / 2 : n;
      ByteReader run = r.Take(bytes);
      // A literal run that the data cuts short ends the replay with none of its pixels painted;
      // those painted earlier stay.
      if (!run.Ok()) return;
      const auto* raw = reinterpret_cast<const uint8_t*>(run.Bytes().data());
      for (int i = 0; i < n; ++i, ++x) {
        const uint8_t v = four ? ((i & 1) ? (raw[i / 2] & 0x0F) : (raw[i / 2] >> 4)) : raw[i];
        if (x < width) paint(x, y, v);
      }
      // Literal runs are padded to an even byte count: 5 four-bit pixels take 3 bytes and one of
      // padding. Without the skip, the padding would be read as the next count.
      if (bytes & 1) r.Skip(1);
    }
  }
}

Dib ViaQt(QByteArrayView bits, const char* format, const DibOptions& options, DibBudget& budget) {
  // QBuffer works on a QByteArray that must outlive the reader, so the copy is declared first.
  QByteArray copy(bits.data(), bits.size());
  QBuffer buffer(&copy);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  // The size is taken before any pixels are decoded, so the limits and the scan charge apply
  // before the costly read.
  if (!size.isValid() || size.width() > kMaxDibSide || size.height() > kMaxDibSide ||
      qint64(size.width()) * size.height() > kMaxDibPixels || !ChargeJpegScans(bits, size))
    return {};
  const qint64 fillable = bits.size() * kCompressedPixelsPerByte;
  const QSize decoded = DecodedSize(size.width(), size.height(), fillable, options, budget.pixelsLeft);
  if (decoded.isEmpty()) return {};
  if (decoded != size) {
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
      reader.setScaledSize(decoded);
    } else if (DecodedSize(size.width(), size.height(), fillable, DibOptions{}, budget.pixelsLeft) != size) {
      // A reader that cannot scale while it reads holds the whole size first: only when the
      // data and the picture's bound allow that size.
      return {};
    }
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (image.size() != decoded) image = image.scaled(decoded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Pixels are charged only after a successful read, so a stream that fails to decode takes none
  // from the budget.
  if (!Spend(budget, image.size())) return {};
  return Dib{image, size};
}
}  // namespace

// Each axis has its own factor, since rounding and the device bound can reduce them differently.
// With size 1000 x 500 and an image of 250 x 125, x = 400 becomes 100.
QRectF Dib::ToImage(const QRectF& bitmapRect) const {
  if (image.isNull() || size.isEmpty() || !Reduced()) return bitmapRect;
  const double sx = double(image.width()) / size.width(), sy = double(image.height()) / size.height();
  return QRectF(bitmapRect.x() * sx, bitmapRect.y() * sy, bitmapRect.width() * sx, bitmapRect.height() * sy);
}

QSizeF DevicePerPixel(const QRectF& source, const QRectF& deviceTarget) {
  const double w = std::abs(source.width()), h = std::abs(source.height());
  // The negated comparisons also catch NaN, which would pass a plain test for w <= 0.
  if (!(w > 0) || !(h > 0) || !std::isfinite(deviceTarget.width()) || !std::isfinite(deviceTarget.height())) return {};
  return QSizeF(std::abs(deviceTarget.width()) / w, std::abs(deviceTarget.height()) / h);
}

Dib DecodeDib(QByteArrayView info, QByteArrayView bits, DibOptions options) {
  DibBudget own;
  DibBudget& budget = options.budget ? *options.budget : own;
  ByteReader r(info);
  DibHeader h;
  if (!ReadHeader(r, h)) return {};
  // JPEG and PNG streams carry their own dimensions, so the header's width, height and bit count
  // are not checked for them.
  if (h.compression == BI_JPEG) return ViaQt(bits, "jpeg", options, budget);
  if (h.compression == BI_PNG) return ViaQt(bits, "png", options, budget);

  const bool topDown = h.height < 0;
  const qint64 width = h.width;
  // Widened before negation, because the lowest 32-bit height has no positive counterpart in 32
  // bits.
  const qint64 height = topDown ? -qint64(h.height) : h.height;
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide || width * height > kMaxDibPixels)
    return {};
  const int bpp = h.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return {};
  const QSize size{int(width), int(height)};

  // Colour table.
  std::vector<QRgb> palette;
  if (bpp <= 8) {
    const uint32_t full = 1u << bpp;
    const uint32_t entries = (h.colorsUsed == 0 || h.colorsUsed > full) ? full : h.colorsUsed;
    const int entrySize = options.paletteIndices ? 2 : (h.core ? 3 : 4);
    ByteReader t(info);
    t.Seek(h.colorTableOffset);
    for (uint32_t i = 0; i < entries; ++i) {
      if (options.paletteIndices) {
        const uint16_t index = t.U16();
        palette.push_back(index ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      } else {
        const uint8_t b = t.U8(), g = t.U8(), rr = t.U8();
        if (entrySize == 4) t.U8();
        palette.push_back(qRgb(rr, g, b));
      }
      // The entry that ran past the end is dropped and the complete ones before it are kept.
      if (!t.Ok()) {
        palette.pop_back();
        break;
      }
    }
    if (options.bitsAsGrey) palette.clear();
    if (palette.empty()) {
      // An even grey ramp over the index range: steps of 17 for 4 bits, and just 0 and 255 for 1
      // bit.
      for (uint32_t i = 0; i < full; ++i) {
        const int v = int(255 * i / (full - 1));
        palette.push_back(qRgb(v, v, v));
      }
    }
    // Filled up to every index the bit depth can express, because pixelAt looks colours up without
    // a bounds check.
    palette.resize(full, qRgb(0, 0, 0));
  }

  if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
    if ((h.compression == BI_RLE8 && bpp != 8) || (h.compression == BI_RLE4 && bpp != 4)) return {};
    const QSize decoded = DecodedSize(width, height, bits.size() * kRlePixelsPerByte, options, budget.pixelsLeft);
    if (!Spend(budget, decoded)) return {};
    // Pixels the data skips (by a jump or an early end of line) stay transparent.
    QImage image(decoded, QImage::Format_ARGB32);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    const qint64 dw = decoded.width(), dh = decoded.height();
    // Coordinates arrive in stored pixels and are scaled down here: with 100 columns decoded to
    // 25, x = 99 lands in column 99 * 25 / 100 = 24. Where several stored pixels share a target,
    // the last one painted wins.
    PlayRle(bits, width, height, h.compression == BI_RLE4, [&](qint64 x, qint64 y, uint8_t index) {
      const qint64 row = (topDown ? y : height - 1 - y) * dh / height;
      reinterpret_cast<QRgb*>(image.scanLine(int(row)))[x * dw / width] = palette[index % palette.size()];
    });
    return Dib{image, size};
  }
  if (h.compression != BI_RGB && h.compression != BI_BITFIELDS && h.compression != BI_ALPHABITFIELDS) return {};

  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which take 16
  // bytes.
  const qint64 stride = ((width * bpp + 31) / 32) * 4;
  Channel red, green, blue, alphaChannel{0, 0, 0};
  if (bpp == 16 || bpp == 32) {
    if (h.compression == BI_RGB) {
      if (bpp == 16) {
        red = ChannelOf(0x7C00), green = ChannelOf(0x03E0), blue = ChannelOf(0x001F);
      } else {
        red = ChannelOf(0xFF0000), green = ChannelOf(0xFF00), blue = ChannelOf(0xFF);
        if (options.keepAlpha) alphaChannel = ChannelOf(0xFF000000u);
      }
    } else {
      red = ChannelOf(h.masks[0]), green = ChannelOf(h.masks[1]), blue = ChannelOf(h.masks[2]);
      // Without an alpha mask, the top-byte bits that no colour mask claims serve as alpha. If
      // none are left the mask is 0 and pixels come out opaque.
      if (options.keepAlpha)
        alphaChannel = ChannelOf(h.masks[3] ? h.masks[3] : 0xFF000000u & ~(h.masks[0] | h.masks[1] | h.masks[2]));
    }
  }
  // Rows that the file does not hold stay white rather than failing the whole picture.
  const qint64 rowsPresent = std::min<qint64>(height, stride > 0 ? bits.size() / stride : 0);
  if (rowsPresent == 0) return {};
  const QSize decoded = DecodedSize(width, height, rowsPresent * width, options, budget.pixelsLeft);
  if (!Spend(budget, decoded)) return {};
  const bool alpha = options.keepAlpha && bpp == 32;
  QImage image(decoded, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  const auto* data = reinterpret_cast<const uint8_t*>(bits.data());
  bool anyAlpha = false;
  // Does no bounds checks: src must be a whole stored row and x less than width. One-bit pixels
  // start at the highest bit, so x = 10 reads bit 5 of the second byte.
  const auto pixelAt = [&](const uint8_t* src, qint64 x) -> QRgb {
    switch (bpp) {
      case 1: return palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
      case 4: return palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
      case 8: return palette[src[x]];
      case 24: return qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
      case 16: {
        const uint32_t p = src[2 * x] | (src[2 * x + 1] << 8);
        return qRgb(Expand(p, red), Expand(p, green), Expand(p, blue));
      }
      default: {
        const uint32_t p =
            src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16) | (uint32_t(src[4 * x + 3]) << 24);
        const int a = alphaChannel.mask ? Expand(p, alphaChannel) : 255;
        if (a != 0) anyAlpha = true;
        return qRgba(Expand(p, red), Expand(p, green), Expand(p, blue), a);
      }
    }
  };
  // Each decoded pixel takes the stored pixel nearest its centre.
  const qint64 dw = decoded.width(), dh = decoded.height();
  for (qint64 out = 0; out < dh; ++out) {
    // With 9 rows decoded to 3, this picks rows 1, 4 and 7; at full size it gives out itself.
    const qint64 imageRow = (2 * out + 1) * height / (2 * dh);      // top-down
    const qint64 row = topDown ? imageRow : height - 1 - imageRow;  // as stored
    // Bottom-up data that ends early lacks the top of the picture: with 7 of 10 rows present, the
    // top three stay white.
    if (row >= rowsPresent) continue;
    const uint8_t* src = data + row * stride;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(out)));
    if (dw == width) {
      for (qint64 x = 0; x < width; ++x) line[x] = pixelAt(src, x);
    } else {
      for (qint64 x = 0; x < dw; ++x) line[x] = pixelAt(src, (2 * x + 1) * width / (2 * dw));
    }
  }
  if (alpha) {
    // ALPHABLEND data is premultiplied; an all-zero alpha channel means "no alpha".
    if (!anyAlpha) return Dib{image.convertToFormat(QImage::Format_RGB32), size};
    // Only relabels the pixels. A conversion would multiply the colours by alpha a second time.
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return Dib{image, size};
}

// Reads the header just to find where the pixels start, then lets DecodeDib parse it again. The
// table size must follow the same rules as there: a 40-byte header with 16 four-byte colours puts
// the pixels at 104.
Dib DecodePackedDib(QByteArrayView packed, DibOptions options) {
  ByteReader r(packed);
  DibHeader h;
  if (!ReadHeader(r, h)) return {};
  qsizetype colors = 0;
  if (h.bitCount <= 8) {
    const uint32_t full = 1u << h.bitCount;
    const uint32_t entries = (h.colorsUsed == 0 || h.colorsUsed > full) ? full : h.colorsUsed;
    colors = qsizetype(entries) * (options.paletteIndices ? 2 : (h.core ? 3 : 4));
  }
  const qsizetype bitsOffset = h.colorTableOffset + colors;
  if (bitsOffset > packed.size()) return {};
  return DecodeDib(packed.first(bitsOffset), packed.sliced(bitsOffset), options);
}

bool ChargeJpegScans(QByteArrayView stream, QSize size) {
  if (!stream.startsWith("\xFF\xD8")) return true;
  // A scan starts at its marker, which the entropy-coded data cannot hold (a 0xFF byte there is
  // followed by 0x00): the markers counted are the scans.
  const QByteArrayView kScanStart("\xFF\xDA", 2);
  double scans = 0;
  for (qsizetype at = stream.indexOf(kScanStart); at >= 0; at = stream.indexOf(kScanStart, at + 2)) ++scans;
  // Blocks are 8 x 8 pixels with partial ones counted whole: 100 x 50 makes 13 * 7 * 3 = 273.
  // Doubles keep the product with the scan count from overflowing.
  const double blocks = 3 * std::ceil(size.width() / 8.0) * std::ceil(size.height() / 8.0);
  return FileWork().Charge(scans * blocks * kLoadWorkPerJpegBlock);
}

}  // namespace korvel::metafile
