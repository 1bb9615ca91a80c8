// Peak memory of one picture load, as a process of its own: the rise of the peak resident
// set over the process's own start, against the bytes of the decoded pixels.
//   korvel-load-rss [--floor | --cover WxH] FILE
// --floor decodes with bare libjpeg-turbo instead of Korvel's loader; --cover loads as the
// window does for a picture shown on WxH device pixels (a JPEG decoded only that large).
// Prints: file=... width= height= pixel_kib= peak_rise_kib= ratio= peak_kib= load_ms=
#include "bench/jpeg_floor.h"
#include "picture/load_picture.h"
#include "picture/picture.h"

#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

long PeakResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const bool floor = argc == 3 && std::strcmp(argv[1], "--floor") == 0;
  QSize cover;
  if (argc == 4 && std::strcmp(argv[1], "--cover") == 0) {
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return 2;
    cover = QSize(w, h);
  } else if (argc != 2 && !floor) {
    std::fprintf(stderr, "usage: korvel-load-rss [--floor | --cover WxH] FILE\n");
    return 2;
  }
  QElapsedTimer clock;
  clock.start();
  const char* path = argv[argc - 1];
  const long before = PeakResidentKib();
  long width = 0;
  long height = 0;
  if (floor) {
    const korvel::bench::FloorResult result = korvel::bench::DecodeJpegFileBare(path);
    if (!result.ok) return 1;
    width = result.width;
    height = result.height;
  } else {
    try {
      const auto picture = korvel::picture::LoadPictureFile(QString::fromLocal8Bit(path), cover);
      width = picture->Size().width();
      height = picture->Size().height();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "korvel-load-rss: %s\n", error.what());
      return 1;
    }
  }
  const qint64 loadMs = clock.elapsed();
  const long peak = PeakResidentKib();
  const double pixelKib = double(width) * height * 3 / 1024;
  std::printf(
      "file=%s loader=%s width=%ld height=%ld pixel_kib=%.0f peak_rise_kib=%ld ratio=%.3f peak_kib=%ld load_ms=%lld\n",
      path,
      floor             ? "libjpeg-floor"
      : cover.isValid() ? "korvel-shown"
                        : "korvel",
      width, height, pixelKib, peak - before, (peak - before) / pixelKib, peak, static_cast<long long>(loadMs));
  return 0;
}
