// Every input through both of the loader's Qt readers: as a bitmap, and as an icon (whose
// chosen image is then scaled to the standard icon size and drawn).
#include "fuzz_support.h"
#include "picture/icon_picture.h"
#include "picture/picture.h"
#include "picture/qt_image_readers.h"

#include <QBuffer>

namespace {

template <typename Read>
void ReadFrom(QByteArray& bytes, Read read) {
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  try {
    read(stream);
  } catch (const korvel::picture::PictureError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvel::fuzz::StartGuiApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = korvel::fuzz::BytesOf(data, size);
  ReadFrom(bytes, [](QIODevice& stream) { (void)korvel::picture::ReadBitmapImage(stream); });
  ReadFrom(bytes, [](QIODevice& stream) {
    const korvel::picture::IconPicture icon(korvel::picture::ReadIconImage(stream));
    korvel::fuzz::PaintSmall(icon);
  });
  return 0;
}
