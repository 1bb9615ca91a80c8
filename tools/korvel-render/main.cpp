// korvel-render: a picture of any of Korvel's formats to PNG, offscreen, and a metafile's records.
// korvel-render --corpus-report CORPUS_DIR REF_DIR [OUT.md]
//
// PICTURE is read exactly as the window reads it (by its extension, through the same loader),
// so every format can be checked without a display; a failure prints the loader's message.
#include "corpus_report.h"
#include "render.h"
#include "resource_limits.h"

#include "metafile/metafile.h"
#include "picture/file_names.h"
#include "picture/load_picture.h"
#include "picture/metafile_picture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTextStream>
#include <new>

#ifndef KORVEL_VERSION
// Must be a string literal, since the version line joins it to its neighbours at compile time.
#define KORVEL_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: korvel-render [--width N | --height N | --size N] [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                     [--records] [--dump] [--work] [--time-paint N] [--] PICTURE OUT.png\n"
    "       korvel-render --corpus-report CORPUS_DIR REF_DIR [OUT.md]\n"
    "       korvel-render --help | --version\n";

constexpr const char* kHelp =
    "Writes a picture (WMF, EMF, BMP, ICO, JPEG; chosen by the extension, as Korvel reads it)\n"
    "as a PNG drawn on white, in the picture's proportions.\n"
    "\n"
    "  --width N          N pixels wide, the height following (the default, 800)\n"
    "  --height N         N pixels high, the width following\n"
    "  --size N           within an N x N box, the longer side N pixels\n"
    "  --time-limit S     end after S seconds of processor time (2 S of real time)\n"
    "  --memory-limit M   take at most M MiB of memory for data\n"
    "  --records          print the metafile's record types and counts\n"
    "  --dump             print the metafile's drawing operations\n"
    "  --work             print the shares of the work bounds the metafile's load and one\n"
    "                     rendering at the output's size take\n"
    "  --time-paint N     paint N times more and print the mean time of one painting\n"
    "  --corpus-report    compare a corpus with its reference renderings\n"
    "\n"
    "Exit status: 0 written; 1 the picture cannot be read or the PNG written; 2 usage.\n";

// The output's format from its name (.png, .jpg, .bmp …); PNG when the name says none.
QByteArray OutputFormatFor(const QString& path) {
  // "A.JPG" gives jpg. A name without a suffix, or with one Qt cannot write, gives png, and the
  // name itself is left as it is.
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png");
}

// A whole number of at least 1, or 0 when the text is none.
int PositiveNumber(const QString& text) {
  // toInt refuses trailing text and values beyond an int, so "12px", "-3" and "99999999999" all
  // give 0. That can serve as the failure mark because no option here accepts 0.
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok && value > 0 ? value : 0;
}

}  // namespace

