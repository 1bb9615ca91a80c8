// Writes the metafiles the installation checks draw: a WMF and an EMF whose only content is
// Chinese text (the WMF in GBK bytes under a GB2312 font, the EMF in UTF-16), so a PNG with ink
// in it shows that the text was drawn and not dropped.
//   make-text-metafiles FOLDER   (writes chinese-text.wmf and chinese-text.emf)
#include "metafile_writer.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QStringEncoder>

using namespace korvel::test;

namespace {

const QString kText = QStringLiteral("中文课件");
constexpr uint8_t kGb2312Charset = 134;

QByteArray ChineseWmf() {
  // 2 x 1 inches; a font 0.4 inch high, black text from the left edge.
  const QByteArray gbk = QStringEncoder("GB18030").encode(kText);
  return WmfWriter()
      .placeable(QRect(0, 0, 2000, 1000), 1000)
      .record(wmf::CREATEFONTINDIRECT, WmfFont(-400, 0, kGb2312Charset, "SimSun"))
      .record(wmf::SELECTOBJECT, {0})
      .record(wmf::SETTEXTCOLOR, {0, 0})
      .record(wmf::TEXTOUT, WmfTextOut(gbk, 100, 300))
      .bytes();
}

QByteArray ChineseEmf() {
  // 2 x 1 inches (50.8 x 25.4 mm) on a 96 dpi reference device: 192 x 96 device pixels.
  return EmfWriter(QRect(0, 0, 192, 96), QRect(0, 0, 5080, 2540), QSize(960, 960), QSize(254, 254))
      .record(emf::EXTCREATEFONTINDIRECTW, EmfFontW(1, -40, kGb2312Charset, "SimSun"))
      .record(emf::SELECTOBJECT, {1})
      .record(emf::SETTEXTCOLOR, {0})
      .record(emf::EXTTEXTOUTW, EmfTextW(16, 24, kText))
      .bytes();
}

bool Write(const QDir& folder, const QString& name, const QByteArray& bytes) {
  QFile file(folder.filePath(name));
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const bool ok = Write(folder, "chinese-text.wmf", ChineseWmf()) && Write(folder, "chinese-text.emf", ChineseEmf());
  return ok ? 0 : 1;
}
