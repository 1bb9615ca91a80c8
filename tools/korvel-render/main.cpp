// korvel-render PICTURE OUT.png [--width N] [--records] [--dump] [--time-paint N] [--work]
// korvel-render --corpus-report CORPUS_DIR REF_DIR [OUT.md]
//
// PICTURE is read exactly as the window reads it (by its extension, through the same loader),
// so every format can be checked without a display; a failure prints the loader's message.
#include "corpus_report.h"
#include "render.h"

#include "metafile/metafile.h"
#include "picture/file_names.h"
#include "picture/load_picture.h"
#include "picture/metafile_picture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

namespace {

constexpr const char* kUsage =
    "usage: korvel-render PICTURE OUT.png [--width N] [--records] [--dump] [--time-paint N] [--work]\n"
    "       korvel-render --corpus-report CORPUS_DIR REF_DIR [OUT.md]\n";

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application object; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Read after Qt took its own options out; names that are not UTF-8 keep their bytes.
  const QStringList args = korvel::picture::DecodedArguments(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() >= 3 && args[0] == QLatin1String("--corpus-report")) {
    return korvel::render::RunCorpusReport(args[1], args[2], args.value(3), out);
  }
  int width = 800;
  bool records = false;
  bool dump = false;
  bool work = false;
  int repeat = 0;
  QStringList positional;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--width") && i + 1 < args.size())
      width = args[++i].toInt();
    else if (args[i] == QLatin1String("--records"))
      records = true;
    else if (args[i] == QLatin1String("--dump"))
      dump = true;
    else if (args[i] == QLatin1String("--work"))
      work = true;
    else if (args[i] == QLatin1String("--time-paint") && i + 1 < args.size())
      repeat = args[++i].toInt();
    else
      positional << args[i];
  }
  if (positional.size() != 2 || width <= 0) {
    err << kUsage;
    return 2;
  }
  std::unique_ptr<korvel::picture::Picture> picture;
  try {
    picture = korvel::picture::LoadPictureFile(positional[0]);
  } catch (const korvel::picture::PictureError& error) {
    err << QString::fromUtf8(error.what()) << "\n";
    return 1;
  }
  const auto* metafilePicture = dynamic_cast<const korvel::picture::MetafilePicture*>(picture.get());
  if ((records || dump || work) && !metafilePicture) err << "--records, --dump and --work apply to metafiles only\n";
  if (metafilePicture) {
    const korvel::metafile::Metafile& metafile = metafilePicture->Metafile();
    if (records) out << korvel::render::RecordSummary(metafile);
    if (dump) out << korvel::metafile::DumpMetafile(metafile).join('\n') << "\n";
    // The shares of the work bounds the file takes: its load, and one rendering at the width.
    if (work)
      out << QStringLiteral("work: load %1 paint %2\n")
                 .arg(korvel::metafile::LoadWorkShare(metafile), 0, 'g', 3)
                 .arg(korvel::render::PaintWorkAtWidth(metafile, width), 0, 'g', 3);
  }
  if (repeat > 0) {
    // Re-paints of the loaded picture, as a resize does them.
    QImage canvas = korvel::render::RenderPictureAtWidth(*picture, width);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeat; ++i) {
      canvas.fill(Qt::white);
      QPainter painter(&canvas);
      picture->Paint(painter, QRectF(canvas.rect()));
    }
    out << "paint ms: " << double(timer.nsecsElapsed()) / 1e6 / repeat << "\n";
  }
  const QImage image = korvel::render::RenderPictureAtWidth(*picture, width);
  if (!image.save(positional[1])) {
    err << "cannot write " << positional[1] << "\n";
    return 1;
  }
  return 0;
}
