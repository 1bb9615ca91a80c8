// WMF records checked on the display list they produce, in pixels of the frame.
#include "metafile/metafile.h"
#include "metafile_writer.h"

#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
// 1000 x 500 units at 1000 units per inch: 96 x 48 pixels at 96 dpi.
WmfWriter Picture() { return std::move(WmfWriter().placeable(QRect(0, 0, 1000, 500), 1000)); }

// Writes the fixed fields in LOGFONT order, then the face name with its terminating zero, padded
// to a whole 16-bit word because WMF records are counted in words. Only the escapement carries an
// angle, in tenths of a degree; the orientation after it stays 0.
Bytes Font(int16_t height, int16_t escapement, const char* face) {
  Bytes b;
  b.i16(height).i16(0).i16(escapement).i16(0).i16(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  b.raw(QByteArray(face)).u8(0).padTo(2);
  return b;
}

// The count is the text's own length without the pad byte that an odd length needs. The point
// follows with y before x, the reverse of this function's parameters.
Bytes TextOut(const QByteArray& text, int16_t x, int16_t y) {
  Bytes b;
  b.i16(int16_t(text.size())).raw(text).padTo(2).i16(y).i16(x);
  return b;
}

// Palette entries 0, 1 and 2: red, green and blue.
Bytes RgbPalette() {
  // Version word, entry count, entries: the count must match the number of colours passed to
  // PaletteEntries.
  return std::move(
      Bytes().u16(0x0300).u16(3).raw(PaletteEntries({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}).data()));
}

// A pen in slot 1 and a brush in slot 2, selected, and a rectangle over the top left quarter.
WmfWriter& PenAndBrush(WmfWriter& w, uint32_t pen, uint32_t brush) {
  // The caller must have filled exactly slot 0 beforehand, or the two SELECTOBJECT records pick
  // the wrong objects. Colours are split into low and high words, so 0x0200FF00 is written as
  // 0xFF00, 0x0200. A pen width of 0 gives the cosmetic pen in the dumps. The same writer is
  // returned so that callers can append more records.
  return w.record(wmf::CREATEPENINDIRECT, {0, 0, 0, int(pen & 0xFFFF), int(pen >> 16)})
      .record(wmf::CREATEBRUSHINDIRECT, {0, int(brush & 0xFFFF), int(brush >> 16), 0})
      .record(wmf::SELECTOBJECT, {1})
      .record(wmf::SELECTOBJECT, {2})
      .record(wmf::RECTANGLE, {250, 500, 0, 0});
}

// The palette is the first object created and so takes slot 0, which is also the number
// SELECTPALETTE refers to.
QByteArray WithPalette(uint32_t pen, uint32_t brush) {
  WmfWriter w = Picture();
  w.record(wmf::CREATEPALETTE, RgbPalette()).record(wmf::SELECTPALETTE, {0}).record(wmf::REALIZEPALETTE, {});
  return PenAndBrush(w, pen, brush).bytes();
}

// Selects no palette, so colours given as palette indices have to be resolved against the default
// one.
QByteArray WithoutPalette(uint32_t pen, uint32_t brush) {
  WmfWriter w = Picture();
  // Slot 0 holds a pen nobody selects, so that the pen and brush take slots 1 and 2 as above.
  w.record(wmf::CREATEPENINDIRECT, {0, 0, 0, 0, 0});
  return PenAndBrush(w, pen, brush).bytes();
}

// Colours as the low and high words of 0x00BBGGRR: red sits in the low byte of the first word,
// green in its high byte, and blue would be 0x00FF in the second word.
constexpr int kRed[] = {0x00FF, 0x0000};
constexpr int kGreen[] = {0xFF00, 0x0000};
}  // namespace

// Each test builds its metafile in memory with WmfWriter, so no sample files are needed. Qt Test
// runs a slot once for every row that its namesake ending in _data adds.
class WmfPlayback : public QObject {
  Q_OBJECT

