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
  Bytes font;
  font.i16(-400).i16(0).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(kGb2312Charset).u8(0).u8(0).u8(0).u8(0);
  font.raw("SimSun").u8(0).padTo(2);
  const QByteArray gbk = QStringEncoder("GB18030").encode(kText);
  Bytes text;
  text.i16(int16_t(gbk.size())).raw(gbk).padTo(2).i16(300).i16(100);
  return WmfWriter()
      .placeable(QRect(0, 0, 2000, 1000), 1000)
      .record(wmf::CREATEFONTINDIRECT, font)
      .record(wmf::SELECTOBJECT, {0})
      .record(wmf::SETTEXTCOLOR, {0, 0})
      .record(wmf::TEXTOUT, text)
      .bytes();
}

QByteArray ChineseEmf() {
  // 2 x 1 inches (50.8 x 25.4 mm) on a 96 dpi reference device: 192 x 96 device pixels.
  Bytes font;
  font.u32(1).i32(-40).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(kGb2312Charset).u8(0).u8(0).u8(0).u8(0);
  font.utf16(QStringLiteral("SimSun").leftJustified(32, QChar(0)));
  const uint32_t offString = 8 + 16 + 12 + 40;
  Bytes text;
  text.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
  text.i32(16).i32(24).u32(uint32_t(kText.size())).u32(offString).u32(0).i32(0).i32(0).i32(-1).i32(-1).u32(0);
  text.utf16(kText).padTo(4);
  return EmfWriter(QRect(0, 0, 192, 96), QRect(0, 0, 5080, 2540), QSize(960, 960), QSize(254, 254))
      .record(emf::EXTCREATEFONTINDIRECTW, font)
      .record(emf::SELECTOBJECT, {1})
      .record(emf::SETTEXTCOLOR, {0})
      .record(emf::EXTTEXTOUTW, text)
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
