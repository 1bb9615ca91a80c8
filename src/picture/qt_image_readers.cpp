#include "picture/qt_image_readers.h"

#include "picture/icon_picture.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture.h"
#include "picture/picture_errors.h"

#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <optional>

namespace korvel::picture {
namespace {

// Qt refuses images over 128 MB by default, which would refuse a valid 7000 x 5000 bitmap
// while a JPEG of three times its pixels opens. Bitmaps are held at up to 4 bytes a pixel, so
// the limit is the JPEG pixel bound at 4 bytes; the pixel bound itself is checked separately.
constexpr int kAllocationLimitMiB = int((kMaxJpegPixels * 4 + (1 << 20) - 1) >> 20);

constexpr qint64 kFileHeaderBytes = 14;
constexpr qint64 kBitmapHeadersBytes = kFileHeaderBytes + 20;  // as far as the compression field
constexpr quint32 kInfoHeaderBytes = 40;
constexpr quint32 kBiRgb = 0;

constexpr qint64 kIconHeaderBytes = 6;
constexpr qint64 kIconEntryBytes = 16;
// Entries whose image fails to decode are passed over for the next best; a file whose first
// few choices all fail is not worth decoding to its end.
constexpr int kMaxIconDecodeAttempts = 8;

void PrepareReader(QImageReader& reader, const char* format) {
  reader.setFormat(format);
  reader.setDecideFormatFromContent(false);
  reader.setAllocationLimit(kAllocationLimitMiB);
}

bool WithinPixelBound(QSize size) {
  return quint64(qMax(0, size.width())) * quint64(qMax(0, size.height())) <= kMaxJpegPixels;
}

// A PNG image's size from its header, read before anything is decoded: it is what decoding would
// make, whatever the directory claims. Nothing when the image is not a PNG (or cannot be read
// in place).
std::optional<QSize> PngImageSize(QIODevice& device, quint32 offset) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  constexpr qint64 kHeaderBytes = 24;  // signature, chunk length and type, width, height
  if (device.isSequential()) return std::nullopt;
  const qint64 at = device.pos();
  QByteArray header;
  if (device.seek(offset)) header = device.read(kHeaderBytes);
  device.seek(at);
  if (header.size() < kHeaderBytes || !header.startsWith(QByteArrayView(kSignature, 8)) || header.mid(12, 4) != "IHDR")
    return std::nullopt;
  const auto side = [&](int at) {
    return int(std::min<quint32>(qFromBigEndian<quint32>(header.constData() + at), INT_MAX));
  };
  return QSize(side(16), side(20));
}

// The directory's claim for each image: width and height (0 means 256), or a PNG image's own,
// colour depth from the bit count, or from the palette size when the bit count is left 0.
QList<IconImageInfo> ReadIconDirectory(QIODevice& device) {
  const QByteArray header = device.peek(kIconHeaderBytes);
  if (header.size() < kIconHeaderBytes) return {};
  // A count the file cannot hold entries for is not believed.
  const qint64 claimed = qFromLittleEndian<quint16>(header.constData() + 4);
  const qint64 count = std::min(claimed, (device.size() - kIconHeaderBytes) / kIconEntryBytes);
  const QByteArray directory = device.peek(kIconHeaderBytes + count * kIconEntryBytes);
  QList<IconImageInfo> entries;
  for (qint64 i = 0; i < count && kIconHeaderBytes + (i + 1) * kIconEntryBytes <= directory.size(); ++i) {
    const auto* entry = reinterpret_cast<const uchar*>(directory.constData() + kIconHeaderBytes + i * kIconEntryBytes);
    const int width = entry[0] ? entry[0] : 256;
    const int height = entry[1] ? entry[1] : 256;
    const int colours = entry[2];
    const int bitCount = qFromLittleEndian<quint16>(entry + 6);
    const int depth = bitCount ? bitCount : colours == 2 ? 1 : colours == 16 ? 4 : colours ? 8 : 32;
    const QSize size = PngImageSize(device, qFromLittleEndian<quint32>(entry + 12)).value_or(QSize(width, height));
    // An image beyond the pixel bound is never decoded.
    entries.append({WithinPixelBound(size) ? size : QSize(), depth});
  }
  return entries;
}

// A 32-bit bitmap stored as BI_RGB has no alpha: its fourth byte is padding, as the system
// that defined the format draws it, whatever it holds. Qt takes the alpha mask of a version 4
// or 5 header for one even then, though with BI_RGB no mask of that header is in force; only
// BI_BITFIELDS (with an alpha mask) gives a bitmap alpha.
bool HasNoAlphaChannel(const QByteArray& headers) {
  if (headers.size() < kBitmapHeadersBytes) return false;
  const auto* bytes = reinterpret_cast<const uchar*>(headers.constData());
  if (qFromLittleEndian<quint32>(bytes + kFileHeaderBytes) < kInfoHeaderBytes) return false;  // an OS/2 header
  const quint16 bitCount = qFromLittleEndian<quint16>(bytes + kFileHeaderBytes + 14);
  const quint32 compression = qFromLittleEndian<quint32>(bytes + kFileHeaderBytes + 16);
  return bitCount == 32 && compression == kBiRgb;
}

}  // namespace

QImage ReadBitmapImage(QIODevice& device) {
  const bool opaque = HasNoAlphaChannel(device.peek(kBitmapHeadersBytes));
  QImageReader reader(&device);
  PrepareReader(reader, "bmp");
  if (!WithinPixelBound(reader.size())) throw PictureError(kBitmapNotValid);
  QImage image = reader.read();
  if (image.isNull()) throw PictureError(kBitmapNotValid);
  if (opaque && image.hasAlphaChannel()) image = image.convertToFormat(QImage::Format_RGB32);
  return image;
}

// The image is chosen by what the directory says of each, and only that one is decoded: a
// file claiming thousands of images costs one decode, not thousands.
QImage ReadIconImage(QIODevice& device) {
  QList<IconImageInfo> entries = ReadIconDirectory(device);
  QImageReader reader(&device);
  PrepareReader(reader, "ico");
  for (int attempt = 0; attempt < kMaxIconDecodeAttempts; ++attempt) {
    const int chosen = ChooseIconImage(entries);
    if (chosen < 0) break;
    if (reader.jumpToImage(chosen)) {
      QImage image = reader.read();
      if (!image.isNull() && WithinPixelBound(image.size())) return image;
    }
    entries[chosen].size = QSize();  // passed over from now on
  }
  throw PictureError(kIconNotValid);
}

}  // namespace korvel::picture