 private slots:
  // Record parameters run backwards compared with the GDI calls: RECTANGLE takes bottom, right,
  // top, left, and points and extents put y before x. Rows that select no pen or brush expect the
  // defaults, a black cosmetic pen and a white brush.
  void displayList_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // The window is 100 wide and 50 high and covers the 96x48 frame, so a 50x25 rectangle fills
    // half of each side: 48x24.
    QTest::newRow("window-maps-onto-placeable-bounds")
        << Picture().record(wmf::SETWINDOWEXT, {50, 100}).record(wmf::RECTANGLE, {25, 50, 0, 0}).bytes()
        << QStringList{"path [0,0 48x24] pen=#000000/cosmetic brush=#ffffff"};
    // The rectangle runs from (20,10) to (70,35). Taking off the origin (20,10) leaves 50x25 in a
    // 100x50 window, hence 48x24 at the frame's corner.
    QTest::newRow("window-origin-shifts-the-picture")
        << Picture()
               .record(wmf::SETWINDOWORG, {10, 20})
               .record(wmf::SETWINDOWEXT, {50, 100})
               .record(wmf::RECTANGLE, {35, 70, 10, 20})
               .bytes()
        << QStringList{"path [0,0 48x24] pen=#000000/cosmetic brush=#ffffff"};
    // In mode 1 the units stay those of the placeable header: 500 / 1000 * 96 = 48 pixels. If the
    // 100-wide window counted, the rectangle would come out 480 pixels wide.
    QTest::newRow("text-mode-ignores-extents") << Picture()
                                                      .record(wmf::SETMAPMODE, {1})
                                                      .record(wmf::SETWINDOWEXT, {50, 100})
                                                      .record(wmf::RECTANGLE, {250, 500, 0, 0})
                                                      .bytes()
                                               << QStringList{"path [0,0 48x24] pen=#000000/cosmetic brush=#ffffff"};
    // A 100x100 window on a 96x48 frame would scale by 0.96 across and 0.48 down; mode 7 uses 0.48
    // for both, so the square stays square.
    QTest::newRow("isotropic-keeps-the-smaller-scale")
        << Picture()
               .record(wmf::SETMAPMODE, {7})
               .record(wmf::SETWINDOWEXT, {100, 100})
               .record(wmf::RECTANGLE, {100, 100, 0, 0})
               .bytes()
        << QStringList{"path [0,0 48x48] pen=#000000/cosmetic brush=#ffffff"};
    // 254 tenths of a millimetre are one inch, 96 pixels. The bottom edge is -127 because y grows
    // upwards in this mode, which puts it 48 pixels below the origin.
    QTest::newRow("lometric-counts-tenths-of-a-millimetre-upwards")
        << Picture().record(wmf::SETMAPMODE, {2}).record(wmf::RECTANGLE, {-127, 254, 0, 0}).bytes()
        << QStringList{"path [0,0 96x48] pen=#000000/cosmetic brush=#ffffff"};
    // The parameters are y divisor, y multiplier, x divisor, x multiplier. The 200x100 window
    // becomes 100x50, so the 50x25 rectangle covers 48x24.
    QTest::newRow("scale-window-ext-halves-the-window")
        << Picture()
               .record(wmf::SETWINDOWEXT, {100, 200})
               .record(wmf::SCALEWINDOWEXT, {2, 1, 2, 1})
               .record(wmf::RECTANGLE, {25, 50, 0, 0})
               .bytes()
        << QStringList{"path [0,0 48x24] pen=#000000/cosmetic brush=#ffffff"};
    // GDI refuses an extent with a zero side; the one in force stays.
    QTest::newRow("zero-extents-are-refused") << Picture()
                                                     .record(wmf::SETWINDOWEXT, {50, 100})
                                                     .record(wmf::SETWINDOWEXT, {0, 100})
                                                     .record(wmf::SETVIEWPORTEXT, {0, 0})
                                                     .record(wmf::SCALEWINDOWEXT, {1, 1, 1, 0})
                                                     .record(wmf::SCALEVIEWPORTEXT, {1, 1, 2000, 1})
                                                     .record(wmf::RECTANGLE, {25, 50, 0, 0})
                                                     .bytes()
                                              << QStringList{"path [0,0 48x24] pen=#000000/cosmetic brush=#ffffff"};
    // Deleting the red pen frees slot 0 while the brush keeps slot 1. The green pen must land in
    // slot 0, or the selection would not find it. Its width of 10 units is 10 * 96 / 1000 = 0.96
    // pixels.
    QTest::newRow("deleted-slot-is-reused-by-the-next-create")
        << Picture()
               .record(wmf::CREATEPENINDIRECT, {0, 10, 0, kRed[0], kRed[1]})
               .record(wmf::CREATEBRUSHINDIRECT, {0, 0x0000, 0x00FF, 0})
               .record(wmf::DELETEOBJECT, {0})
               .record(wmf::CREATEPENINDIRECT, {0, 10, 0, kGreen[0], kGreen[1]})
               .record(wmf::SELECTOBJECT, {0})
               .record(wmf::SELECTOBJECT, {1})
               .record(wmf::RECTANGLE, {250, 500, 0, 0})
               .bytes()
        << QStringList{"path [0,0 48x24] pen=#00ff00/0.96 brush=#0000ff"};
    // The palette has no entries, yet it must occupy slot 0. Otherwise the brush would move down
    // to 0, selecting slot 1 would miss it, and the fill would stay white.
    QTest::newRow("unsupported-objects-still-fill-their-slot")
        << Picture()
               .record(wmf::CREATEPALETTE, {0x300, 0})
               .record(wmf::CREATEBRUSHINDIRECT, {0, 0x0000, 0x00FF, 0})
               .record(wmf::SELECTOBJECT, {1})
               .record(wmf::RECTANGLE, {250, 500, 0, 0})
               .bytes()
        << QStringList{"path [0,0 48x24] pen=#000000/cosmetic brush=#0000ff"};
    // -1 restores the most recent save, undoing the selection of the green pen made after it. A
    // line has no interior, hence brush=none.
    QTest::newRow("restore-dc-brings-back-the-saved-pen")
        << Picture()
               .record(wmf::CREATEPENINDIRECT, {0, 10, 0, kRed[0], kRed[1]})
               .record(wmf::CREATEPENINDIRECT, {0, 10, 0, kGreen[0], kGreen[1]})
               .record(wmf::SELECTOBJECT, {0})
               .record(wmf::SAVEDC, {})
               .record(wmf::SELECTOBJECT, {1})
               .record(wmf::RESTOREDC, {-1})
               .record(wmf::MOVETO, {0, 0})
               .record(wmf::LINETO, {250, 500})
               .bytes()
        << QStringList{"path [0,0 48x24] pen=#ff0000/0.96 brush=none"};
    // The first clip covers the whole frame and the second removes its left half, leaving x from
    // 48 to 96. The path keeps its full bounds, since the clip is reported beside it rather than
    // cut into it.
    QTest::newRow("clip-rectangles-intersect-and-exclude")
        << Picture()
               .record(wmf::INTERSECTCLIPRECT, {500, 1000, 0, 0})
               .record(wmf::EXCLUDECLIPRECT, {500, 500, 0, 0})
               .record(wmf::RECTANGLE, {500, 1000, 0, 0})
               .bytes()
        << QStringList{"path [0,0 96x48] pen=#000000/cosmetic brush=#ffffff clip=[48,0 48x48]"};
    // The rectangle at the end shows that reading carries on at the right place after both skipped
    // records.
    QTest::newRow("escape-and-unknown-records-are-skipped")
        << Picture()
               .record(wmf::ESCAPE, {15, 2, 0})
               .record(0x0999, {1, 2})
               .record(wmf::RECTANGLE, {250, 500, 0, 0})
               .bytes()
        << QStringList{"path [0,0 48x24] pen=#000000/cosmetic brush=#ffffff"};
    // Pen style 5 and brush style 1 paint nothing, and the shape must then leave no entry at all,
    // not an entry without colours.
    QTest::newRow("null-pen-and-hollow-brush-draw-nothing") << Picture()
                                                                   .record(wmf::CREATEPENINDIRECT, {5, 0, 0, 0, 0})
                                                                   .record(wmf::CREATEBRUSHINDIRECT, {1, 0, 0, 0})
                                                                   .record(wmf::SELECTOBJECT, {0})
                                                                   .record(wmf::SELECTOBJECT, {1})
                                                                   .record(wmf::RECTANGLE, {250, 500, 0, 0})
                                                                   .bytes()
                                                            << QStringList{};
    // A negative height gives the character height rather than the cell height, so -100 becomes an
    // em of 9.6 pixels. Alignment 24 puts the reference point on the baseline, so (100,200) maps
    // straight to (9.6,19.2). The expected font is the substitute used for Arial.
    QTest::newRow("text-at-baseline-with-character-height")
        << Picture()
               .record(wmf::CREATEFONTINDIRECT, Font(-100, 0, "Arial"))
               .record(wmf::SELECTOBJECT, {0})
               .record(wmf::SETTEXTALIGN, {24})
               .record(wmf::SETBKMODE, {1})
               .record(wmf::SETTEXTCOLOR, {0x00FF, 0})
               .record(wmf::TEXTOUT, TextOut("Hi", 100, 200))
               .bytes()
        << QStringList{"text \"Hi\" at=(9.6,19.2) em=9.6 angle=0 color=#ff0000 font=Liberation Sans"};
    // 900 tenths of a degree become angle=90, although the font's orientation is 0. Turning must
    // leave the reference point where it was.
    QTest::newRow("escapement-turns-text-counter-clockwise")
        << Picture()
               .record(wmf::CREATEFONTINDIRECT, Font(-100, 900, "Arial"))
               .record(wmf::SELECTOBJECT, {0})
               .record(wmf::SETTEXTALIGN, {24})
               .record(wmf::SETBKMODE, {1})
               .record(wmf::TEXTOUT, TextOut("Up", 100, 200))
               .bytes()
        << QStringList{"text \"Up\" at=(9.6,19.2) em=9.6 angle=90 color=#000000 font=Liberation Sans"};
    // Palette indices (PALETTEINDEX) take the entries of the palette selected when they draw;
    // PALETTERGB (0x02BBGGRR) is its plain colour.
    QTest::newRow("palette-pen-and-brush-take-their-entries")
        << WithPalette(PaletteIndex(2), PaletteIndex(1))
        << QStringList{"path [0,0 48x24] pen=#0000ff/cosmetic brush=#00ff00"};
    // The palette has entries 0 to 2, so 3 is the first index out of range and 0xFFFF the largest
    // possible; both fall back to entry 0, red.
    QTest::newRow("palette-index-past-the-end-takes-the-first-entry")
        << WithPalette(PaletteIndex(3), PaletteIndex(0xFFFF))
        << QStringList{"path [0,0 48x24] pen=#ff0000/cosmetic brush=#ff0000"};
    QTest::newRow("palette-index-without-a-palette-takes-the-default-palette")
        << WithoutPalette(PaletteIndex(4), PaletteIndex(13))
        << QStringList{"path [0,0 48x24] pen=#000080/cosmetic brush=#ff0000"};
    QTest::newRow("palette-rgb-is-its-own-colour")
        << WithPalette(0x0200FF00, 0x020000FF) << QStringList{"path [0,0 48x24] pen=#00ff00/cosmetic brush=#ff0000"};
    {
      WmfWriter w = Picture();
      // Unlike WithPalette, this selects the palette without realizing it; the colours must
      // resolve all the same.
      w.record(wmf::CREATEPALETTE, RgbPalette()).record(wmf::SELECTPALETTE, {0});
      // Pen and brush are selected once and keep their indices through three rectangles. Entry 1
      // turns grey before the second, which changes the brush. Shrinking to two entries before the
      // third leaves the pen's index 2 out of range, so it falls back to entry 0, red.
      PenAndBrush(w, PaletteIndex(2), PaletteIndex(1))
          .record(wmf::SETPALENTRIES, Bytes().u16(1).u16(1).raw(PaletteEntries({qRgb(0x80, 0x80, 0x80)}).data()))
          .record(wmf::RECTANGLE, {250, 500, 0, 0})
          .record(wmf::RESIZEPALETTE, {2})
          .record(wmf::RECTANGLE, {250, 500, 0, 0});
      QTest::newRow("palette-changed-entries-and-size-show-at-once")
          << w.bytes()
          << QStringList{"path [0,0 48x24] pen=#0000ff/cosmetic brush=#00ff00",
                         "path [0,0 48x24] pen=#0000ff/cosmetic brush=#808080",
                         "path [0,0 48x24] pen=#ff0000/cosmetic brush=#808080"};
    }
    // Without a placeable header the window's 200x100 units become pixels one to one at 96 dpi.
    // The rectangle from (20,10) to (120,60) is therefore 100x50 at the frame's corner.
    QTest::newRow("standard-wmf-takes-its-first-window-as-frame")
        << WmfWriter()
               .record(wmf::SETWINDOWORG, {10, 20})
               .record(wmf::SETWINDOWEXT, {100, 200})
               .record(wmf::RECTANGLE, {60, 120, 10, 20})
               .bytes()
        << QStringList{"path [0,0 100x50] pen=#000000/cosmetic brush=#ffffff"};
  }

  // The expected strings hold only at 96 dpi. QVERIFY leaves the function on a failed parse,
  // before the result is dereferenced. The lists must agree in length and order, so an extra entry
  // fails as well.
  void displayList() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    QCOMPARE(DumpMetafile(*metafile), expected);
  }

  // A placeable frame scales with the resolution: 1000 units at 1000 per inch are 96 pixels at 96
  // dpi and 192 at 192 dpi.
  void frameSize_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("placeable-at-96-dpi") << Picture().bytes() << 96.0 << QSize(96, 48);
    QTest::newRow("placeable-at-192-dpi") << Picture().bytes() << 192.0 << QSize(192, 96);
    QTest::newRow("standard-from-window")
        << WmfWriter().record(wmf::SETWINDOWEXT, {300, 400}).bytes() << 96.0 << QSize(400, 300);
    // No window is set here, so the size comes from what is drawn: x from 20 to 220 and y from 10
    // to 60 give 200x50.
    QTest::newRow("standard-from-drawn-bounds")
        << WmfWriter().record(wmf::SETMAPMODE, {1}).record(wmf::RECTANGLE, {60, 220, 10, 20}).bytes() << 96.0
        << QSize(200, 50);
  }

  void frameSize() {
    QFETCH(QByteArray, file);
    QFETCH(double, dpi);
    QFETCH(QSize, expected);
    const auto metafile = ParseMetafile(file, dpi, dpi);
    QVERIFY(metafile);
    QCOMPARE(FrameSizePixels(*metafile), expected);
  }

  // The header is well formed apart from the checksum, which the false argument spoils. Parsing
  // must give no metafile, rather than ignore the mismatch.
  void placeableWithBadChecksumIsNotValid() {
    QVERIFY(!ParseMetafile(WmfWriter().placeable(QRect(0, 0, 100, 100), 1000, false).bytes()));
  }
};

// The class is defined in this source file, so its moc output has to be included here, after the
// definition.
QTEST_MAIN(WmfPlayback)
#include "tst_wmf_playback.moc"
