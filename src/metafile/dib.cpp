/*
 * Decodes a bitmap header, its optional colour table and its pixel data into a QImage, giving a
 * null image when the input cannot be used. DecodePackedDib only finds where the pixels begin and
 * hands both halves to DecodeDib, which parses the header again. From there embedded JPEG and PNG
 * data goes to Qt's readers, run-length data is expanded to palette indices first, and plain rows
 * are converted pixel by pixel. Dimensions are checked before the image is allocated.
 */
#include "metafile/dib.h"

#include "metafile/byte_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <bit>
#include <vector>

namespace korvel::metafile {

namespace {
enum Compression : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5, BI_ALPHABITFIELDS = 6 };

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
  // Counted from the start of the header, and moved on when separate channel masks come between
  // header and table.
  qsizetype colorTableOffset = 0;
};

bool ReadHeader(ByteReader& r, DibHeader& h) {
  h.headerSize = r.u32();
  // The 12-byte header has 16-bit dimensions and no compression field, so compression keeps its
  // default, BI_RGB. It also means colour entries of three bytes instead of four.
  if (h.headerSize == 12) {
    h.core = true;
    h.width = r.u16();
    h.height = r.i16();
    r.u16();
    h.bitCount = r.u16();
  } else if (h.headerSize >= 40 && h.headerSize <= 1024) {
    h.width = r.i32();
    h.height = r.i32();
    r.u16();
    h.bitCount = r.u16();
    h.compression = r.u32();
    h.imageSize = r.u32();
    r.u32();
    r.u32();
    h.colorsUsed = r.u32();
    r.u32();
    if (h.headerSize >= 52) {
      for (int i = 0; i < (h.headerSize >= 56 ? 4 : 3); ++i) h.masks[i] = r.u32();
    }
  } else {
    return false;
  }
  if (!r.ok()) return false;
  h.colorTableOffset = h.headerSize;
  if ((h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) && h.headerSize == 40) {
    // The masks follow a plain header.
    ByteReader m(r.bytes());
    m.seek(40);
    const int n = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
    for (int i = 0; i < n; ++i) h.masks[i] = m.u32();
    // Three masks after a 40-byte header put the table at 40 + 12 = 52. Longer headers hold the
    // masks inside headerSize, so they need no such step.
    h.colorTableOffset += 4 * n;
  }
  return true;
}

struct Channel {
  uint32_t mask;
  int shift;
  int bits;
};

Channel ChannelOf(uint32_t mask) {
  if (!mask) return {0, 0, 0};
  return {mask, std::countr_zero(mask), std::popcount(mask)};
}

// Scales a channel to 0..255 with rounding, so that its highest value becomes exactly 255. For a
// 5-bit channel, 16 gives (16 * 255 + 15) / 31 = 132. The product is 64-bit because a wide mask
// would overflow 32 bits.
int Expand(uint32_t pixel, const Channel& c) {
  if (!c.mask) return 0;
  const uint32_t v = (pixel & c.mask) >> c.shift;
  const uint32_t max = c.bits >= 32 ? 0xFFFFFFFFu : ((1u << c.bits) - 1);
  return max ? int((uint64_t(v) * 255 + max / 2) / max) : 0;
}

// RLE-compressed rows into an 8-bit index buffer (bottom-up as stored).
bool DecodeRle(QByteArrayView data, int width, int height, bool four, std::vector<uint8_t>& out) {
  // Pixels that the data skips or never reaches keep index 0 and so take the first palette colour.
  out.assign(size_t(width) * size_t(height), 0);
  ByteReader r(data);
  int x = 0, y = 0;
  while (r.remaining() >= 2 && y < height) {
    const uint8_t count = r.u8();
    const uint8_t value = r.u8();
    if (count > 0) {
      for (int i = 0; i < count && x < width; ++i, ++x) {
        // In 4-bit data the two nibbles alternate along the run, high one first: count 5 with
        // value 0x12 gives 1, 2, 1, 2, 1.
        const uint8_t v = four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value;
        out[size_t(y) * width + x] = v;
      }
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      // A delta may move past the right edge or the last row. The writes below test x, and the
      // loop condition ends decoding once y is too large.
      x += r.u8();
      y += r.u8();
    } else {
      const int n = value;
      const int bytes = four ? (n + 1) / 2 : n;
      ByteReader run = r.take(bytes);
      // A literal run cut short ends decoding, but the pixels already written are kept.
      if (!run.ok()) return true;
      for (int i = 0; i < n; ++i) {
        uint8_t v;
        if (four) {
          const uint8_t b = run.slice(i / 2, 1).isEmpty() ? 0 : uint8_t(run.slice(i / 2, 1)[0]);
          v = (i & 1) ? (b & 0x0F) : (b >> 4);
        } else {
          v = uint8_t(run.slice(i, 1)[0]);
        }
        if (x < width && y < height) out[size_t(y) * width + x] = v;
        ++x;
      }
      // Literal runs are padded to an even byte count: five 4-bit pixels take 3 bytes and one byte
      // of padding.
      if (bytes & 1) r.skip(1);
    }
  }
  return true;
}

