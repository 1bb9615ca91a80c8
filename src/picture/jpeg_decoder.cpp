#include "picture/jpeg_decoder.h"

#include "picture/picture.h"
#include "picture/picture_errors.h"

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return. The system
// library is C built without -fexceptions, so a C++ exception thrown from error_exit would
// unwind through frames that have no unwind information: undefined behaviour. Instead
// error_exit longjmps back to a setjmp in one of the two small phase functions below. Every
// frame that jump can pass over (libjpeg's own, our source callbacks, the phase functions)
// holds only plain data, so no destructor is skipped; the C++ objects (the image, the job,
// the clean-up guard) live in DecodeJpeg, above the setjmp frames, and are never jumped over.

namespace korvel::picture {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr JDIMENSION kRowsPerCall = 16;

// Everything libjpeg and its callbacks touch; plain data only.
struct JpegJob {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errorManager;
  jpeg_source_mgr source;
  std::jmp_buf escape;
  QIODevice* device;
  bool headerRead;
  bool dataEnded;  // the file ended inside the image data
  bool streamEndedInHeader;
  int errorCode;
  JOCTET buffer[kReadChunkBytes];
};

JpegJob& JobOf(j_common_ptr cinfo) { return *static_cast<JpegJob*>(cinfo->client_data); }

[[noreturn]] void ExitWithMessageCode(j_common_ptr cinfo) {
  JpegJob& job = JobOf(cinfo);
  job.errorCode = cinfo->err->msg_code;
  std::longjmp(job.escape, 1);
}

// Warnings (damaged data) are counted, never printed: they are not failures.
void CountWarnings(j_common_ptr cinfo, int messageLevel) {
  if (messageLevel < 0) ++cinfo->err->num_warnings;
}

void PrintNothing(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  JpegJob& job = JobOf(reinterpret_cast<j_common_ptr>(cinfo));
  qint64 count = job.device->read(reinterpret_cast<char*>(job.buffer), kReadChunkBytes);
  if (count <= 0) {
    if (!job.headerRead) {
      job.streamEndedInHeader = true;
      ERREXIT(cinfo, JERR_INPUT_EOF);
    }
    // Damaged or cut image data: end the image here, libjpeg fills what is missing.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    job.dataEnded = true;
    job.buffer[0] = 0xFF;
    job.buffer[1] = JPEG_EOI;
    count = 2;
  }
  job.source.next_input_byte = job.buffer;
  job.source.bytes_in_buffer = static_cast<std::size_t>(count);
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long byteCount) {
  if (byteCount <= 0) return;
  jpeg_source_mgr& source = *cinfo->src;
  while (static_cast<std::size_t>(byteCount) > source.bytes_in_buffer) {
    byteCount -= static_cast<long>(source.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  source.next_input_byte += byteCount;
  source.bytes_in_buffer -= static_cast<std::size_t>(byteCount);
}

// Phase 1: create the decompressor and read the header. Returns 0 or libjpeg's message code.
int ReadHeader(JpegJob* job) {
  if (setjmp(job->escape)) return job->errorCode;
  jpeg_create_decompress(&job->cinfo);
  job->cinfo.src = &job->source;
  jpeg_read_header(&job->cinfo, TRUE);
  job->headerRead = true;
  job->cinfo.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&job->cinfo);
  const quint64 pixels = quint64(job->cinfo.output_width) * job->cinfo.output_height;
  if (pixels > kMaxJpegPixels) ERREXIT1(&job->cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
  return 0;
}

// Phase 2: decode every row straight into the caller's pixel buffer. Returns 0 or a code.
int DecodeRows(JpegJob* job, unsigned char* pixels, std::size_t bytesPerLine) {
  if (setjmp(job->escape)) return job->errorCode;
  jpeg_decompress_struct& cinfo = job->cinfo;
  jpeg_start_decompress(&cinfo);
  JSAMPROW rows[kRowsPerCall];
  while (cinfo.output_scanline < cinfo.output_height && !job->dataEnded) {
    const JDIMENSION count = std::min(kRowsPerCall, cinfo.output_height - cinfo.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + (cinfo.output_scanline + i) * bytesPerLine;
    jpeg_read_scanlines(&cinfo, rows, count);
  }
  if (cinfo.output_scanline < cinfo.output_height) {
    // The data ended early: show the rows decoded so far over grey rather than decoding
    // the rest of a possibly huge image from nothing.
    const std::size_t done = cinfo.output_scanline;
    std::memset(pixels + done * bytesPerLine, 0x80, (cinfo.output_height - done) * bytesPerLine);
    jpeg_abort_decompress(&cinfo);
    return 0;
  }
  jpeg_finish_decompress(&cinfo);
  return 0;
}

struct DestroyDecompressor {
  JpegJob* job;
  ~DestroyDecompressor() { jpeg_destroy_decompress(&job->cinfo); }  // safe before create: mem is null
};

[[noreturn]] void Fail(const JpegJob& job, int code) {
  if (job.streamEndedInHeader) throw PictureError(kStreamReadError);
  throw PictureError(JpegErrorMessage(code));
}

}  // namespace

QImage DecodeJpeg(QIODevice& device) {
  auto job = std::make_unique<JpegJob>();  // value-initialised: all zero
  job->device = &device;
  job->cinfo.err = jpeg_std_error(&job->errorManager);
  job->errorManager.error_exit = ExitWithMessageCode;
  job->errorManager.emit_message = CountWarnings;
  job->errorManager.output_message = PrintNothing;
  job->cinfo.client_data = job.get();
  job->source.init_source = InitSource;
  job->source.fill_input_buffer = FillInputBuffer;
  job->source.skip_input_data = SkipInputData;
  job->source.resync_to_restart = jpeg_resync_to_restart;
  job->source.term_source = TermSource;
  DestroyDecompressor destroy{job.get()};

  if (const int code = ReadHeader(job.get())) Fail(*job, code);

  QImage image(int(job->cinfo.output_width), int(job->cinfo.output_height), QImage::Format_RGB888);
  if (image.isNull()) Fail(*job, JERR_OUT_OF_MEMORY);
  if (const int code = DecodeRows(job.get(), image.bits(), std::size_t(image.bytesPerLine()))) Fail(*job, code);
  return image;
}

}  // namespace korvel::picture
