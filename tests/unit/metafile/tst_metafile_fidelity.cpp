// Text in symbol and dingbat faces, font stand-ins, widths set by the file, and the EMF frame,
// each on a small generated file.
#include "metafile/display_list/display_list.h"
#include "metafile/text/font_substitutes.h"
#include "metafile/metafile.h"
#include "metafile/text/symbol_fonts.h"
#include "metafile/text/text_layout.h"
#include "metafile_writer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
WmfWriter Picture() { return std::move(WmfWriter().placeable(QRect(0, 0, 1000, 500), 1000)); }

Bytes TextOut(const QByteArray& text) { return WmfTextOut(text, 10, 200); }

QByteArray WmfText(const QByteArray& face, uint8_t charset, const QByteArray& text) {
  return Picture()
      .record(wmf::CREATEFONTINDIRECT, WmfFont(-100, 0, charset, face))
      .record(wmf::SELECTOBJECT, {0})
      .record(wmf::SETBKMODE, {1})
      .record(wmf::TEXTOUT, TextOut(text))
      .bytes();
}

QByteArray EmfWideText(const QString& face, const QString& text, int32_t weight = 400) {
  return EmfWriter(QRect(0, 0, 960, 480), QRect(0, 0, 25400, 12700), QSize(960, 960), QSize(254, 254))
      .record(emf::EXTCREATEFONTINDIRECTW, EmfFontW(1, -20, 2, face, weight))
      .record(emf::SELECTOBJECT, {1})
      .record(emf::SETBKMODE, {1})
      .record(emf::EXTTEXTOUTW, EmfTextW(10, 50, text))
      .bytes();
}

// Family names as Qt reports them, without the foundry it adds when two foundries share a name.
QString PlainFamily(const QString& family) { return family.section(QStringLiteral(" ["), 0, 0); }

// The operations are rebuilt when iterated; a text kept in the list's pool outlives the loop.
const TextOp* FirstText(const Metafile& metafile) {
  const DrawOps& ops = DisplayListOf(metafile).ops;
  for (const DrawOps::Entry& entry : ops.Entries())
    if (entry.kind == DrawOps::Kind::Text) return &ops.TextOf(entry);
  return nullptr;
}

QString TextOf(const TextOp& op) {
  QString all;
  for (const TextChunk& c : op.chunks) all += c.text;
  return all;
}

// Every position 0x20..0xFF, as a byte string and as the characters those positions are.
QByteArray AllCodes() {
  QByteArray codes;
  for (int c = 0x20; c <= 0xFF; ++c) codes.append(char(c));
  return codes;
}
}  // namespace

class MetafileFidelity : public QObject {
  Q_OBJECT

 private slots:
  void symbolFontTextKeepsItsCodePositions_data() {
    QTest::addColumn<QByteArray>("file");
    const QString codes = QString::fromLatin1(AllCodes());
    QString privateUse;
    for (QChar c : codes) privateUse.append(QChar(char16_t(0xF000 + c.unicode())));
    QTest::newRow("wmf-symbol-charset") << WmfText("Symbol", 2, AllCodes());
    // A face in the ANSI charset: the bytes went through windows-1252, 0x80..0x9F included.
    QTest::newRow("wmf-ansi-charset") << WmfText("Symbol", 0, AllCodes());
    QTest::newRow("wmf-euclid-symbol") << WmfText("Euclid Symbol", 2, AllCodes());
    QTest::newRow("emf-wide-private-use") << EmfWideText("Symbol", privateUse);
  }

  void symbolFontTextKeepsItsCodePositions() {
    if (!SymbolMapFontInstalled()) QSKIP("Standard Symbols PS (fonts-urw-base35) is not installed");
    QFETCH(QByteArray, file);
    const auto metafile = ParseMetafile(file);
    QVERIFY(metafile);
    const TextOp* op = FirstText(*metafile);
    QVERIFY(op);
    QCOMPARE(TextOf(*op), QString::fromLatin1(AllCodes()));
    QCOMPARE(op->font.family(), kSymbolMapFamily.toString());

    // The drawn face itself carries every position Symbol fills, without falling back.
    const QRawFont raw = QRawFont::fromFont(op->font);
    QCOMPARE(PlainFamily(raw.familyName()), kSymbolMapFamily.toString());
    for (char16_t c = 0x20; c <= 0xFE; ++c) {
      if ((c >= 0x7F && c <= 0x9F) || c == 0xF0) continue;  // empty in Symbol too
      QVERIFY2(raw.glyphIndexesForString(QString(QChar(c))).value(0) != 0, qPrintable(QString::number(c, 16)));
    }
    // Positions a Unicode table used to get wrong: 0xBE is the horizontal arrow extender (a
    // flat bar, not "¾"), 0xF2 the integral (tall and narrow).
    const auto outline = [&](char16_t c) {
      return raw.pathForGlyph(raw.glyphIndexesForString(QString(QChar(c))).value(0)).boundingRect();
    };
    const QRectF extender = outline(0xBE), integral = outline(0xF2);
    QVERIFY2(extender.width() > 4 * extender.height(),
             qPrintable(QStringLiteral("%1x%2").arg(extender.width()).arg(extender.height())));
    QVERIFY(integral.height() > 2 * integral.width());
  }

