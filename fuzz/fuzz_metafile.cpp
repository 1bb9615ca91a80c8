// WMF and EMF through the loader's metafile path, then played into a small image so the
// painter meets whatever the interpreter let through.
#include "fuzz_support.h"
#include "picture/metafile_picture.h"
#include "picture/picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvel::fuzz::StartGuiApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto picture = korvel::picture::ReadMetafilePicture(korvel::fuzz::BytesOf(data, size));
    (void)picture->Size();
    korvel::fuzz::PaintSmall(*picture);
  } catch (const korvel::picture::PictureError&) {
  }
  return 0;
}
