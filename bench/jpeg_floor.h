#pragma once
// The bare libjpeg-turbo decode of a JPEG file: the floor that Korvel's own JPEG load is
// measured against.
#include <cstddef>

namespace korvel::bench {

struct FloorResult {
  bool ok = false;
  unsigned width = 0;
  unsigned height = 0;
};

// Reads the whole file, decodes it at full size into a fresh 24-bit RGB buffer with
// libjpeg's default DCT, frees everything. No Qt, no checks beyond libjpeg's own.
FloorResult DecodeJpegFileBare(const char* path);

}  // namespace korvel::bench