  void mathAndDingbatFacesDrawWhatTheirCodesStandFor_data() {
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<char>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mt-extra-dot-accent") << QByteArray("MT Extra") << char(0x26) << QStringLiteral("\u02D9");
    QTest::newRow("mt-extra-double-struck-r") << QByteArray("MT Extra") << char(0xA1) << QStringLiteral("\u211D");
    // The over-arc's "(" piece draws the one flat arc; its ")" piece draws nothing.
    QTest::newRow("mt-extra-over-arc") << QByteArray("MT Extra") << char(0x28) << QStringLiteral("\u2054");
    QTest::newRow("wingdings-tick") << QByteArray("Wingdings") << char(0xFC) << QStringLiteral("\u2713");
    QTest::newRow("wingdings-smiling-face") << QByteArray("Wingdings") << char(0x4A) << QStringLiteral("\u263A");
    QTest::newRow("wingdings-circled-one") << QByteArray("Wingdings") << char(0x81) << QStringLiteral("\u2460");
    QTest::newRow("wingdings-2-ticked-box") << QByteArray("Wingdings 2") << char(0x52) << QStringLiteral("\u2611");
    QTest::newRow("webdings-tick") << QByteArray("Webdings") << char(0x61) << QStringLiteral("\u2714");
    QTest::newRow("webdings-cloud") << QByteArray("Webdings") << char(0xD9) << QStringLiteral("\u2601");
    // A triangle-headed arrow stands in as the plain arrow of its direction.
    QTest::newRow("wingdings-3-right-arrow") << QByteArray("Wingdings 3") << char(0x22) << QStringLiteral("\u2192");
    QTest::newRow("wingdings-3-heavy-down-arrow")
        << QByteArray("Wingdings 3") << char(0xC8) << QStringLiteral("\u2B07");
  }

  void mathAndDingbatFacesDrawWhatTheirCodesStandFor() {
    QFETCH(QByteArray, face);
    QFETCH(char, code);
    QFETCH(QString, expected);
    const auto metafile = ParseMetafile(WmfText(face, 2, QByteArray(1, code)));
    QVERIFY(metafile);
    const TextOp* op = FirstText(*metafile);
    QVERIFY(op);
    QCOMPARE(TextOf(*op), expected);
    // The character is drawn by some installed face, not left as an empty box.
    QVERIFY(QFontMetricsF(op->font).inFontUcs4(expected.toUcs4().value(0)) ||
            QRawFont::fromFont(op->font).supportsCharacter(expected[0]));
  }

  void dingbatFacesMapOnlyToCharactersSomeFontDraws_data() {
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QList<int>>("undrawn");  // codes kept on their own characters on purpose
    QTest::newRow("mt-extra") << QByteArray("MT Extra") << QList<int>{};
    QTest::newRow("wingdings") << QByteArray("Wingdings") << QList<int>{0x36, 0x49, 0x5C, 0xB1};
    QTest::newRow("wingdings-2") << QByteArray("Wingdings 2") << QList<int>{};
    QTest::newRow("wingdings-3") << QByteArray("Wingdings 3") << QList<int>{};
    QTest::newRow("webdings") << QByteArray("Webdings") << QList<int>{};
  }

