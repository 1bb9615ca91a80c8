#pragma once
// JPEG decoding with the system libjpeg as 24-bit RGB, whole or at a reduced DCT scale.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>

class QIODevice;

namespace korvel::picture {

// Larger images are refused with libjpeg's "image too big" error instead of allocating
// gigabytes: 100 megapixels is 300 MB of RGB, far beyond any classroom picture.
inline constexpr quint64 kMaxJpegPixels = 100'000'000;

// A run of this many zero bytes ends the image data as the end of the file does. A zero run
// that long cannot be a picture within the size bound drawn from real pictures (it would code
// one coefficient value millions of times over); it is the padding of a sparse or damaged
// file, which would otherwise be read, and decoded, to its end.
inline constexpr qint64 kJpegZeroRunEndsData = 1 << 20;

// A picture of several scans (progressive, or one scan per colour) holds every coefficient of
// the whole image while it decodes, two bytes each whatever the output scale: a 24-megapixel
// progressive photograph takes 72 MB in 4:2:0 and 144 MB in full colour. More is refused as
// libjpeg's "insufficient memory" before any decoding, so that one file stays within the
// viewer's memory however it is drawn.
inline constexpr quint64 kMaxJpegCoefficientBytes = quint64(256) << 20;

// Scans one picture may have. Encoders write up to a dozen (libjpeg's own progressive script
// has ten); every scan visits all blocks of its components, so a file of thousands of scans,
// each a few bytes, costs as many passes over the image. More scans are refused as libjpeg's
// "invalid progressive parameters", as its own tools do when told a limit.
inline constexpr int kMaxJpegScans = 256;
// Blocks the scans of one picture visit together (each scan its components' blocks): ten full
// passes over a 100-megapixel picture in 4:2:0, a few times what any real progressive file takes,
// and about half a second of one core for scans without data. Beyond it decoding fails as above.
inline constexpr double kMaxJpegScanBlocks = double(1 << 26);

// One decode at a reduced scale.
struct ScaledJpeg {
  QSize fullSize;       // the picture's size, from the header
  int denominator = 1;  // the image is fullSize / denominator, sides rounded up
  QImage image;
  int rowsDecoded = 0;   // rows of image holding picture data; below them the data had ended
  qint64 bytesRead = 0;  // bytes taken from the device
};

// Decodes the JPEG stream read from device at the smallest DCT scale whose image still covers
// cover (device pixels; empty: the whole picture). Reading stops when the last row is decoded,
// so trailing bytes are never read. When recorded is given, every byte read is appended to it,
// so that the picture can be decoded again at another scale without the file.
// Throws PictureError: "JPEG error #<code>" with libjpeg's message code, or "Stream read error"
// when the stream ends inside the header. Damaged image data after a good header is not an
// error: what decoded is kept; rows past the end of the data are left unwritten (rowsDecoded).
ScaledJpeg DecodeScaledJpeg(QIODevice& device, QSize cover, QByteArray* recorded = nullptr);

// The whole picture at full size; rows past the end of the data are grey.
QImage DecodeJpeg(QIODevice& device);

}  // namespace korvel::picture
