// EMF records checked on the display list they produce, in pixels of the frame.
#include "metafile/display_list/display_list.h"
#include "metafile/metafile.h"
#include "metafile/text/text_layout.h"
#include "metafile_writer.h"

#include <QRawFont>
#include <QtEndian>
#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
// A 96 dpi reference device and a 254 x 127 mm frame: device pixels are frame pixels (960 x 480).
EmfWriter Picture() {
  // 25400 x 12700 hundredths of a millimetre make the frame, and 960 pixels over 254 mm (10
  // inches) make 96 dpi. The numbers in the expected strings rely on this match.
  return EmfWriter(QRect(0, 0, 960, 480), QRect(0, 0, 25400, 12700), QSize(960, 960), QSize(254, 254));
}

// The order is that of the XFORM structure, applied to row vectors: x' = m11*x + m21*y + dx and y'
// = m12*x + m22*y + dy.
Bytes XForm(float m11, float m12, float m21, float m22, float dx, float dy) {
  return std::move(Bytes().f32(m11).f32(m12).f32(m21).f32(m22).f32(dx).f32(dy));
}

// After the object index comes a LOGFONTW: five 32-bit fields, eight single bytes and a face name
// that must fill exactly 32 UTF-16 units. leftJustified pads a short name but does not cut a long
// one, so the face must stay within that length. A negative height asks for the em size itself:
// -20 gives em=20.
Bytes FontW(uint32_t index, int32_t height, int32_t escapement, const QString& face) {
  Bytes b;
  b.u32(index).i32(height).i32(0).i32(escapement).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  b.utf16(face.leftJustified(32, QChar(0)));
  return b;
}

// EXTTEXTOUTW with its text and, when given, advances.
Bytes TextW(int32_t x, int32_t y, const QString& text, const QList<int32_t>& dx = {}) {
  // Offsets count from the start of the record, so the 8 bytes of type and size are included
  // although they are not written here. Then come 16 of bounds, 12 of graphics mode and scales and
  // 40 of text description: the string starts at byte 76.
  const uint32_t offString = 8 + 16 + 12 + 40;
  // Rounds the string up to a multiple of four, as padTo(4) does below, so that the advances begin
  // where their offset says. "AB" takes 4 bytes and puts them at 80; "x" takes 2 and is padded to
  // 4.
  const uint32_t stringBytes = uint32_t(((text.size() * 2) + 3) / 4 * 4);
  Bytes b;
  b.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
  b.i32(x).i32(y).u32(uint32_t(text.size())).u32(offString).u32(0).i32(0).i32(0).i32(-1).i32(-1);
  // Offset 0 stands for no advances; otherwise there must be one advance per character of the
  // text.
  b.u32(dx.isEmpty() ? 0 : offString + stringBytes);
  b.utf16(text).padTo(4);
  for (int32_t d : dx) b.i32(d);
  return b;
}

// A 32-byte header (its size, the type, the count, the bytes of rectangles, an empty bound) and
// then 16 bytes for each rectangle. Right and bottom are exclusive, hence left + width and not
// QRect::right(), which is one less: QRect(10, 10, 50, 40) is written as 10, 10, 60, 50.
Bytes RegionData(const QList<QRect>& rects) {
  Bytes b;
  b.u32(32).u32(1).u32(uint32_t(rects.size())).u32(uint32_t(rects.size() * 16)).i32(0).i32(0).i32(0).i32(0);
  for (const QRect& r : rects) b.i32(r.left()).i32(r.top()).i32(r.left() + r.width()).i32(r.top() + r.height());
  return b;
}

// An empty list is written as size 0 with no header at all, which in copy mode (5) removes the
// clip. A header with zero rectangles would instead describe an empty region, one that lets
// nothing through.
Bytes ClipRegion(const QList<QRect>& rects, uint32_t mode) {
  const Bytes data = RegionData(rects);
  return std::move(Bytes()
                       .u32(uint32_t(rects.isEmpty() ? 0 : data.size()))
                       .u32(mode)
                       .raw(rects.isEmpty() ? QByteArray() : data.data()));
}

