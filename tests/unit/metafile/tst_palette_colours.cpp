// Pens and brushes whose colours name palette entries (PALETTEINDEX), in WMF and EMF: the
// entry of the palette selected when they draw, changes to that palette included.
#include "metafile/metafile.h"
#include "metafile_writer.h"

#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
// Colour references hold red in the lowest byte, then green and blue. The top byte picks the kind:
// 1 makes the low 16 bits an index into the palette, 2 makes the low three bytes a colour of their
// own.
constexpr uint32_t kRedRef = 0x000000FF;
uint32_t PaletteIndex(uint16_t i) { return 0x01000000u | i; }
uint32_t PaletteRgb(uint32_t ref) { return 0x02000000u | ref; }

// Red, green, blue: entries 0, 1 and 2.
Bytes Entries(std::initializer_list<QRgb> colours) {
  // A palette entry is four bytes: red, green, blue and flags. QRgb keeps its channels in another
  // order, so they are written one at a time.
  Bytes b;
  for (QRgb c : colours) b.u8(uint8_t(qRed(c))).u8(uint8_t(qGreen(c))).u8(uint8_t(qBlue(c))).u8(0);
  return b;
}
const std::initializer_list<QRgb> kRgb = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

// A logical palette: its version, the number of entries, then the entries. The count has to agree
// with the length of kRgb.
Bytes WmfPalette() { return std::move(Bytes().u16(0x0300).u16(3).raw(Entries(kRgb).data())); }

// 96 x 48 pixels; a rectangle over its top left quarter, in the frame's own units.
WmfWriter WmfPicture() { return std::move(WmfWriter().placeable(QRect(0, 0, 1000, 500), 1000)); }

// Needs slot 0 to be taken already: a WMF object goes into the lowest free slot, so the pen
// becomes 1 and the brush 2, the numbers selected here. Each colour is split into words, low word
// first. It also draws a first rectangle, given as bottom, right, top, left: 500 x 250 units at
// 1000 to the inch make 48 x 24 pixels at 96 dpi.
WmfWriter& WmfPenAndBrush(WmfWriter& w, uint32_t pen, uint32_t brush) {
  return w.record(wmf::CREATEPENINDIRECT, {0, 0, 0, int(pen & 0xFFFF), int(pen >> 16)})
      .record(wmf::CREATEBRUSHINDIRECT, {0, int(brush & 0xFFFF), int(brush >> 16), 0})
      .record(wmf::SELECTOBJECT, {1})
      .record(wmf::SELECTOBJECT, {2})
      .record(wmf::RECTANGLE, {250, 500, 0, 0});
}

QByteArray WmfWithPalette(uint32_t pen, uint32_t brush) {
  WmfWriter w = WmfPicture();
  // The palette is the first object created, so it takes slot 0.
  w.record(wmf::CREATEPALETTE, WmfPalette()).record(wmf::SELECTPALETTE, {0}).record(wmf::REALIZEPALETTE, {});
  return WmfPenAndBrush(w, pen, brush).bytes();
}

QByteArray WmfWithoutPalette(uint32_t pen, uint32_t brush) {
  WmfWriter w = WmfPicture();
  // Slot 0 holds a pen nobody selects, so that the pen and brush take slots 1 and 2 as above.
  w.record(wmf::CREATEPENINDIRECT, {0, 0, 0, 0, 0});
  return WmfPenAndBrush(w, pen, brush).bytes();
}

EmfWriter EmfPicture() {
  // 960 pixels over 254 mm is 96 dpi, the resolution the files are parsed at, so one unit is one
  // pixel and a rectangle of 10 x 10 is listed as such.
  return EmfWriter(QRect(0, 0, 960, 480), QRect(0, 0, 25400, 12700), QSize(960, 960), QSize(254, 254));
}

Bytes EmfPalette(uint32_t slot) { return std::move(Bytes().u32(slot).u16(0x0300).u16(3).raw(Entries(kRgb).data())); }

// The high bit marks stock objects, and number 15 among them is the default palette.
constexpr int32_t kStock = int32_t(0x80000000u);
constexpr int32_t kDefaultPalette = kStock + 15;
}  // namespace

// The files are compared through the text of their display list, one line for each figure with its
// bounds, pen colour and width, and brush colour.
class PaletteColours : public QObject {
  Q_OBJECT

