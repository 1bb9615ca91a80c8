#pragma once
// JPEG decoding with the system libjpeg: the whole image, at full size, as 24-bit RGB.
#include <QImage>
#include <QtGlobal>

class QIODevice;

namespace korvel::picture {

// Larger images are refused with libjpeg's "image too big" error instead of allocating
// gigabytes: 100 megapixels is 300 MB of RGB, far beyond any classroom picture.
inline constexpr quint64 kMaxJpegPixels = 100'000'000;

// Decodes the JPEG stream read from device. Throws PictureError: "JPEG error #<code>" with
// libjpeg's message code, or "Stream read error" when the stream ends inside the header.
// Damaged image data after a good header is not an error: what decoded is kept and libjpeg
// fills the rest.
QImage DecodeJpeg(QIODevice& device);

}  // namespace korvel::picture