QImage ViaQt(QByteArrayView bits, const char* format) {
  QByteArray copy(bits.data(), bits.size());
  QBuffer buffer(&copy);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  // The size is asked for before read(), so an oversized picture is refused without being decoded.
  // The DIB header's own width and height play no part here.
  if (!size.isValid() || qint64(size.width()) * size.height() > kMaxDibPixels) return {};
  return reader.read();
}
}  // namespace

QImage DecodeDib(QByteArrayView info, QByteArrayView bits, DibOptions options) {
  ByteReader r(info);
  DibHeader h;
  if (!ReadHeader(r, h)) return {};
  if (h.compression == BI_JPEG) return ViaQt(bits, "jpeg");
  if (h.compression == BI_PNG) return ViaQt(bits, "png");

  const bool topDown = h.height < 0;
  const qint64 width = h.width;
  // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
  // bits.
  const qint64 height = topDown ? -qint64(h.height) : h.height;
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide || width * height > kMaxDibPixels) return {};
  const int bpp = h.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return {};

  // Colour table.
  std::vector<QRgb> palette;
  if (bpp <= 8) {
    const uint32_t full = 1u << bpp;
    const uint32_t entries = (h.colorsUsed == 0 || h.colorsUsed > full) ? full : h.colorsUsed;
    const int entrySize = options.paletteIndices ? 2 : (h.core ? 3 : 4);
    ByteReader t(info);
    t.seek(h.colorTableOffset);
    for (uint32_t i = 0; i < entries; ++i) {
      if (options.paletteIndices) {
        const uint16_t index = t.u16();
        // The indices are not looked up in a palette: zero becomes white and every other value
        // black.
        palette.push_back(index ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      } else {
        const uint8_t b = t.u8(), g = t.u8(), rr = t.u8();
        if (entrySize == 4) t.u8();
        palette.push_back(qRgb(rr, g, b));
      }
      if (!t.ok()) {
        // The entry that ran past the end was built from incomplete data, so it is dropped and the
        // entries before it stay.
        palette.pop_back();
        break;
      }
    }
    if (options.bitsAsGrey) palette.clear();
    // Reached when grey was requested or no entry could be read. The ramp runs from black to
    // white, in steps of 17 for 4-bit pixels (255 / 15).
    if (palette.empty()) {
      for (uint32_t i = 0; i < full; ++i) {
        const int v = int(255 * i / (full - 1));
        palette.push_back(qRgb(v, v, v));
      }
    }
    // A short table is filled up with black so that any index a pixel can hold is in range; the
    // unchecked lookups below depend on this.
    palette.resize(full, qRgb(0, 0, 0));
  }

  const bool alpha = options.keepAlpha && bpp == 32;
  QImage image(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};

  if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
    if ((h.compression == BI_RLE8 && bpp != 8) || (h.compression == BI_RLE4 && bpp != 4)) return {};
    std::vector<uint8_t> indices;
    DecodeRle(bits, int(width), int(height), h.compression == BI_RLE4, indices);
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(topDown ? y : int(height - 1 - y)));
      for (int x = 0; x < width; ++x) line[x] = palette[indices[size_t(y) * width + x] % palette.size()];
    }
    return image;
  }
  if (h.compression != BI_RGB && h.compression != BI_BITFIELDS && h.compression != BI_ALPHABITFIELDS) return {};

  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, rounded up to 128,
  // which makes 16 bytes.
  const qint64 stride = ((width * bpp + 31) / 32) * 4;
  Channel red, green, blue, alphaChannel{0, 0, 0};
  if (bpp == 16 || bpp == 32) {
    if (h.compression == BI_RGB) {
      if (bpp == 16) {
        red = ChannelOf(0x7C00), green = ChannelOf(0x03E0), blue = ChannelOf(0x001F);
      } else {
        red = ChannelOf(0xFF0000), green = ChannelOf(0xFF00), blue = ChannelOf(0xFF);
        if (alpha) alphaChannel = ChannelOf(0xFF000000u);
      }
    } else {
      red = ChannelOf(h.masks[0]), green = ChannelOf(h.masks[1]), blue = ChannelOf(h.masks[2]);
      // Without an alpha mask, alpha gets those bits of the top byte that no colour uses. If red
      // is 0x3FF00000, that leaves 0xC0000000.
      if (alpha) alphaChannel = ChannelOf(h.masks[3] ? h.masks[3] : 0xFF000000u & ~(h.masks[0] | h.masks[1] | h.masks[2]));
    }
  }
  // Rows that the file does not hold stay white rather than failing the whole picture.
  const qint64 rowsPresent = std::min<qint64>(height, stride > 0 ? bits.size() / stride : 0);
  // Only complete rows count, and without a single one there is no picture to return.
  if (rowsPresent == 0) return {};
  image.fill(Qt::white);
  const auto* data = reinterpret_cast<const uint8_t*>(bits.data());
  bool anyAlpha = false;
  for (qint64 row = 0; row < rowsPresent; ++row) {
    const uint8_t* src = data + row * stride;
    // A positive height means the bottom row is stored first, so stored row 0 goes to image line
    // height - 1.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(topDown ? row : height - 1 - row)));
    for (qint64 x = 0; x < width; ++x) {
      switch (bpp) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it right by 5.
        case 1: line[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: line[x] = palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)]; break;
        case 8: line[x] = palette[src[x]]; break;
        case 24: line[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
        case 16: {
          const uint32_t p = src[2 * x] | (src[2 * x + 1] << 8);
          line[x] = qRgb(Expand(p, red), Expand(p, green), Expand(p, blue));
          break;
        }
        case 32: {
          const uint32_t p = src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16) | (uint32_t(src[4 * x + 3]) << 24);
          const int a = alphaChannel.mask ? Expand(p, alphaChannel) : 255;
          if (a != 0) anyAlpha = true;
          line[x] = qRgba(Expand(p, red), Expand(p, green), Expand(p, blue), a);
          break;
        }
      }
    }
  }
  if (alpha) {
    // ALPHABLEND data is premultiplied; an all-zero alpha channel means "no alpha".
    if (!anyAlpha) return image.convertToFormat(QImage::Format_RGB32);
    // Only relabels the format and leaves the pixel values alone; a conversion would multiply the
    // colours by alpha a second time.
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return image;
}

QImage DecodePackedDib(QByteArrayView packed, DibOptions options) {
  ByteReader r(packed);
  DibHeader h;
  if (!ReadHeader(r, h)) return {};
  qsizetype colors = 0;
  if (h.bitCount <= 8) {
    const uint32_t full = 1u << h.bitCount;
    // The entry count and entry size must follow the same rules as in DecodeDib, or the pixels
    // would be read from the wrong offset. With a 40-byte header, 8-bit pixels and 16 colours
    // used, they start at 40 + 16 * 4 = 104.
    const uint32_t entries = (h.colorsUsed == 0 || h.colorsUsed > full) ? full : h.colorsUsed;
    colors = qsizetype(entries) * (options.paletteIndices ? 2 : (h.core ? 3 : 4));
  }
  const qsizetype bitsOffset = h.colorTableOffset + colors;
  if (bitsOffset > packed.size()) return {};
  return DecodeDib(packed.first(bitsOffset), packed.sliced(bitsOffset), options);
}

}  // namespace korvel::metafile
