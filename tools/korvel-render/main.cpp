// korvel-render PICTURE OUT.png [--width N] [--records] [--dump] [--time-paint N]
// korvel-render --corpus-report CORPUS_DIR REF_DIR [OUT.md]
#include "corpus_report.h"
#include "render.h"

#include "metafile/metafile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

int main(int argc, char** argv) {
  // Fonts need a GUI application object; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() >= 3 && args[0] == QLatin1String("--corpus-report")) {
    return korvel::render::RunCorpusReport(args[1], args[2], args.value(3), out);
  }
  int width = 800;
  bool records = false;
  bool dump = false;
  int repeat = 0;
  QStringList positional;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--width") && i + 1 < args.size()) width = args[++i].toInt();
    else if (args[i] == QLatin1String("--records")) records = true;
    else if (args[i] == QLatin1String("--dump")) dump = true;
    else if (args[i] == QLatin1String("--time-paint") && i + 1 < args.size()) repeat = args[++i].toInt();
    else positional << args[i];
  }
  if (positional.size() != 2 || width <= 0) {
    err << "usage: korvel-render PICTURE OUT.png [--width N] [--records] [--dump] [--time-paint N]\n"
           "       korvel-render --corpus-report CORPUS_DIR REF_DIR [OUT.md]\n";
    return 2;
  }
  const auto metafile = korvel::render::LoadMetafileFile(positional[0]);
  if (!metafile) {
    err << "Metafile is not valid: " << positional[0] << "\n";
    return 1;
  }
  if (records) out << korvel::render::RecordSummary(*metafile);
  if (dump) out << korvel::metafile::DumpMetafile(*metafile).join('\n') << "\n";
  if (repeat > 0) {
    // Re-paints of the parsed picture, as a resize does them.
    QImage canvas = korvel::render::RenderAtWidth(*metafile, width);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeat; ++i) {
      canvas.fill(Qt::white);
      QPainter painter(&canvas);
      korvel::metafile::PaintMetafile(*metafile, painter, QRectF(canvas.rect()));
    }
    out << "paint ms: " << double(timer.nsecsElapsed()) / 1e6 / repeat << "\n";
  }
  const QImage image = korvel::render::RenderAtWidth(*metafile, width);
  if (!image.save(positional[1])) {
    err << "cannot write " << positional[1] << "\n";
    return 1;
  }
  return 0;
}
