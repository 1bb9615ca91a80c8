// In-process load and paint costs: Korvel's loaders against the bare libjpeg-turbo decode
// of the same file, and the metafile player's parse and paint at full-HD size.
//
// Pictures come from folders named in the environment; a missing file skips its benchmarks:
//   KORVEL_BENCH_PICS   the perf test pictures (jpeg-1024x768.jpg, jpeg-6000x4000.jpg, bmp-*.bmp,
//                       cad-*.wmf)
//   KORVEL_EXAMPLES     the example pictures (default: the source tree's examples/)
//   KORVEL_CORPUS       the metafile corpus, with wmf/ and emf/ folders (ten largest files used)
//   KORVEL_BENCH_TYPICAL  colon-separated typical slides (default: the corpus WMF of median size)
#include "bench/jpeg_floor.h"
#include "metafile/metafile.h"
#include "picture/load_picture.h"
#include "picture/picture.h"
#include "rendering/picture_render_cache.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using korvel::metafile::Metafile;

// The size of a maximised window on a full-HD screen: the largest a slide is painted.
constexpr int kFullWidth = 1920;
constexpr int kFullHeight = 1080;
constexpr int kCorpusFiles = 10;
// A large JPEG runs one load per repetition: more of them keep the comparison with the floor
// out of the noise of a shared machine.
constexpr int kJpegRepetitions = 15;