// Handles the calls that need no picture first, then parses the options, sets the limits, loads
// the picture, prints what was asked about it and writes the PNG last. Reports go to standard
// output and errors to standard error, so the two can be separated.
int main(int argc, char** argv) {
  // Fonts need a GUI application object; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Read after Qt took its own options out; names that are not UTF-8 keep their bytes.
  const QStringList args = korvel::picture::DecodedArguments(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  // Only as the sole argument. Next to others it reaches the loop below as an unknown option and
  // ends in the usage text with status 2.
  if (args == QStringList{"--help"}) {
    out << kUsage << "\n" << kHelp;
    return 0;
  }
  if (args == QStringList{"--version"}) {
    out << "korvel-render " KORVEL_VERSION "\n";
    return 0;
  }
  if (args.size() >= 3 && args[0] == QLatin1String("--corpus-report")) {
    // value(3) is an empty string when no fourth argument was given, and the report then writes no
    // Markdown file.
    return korvel::render::RunCorpusReport(args[1], args[2], args.value(3), out);
  }
  korvel::render::OutputRequest request;
  // Zero means not asked for, here and in the other two numbers; a zero typed by the user is
  // refused before it could be mistaken for that.
  int timeLimit = 0;
  int memoryLimit = 0;
  bool records = false;
  bool dump = false;
  bool work = false;
  int repeat = 0;
  bool usable = true;
  QStringList positional;
  bool optionsEnded = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // After "--" everything is a name, so a file whose own name starts with dashes can be given.
    if (optionsEnded) {
      positional << arg;
      continue;
    }
    const bool valued = arg == QLatin1String("--width") || arg == QLatin1String("--height") ||
                        arg == QLatin1String("--size") || arg == QLatin1String("--time-limit") ||
                        arg == QLatin1String("--memory-limit") || arg == QLatin1String("--time-paint");
    if (valued) {
      // Takes the next argument as the value and steps over it, so it is not read again as a name.
      // An option at the very end has no value and gets 0.
      const int value = i + 1 < args.size() ? PositiveNumber(args[++i]) : 0;
      // Once false it stays false: parsing runs on, and the usage text is printed once after the
      // loop.
      usable = usable && value > 0;
      // The three size options overwrite one another, so the last one wins: "--width 300 --size
      // 128" asks for a box of 128.
      if (arg == QLatin1String("--width")) request = {korvel::render::FixedSide::Width, value};
      if (arg == QLatin1String("--height")) request = {korvel::render::FixedSide::Height, value};
      if (arg == QLatin1String("--size")) request = {korvel::render::FixedSide::Box, value};
      if (arg == QLatin1String("--time-limit")) timeLimit = value;
      if (arg == QLatin1String("--memory-limit")) memoryLimit = value;
      if (arg == QLatin1String("--time-paint")) repeat = value;
    } else if (arg == QLatin1String("--")) {
      optionsEnded = true;
    } else if (arg == QLatin1String("--records")) {
      records = true;
    } else if (arg == QLatin1String("--dump")) {
      dump = true;
    } else if (arg == QLatin1String("--work")) {
      work = true;
    } else if (arg.startsWith(QLatin1String("--"))) {
      usable = false;
    } else {
      positional << arg;
    }
  }
  if (positional.size() != 2 || !usable) {
    err << kUsage;
    return 2;
  }
  // Before the file is read: what a hostile file can cost starts here.
  if (timeLimit > 0 && !korvel::render::LimitTime(timeLimit)) err << "the time limit could not be set\n";
  // A limit that is refused is only reported; the conversion goes on without it.
  if (memoryLimit > 0 && !korvel::render::LimitMemory(memoryLimit)) err << "the memory limit could not be set\n";
  try {
    // Declared outside the inner try because the picture is used long after it; the metafile
    // pointer and reference below point into it and must not outlive it.
    std::unique_ptr<korvel::picture::Picture> picture;
    try {
      picture = korvel::picture::LoadPictureFile(positional[0]);
    } catch (const korvel::picture::PictureError& error) {
      err << QString::fromUtf8(error.what()) << "\n";
      return 1;
    }
    // Null for a picture of another kind. The metafile options then print a message, and the PNG
    // is still written.
    const auto* metafilePicture = dynamic_cast<const korvel::picture::MetafilePicture*>(picture.get());
    if ((records || dump || work) && !metafilePicture)
      err << "--records, --dump and --work apply to metafiles only\n";
    const QSize size = korvel::render::OutputSizeFor(korvel::render::ProportionsOf(*picture), request);
    if (metafilePicture) {
      const korvel::metafile::Metafile& metafile = metafilePicture->Metafile();
      if (records) out << korvel::render::RecordSummary(metafile);
      if (dump) out << korvel::metafile::DumpMetafile(metafile).join('\n') << "\n";
      // The paint share is measured by really painting once at the output's size, so this option
      // adds the time of a full rendering.
      if (work)
        out << QStringLiteral("work: load %1 paint %2\n")
                   .arg(korvel::metafile::LoadWorkShare(metafile), 0, 'g', 3)
                   .arg(korvel::render::PaintWorkAt(metafile, size), 0, 'g', 3);
    }
    if (repeat > 0) {
      // Re-paints of the loaded picture, as a resize does them.
      QImage canvas = korvel::render::RenderPicture(*picture, size);
      QElapsedTimer timer;
      timer.start();
      // Without a canvas nothing is painted, and the rendering below reports the lack of memory.
      // The time includes clearing to white, which keeps each painting from landing on the one
      // before.
      for (int i = 0; i < repeat && !canvas.isNull(); ++i) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        picture->Paint(painter, QRectF(canvas.rect()));
      }
      // Nanoseconds to milliseconds, then the mean: 50 ms over 10 paintings prints 5.
      out << "paint ms: " << double(timer.nsecsElapsed()) / 1e6 / repeat << "\n";
    }
    // Rendered afresh, so the output is the same with or without the timing above.
    const QImage image = korvel::render::RenderPicture(*picture, size);
    if (image.isNull()) {
      err << "no memory for " << size.width() << " x " << size.height() << " pixels\n";
      return 1;
    }
    if (!image.save(positional[1], OutputFormatFor(positional[1]).constData())) {
      err << "cannot write " << positional[1] << "\n";
      return 1;
    }
  } catch (const std::bad_alloc&) {
    // Reached when an allocation fails while loading or drawing, as it may under --memory-limit;
    // the caller gets status 1 rather than an abort.
    err << "out of memory\n";
    return 1;
  }
  return 0;
}
