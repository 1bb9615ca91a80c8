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