  void dingbatFacesMapOnlyToCharactersSomeFontDraws() {
    // A code mapped to a character no installed font has draws an empty box: a stand-in the
    // fonts have is better, where there is a clear one.
    QFETCH(QByteArray, face);
    QFETCH(QList<int>, undrawn);
    static const std::vector<QRawFont> installed = [] {
      std::vector<QRawFont> fonts;
      for (const QString& family : QFontDatabase::families()) {
        QFont f(family);
        f.setPixelSize(20);
        fonts.push_back(QRawFont::fromFont(f));
      }
      return fonts;
    }();
    const SymbolFontKind kind = SymbolFontKindOf(QString::fromLatin1(face));
    QVERIFY(kind != SymbolFontKind::None);
    QStringList undrawable;
    for (int code = 0x21; code <= 0xFF; ++code) {
      const QString mapped = DrawableSymbolText(kind, QString(QChar(char16_t(code)))).text;
      if (mapped == QString(QChar(char16_t(code))) || undrawn.contains(code)) continue;
      const char32_t c = mapped.toUcs4().value(0);
      if (std::none_of(installed.begin(), installed.end(), [&](const QRawFont& f) { return f.supportsCharacter(c); }))
        undrawable << QStringLiteral("%1->U+%2").arg(code, 0, 16).arg(uint(c), 4, 16);
    }
    QVERIFY2(undrawable.isEmpty(), qPrintable(undrawable.join(u' ')));
  }

  // Wingdings' raised hand (U+270B) is in none of the fonts installed here: it is left blank
  // rather than drawn as an empty box; where some font has it, that font draws it.
  void dingbatNoFontHasIsLeftBlank() {
    const auto metafile = ParseMetafile(WmfText("Wingdings", 2, "I"), 96, 96);
    QVERIFY(metafile);
    const TextOp* op = FirstText(*metafile);
    QVERIFY(op);
    bool someFontHasIt = false;
    for (const QString& family : QFontDatabase::families())
      someFontHasIt = someFontHasIt || QRawFont::fromFont(QFont(family)).supportsCharacter(char32_t(0x270B));
    if (someFontHasIt) {
      QCOMPARE(TextOf(*op), QStringLiteral("\u270B"));
      return;
    }
    QCOMPARE(TextOf(*op), QStringLiteral(" "));
    QImage image(FrameSizePixels(*metafile), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintMetafile(*metafile, painter, QRectF(image.rect()));
    painter.end();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) QVERIFY(qGray(image.pixel(x, y)) > 200);
  }

  void standInsResolveToTheirListedFaces() {
    for (const FontStandIn& entry : kFontStandIns) {
      const QStringList wanted = entry.families.toString().split(u',');
      const QString got = PlainFamily(QFontInfo(QtFontFor(Font{.face = entry.face.toString()}, 100)).family());
      QVERIFY2(wanted.contains(got),
               qPrintable(QStringLiteral("%1 -> %2 (install %3)").arg(entry.face, got, QLatin1String(entry.package))));
    }
  }

  void chineseNamesOfOneFaceResolveAlike_data() {
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("latin");
    QTest::newRow("song") << QStringLiteral("宋体") << QStringLiteral("SimSun");
    QTest::newRow("hei") << QStringLiteral("黑体") << QStringLiteral("SimHei");
    QTest::newRow("kai") << QStringLiteral("楷体") << QStringLiteral("KaiTi");
  }

  void chineseNamesOfOneFaceResolveAlike() {
    QFETCH(QString, chinese);
    QFETCH(QString, latin);
    QCOMPARE(QFontInfo(QtFontFor(Font{.face = chinese}, 100)).family(),
             QFontInfo(QtFontFor(Font{.face = latin}, 100)).family());
  }

