#include "picture/jpeg_decoder.h"

#include "picture/picture.h"
#include "picture/picture_errors.h"
#include "rules/jpeg_scale.h"

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return. The system
// library is C built without -fexceptions, so a C++ exception thrown from error_exit would
// unwind through frames that have no unwind information: undefined behaviour. Instead
// error_exit longjmps back to a setjmp in one of the two small phase functions below. Every
// frame that jump can pass over (libjpeg's own, our source callbacks, the phase functions)
// holds only plain data, so no destructor is skipped; the C++ objects (the image, the job,
// the clean-up guard) live in DecodeScaledJpeg, above the setjmp frames, and are never jumped over.

namespace korvel::picture {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr JDIMENSION kRowsPerCall = 16;

// Everything libjpeg and its callbacks touch; plain data only.
struct JpegJob {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errorManager;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress;
  int scanCharged;    // the last scan whose blocks are counted in scanBlocks
  double scanBlocks;  // blocks the scans so far visit
  std::jmp_buf escape;
  QIODevice* device;
  bool headerRead;
  bool dataEnded;  // the file ended inside the image data
  bool streamEndedInHeader;
  bool hitMarker;  // the image data ended at a marker
  int errorCode;
  QSize cover;  // device pixels the picture is shown on; empty: the whole picture
  int denominator;
  qint64 bytesRead;
  qint64 zeroRun;        // zero bytes read in a row, up to the end of the last chunk
  QByteArray* recorded;  // owned by the caller, above the setjmp frames
  bool recordingFailed;
  bool cmyk;         // four channels of ink, converted to RGB row by row
  bool invertedInk;  // Adobe's convention: 255 is no ink
  JSAMPLE* inkRows;  // kRowsPerCall rows of CMYK, owned by the caller
  JOCTET buffer[kReadChunkBytes];
};

JpegJob& JobOf(j_common_ptr cinfo) { return *static_cast<JpegJob*>(cinfo->client_data); }

[[noreturn]] void ExitWithMessageCode(j_common_ptr cinfo) {
  JpegJob& job = JobOf(cinfo);
  job.errorCode = cinfo->err->msg_code;
  std::longjmp(job.escape, 1);
}

// Warnings (damaged data) are counted, never printed: they are not failures. A marker met
// inside the image data means the data ended there: libjpeg decodes the rest from nothing.
void CountWarnings(j_common_ptr cinfo, int messageLevel) {
  if (messageLevel >= 0) return;
  ++cinfo->err->num_warnings;
  if (cinfo->err->msg_code == JWRN_HIT_MARKER) JobOf(cinfo).hitMarker = true;
}

void PrintNothing(j_common_ptr) {}

// Called as each row of blocks is read: a scan is counted, with the blocks it visits, when its
// first row is read, and decoding stops when the picture has more scans or blocks than the
// bounds allow.
void CountScans(j_common_ptr common) {
  if (!common->is_decompressor) return;
  const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
  JpegJob& job = JobOf(common);
  if (cinfo->input_scan_number <= job.scanCharged) return;
  job.scanCharged = cinfo->input_scan_number;
  for (int i = 0; i < cinfo->comps_in_scan; ++i)
    job.scanBlocks += double(cinfo->cur_comp_info[i]->width_in_blocks) * cinfo->cur_comp_info[i]->height_in_blocks;
  if (cinfo->input_scan_number > kMaxJpegScans || job.scanBlocks > kMaxJpegScanBlocks)
    ERREXIT4(cinfo, JERR_BAD_PROGRESSION, cinfo->Ss, cinfo->Se, cinfo->Ah, cinfo->Al);
}

// What the coefficients of the whole image take: every component's blocks, rounded up to its
// sampling factors as libjpeg rounds its arrays.
quint64 CoefficientBytes(const jpeg_decompress_struct& cinfo) {
  quint64 bytes = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    const auto roundUp = [](quint64 v, int factor) { return factor > 0 ? (v + factor - 1) / factor * factor : v; };
    bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
             roundUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
  }
  return bytes;
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Counts the zero bytes ending the chunk just read; true when the run is long enough to mean
// the data has ended.
bool EndsInLongZeroRun(JpegJob& job, qint64 count) {
  qint64 trailing = 0;
  while (trailing < count && job.buffer[count - 1 - trailing] == 0) ++trailing;
  job.zeroRun = trailing == count ? job.zeroRun + count : trailing;
  return job.zeroRun >= kJpegZeroRunEndsData;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  JpegJob& job = JobOf(reinterpret_cast<j_common_ptr>(cinfo));
  qint64 count = job.dataEnded ? 0 : job.device->read(reinterpret_cast<char*>(job.buffer), kReadChunkBytes);
  if (count > 0) {
    job.bytesRead += count;
    if (job.recorded) {
      try {
        job.recorded->append(reinterpret_cast<const char*>(job.buffer), count);
      } catch (const std::bad_alloc&) {  // no exception may cross libjpeg's frames
        job.recorded->clear();
        job.recorded = nullptr;
        job.recordingFailed = true;
      }
    }
    if (EndsInLongZeroRun(job, count)) count = 0;
  }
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
  job->cinfo.progress = &job->progress;
  jpeg_read_header(&job->cinfo, TRUE);
  job->headerRead = true;
  // libjpeg converts YCCK to CMYK but CMYK to nothing else; every other colour space is
  // asked for as RGB, and the ones libjpeg cannot give as RGB fail with its error number.
  const J_COLOR_SPACE space = job->cinfo.jpeg_color_space;
  job->cmyk = space == JCS_CMYK || space == JCS_YCCK;
  // A file with Adobe's marker stores its ink inverted (Adobe's programs wrote it so, and
  // libjpeg keeps the marker's convention); one without it, as the standard reads.
  job->invertedInk = job->cmyk && job->cinfo.saw_Adobe_marker;
  job->cinfo.out_color_space = job->cmyk ? JCS_CMYK : JCS_RGB;
  const quint64 pixels = quint64(job->cinfo.image_width) * job->cinfo.image_height;
  if (pixels > kMaxJpegPixels) ERREXIT1(&job->cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
  if (jpeg_has_multiple_scans(&job->cinfo) && CoefficientBytes(job->cinfo) > kMaxJpegCoefficientBytes)
    ERREXIT1(&job->cinfo, JERR_OUT_OF_MEMORY, 4);
  job->denominator =
      rules::JpegScaleDenominator(QSize(int(job->cinfo.image_width), int(job->cinfo.image_height)), job->cover);
  job->cinfo.scale_num = 1;
  job->cinfo.scale_denom = unsigned(job->denominator);
  jpeg_calc_output_dimensions(&job->cinfo);
  return 0;
}

// Ink to light: each colour channel is what its ink and the black ink let through.
void InkRowToRgb(const JSAMPLE* ink, unsigned char* rgb, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, ink += 4, rgb += 3) {
    const unsigned k = inverted ? ink[3] : 255u - ink[3];
    for (int channel = 0; channel < 3; ++channel) {
      const unsigned light = inverted ? ink[channel] : 255u - ink[channel];
      rgb[channel] = static_cast<unsigned char>((light * k + 127) / 255);
    }
  }
}

// Phase 2: decode every row straight into the caller's pixel buffer. Returns 0 or a code.
// Decoding ends with the last row: the trailer after it (and whatever pads the file) is never
// read, so the decompressor is aborted rather than finished.
int DecodeRows(JpegJob* job, unsigned char* pixels, std::size_t bytesPerLine) {
  if (setjmp(job->escape)) return job->errorCode;
  jpeg_decompress_struct& cinfo = job->cinfo;
  jpeg_start_decompress(&cinfo);
  JSAMPROW rows[kRowsPerCall];
  // In a picture of one scan the rows after the end of the data would only be grey; in one
  // of several, later scans still hold what the rows show.
  const bool oneScan = !jpeg_has_multiple_scans(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height && !job->dataEnded && !(oneScan && job->hitMarker)) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION count = std::min(kRowsPerCall, cinfo.output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) {
      rows[i] = job->cmyk ? job->inkRows + i * cinfo.output_width * 4 : pixels + (first + i) * bytesPerLine;
    }
    const JDIMENSION read = jpeg_read_scanlines(&cinfo, rows, count);
    if (job->cmyk) {
      for (JDIMENSION i = 0; i < read; ++i)
        InkRowToRgb(rows[i], pixels + (first + i) * bytesPerLine, cinfo.output_width, job->invertedInk);
    }
  }
  // When the data ended early the rows decoded so far are kept, rather than decoding the rest
  // of a possibly huge image from nothing; the rows below are never touched, so a picture
  // that claims a huge size and holds no data costs address space, not memory.
  jpeg_abort_decompress(&cinfo);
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

ScaledJpeg DecodeScaledJpeg(QIODevice& device, QSize cover, QByteArray* recorded) {
  auto job = std::make_unique<JpegJob>();  // value-initialised: all zero
  job->device = &device;
  job->recorded = recorded;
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
  job->progress.progress_monitor = CountScans;
  DestroyDecompressor destroy{job.get()};

  job->cover = cover;
  if (const int code = ReadHeader(job.get())) Fail(*job, code);
  ScaledJpeg result;
  result.fullSize = QSize(int(job->cinfo.image_width), int(job->cinfo.image_height));
  result.denominator = job->denominator;

  result.image = QImage(int(job->cinfo.output_width), int(job->cinfo.output_height), QImage::Format_RGB888);
  if (result.image.isNull()) Fail(*job, JERR_OUT_OF_MEMORY);
  std::unique_ptr<JSAMPLE[]> inkRows;
  if (job->cmyk) {
    inkRows.reset(new (std::nothrow) JSAMPLE[std::size_t(kRowsPerCall) * job->cinfo.output_width * 4]);
    if (!inkRows) Fail(*job, JERR_OUT_OF_MEMORY);
    job->inkRows = inkRows.get();
  }
  if (const int code = DecodeRows(job.get(), result.image.bits(), std::size_t(result.image.bytesPerLine())))
    Fail(*job, code);
  result.rowsDecoded = int(job->cinfo.output_scanline);
  result.bytesRead = job->bytesRead;
  if (job->recordingFailed) Fail(*job, JERR_OUT_OF_MEMORY);
  return result;
}

QImage DecodeJpeg(QIODevice& device) {
  ScaledJpeg decoded = DecodeScaledJpeg(device, QSize());
  QImage& image = decoded.image;
  const std::size_t done = std::size_t(decoded.rowsDecoded);
  if (done < std::size_t(image.height()))
    std::memset(image.bits() + done * std::size_t(image.bytesPerLine()), 0x80,
                (std::size_t(image.height()) - done) * std::size_t(image.bytesPerLine()));
  return std::move(image);
}

}  // namespace korvel::picture
