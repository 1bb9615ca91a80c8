/*
 * Measures how close the metafile renderer comes to two sets of reference pictures. Each corpus
 * file is loaded and timed, drawn at about the size of its references, and reduced with them to
 * one small square on white, where grey levels are compared pixel by pixel. A file's smaller
 * difference decides its verdict. Counters and table rows gather in one pass over the files, so
 * the summary is put together only after the last of them.
 */
#include "corpus_report.h"

#include "render.h"

#include "metafile/display_list/display_list.h"
#include "metafile/metafile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace korvel::render {

namespace {
// Ours and the references are brought to this side before they are compared, so pixels pair up one
// to one.
constexpr int kSide = 160;
constexpr double kGoodDifference = 12;

// Painting over white first turns transparent pixels white, so a transparent background and a
// white one compare as equal. The proportions are dropped on purpose: every picture must end up
// the same square.
QImage OnWhiteAt160(const QImage& source) {
  QImage canvas(source.size(), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  p.drawImage(0, 0, source);
  p.end();
  return canvas.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Nothing when the picture is absent or unreadable. Otherwise nativeSize grows to cover this
// picture too, so after both references it holds the larger width and the larger height: 800x600
// and 640x700 give 800x700.
std::optional<QImage> Reference(const QString& path, QSize* nativeSize) {
  QImage image(path);
  if (image.isNull()) return std::nullopt;
  *nativeSize = nativeSize->expandedTo(image.size());
  return OnWhiteAt160(image);
}

// Ours is drawn at the references' own pixel size and reduced the same way, so one-pixel
// (cosmetic) lines and small text lose the same weight in both.
QSize RenderSizeFor(QSize referenceSize) {
  constexpr int kLargest = 1600;
  // With no reference read the size is still empty, and the square itself is used.
  if (referenceSize.isEmpty()) return QSize(kSide, kSide);
  // Each side is bounded on its own: 3000x100 becomes 1600x160.
  return referenceSize.boundedTo(QSize(kLargest, kLargest)).expandedTo(QSize(kSide, kSide));
}

QString Cell(std::optional<double> v) { return v ? QString::number(*v, 'f', 1) : QStringLiteral("-"); }
}  // namespace

double MeanGreyDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  // Images that cannot be paired count as the largest possible difference.
  if (x.size() != y.size() || x.isNull()) return 255;
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    // Casting the scan line to QRgb relies on the conversion to RGB32 above, which gives four
    // bytes a pixel.
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) sum += std::abs(qGray(p[col]) - qGray(q[col]));
  }
  return sum / (double(x.width()) * x.height());
}

// Grey 245 still passes as white and 244 does not, so faint smoothing at the edges leaves a
// picture blank. An image without pixels is blank too.
bool IsBlank(const QImage& image) {
  const QImage x = image.convertToFormat(QImage::Format_RGB32);
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      if (qGray(p[col]) < 245) return false;
  }
  return true;
}

