// Every metafile of the shared corpus parses (unless it is listed as not a metafile or
// with a damaged header), has a frame, and paints something where a reference does.
#include "metafile/metafile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace korvel::metafile;

namespace {
// KORVEL_CORPUS points elsewhere (or nowhere, to see the skip).
const QString kCorpus = qEnvironmentVariable("KORVEL_CORPUS", QStringLiteral(KORVEL_SHARED_DIR "/corpus"));
const QString kReferences = QStringLiteral(KORVEL_SHARED_DIR "/corpus-ref");

struct IndexEntry {
  QString kind;
  QString problems;
};

QHash<QString, IndexEntry> ReadIndex() {
  QHash<QString, IndexEntry> index;
  QFile file(kCorpus + "/INDEX.tsv");
  // Without an index no file is excused, so every corpus file must then parse.
  if (!file.open(QIODevice::ReadOnly)) return index;
  file.readLine();
  while (!file.atEnd()) {
    const QStringList cells = QString::fromUtf8(file.readLine()).split('\t');
    // Shorter rows are skipped. The last cell may keep its line end, which does no harm because
    // problems is only searched for a substring.
    if (cells.size() >= 11) index.insert(cells[0], IndexEntry{cells[1], cells[9] + '\t' + cells[10]});
  }
  return index;
}

// A pixel counts as drawn only when it is darker than 245 and not almost transparent, so faint
// traces of smoothing on white still count as blank.
bool Blank(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 245 && qAlpha(image.pixel(x, y)) > 10) return false;
  return true;
}

// Whether the LibreOffice reference shows anything once composited on white.
bool ReferenceShowsSomething(const QString& name) {
  QImage reference(kReferences + "/libreoffice/" + name + ".png");
  // A missing reference counts as showing nothing, so the blank check is left out for that file.
  if (reference.isNull()) return false;
  QImage onWhite(reference.size(), QImage::Format_RGB32);
  // Transparent parts of the reference must turn white first, because Blank judges by darkness.
  onWhite.fill(Qt::white);
  QPainter p(&onWhite);
  p.drawImage(0, 0, reference);
  p.end();
  // Shrinks to the 160 x 160 that corpusFile paints at, so thin detail fades in the reference too
  // before both are judged alike.
  return !Blank(onWhite.scaled(160, 160, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
}  // namespace

class Corpus : public QObject {
  Q_OBJECT

 private slots:
  void corpusFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mayBeInvalid");
    if (!QDir(kCorpus).exists()) QSKIP("no metafile corpus here");
    const QHash<QString, IndexEntry> index = ReadIndex();
    for (const char* sub : {"wmf", "emf"}) {
      const QDir dir(kCorpus + "/" + sub);
      for (const QString& name :
           dir.entryList({QStringLiteral("*.wmf"), QStringLiteral("*.emf")}, QDir::Files, QDir::Name)) {
        // A file the index does not list gets an empty entry and so must parse.
        const IndexEntry entry = index.value(name);
        const bool mayBeInvalid =
            entry.kind == QLatin1String("not-metafile") || entry.problems.contains(QLatin1String("(EMR_HEADER)"));
        QTest::newRow(qPrintable(name)) << dir.filePath(name) << mayBeInvalid;
      }
    }
  }

  void corpusFile() {
    QFETCH(QString, path);
    QFETCH(bool, mayBeInvalid);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto metafile = ParseMetafile(file.readAll(), 96, 96);
    // A listed file is allowed to fail, not required to. If it does parse, it has to pass the
    // checks below like the others.
    if (mayBeInvalid && !metafile) return;
    QVERIFY(metafile);
    QVERIFY(!FrameSizePixels(*metafile).isEmpty());
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintMetafile(*metafile, painter, QRectF(0, 0, 160, 160));
    // Painting has to be finished before the image's pixels are read.
    painter.end();
    if (!ReferenceShowsSomething(QFileInfo(path).fileName())) return;
    QVERIFY2(!Blank(image), "blank where the reference shows a picture");
  }
};

QTEST_MAIN(Corpus)
#include "tst_corpus.moc"
