// JPEG through the loader's libjpeg decoder, reading from a stream as it reads a file.
#include "fuzz_support.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = korvel::fuzz::BytesOf(data, size);
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  try {
    (void)korvel::picture::DecodeJpeg(stream);
  } catch (const korvel::picture::PictureError&) {
  }
  return 0;
}