  // GDI thickens a face without a bold cut when bold is asked for; the Song stand-in has none.
  void boldWithoutABoldCutIsThickened_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("thickened");
    QTest::newRow("song-bold") << QStringLiteral("宋体") << 700 << true;
    QTest::newRow("song-regular") << QStringLiteral("宋体") << 400 << false;
    QTest::newRow("arial-bold-has-its-cut") << QStringLiteral("Arial") << 700 << false;
  }

  void boldWithoutABoldCutIsThickened() {
    QFETCH(QString, face);
    QFETCH(int, weight);
    QFETCH(bool, thickened);
    const QString text = QStringLiteral("标题文字");
    const auto ink = [&](int w) {
      const auto metafile = ParseMetafile(EmfWideText(face, text, w), 96, 96);
      QImage image(FrameSizePixels(*metafile), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      PaintMetafile(*metafile, painter, QRectF(image.rect()));
      painter.end();
      int dark = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 160;
      return dark;
    };
    const auto metafile = ParseMetafile(EmfWideText(face, text, weight), 96, 96);
    QVERIFY(metafile);
    const TextOp* op = FirstText(*metafile);
    QVERIFY(op);
    QCOMPARE(op->boldOverstrike > 0, thickened);
    if (thickened) QVERIFY2(ink(weight) > ink(400) * 11 / 10, qPrintable(QString::number(ink(weight))));
  }

  void setWidthIsReadAgainstTheGdiAverageWidth_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("stretch");
    // GDI's average widths: Arial 0.441 em, Times New Roman 0.401 em.
    QTest::newRow("arial-natural") << QStringLiteral("Arial") << 44.1 << 1.0;
    QTest::newRow("arial-doubled") << QStringLiteral("Arial") << 88.2 << 2.0;
    QTest::newRow("times-natural") << QStringLiteral("Times New Roman") << 40.1 << 1.0;
  }

  void setWidthIsReadAgainstTheGdiAverageWidth() {
    QFETCH(QString, face);
    QFETCH(double, width);
    QFETCH(double, stretch);
    TextLayoutInput in;
    in.font.face = face;
    in.font.height = -100;
    in.font.width = width;
    in.text = QStringLiteral("Pixie");
    const TextLayoutResult laid = LayoutText(in);
    const double got = laid.op.placement.m11() / laid.op.placement.m22();
    QVERIFY2(std::abs(got - stretch) < 0.03 * stretch, qPrintable(QString::number(got)));
  }

  void emfFrameTakesTheDeviceSizeThatFitsTheBounds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    // 1000 px over 250 mm, frame 100 mm: the drawing fills 400 px. The micrometre size is
    // 3 % off and would shrink the frame; the whole millimetres fit the bounds.
    QTest::newRow("millimetres-fit") << EmfWriter(QRect(0, 0, 400, 400), QRect(0, 0, 10000, 10000), QSize(1000, 1000),
                                                  QSize(250, 250))
                                            .micrometres(QSize(258000, 258000))
                                            .record(emf::RECTANGLE, {0, 0, 400, 400})
                                            .bytes()
                                     << QStringList{"path [0,0 378x378] pen=#000000/cosmetic brush=#ffffff"};
    // 1000 px over 264.583 mm (96 dpi), rounded to 265 mm; frame 100 mm is 378 px.
    QTest::newRow("micrometres-fit") << EmfWriter(QRect(0, 0, 378, 378), QRect(0, 0, 10000, 10000), QSize(1000, 1000),
                                                  QSize(265, 265))
                                            .micrometres(QSize(264583, 264583))
                                            .record(emf::RECTANGLE, {0, 0, 378, 378})
                                            .bytes()
                                     << QStringList{"path [0,0 378.05x378.05] pen=#000000/cosmetic brush=#ffffff"};
  }

  void wmfTextWithVerticalAdvancesReadsPairs() {
    // ETO_PDY: (dx, dy) for each character; C starts 30 + 40 units after A.
    Bytes text;
    text.i16(200).i16(10).i16(3).u16(0x2000).raw("ABC").padTo(2);
    for (int16_t d : {30, 5, 40, 5, 50, 5}) text.i16(d);
    const auto metafile = ParseMetafile(Picture()
                                            .record(wmf::CREATEFONTINDIRECT, WmfFont(-100, 0, 0, "Arial"))
                                            .record(wmf::SELECTOBJECT, {0})
                                            .record(wmf::EXTTEXTOUT, text)
                                            .bytes());
    QVERIFY(metafile);
    const TextOp* op = FirstText(*metafile);
    QVERIFY(op && op->chunks.size() == 3);
    const auto at = [&](int i) { return op->placement.map(op->chunks[size_t(i)].position).x(); };
    QCOMPARE(qRound(100 * (at(2) - at(0)) / (at(1) - at(0))), 233);
  }

  void textWithVerticalAdvancesClimbs_data() {
    // ETO_PDY: a (dx, dy) pair for each of "ABC"; dx 30, 40 and dy 5, 10 units. A positive dy
    // moves the next character up on the device, whichever way the logical y axis points.
    QTest::addColumn<QByteArray>("file");
    Bytes wmfText;
    wmfText.i16(200).i16(300).i16(3).u16(0x2000).raw("ABC").padTo(2);
    for (int16_t d : {30, 5, 40, 10, 50, 0}) wmfText.i16(d);
    QTest::newRow("wmf-y-down") << Picture()
                                       .record(wmf::CREATEFONTINDIRECT, WmfFont(-100, 0, 0, "Arial"))
                                       .record(wmf::SELECTOBJECT, {0})
                                       .record(wmf::EXTTEXTOUT, wmfText)
                                       .bytes();

    Bytes font;
    font.u32(1).i32(-100).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    font.utf16(QStringLiteral("Arial").leftJustified(32, QChar(0)));
    const uint32_t offString = 8 + 16 + 12 + 40, offDx = offString + 8;
    Bytes emfText;
    emfText.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
    emfText.i32(200).i32(-300).u32(3).u32(offString).u32(0x2000).i32(0).i32(0).i32(-1).i32(-1).u32(offDx);
    emfText.utf16(QStringLiteral("ABC")).padTo(4);
    for (int32_t d : {30, 5, 40, 10, 50, 0}) emfText.i32(d);
    QTest::newRow("emf-y-up") << EmfWriter(QRect(0, 0, 960, 480), QRect(0, 0, 25400, 12700), QSize(960, 960),
                                           QSize(254, 254))
                                     .record(emf::SETMAPMODE, {8})
                                     .record(emf::SETWINDOWEXTEX, {1000, 1000})
                                     .record(emf::SETVIEWPORTEXTEX, {1000, -1000})
                                     .record(emf::EXTCREATEFONTINDIRECTW, font)
                                     .record(emf::SELECTOBJECT, {1})
                                     .record(emf::EXTTEXTOUTW, emfText)
                                     .bytes();
  }

  void textWithVerticalAdvancesClimbs() {
    QFETCH(QByteArray, file);
    const auto metafile = ParseMetafile(file);
    QVERIFY(metafile);
    const TextOp* op = FirstText(*metafile);
    QVERIFY(op && op->chunks.size() == 3);
    const auto at = [&](int i) { return op->placement.map(op->chunks[size_t(i)].position); };
    // Measured against the horizontal advances, so the device scale drops out: C starts 70
    // units right of A and 15 units above it, B 30 right and 5 above.
    const double unit = (at(2).x() - at(0).x()) / 70;
    QVERIFY(unit > 0);
    QCOMPARE(qRound((at(1).x() - at(0).x()) / unit), 30);
    QCOMPARE(qRound((at(0).y() - at(1).y()) / unit), 5);
    QCOMPARE(qRound((at(0).y() - at(2).y()) / unit), 15);
  }

  void windowlessWmfTakesItsSizeFromTheTextItDraws() {
    // No placeable header, no window: the frame is what the records draw. Text aligned by its
    // top reaches down a whole line and across all its letters.
    const QByteArray file = WmfWriter()
                                .record(wmf::SETMAPMODE, {1})
                                .record(wmf::CREATEFONTINDIRECT, WmfFont(-100, 0, 0, "Arial"))
                                .record(wmf::SELECTOBJECT, {0})
                                .record(wmf::SETBKMODE, {1})
                                .record(wmf::TEXTOUT, Bytes().i16(10).raw("HHHHHHHHHH").i16(0).i16(0))
                                .bytes();
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    const QSize size = FrameSizePixels(*metafile);
    QVERIFY2(size.width() > 600 && size.height() >= 100,
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
  }

  void emfClipKeepsFractionsOfADevicePixel() {
    // Two logical units to a device pixel: a clip 11 units wide ends halfway through pixel 5.
    const QByteArray file = EmfWriter(QRect(0, 0, 100, 100), QRect(0, 0, 2646, 2646), QSize(960, 960), QSize(254, 254))
                                .record(emf::SETMAPMODE, {8})
                                .record(emf::SETWINDOWEXTEX, {200, 200})
                                .record(emf::SETVIEWPORTEXTEX, {100, 100})
                                .record(emf::INTERSECTCLIPRECT, {0, 0, 11, 11})
                                .record(emf::RECTANGLE, {0, 0, 200, 200})
                                .bytes();
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    QCOMPARE(DumpMetafile(*metafile),
             QStringList{"path [0,0 99.99x99.99] pen=#000000/cosmetic brush=#ffffff clip=[0,0 5.5x5.5]"});
  }

  void emfFrameTakesTheDeviceSizeThatFitsTheBounds() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    QCOMPARE(DumpMetafile(*metafile), expected);
  }
};

QTEST_MAIN(MetafileFidelity)
#include "tst_metafile_fidelity.moc"