QString FolderFromEnvironment(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? fallback : value;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Label(const QString& path) { return QFileInfo(path).fileName().toStdString(); }

// The widget's backing store on X11 is 32-bit RGB; the picture control turns on both hints.
QImage FullHdCanvas() {
  QImage canvas(kFullWidth, kFullHeight, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  return canvas;
}

void PrepareLikePictureControl(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The largest rectangle of the picture's aspect ratio inside the full-HD screen.
QRectF FitIntoFullHd(QSize picture) {
  const QSize fitted = picture.scaled(kFullWidth, kFullHeight, Qt::KeepAspectRatio);
  return QRectF(QPointF(0, 0), QSizeF(fitted));
}

void LoadThroughKorvel(benchmark::State& state, QString path) {
  qint64 pixelBytes = 0;
  for (auto _ : state) {
    auto picture = korvel::picture::LoadPictureFile(path);
    benchmark::DoNotOptimize(picture.get());
    pixelBytes = qint64(picture->Size().width()) * picture->Size().height() * 3;
  }
  state.counters["Mpx"] = double(pixelBytes) / 3 / 1e6;
  state.SetBytesProcessed(state.iterations() * pixelBytes);
}

// Reads the file each time too, as the viewer's load does.
void LoadThroughBareLibjpeg(benchmark::State& state, QString path) {
  const std::string file = QFile::encodeName(path).toStdString();
  qint64 pixelBytes = 0;
  for (auto _ : state) {
    const korvel::bench::FloorResult result = korvel::bench::DecodeJpegFileBare(file.c_str());
    if (!result.ok) {
      state.SkipWithError("libjpeg could not decode the file");
      return;
    }
    pixelBytes = qint64(result.width) * result.height * 3;
  }
  state.SetBytesProcessed(state.iterations() * pixelBytes);
}

// One repaint of a loaded raster picture filling the full-HD screen: what every resize
// frame of a maximised window costs.
void PaintRasterFullHd(benchmark::State& state, QString path) {
  const auto picture = korvel::picture::LoadPictureFile(path);
  QImage canvas = FullHdCanvas();
  const QRectF target = FitIntoFullHd(picture->Size());
  for (auto _ : state) {
    QPainter painter(&canvas);
    PrepareLikePictureControl(painter);
    picture->Paint(painter, target);
  }
}

// A repaint at an unchanged size (an expose, the pen's shapes moving over the picture): the
// picture control copies its rendering instead of drawing the picture again.
void RepaintFromRenderingFullHd(benchmark::State& state, QString path) {
  const auto picture = korvel::picture::LoadPictureFile(path);
  QImage canvas = FullHdCanvas();
  const QSize size = FitIntoFullHd(picture->Size()).size().toSize();
  korvel::widgets::PictureRenderCache rendering;
  {
    QPainter painter(&canvas);
    rendering.Draw(painter, *picture, size, 1.0, Qt::white);
  }
  for (auto _ : state) {
    QPainter painter(&canvas);
    PrepareLikePictureControl(painter);
    if (rendering.Draw(painter, *picture, size, 1.0, Qt::white) !=
        korvel::widgets::PictureRenderCache::Outcome::Copied) {
      state.SkipWithError("the rendering was not reused");
      return;
    }
  }
}

// A frame while the window grows from its start-up size to full HD (a maximise, a drag): a
// picture slow to render shows its old rendering stretched at once while the new size renders
// on a worker.
void ResizeFrameFromOldRenderingFullHd(benchmark::State& state, QString path) {
  const auto picture = korvel::picture::LoadPictureFile(path);
  QImage canvas = FullHdCanvas();
  const QSizeF full = FitIntoFullHd(picture->Size()).size();
  const QSize startup = (full * (290.0 / full.width())).toSize();
  korvel::widgets::PictureRenderCache rendering;
  {
    QPainter painter(&canvas);
    rendering.Draw(painter, *picture, startup, 1.0, Qt::white);
  }
  if (!rendering.SlowToRenderAt(full.toSize())) {
    state.SkipWithError("renders within a frame: a resize renders it anew");
    return;
  }
  for (auto _ : state) {
    QPainter painter(&canvas);
    PrepareLikePictureControl(painter);
    if (rendering.Draw(painter, *picture, full.toSize(), 1.0, Qt::white) !=
        korvel::widgets::PictureRenderCache::Outcome::ScaledOld) {
      state.SkipWithError("the old rendering was not shown");
      return;
    }
  }
}

// A new rendering of the picture control, as the start-up window (290 pixels wide) or a
// maximised window (full HD) makes it: in wall time, since a metafile renders in bands on
// several threads.
void RenderControl(benchmark::State& state, const QString& path, QSize size) {
  const auto picture = korvel::picture::LoadPictureFile(path);
  for (auto _ : state) {
    const auto rendering = korvel::widgets::PictureRenderCache::Render(*picture, size, 1.0, Qt::white);
    benchmark::DoNotOptimize(rendering.image.constBits());
  }
}

void RenderStartupWindow(benchmark::State& state, QString path) {
  const QSizeF full = FitIntoFullHd(korvel::picture::LoadPictureFile(path)->Size()).size();
  RenderControl(state, path, (full * (290.0 / full.width())).toSize());
}

void RenderFullHd(benchmark::State& state, QString path) {
  RenderControl(state, path, FitIntoFullHd(korvel::picture::LoadPictureFile(path)->Size()).size().toSize());
}

void ParseMetafileBytes(benchmark::State& state, QString path) {
  const QByteArray bytes = ReadAll(path);
  for (auto _ : state) {
    auto metafile = korvel::metafile::ParseMetafile(bytes);
    if (!metafile) {
      state.SkipWithError("not a metafile");
      return;
    }
    benchmark::DoNotOptimize(metafile.get());
  }
  state.counters["KiB"] = double(bytes.size()) / 1024;
}

void PaintMetafileFullHd(benchmark::State& state, QString path) {
  const auto metafile = korvel::metafile::ParseMetafile(ReadAll(path));
  if (!metafile) {
    state.SkipWithError("not a metafile");
    return;
  }
  QImage canvas = FullHdCanvas();
  const QRectF target = FitIntoFullHd(korvel::metafile::FrameSizePixels(*metafile));
  for (auto _ : state) {
    QPainter painter(&canvas);
    PrepareLikePictureControl(painter);
    korvel::metafile::PaintMetafile(*metafile, painter, target);
  }
}

// Qt's own floor for antialiased lines: 60 000 random polylines of 10 points (540 000 segments
// of about 20 pixels, like a CAD drawing) onto a full-HD image with Qt's one-pixel cosmetic
// pen, on one thread. The full-HD rendering of a drawing is measured against it.
void LineFloorFullHd(benchmark::State& state, double width) {
  std::vector<std::vector<QPointF>> lines;
  QRandomGenerator random(7);
  for (int i = 0; i < 60000; ++i) {
    std::vector<QPointF> line;
    double x = random.bounded(1900.0), y = random.bounded(1060.0);
    for (int k = 0; k < 10; ++k) {
      line.push_back({x, y});
      x += random.bounded(40.0) - 20;
      y += random.bounded(40.0) - 20;
    }
    lines.push_back(std::move(line));
  }
  QImage canvas = FullHdCanvas();
  QPen pen(Qt::black, width);
  pen.setCosmetic(width == 0);
  for (auto _ : state) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    for (const auto& line : lines) painter.drawPolyline(line.data(), int(line.size()));
  }
}

benchmark::internal::Benchmark* Register(const std::string& name, void (*function)(benchmark::State&, QString),
                                         const QString& path) {
  if (!QFileInfo::exists(path)) return nullptr;
  return benchmark::RegisterBenchmark((name + "/" + Label(path)).c_str(), function, path)
      ->Unit(benchmark::kMillisecond);
}

// The n largest .wmf/.emf files of the corpus, largest first.
QStringList LargestCorpusMetafiles(const QString& corpus, int n) {
  QFileInfoList files;
  for (const char* folder : {"wmf", "emf"}) {
    files += QDir(corpus + "/" + folder).entryInfoList({"*.wmf", "*.emf", "*.WMF", "*.EMF"}, QDir::Files);
  }
  std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) { return a.size() > b.size(); });
  QStringList paths;
  for (int i = 0; i < std::min<int>(n, files.size()); ++i) paths << files[i].filePath();
  return paths;
}