 private slots:
  void displayList_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("wmf-pen-and-brush-take-their-entries")
        << WmfWithPalette(PaletteIndex(2), PaletteIndex(1))
        << QStringList{"path [0,0 48x24] pen=#0000ff/cosmetic brush=#00ff00"};
    // The palette has entries 0 to 2, so 3 is the first index past the end and 0xFFFF the largest
    // there is. Both fall back to entry 0, red.
    QTest::newRow("wmf-index-past-the-end-takes-the-first-entry")
        << WmfWithPalette(PaletteIndex(3), PaletteIndex(0xFFFF))
        << QStringList{"path [0,0 48x24] pen=#ff0000/cosmetic brush=#ff0000"};
    // No palette is selected, so the indices are looked up in the default one, where 4 is dark
    // blue and 13 is red.
    QTest::newRow("wmf-without-a-palette-the-default-palette")
        << WmfWithoutPalette(PaletteIndex(4), PaletteIndex(13))
        << QStringList{"path [0,0 48x24] pen=#000080/cosmetic brush=#ff0000"};
    // The low three bytes are used as they are: 0x00FF00 gives green although the palette is
    // selected.
    QTest::newRow("wmf-palette-rgb-is-its-own-colour")
        << WmfWithPalette(PaletteRgb(0x00FF00), PaletteRgb(kRedRef))
        << QStringList{"path [0,0 48x24] pen=#00ff00/cosmetic brush=#ff0000"};
    {
      WmfWriter w = WmfPicture();
      w.record(wmf::CREATEPALETTE, WmfPalette()).record(wmf::SELECTPALETTE, {0});
      // The pen and brush are selected once and never again, so the later colours can only come
      // from looking the entries up at each figure. Entry 1 turns grey for the second rectangle.
      // Cutting the palette to two entries leaves the pen's index 2 past the end, so it turns red
      // in the third, while the brush stays grey.
      WmfPenAndBrush(w, PaletteIndex(2), PaletteIndex(1))
          .record(wmf::SETPALENTRIES, Bytes().u16(1).u16(1).raw(Entries({qRgb(0x80, 0x80, 0x80)}).data()))
          .record(wmf::RECTANGLE, {250, 500, 0, 0})
          .record(wmf::RESIZEPALETTE, {2})
          .record(wmf::RECTANGLE, {250, 500, 0, 0});
      QTest::newRow("wmf-changed-entries-and-size-show-at-once")
          << w.bytes()
          << QStringList{"path [0,0 48x24] pen=#0000ff/cosmetic brush=#00ff00",
                         "path [0,0 48x24] pen=#0000ff/cosmetic brush=#808080",
                         "path [0,0 48x24] pen=#ff0000/cosmetic brush=#808080"};
    }
    // The same steps in EMF, where records name the palette by its handle. Resizing to one entry
    // puts both indices, 2 and 1, past the end, so pen and brush turn red. Selecting the default
    // palette then gives its own entries 2 and 1, dark green and dark red.
    QTest::newRow("emf-palette-selected-changed-resized-and-replaced")
        << EmfPicture()
               .record(emf::CREATEPALETTE, EmfPalette(1))
               .record(emf::SELECTPALETTE, {1})
               .record(emf::REALIZEPALETTE, {})
               .record(emf::CREATEPEN, {2, 0, 4, 0, int32_t(PaletteIndex(2))})
               .record(emf::CREATEBRUSHINDIRECT, {3, 0, int32_t(PaletteIndex(1)), 0})
               .record(emf::SELECTOBJECT, {2})
               .record(emf::SELECTOBJECT, {3})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::SETPALETTEENTRIES,
                       Bytes().u32(1).u32(1).u32(1).raw(Entries({qRgb(0x80, 0x80, 0x80)}).data()))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::RESIZEPALETTE, {1, 1})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::SELECTPALETTE, {kDefaultPalette})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#0000ff/4 brush=#00ff00", "path [0,0 10x10] pen=#0000ff/4 brush=#808080",
                       "path [0,0 10x10] pen=#ff0000/4 brush=#ff0000", "path [0,0 10x10] pen=#008000/4 brush=#800000"};
    // The edited palette was never selected, so the brush takes entry 1 of the default palette,
    // dark red, and not the new grey.
    QTest::newRow("emf-a-palette-not-selected-changes-nothing")
        << EmfPicture()
               .record(emf::CREATEPALETTE, EmfPalette(1))
               .record(emf::CREATEBRUSHINDIRECT, {3, 0, int32_t(PaletteIndex(1)), 0})
               .record(emf::SELECTOBJECT, {3})
               .record(emf::SETPALETTEENTRIES,
                       Bytes().u32(1).u32(1).u32(1).raw(Entries({qRgb(0x80, 0x80, 0x80)}).data()))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#000000/cosmetic brush=#800000"};
  }

  void displayList() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const auto metafile = ParseMetafile(file, 96, 96);
    // Stops the test here if the file did not parse, as the next line dereferences the result.
    QVERIFY(metafile);
    // Comparing whole lists also catches a figure too many or too few, not just a wrong colour.
    QCOMPARE(DumpMetafile(*metafile), expected);
  }
};

QTEST_MAIN(PaletteColours)
#include "tst_palette_colours.moc"