// GDI colours keep red in the lowest byte, the reverse of the #rrggbb in the expected strings:
// kBlue is 0xFF0000 here and #0000ff there. EMF+ colours further down are ARGB and must not use
// these constants.
constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
// The high bit marks a stock object instead of an index into the file's own objects. The cast is
// needed because the value does not fit a signed 32-bit integer.
constexpr int32_t kStock = int32_t(0x80000000u);

// Palette entries 0, 1 and 2 (red, green and blue) in the given slot.
Bytes RgbPalette(uint32_t slot) {
  // The slot is followed by a LOGPALETTE: version 0x0300, the number of entries, then the entries.
  // The count must be kept equal to the length of the list.
  return std::move(Bytes().u32(slot).u16(0x0300).u16(3).raw(
      PaletteEntries({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}).data()));
}

// Slot, first entry to change and number of entries: entry 1 turns from green to grey, while 0 and
// 2 stay.
Bytes GreyEntryOne(uint32_t slot) {
  return std::move(Bytes().u32(slot).u32(1).u32(1).raw(PaletteEntries({qRgb(0x80, 0x80, 0x80)}).data()));
}
}  // namespace

// Builds small EMF files in memory, parses them and looks at what would be drawn. Most behaviour
// is checked through the table of displayList, as text dumps of the whole list; the separate tests
// cover what a dump line does not show or what needs a record made at run time.
class EmfPlayback : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a file with the complete dump expected from it, so an operation too many fails
  // as surely as a missing one. A path is shown by its bounding box after all transforms, and a
  // clip is shown only where one is in force.
  void displayList_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // RECTANGLE holds left, top, right, bottom, so 10,20 to 110,70 is 100x50. With nothing
    // selected, the black stock pen and the white stock brush apply.
    QTest::newRow("rectangle-in-device-pixels")
        << Picture().record(emf::RECTANGLE, {10, 20, 110, 70}).bytes()
        << QStringList{"path [10,20 100x50] pen=#000000/cosmetic brush=#ffffff"};
    QTest::newRow("anisotropic-window-onto-viewport")
        << Picture()
               .record(emf::SETMAPMODE, {8})
               .record(emf::SETWINDOWEXTEX, {100, 100})
               .record(emf::SETVIEWPORTEXTEX, {960, 480})
               .record(emf::RECTANGLE, {0, 0, 50, 50})
               .bytes()
        << QStringList{"path [0,0 480x240] pen=#000000/cosmetic brush=#ffffff"};
    // GDI refuses an extent with a zero side, set or scaled to it; the one in force stays.
    QTest::newRow("zero-extents-are-refused") << Picture()
                                                     .record(emf::SETMAPMODE, {8})
                                                     .record(emf::SETWINDOWEXTEX, {100, 100})
                                                     .record(emf::SETVIEWPORTEXTEX, {960, 480})
                                                     .record(emf::SETWINDOWEXTEX, {0, 100})
                                                     .record(emf::SETVIEWPORTEXTEX, {0, 0})
                                                     .record(emf::SCALEVIEWPORTEXTEX, {1, 1000, 1, 1})
                                                     .record(emf::SCALEWINDOWEXTEX, {1, 1, 0, 1})
                                                     .record(emf::RECTANGLE, {0, 0, 50, 50})
                                                     .bytes()
                                              << QStringList{"path [0,0 480x240] pen=#000000/cosmetic brush=#ffffff"};
    // A converted page in 1/1200 pixel with a viewport of 0 x 0: the viewport stays 1 x 1.
    QTest::newRow("zero-viewport-keeps-the-first-one")
        << Picture()
               .record(emf::SETMAPMODE, {8})
               .record(emf::SETWINDOWEXTEX, {1200, 1200})
               .record(emf::SETVIEWPORTEXTEX, {0, 0})
               .record(emf::RECTANGLE, {0, 0, 120000, 60000})
               .bytes()
        << QStringList{"path [0,0 100x50] pen=#000000/cosmetic brush=#ffffff"};
    // Turning to the anisotropic mode keeps the extents the mode before set: 1 x 1 after
    // MM_TEXT, the fixed scale after a metric mode.
    QTest::newRow("anisotropic-after-text-mode-maps-one-to-one")
        << Picture()
               .record(emf::SETMAPMODE, {8})
               .record(emf::SETWINDOWEXTEX, {100, 100})
               .record(emf::SETVIEWPORTEXTEX, {960, 480})
               .record(emf::SETMAPMODE, {1})
               .record(emf::SETMAPMODE, {8})
               .record(emf::RECTANGLE, {0, 0, 50, 50})
               .bytes()
        << QStringList{"path [0,0 50x50] pen=#000000/cosmetic brush=#ffffff"};
    // The corner (254,-127) would land at 254 pixels across if the switch to mode 8 fell back to
    // one unit per pixel; 96x48 shows that the metric scale, upward axis included, was carried
    // over.
    QTest::newRow("anisotropic-after-lometric-keeps-its-scale")
        << Picture()
               .record(emf::SETMAPMODE, {2})
               .record(emf::SETMAPMODE, {8})
               .record(emf::RECTANGLE, {0, 0, 254, -127})
               .bytes()
        << QStringList{"path [0,0 96x48] pen=#000000/cosmetic brush=#ffffff"};
    // 254 tenths are 25.4 mm, one inch, or 96 pixels. The y axis points up in this mode, so the
    // bottom must be negative to lie below the origin: -127 lands 48 pixels down.
    QTest::newRow("lometric-counts-tenths-of-a-millimetre-upwards")
        << Picture().record(emf::SETMAPMODE, {2}).record(emf::RECTANGLE, {0, 0, 254, -127}).bytes()
        << QStringList{"path [0,0 96x48] pen=#000000/cosmetic brush=#ffffff"};
    QTest::newRow("world-transform-scales-and-moves")
        << Picture()
               .record(emf::SETWORLDTRANSFORM, XForm(2, 0, 0, 2, 10, 20))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [10,20 20x20] pen=#000000/cosmetic brush=#ffffff"};
    // Mode 2 puts the new matrix before the one in force: x = 10 is doubled and then moved, 10*2 +
    // 100 = 120, so the box runs from 100 to 120.
    QTest::newRow("modify-world-left-multiply-acts-first")
        << Picture()
               .record(emf::SETWORLDTRANSFORM, XForm(1, 0, 0, 1, 100, 0))
               .record(emf::MODIFYWORLDTRANSFORM, Bytes(XForm(2, 0, 0, 2, 0, 0)).u32(2))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [100,0 20x20] pen=#000000/cosmetic brush=#ffffff"};
    // Mode 3 puts it after: x = 0 is moved and then doubled, (0 + 100)*2 = 200. The size is 20x20
    // in both orders, so the origin is what tells them apart.
    QTest::newRow("modify-world-right-multiply-acts-last")
        << Picture()
               .record(emf::SETWORLDTRANSFORM, XForm(1, 0, 0, 1, 100, 0))
               .record(emf::MODIFYWORLDTRANSFORM, Bytes(XForm(2, 0, 0, 2, 0, 0)).u32(3))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [200,0 20x20] pen=#000000/cosmetic brush=#ffffff"};
    // -1 names the most recently saved state. A transform left over would show as 20x20, and a
    // clip left over as a clip= at the end of the line.
    QTest::newRow("restore-dc-brings-back-the-transform-and-clip")
        << Picture()
               .record(emf::SAVEDC, {})
               .record(emf::SETWORLDTRANSFORM, XForm(2, 0, 0, 2, 0, 0))
               .record(emf::INTERSECTCLIPRECT, {0, 0, 5, 5})
               .record(emf::RESTOREDC, {-1})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#000000/cosmetic brush=#ffffff"};
    // Stock object 5 is the null brush, which changes the fill but leaves the red pen selected.
    // Slot 1 is then deleted and used again for a green pen; it has to be selected anew before the
    // last rectangle takes it.
    QTest::newRow("objects-by-index-and-stock-objects")
        << Picture()
               .record(emf::CREATEPEN, {1, 0, 4, 0, kRed})
               .record(emf::CREATEBRUSHINDIRECT, {2, 0, kBlue, 0})
               .record(emf::SELECTOBJECT, {1})
               .record(emf::SELECTOBJECT, {2})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::SELECTOBJECT, {kStock + 5})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::DELETEOBJECT, {1})
               .record(emf::CREATEPEN, {1, 0, 2, 0, kGreen})
               .record(emf::SELECTOBJECT, {1})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#ff0000/4 brush=#0000ff", "path [0,0 10x10] pen=#ff0000/4 brush=none",
                       "path [0,0 10x10] pen=#00ff00/2 brush=none"};
    // Nothing was created in slot 7, so selecting it must fall back neither to the default pen nor
    // to no pen: the red pen of width 3 stays.
    QTest::newRow("selecting-an-empty-slot-keeps-the-pen")
        << Picture()
               .record(emf::CREATEPEN, {1, 0, 3, 0, kRed})
               .record(emf::SELECTOBJECT, {1})
               .record(emf::SELECTOBJECT, {7})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#ff0000/3 brush=#ffffff"};
    // Palette indices take the entries of the palette selected when they draw, changes to it
    // included; a palette not selected changes nothing.
    QTest::newRow("palette-selected-changed-resized-and-replaced")
        << Picture()
               .record(emf::CREATEPALETTE, RgbPalette(1))
               .record(emf::SELECTPALETTE, {1})
               .record(emf::REALIZEPALETTE, {})
               .record(emf::CREATEPEN, {2, 0, 4, 0, int32_t(PaletteIndex(2))})
               .record(emf::CREATEBRUSHINDIRECT, {3, 0, int32_t(PaletteIndex(1)), 0})
               .record(emf::SELECTOBJECT, {2})
               .record(emf::SELECTOBJECT, {3})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::SETPALETTEENTRIES, GreyEntryOne(1))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::RESIZEPALETTE, {1, 1})
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::SELECTPALETTE, {kStock + 15})  // DEFAULT_PALETTE
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#0000ff/4 brush=#00ff00", "path [0,0 10x10] pen=#0000ff/4 brush=#808080",
                       "path [0,0 10x10] pen=#ff0000/4 brush=#ff0000", "path [0,0 10x10] pen=#008000/4 brush=#800000"};
    // Creating a palette does not select it. Index 1 is therefore looked up in the default
    // palette, where it is #800000; #00ff00 would mean the created palette was used, and #808080
    // that the change reached the drawing.
    QTest::newRow("palette-not-selected-changes-nothing")
        << Picture()
               .record(emf::CREATEPALETTE, RgbPalette(1))
               .record(emf::CREATEBRUSHINDIRECT, {3, 0, int32_t(PaletteIndex(1)), 0})
               .record(emf::SELECTOBJECT, {3})
               .record(emf::SETPALETTEENTRIES, GreyEntryOne(1))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#000000/cosmetic brush=#800000"};
    // CLOSEFIGURE joins (100,50) back to (0,0), making a triangle whose bounding box is the 100x50
    // in the dump. FILLPATH uses the brush alone, hence pen=none.
    QTest::newRow("path-bracket-fills-its-figure") << Picture()
                                                          .record(emf::BEGINPATH, {})
                                                          .record(emf::MOVETOEX, {0, 0})
                                                          .record(emf::LINETO, {100, 0})
                                                          .record(emf::LINETO, {100, 50})
                                                          .record(emf::CLOSEFIGURE, {})
                                                          .record(emf::ENDPATH, {})
                                                          .record(emf::FILLPATH, {0, 0, 0, 0})
                                                          .bytes()
                                                   << QStringList{"path [0,0 100x50] pen=none brush=#ffffff"};
    // The rectangle inside the bracket becomes part of the path and is not drawn, so one line is
    // expected and not two. Mode 5 makes the path the clip; the second rectangle keeps its full
    // bounds, with the clip listed beside them.
    QTest::newRow("clip-path-restricts-later-drawing")
        << Picture()
               .record(emf::BEGINPATH, {})
               .record(emf::RECTANGLE, {0, 0, 40, 30})
               .record(emf::ENDPATH, {})
               .record(emf::SELECTCLIPPATH, {5})
               .record(emf::RECTANGLE, {0, 0, 100, 100})
               .bytes()
        << QStringList{"path [0,0 100x100] pen=#000000/cosmetic brush=#ffffff clip=[0,0 40x30]"};
    // The first record sets a 50x40 clip, and the second carries no region data, which lifts it
    // again: the same rectangle is dumped once with a clip and once without.
    QTest::newRow("region-clip-is-set-and-reset")
        << Picture()
               .record(emf::EXTSELECTCLIPRGN, ClipRegion({QRect(10, 10, 50, 40)}, 5))
               .record(emf::RECTANGLE, {0, 0, 100, 100})
               .record(emf::EXTSELECTCLIPRGN, ClipRegion({}, 5))
               .record(emf::RECTANGLE, {0, 0, 100, 100})
               .bytes()
        << QStringList{"path [0,0 100x100] pen=#000000/cosmetic brush=#ffffff clip=[10,10 50x40]",
                       "path [0,0 100x100] pen=#000000/cosmetic brush=#ffffff"};
    // Alignment 24 sets the reference point on the baseline, so the dump gives 100,200 unchanged.
    // Background mode 1 is transparent and keeps a background box out of the list. The advances
    // have no field in the dump, so this row does not check their values.
    QTest::newRow("text-with-font-and-advances")
        << Picture()
               .record(emf::EXTCREATEFONTINDIRECTW, FontW(1, -20, 0, "Arial"))
               .record(emf::SELECTOBJECT, {1})
               .record(emf::SETTEXTALIGN, {24})
               .record(emf::SETBKMODE, {1})
               .record(emf::SETTEXTCOLOR, {kBlue})
               .record(emf::EXTTEXTOUTW, TextW(100, 200, "AB", {30, 30}))
               .bytes()
        << QStringList{"text \"AB\" at=(100,200) em=20 angle=0 color=#0000ff font=Liberation Sans"};
    // Escapement counts tenths of a degree: 450 is 45.
    QTest::newRow("text-turned-by-escapement")
        << Picture()
               .record(emf::EXTCREATEFONTINDIRECTW, FontW(1, -20, 450, "Arial"))
               .record(emf::SELECTOBJECT, {1})
               .record(emf::SETTEXTALIGN, {24})
               .record(emf::SETBKMODE, {1})
               .record(emf::EXTTEXTOUTW, TextW(100, 200, "x"))
               .bytes()
        << QStringList{"text \"x\" at=(100,200) em=20 angle=45 color=#000000 font=Liberation Sans"};
    // The comment holds the EMF+ mark and four zero bytes but no drawing record, so the picture
    // has to come from the GDI rectangle.
    QTest::newRow("emf-plus-comments-are-skipped")
        << Picture()
               .record(emf::GDICOMMENT, Bytes().u32(8).raw("EMF+").padTo(4).u32(0))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{"path [0,0 10x10] pen=#000000/cosmetic brush=#ffffff"};
    // The transform doubles and then moves by (10,20), so the 10x10 fill becomes 20x20 at 10,20,
    // the line to (50,25) spans 100x50 and the pen of width 4 becomes 8. Flag 0x8000 on the fill
    // means that the brush field is itself an ARGB colour. The object record stores the pen in
    // slot 1, and the line names that slot in its low flag bits, so the pen must come first.
    QTest::newRow("emf-plus-drawing-when-the-gdi-records-draw-nothing")
        << Picture()
               .record(
                   emf::GDICOMMENT,
                   PlusComment(
                       {PlusRecord(0x402A, 0, XForm(2, 0, 0, 2, 10, 20)),
                        PlusRecord(0x400A, 0x8000, Bytes().u32(0xFFFF0000).u32(1).raw(PlusRect(0, 0, 10, 10).data())),
                        PlusRecord(
                            0x4008, 0x0201,
                            Bytes().u32(0xDBC01002).u32(0).u32(0).u32(0).f32(4).u32(0xDBC01002).u32(0).u32(0xFF0000FF)),
                        PlusRecord(0x400D, 0x0001, Bytes().u32(2).f32(0).f32(0).f32(50).f32(25))}))
               .bytes()
        << QStringList{"path [10,20 20x20] pen=none brush=#ff0000", "path [10,20 100x50] pen=#0000ff/8 brush=none"};
    // Page unit 6 is the millimetre: 25.4 by 12.7 mm at 96 dpi is 96 by 48 pixels.
    QTest::newRow("emf-plus-page-unit-millimetres")
        << Picture()
               .record(
                   emf::GDICOMMENT,
                   PlusComment({PlusRecord(0x4030, 6, Bytes().f32(1)),
                                PlusRecord(0x400A, 0x8000,
                                           Bytes().u32(0xFF00FF00).u32(1).raw(PlusRect(0, 0, 25.4f, 12.7f).data()))}))
               .bytes()
        << QStringList{"path [0,0 96x48] pen=none brush=#00ff00"};
    QTest::newRow("emf-plus-string-from-its-layout-corner")
        << Picture()
               .record(
                   emf::GDICOMMENT,
                   PlusComment({PlusRecord(0x4008, 0x0602,
                                           Bytes().u32(0xDBC01002).f32(20).u32(2).i32(0).u32(0).u32(5).utf16("Arial")),
                                PlusRecord(0x401C, 0x8002,
                                           Bytes()
                                               .u32(0xFF0000FF)
                                               .u32(0xFFFFFFFF)
                                               .u32(2)
                                               .raw(PlusRect(10, 20, 0, 0).data())
                                               .utf16("Hi"))}))
               .bytes()
        << QStringList{"text \"Hi\" at=(10,20) em=20 angle=0 color=#0000ff font=Arial"};
    QTest::newRow("stretched-bitmap")
        << Picture()
               .record(
                   emf::STRETCHDIBITS,
                   [] {
                     // The colour is a GDI one and the bitmap begins with a 40-byte header, which
                     // the offsets below depend on.
                     const QByteArray dib = SolidDib(2, 2, kRed);
                     Bytes b;
                     // Empty-looking bounds first, then the target corner 10,20, the source corner
                     // 0,0 and the source size 2x2. The target size, 100x50, comes last in the
                     // record, after the raster operation.
                     b.i32(0).i32(0).i32(0).i32(0).i32(10).i32(20).i32(0).i32(0).i32(2).i32(2);
                     // The fixed part is 80 bytes with the record's own 8-byte head, so the bitmap
                     // header lies at 80 and the pixels at 80 + 40 = 120. Their length is what
                     // remains of the bitmap after its header.
                     b.u32(80).u32(40).u32(120).u32(uint32_t(dib.size() - 40)).u32(0).u32(0x00CC0020).i32(100).i32(50);
                     return std::move(b.raw(dib));
                   }())
               .bytes()
        << QStringList{"image 2x2 to=[10,20 100x50]"};
  }

  void displayList() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    // 96 dpi both ways matches the reference device of Picture(), so that device pixels come out
    // unchanged in the dump.
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    QCOMPARE(DumpMetafile(*metafile), expected);
  }

  // Glyph indices are read back as the characters whose glyphs they are in the stand-in font.
  void glyphIndexTextReadsAsItsCharacters() {
    // Asks for the indices in the font that QtFontFor gives for Arial, so the test holds whatever
    // numbers that font uses. The size 100 does not matter, as glyph indices do not depend on it.
    const QList<quint32> glyphs = QRawFont::fromFont(QtFontFor(Font{.face = "Arial"}, 100)).glyphIndexesForString("Hi");
    QCOMPARE(glyphs.size(), 2);
    // Each index is stored as one 16-bit unit in place of a character, which is how the record
    // carries glyphs.
    QByteArray record = TextW(100, 200, QString(QChar(char16_t(glyphs[0]))) + QChar(char16_t(glyphs[1]))).data();
    // The options field lies 44 bytes into the data: 16 of bounds, 12 of mode and scales, 8 of
    // position, 4 of count and 4 of string offset. The 8-byte record head is not in this buffer,
    // so it is not counted here. Without this flag the indices would be read as characters.
    qToLittleEndian<quint32>(0x10, record.data() + 44);  // ETO_GLYPH_INDEX
    const auto metafile = ParseMetafile(Picture()
                                            .record(emf::EXTCREATEFONTINDIRECTW, FontW(1, -20, 0, "Arial"))
                                            .record(emf::SELECTOBJECT, {1})
                                            .record(emf::SETTEXTALIGN, {24})
                                            .record(emf::SETBKMODE, {1})
                                            .record(emf::EXTTEXTOUTW, Bytes().raw(record))
                                            .bytes(),
                                        96, 96);
    QVERIFY(metafile);
    QCOMPARE(DumpMetafile(*metafile),
             QStringList{"text \"Hi\" at=(100,200) em=20 angle=0 color=#000000 font=Liberation Sans"});
  }

  void frameRegionLeavesTheInsideEmpty() {
    // The region data takes 48 bytes, 32 of header and 16 for one rectangle. Brush 2 then paints a
    // border 2 units wide at the sides and 3 high at top and bottom; the different values show up
    // a mix-up of the two.
    const QByteArray file =
        Picture()
            .record(emf::CREATEBRUSHINDIRECT, {2, 0, kRed, 0})
            .record(72 /* FRAMERGN */, Bytes().i32(0).i32(0).i32(0).i32(0).u32(48).u32(2).i32(2).i32(3).raw(
                                           RegionData({QRect(10, 10, 20, 20)}).data()))
            .bytes();
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    // Held in a variable because op points into it and is used to the end of the test.
    const DrawOp first = DisplayListOf(*metafile).ops.at(0);
    const auto* op = std::get_if<PathOp>(&first.item);
    QVERIFY(op);
    QCOMPARE(op->brush.color(), QColor(Qt::red));
    // In the file's device units (the display list refines them: 960 across the frame here).
    const double refine = DisplayListOf(*metafile).frame.width() / 960;
    // QTransform applies the left factor first: the path goes into the list's own units and is
    // then divided back to the file's.
    const QPainterPath device = (op->transform * QTransform::fromScale(1 / refine, 1 / refine)).map(op->path);
    // The region spans 10 to 30 both ways, so x = 11 is in the left side (10 to 12), y = 11 in the
    // top (10 to 13) and y = 28.5 in the bottom (27 to 30).
    QVERIFY(device.contains(QPointF(11, 20)) && device.contains(QPointF(20, 11)) && device.contains(QPointF(20, 28.5)));
    // The centre must be empty, and so must (13,20) and (20,14), each one unit past the inner edge
    // of its side.
    QVERIFY(!device.contains(QPointF(20, 20)) && !device.contains(QPointF(13, 20)) &&
            !device.contains(QPointF(20, 14)));
  }

  // Different resolutions across and down show that each axis uses its own: 254 mm is 10 inches at
  // 96, and 127 mm is 5 inches at 192, both 960 pixels.
  void frameSizeComesFromTheFrameInHundredthsOfAMillimetre() {
    const auto metafile = ParseMetafile(Picture().bytes(), 96, 192);
    QVERIFY(metafile);
    QCOMPARE(FrameSizePixels(*metafile), QSize(960, 960));
  }
};

// The fonts used here need a GUI application object, which QTEST_MAIN creates and
// QTEST_GUILESS_MAIN would not.
QTEST_MAIN(EmfPlayback)
#include "tst_emf_playback.moc"
