/*
 * Decodes one JPEG file with plain libjpeg calls and reports whether it worked and how large the
 * picture is. DecodeJpegFileBare reads the file into memory, passes the bytes to Decode, then
 * frees the pixel buffer that Decode handed back. A fatal libjpeg error returns by longjmp through
 * Escape, so it becomes a false result and does not end the process.
 */
#include "bench/jpeg_floor.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace korvel::bench {
namespace {

// manager must stay the first member: libjpeg knows only the jpeg_error_mgr pointer, and Escape
// casts it back to the whole struct.
struct ErrorEscape {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

[[noreturn]] void Escape(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorEscape*>(cinfo->err)->escape, 1); }

std::vector<unsigned char> ReadFile(const char* path) {
  std::vector<unsigned char> bytes;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return bytes;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (size > 0) {
    bytes.resize(std::size_t(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  }
  std::fclose(file);
  return bytes;
}

// Plain data only between setjmp and the decode, so the jump skips no destructor.
bool Decode(const std::vector<unsigned char>& bytes, unsigned char** pixels, FloorResult* result) {
  jpeg_decompress_struct cinfo{};
  ErrorEscape error;
  cinfo.err = jpeg_std_error(&error.manager);
  // Set after jpeg_std_error, which fills in every handler and would overwrite this one.
  error.manager.error_exit = Escape;
  if (setjmp(error.escape)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = std::size_t(cinfo.output_width) * 3;
  *pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
  if (!*pixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = *pixels + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  result->width = cinfo.output_width;
  result->height = cinfo.output_height;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

FloorResult DecodeJpegFileBare(const char* path) {
  FloorResult result;
  const std::vector<unsigned char> bytes = ReadFile(path);
  if (bytes.empty()) return result;
  unsigned char* pixels = nullptr;
  result.ok = Decode(bytes, &pixels, &result);
  // Tested apart from result.ok, because a decode that fails halfway has already stored its buffer
  // here.
  if (pixels) {
    volatile unsigned char sink = pixels[0];
    (void)sink;
    std::free(pixels);
  }
  return result;
}

}  // namespace korvel::bench