int RunCorpusReport(const QString& corpusDir, const QString& referenceDir, const QString& markdownOut,
                    QTextStream& out) {
  QStringList files;
  for (const char* sub : {"wmf", "emf"}) {
    const QDir dir(corpusDir + "/" + sub);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.wmf"), QStringLiteral("*.emf")}, QDir::Files, QDir::Name))
      files << dir.filePath(name);
  }
  QString table = QStringLiteral(
      "| file | parse ms | vs LibreOffice | vs Inkscape | closer | result |\n|---|---|---|---|---|---|\n");
  int compared = 0, good = 0, blankWrong = 0, invalid = 0, slowDamaged = 0;
  // A set of names for each record type, so a file counts once however many such records it holds;
  // the map also prints the types in sorted order.
  std::map<QString, std::set<QString>> unplayedBy;
  QStringList blankNames;
  for (const QString& path : files) {
    const QString name = QFileInfo(path).fileName();
    QElapsedTimer timer;
    timer.start();
    const auto metafile = LoadMetafileFile(path);
    // Covers reading the file as well as parsing it; 2,500,000 ns shows as 2.5.
    const double parseMs = timer.nsecsElapsed() / 1e6;
    QSize referenceSize;
    const auto lo = Reference(referenceDir + "/libreoffice/" + name + ".png", &referenceSize);
    const auto ink = Reference(referenceDir + "/inkscape/" + name + ".png", &referenceSize);
    QString result;
    std::optional<double> dLo, dInk;
    if (!metafile) {
      ++invalid;
      result = QStringLiteral("not a metafile");
    } else {
      if (parseMs > 1000) ++slowDamaged;
      for (const auto& [type, count] : metafile::StatisticsOf(*metafile).unplayed) unplayedBy[type].insert(name);
      const QImage ours = OnWhiteAt160(RenderAtSize(*metafile, RenderSizeFor(referenceSize)));
      if (lo) dLo = MeanGreyDifference(ours, *lo);
      if (ink) dInk = MeanGreyDifference(ours, *ink);
      // One reference with something on it is enough to make a blank render of ours an error.
      const bool referenceShows = (lo && !IsBlank(*lo)) || (ink && !IsBlank(*ink));
      if (IsBlank(ours) && referenceShows) {
        ++blankWrong;
        blankNames << name;
        result = QStringLiteral("BLANK");
      }
      if (dLo || dInk) {
        ++compared;
        // A missing reference stands in as 255 and so loses to one that is there: 18.0 and none
        // give 18.0, which is over 12 and reads "differs".
        const double best = std::min(dLo.value_or(255), dInk.value_or(255));
        // A blank render counts as a miss even when a blank reference happens to match it.
        if (best <= kGoodDifference && result.isEmpty()) ++good;
        if (result.isEmpty()) result = best <= kGoodDifference ? QStringLiteral("ok") : QStringLiteral("differs");
      }
      // Added to whatever verdict stands, also to an empty one when there was no reference.
      if (metafile::StatisticsOf(*metafile).damaged) result += QStringLiteral(" (damaged)");
    }
    const std::optional<double> closer =
        (dLo || dInk) ? std::optional<double>(std::min(dLo.value_or(255), dInk.value_or(255))) : std::nullopt;
    // The strings go in with a single arg call, so a percent sign and digit in a file name are not
    // taken for a placeholder.
    table += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                 .arg(name, QString::number(parseMs, 'f', 1), Cell(dLo), Cell(dInk), Cell(closer), result);
  }
  QString summary;
  summary += QStringLiteral("files: %1, compared with a reference: %2, not metafiles: %3\n")
                 .arg(files.size())
                 .arg(compared)
                 .arg(invalid);
  // The share is of the compared files, not of all: 45 good of 60 give 75.0. With none compared a
  // plain 0 avoids dividing by zero.
  summary += QStringLiteral("within %1 grey levels of the closer reference at %2x%2: %3 of %4 (%5%)\n")
                 .arg(kGoodDifference)
                 .arg(kSide)
                 .arg(good)
                 .arg(compared)
                 .arg(compared ? QString::number(100.0 * good / compared, 'f', 1) : QStringLiteral("0"));
  summary += QStringLiteral("blank renders where a reference shows something: %1 %2\n")
                 .arg(blankWrong)
                 .arg(blankNames.join(' '));
  summary += QStringLiteral("files taking over 1 s to read: %1\n").arg(slowDamaged);
  summary += QStringLiteral("record types left unplayed (files using them):\n");
  for (const auto& [type, names] : unplayedBy) summary += QStringLiteral("  %1 %2\n").arg(type, -28).arg(names.size());
  out << summary;
  out.flush();
  if (!markdownOut.isEmpty()) {
    QFile file(markdownOut);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      QTextStream md(&file);
      // The summary is fenced so that its lines and padding survive in Markdown; the table stays
      // outside the fence to be shown as a table.
      md << "# Corpus report (generated by `korvel-render --corpus-report`)\n\n```\n" << summary << "```\n\n" << table;
    }
  }
  return 0;
}

}  // namespace korvel::render