// The corpus WMF of median file size: a typical slide.
QString MedianCorpusWmf(const QString& corpus) {
  QFileInfoList files = QDir(corpus + "/wmf").entryInfoList({"*.wmf", "*.WMF"}, QDir::Files, QDir::Size);
  return files.isEmpty() ? QString() : files[files.size() / 2].filePath();
}

void RegisterAll() {
  const QString pics = FolderFromEnvironment("KORVEL_BENCH_PICS", QStringLiteral("/tmp/korvel-bench/pics"));
  const QString examples = FolderFromEnvironment("KORVEL_EXAMPLES", QStringLiteral(KORVEL_SOURCE_DIR "/examples"));
  const QString corpus = FolderFromEnvironment("KORVEL_CORPUS", QStringLiteral("/work/shared/corpus"));

  for (const char* name : {"jpeg-1024x768.jpg", "jpeg-6000x4000.jpg"}) {
    for (auto* b : {Register("JpegLoad/korvel", LoadThroughKorvel, pics + "/" + name),
                    Register("JpegLoad/libjpeg-floor", LoadThroughBareLibjpeg, pics + "/" + name)}) {
      if (b) b->Repetitions(kJpegRepetitions);
    }
    Register("RasterPaintFullHd", PaintRasterFullHd, pics + "/" + name);
    Register("RepaintFromRenderingFullHd", RepaintFromRenderingFullHd, pics + "/" + name);
  }
  for (const char* name : {"bmp-1024x768.bmp", "bmp-4000x3000.bmp"})
    Register("BmpLoad/korvel", LoadThroughKorvel, pics + "/" + name);

  QStringList metafiles;
  for (const QFileInfo& info : QDir(examples).entryInfoList({"*.wmf", "*.emf"}, QDir::Files, QDir::Name))
    metafiles << info.filePath();
  metafiles << pics + "/cad-small.wmf" << pics + "/cad-large.wmf";
  const QString typical = qEnvironmentVariable("KORVEL_BENCH_TYPICAL");
  if (!typical.isEmpty()) {
    metafiles += typical.split(':', Qt::SkipEmptyParts);
  } else if (const QString median = MedianCorpusWmf(corpus); !median.isEmpty()) {
    metafiles << median;
  }
  metafiles += LargestCorpusMetafiles(corpus, kCorpusFiles);
  for (const QString& path : metafiles) {
    Register("MetafileParse", ParseMetafileBytes, path);
    Register("MetafilePaintFullHd", PaintMetafileFullHd, path);
    for (auto* b :
         {Register("RenderStartupWindow", RenderStartupWindow, path), Register("RenderFullHd", RenderFullHd, path)})
      if (b) b->UseRealTime();
  }
  benchmark::RegisterBenchmark("LineFloorFullHd/qt-cosmetic-1px", LineFloorFullHd, 0.0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LineFloorFullHd/qt-1.5px", LineFloorFullHd, 1.5)->Unit(benchmark::kMillisecond);
  Register("RepaintFromRenderingFullHd", RepaintFromRenderingFullHd, pics + "/cad-large.wmf");
  Register("ResizeFrameFromOldRenderingFullHd", ResizeFrameFromOldRenderingFullHd, pics + "/cad-large.wmf");
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and the screen resolution come from the GUI application, as in the viewer.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
