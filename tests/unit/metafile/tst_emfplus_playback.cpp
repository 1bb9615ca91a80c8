// EMF+ records checked on the display list they produce (in pixels of the frame) and, where the
// colour is the point, on the pixels they paint.
#include "metafile/display_list/display_list.h"
#include "metafile/metafile.h"
#include "metafile_writer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;
using korvel::test::plus::kColour;
using korvel::test::plus::kVersion;

// Builds small EMF files in memory, each with EMF+ records wrapped in GDI comment records, and
// checks what the metafile code makes of them. Helper functions write the payloads of records and
// objects, and Picture() supplies the file they go into. Qt Test runs each test slot once per row
// of the slot with the same name plus _data. Two of the tests compare the text dump of the parsed
// display list, and the third paints the list and reads one pixel. Bytes is declared a metatype so
// that rows can carry it as a column.
Q_DECLARE_METATYPE(korvel::test::Bytes)

namespace {
// A 96 dpi reference device and a 254 x 127 mm frame: device pixels, EMF+ pixels and frame
// pixels are the same (960 x 480).
EmfWriter Picture() {
  // The frame is in hundredths of a millimetre: 25400 is 254 mm, or 10 inches, and 960 pixels over
  // 10 inches is 96 dpi. The 12700 high frame is 5 inches, hence 480 pixels. The expected
  // coordinates below rely on this one to one scale, so a change here moves all of them.
  return EmfWriter(QRect(0, 0, 960, 480), QRect(0, 0, 25400, 12700), QSize(960, 960), QSize(254, 254));
}

// The rectangle stands in for EMF+ drawing in programs that read only GDI records.
const QString kStandIn = "path [0,0 10x10] pen=#000000/cosmetic brush=#ffffff";
// The picture painted over its 960 x 480 frame on white.
QImage Painted(const Metafile& metafile) {
  QImage image(960, 480, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintMetafile(metafile, painter, QRectF(0, 0, 960, 480));
  return image;
}

// A dump gives the top left corner and then the size. The red fill without a pen cannot be
// mistaken for the black and white GDI rectangle, so the text alone tells which kind of record
// drew.
const QString kPlusRect = "path [10,20 30x40] pen=none brush=#ff0000";
}  // namespace

class EmfPlusPlayback : public QObject {
  Q_OBJECT

 private slots:
  void displayList_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // Which records draw: the EMF+ ones, or the GDI ones beside them.
    QTest::newRow("emf-plus-drawn-instead-of-its-gdi-stand-ins")
        << Picture()
               .record(emf::GDICOMMENT, PlusComment({FillRect(0xFFFF0000, {10, 20, 30, 40})}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{kPlusRect};
    QTest::newRow("gdi-stand-ins-when-an-emf-plus-record-cannot-play")
        << Picture()
               .record(emf::GDICOMMENT, PlusComment({FillRect(0xFFFF0000, {10, 20, 30, 40}),
                                                     PlusRecord(plus::SetTSGraphics, 0, Bytes().u32(0))}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{kStandIn};
    QTest::newRow("gdi-records-after-get-dc-draw-until-the-next-emf-plus-record")
        << Picture()
               .record(emf::GDICOMMENT, PlusComment({PlusRecord(plus::GetDC, 0, {})}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::GDICOMMENT, PlusComment({FillRect(0xFFFF0000, {10, 20, 30, 40})}, false))
               .record(emf::RECTANGLE, {0, 0, 20, 20})
               .bytes()
        << QStringList{kStandIn, kPlusRect};
    QTest::newRow("emf-plus-late-in-a-gdi-file-draws-among-its-records")
        << Picture()
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .record(emf::GDICOMMENT, PlusComment({FillRect(0xFFFF0000, {10, 20, 30, 40})}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{kStandIn, kPlusRect, kStandIn};

    // Clipping, combined with what is there.
    const auto clipped = [](const QList<Bytes>& records) {
      QList<Bytes> all = records;
      all << FillRect(0xFFFF0000, {0, 0, 400, 400});
      return Picture().record(emf::GDICOMMENT, PlusComment(all)).bytes();
    };
    const QString fill = "path [0,0 400x400] pen=none brush=#ff0000";
    QTest::newRow("clip-rect-replaces") << clipped({ClipRect(0, {10, 20, 100, 50})})
                                        << QStringList{fill + " clip=[10,20 100x50]"};
    QTest::newRow("clip-rect-intersects") << clipped({ClipRect(0, {0, 0, 100, 100}), ClipRect(1, {50, 50, 100, 100})})
                                          << QStringList{fill + " clip=[50,50 50x50]"};
    QTest::newRow("clip-rect-unites") << clipped({ClipRect(0, {0, 0, 100, 100}), ClipRect(2, {50, 50, 100, 100})})
                                      << QStringList{fill + " clip=[0,0 150x150]"};
    QTest::newRow("clip-rect-excludes") << clipped({ClipRect(0, {0, 0, 100, 100}), ClipRect(4, {50, 0, 100, 100})})
                                        << QStringList{fill + " clip=[0,0 50x100]"};
    QTest::newRow("clip-rect-complements") << clipped({ClipRect(0, {0, 0, 100, 100}), ClipRect(5, {50, 0, 100, 100})})
                                           << QStringList{fill + " clip=[100,0 50x100]"};
    QTest::newRow("clip-reset") << clipped({ClipRect(0, {0, 0, 100, 100}), PlusRecord(plus::ResetClip, 0, {})})
                                << QStringList{fill};
    QTest::newRow("clip-offset") << clipped({ClipRect(0, {0, 0, 100, 100}),
                                             PlusRecord(plus::OffsetClip, 0, Bytes().f32(30).f32(40))})
                                 << QStringList{fill + " clip=[30,40 100x100]"};
    QTest::newRow("clip-restored-with-the-state")
        << clipped({PlusRecord(plus::Save, 0, Bytes().u32(7)), ClipRect(0, {0, 0, 100, 100}),
                    PlusRecord(plus::Restore, 0, Bytes().u32(7))})
        << QStringList{fill};
    QTest::newRow("clip-path") << clipped({PlusRecord(plus::Object, ObjectFlags(3, 4),
                                                      PathOf({{10, 10}, {110, 10}, {110, 60}, {10, 60}})),
                                           PlusRecord(plus::SetClipPath, 4, {})})
                               << QStringList{fill + " clip=[10,10 100x50]"};
    QTest::newRow("clip-region-of-a-rectangle-without-another")
        << clipped({PlusRecord(plus::Object, ObjectFlags(4, 2),
                               Bytes()
                                   .u32(kVersion)
                                   .u32(2)
                                   .u32(4)
                                   .raw(RectangleNode({0, 0, 200, 100}).data())
                                   .raw(RectangleNode({100, 0, 100, 100}).data())),
                    PlusRecord(plus::SetClipRegion, 2, {})})
        << QStringList{fill + " clip=[0,0 100x100]"};

    // Images: bitmaps, in pieces, and metafiles.
    const Bytes bitmap = Bitmap(0xFF00FF00);
    QTest::newRow("bitmap-image-onto-a-rectangle")
        << Picture()
               .record(emf::GDICOMMENT, PlusComment({PlusRecord(plus::Object, ObjectFlags(5, 1), bitmap),
                                                     DrawBitmap({10, 20, 100, 50})}))
               .bytes()
        << QStringList{"image 2x2 to=[10,20 100x50]"};
    QTest::newRow("bitmap-image-onto-three-points")
        << Picture()
               .record(emf::GDICOMMENT, PlusComment({PlusRecord(plus::Object, ObjectFlags(5, 1), bitmap),
                                                     PlusRecord(plus::DrawImagePoints, 1,
                                                                Bytes()
                                                                    .u32(0xFFFFFFFF)
                                                                    .i32(2)
                                                                    .raw(PlusRect(0, 0, 2, 2).data())
                                                                    .u32(3)
                                                                    .f32(100)
                                                                    .f32(100)
                                                                    .f32(100)
                                                                    .f32(200)
                                                                    .f32(300)
                                                                    .f32(100))}))
               .bytes()
        << QStringList{"image 2x2 to=[100,100 200x100]"};
    const QByteArray whole = bitmap.data();
    const int half = int(whole.size() / 8 * 4);  // pieces of whole 32-bit words, as records hold
    QTest::newRow("bitmap-image-in-two-pieces")
        << Picture()
               .record(emf::GDICOMMENT,
                       PlusComment({PlusRecord(plus::Object, ObjectFlags(5, 1) | 0x8000,
                                               Bytes().u32(uint32_t(whole.size())).raw(whole.left(half))),
                                    PlusRecord(plus::Object, ObjectFlags(5, 1) | 0x8000,
                                               Bytes().u32(uint32_t(whole.size())).raw(whole.mid(half))),
                                    DrawBitmap({10, 20, 100, 50})}))
               .bytes()
        << QStringList{"image 2x2 to=[10,20 100x50]"};
    const QByteArray inner = Picture().record(emf::RECTANGLE, {0, 0, 480, 240}).bytes();
    QTest::newRow("metafile-image-drawn-as-its-figures-clipped-to-its-place")
        << Picture()
               .record(emf::GDICOMMENT,
                       PlusComment({MetafileImage(inner), PlusRecord(plus::DrawImage, 1,
                                                                     Bytes()
                                                                         .u32(0xFFFFFFFF)
                                                                         .i32(2)
                                                                         .raw(PlusRect(0, 0, 960, 480).data())
                                                                         .raw(PlusRect(100, 100, 200, 100).data()))}))
               .bytes()
        << QStringList{"path [100,100 100x50] pen=#000000/cosmetic brush=#ffffff clip=[100,100 200x100]"};

    // Glyphs placed one by one.
    QTest::newRow("driver-string-at-its-glyph-positions")
        << Picture()
               .record(
                   emf::GDICOMMENT,
                   PlusComment({PlusRecord(plus::Object, ObjectFlags(6, 2),
                                           Bytes().u32(kVersion).f32(20).u32(2).i32(0).u32(0).u32(5).utf16("Arial")),
                                PlusRecord(plus::DrawDriverString, kColour | 2,
                                           Bytes()
                                               .u32(0xFF0000FF)
                                               .u32(1)  // the glyphs are character codes
                                               .u32(0)
                                               .u32(2)
                                               .utf16("Hi")
                                               .f32(10)
                                               .f32(50)
                                               .f32(24)
                                               .f32(50))}))
               .bytes()
        << QStringList{"text \"Hi\" at=(10,50) em=20 angle=0 color=#0000ff font=Arial"};

    // A pen whose arrow heads are not drawn here: the GDI stand-ins, which have them, draw.
    QTest::newRow("pen-ending-in-arrows")
        << Picture()
               .record(emf::GDICOMMENT,
                       PlusComment(
                           {PlusRecord(
                                plus::Object, ObjectFlags(2, 1),
                                Bytes().u32(kVersion).u32(0).u32(0x4).u32(0).f32(2).i32(0x14).u32(kVersion).u32(0).u32(
                                    0xFF000000)),
                            PlusRecord(0x400D, 1, Bytes().u32(2).f32(0).f32(0).f32(50).f32(50))}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{kStandIn};

    // Damaged objects: the file falls back to its GDI records.
    Bytes deepRegion;
    deepRegion.u32(kVersion).u32(400);
    for (int i = 0; i < 200; ++i) deepRegion.u32(1);  // intersections nested beyond any real region
    for (int i = 0; i <= 200; ++i) deepRegion.raw(RectangleNode({0, 0, 10, 10}).data());
    QTest::newRow("region-nested-too-deep")
        << Picture()
               .record(emf::GDICOMMENT, PlusComment({PlusRecord(plus::Object, ObjectFlags(4, 1), deepRegion)}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{kStandIn};
    QTest::newRow("object-in-pieces-whose-total-changes")
        << Picture()
               .record(emf::GDICOMMENT, PlusComment({PlusRecord(plus::Object, ObjectFlags(5, 1) | 0x8000,
                                                                Bytes().u32(100).raw(whole.left(half))),
                                                     PlusRecord(plus::Object, ObjectFlags(5, 1) | 0x8000,
                                                                Bytes().u32(1u << 31).raw(whole.mid(half)))}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{kStandIn};
    QTest::newRow("bitmap-claiming-more-rows-than-it-has")
        << Picture()
               .record(
                   emf::GDICOMMENT,
                   PlusComment({PlusRecord(
                       plus::Object, ObjectFlags(5, 1),
                       Bytes().u32(kVersion).u32(1).i32(2).i32(30000).i32(8).u32(0x0026200A).u32(0).u32(0xFF00FF00))}))
               .record(emf::RECTANGLE, {0, 0, 10, 10})
               .bytes()
        << QStringList{kStandIn};
  }

  // Parsing at 96 dpi matches the device of Picture(). QVERIFY leaves the test when there is no
  // metafile, so the dereference below it is not reached. The whole list is compared, so a surplus
  // figure or a changed order fails as well.
  void displayList() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    QCOMPARE(DumpMetafile(*metafile), expected);
  }

  // A metafile image stretched far past any screen (as a damaged file may): its own clip goes
  // along and is cut as every clip is, to what a region of whole device units can hold.
  void metafileImageStretchedFarKeepsItsClipInBounds() {
    const QByteArray inner =
        Picture().record(emf::INTERSECTCLIPRECT, {0, 0, 480, 240}).record(emf::RECTANGLE, {0, 0, 480, 240}).bytes();
    const QByteArray file =
        Picture()
            .record(emf::GDICOMMENT,
                    PlusComment({MetafileImage(inner), PlusRecord(plus::DrawImagePoints, 1,
                                                                  Bytes()
                                                                      .u32(0xFFFFFFFF)
                                                                      .i32(2)
                                                                      .raw(PlusRect(0, 0, 960, 480).data())
                                                                      .u32(3)
                                                                      .f32(0)
                                                                      .f32(0)
                                                                      .f32(960)
                                                                      .f32(0)
                                                                      .f32(-1e10f)
                                                                      .f32(-1e10f))}))
            .bytes();
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    const DrawOps& ops = DisplayListOf(*metafile).ops;
    const QRect universe(-(1 << 29), -(1 << 29), 1 << 30, 1 << 30);
    int clipped = 0;
    for (const DrawOps::Entry& entry : ops.Entries()) {
      const QRegion* clip = ops.ClipOf(entry);
      if (!clip) continue;
      ++clipped;
      QVERIFY2(clip->isEmpty() || universe.contains(clip->boundingRect()),
               qPrintable(QDebug::toString(clip->boundingRect())));
    }
    QVERIFY(clipped > 0);
  }

  // Lines that end in shapes, in a file with nothing but EMF+ records: a 10-unit pen draws a
  // line from (0,0) to (100,0) and its ends take the shape the pen gives them.
  void lineEndsTakeTheirShapes_data() {
    QTest::addColumn<Bytes>("pen");
    QTest::addColumn<QStringList>("expected");
    // The bits 0x2 and 0x4 announce the start and end caps, which are always written, so they are
    // always set. The bytes in custom may be given only together with 0x1000 and an end cap of
    // 0xFF. Otherwise they would be read as the solid blue brush that closes the pen. The deduced
    // return type is a plain Bytes, so nothing refers to the local b after the return.
    const auto pen = [](uint32_t flags, int32_t startCap, int32_t endCap, const Bytes& custom) {
      Bytes b;
      b.u32(kVersion).u32(0).u32(flags | 0x2 | 0x4).u32(0).f32(10).i32(startCap).i32(endCap);
      b.raw(custom.data());
      return std::move(b.u32(kVersion).u32(0).u32(0xFF0000FF));
    };
    // Builds the data of an arrow cap 2 wide and 2 high, both in pen widths, with its length in
    // front. The length counts the 15 words that follow, 60 bytes, and not itself.
    const auto arrow = [](bool filled) {
      Bytes a;
      a.u32(kVersion).u32(1).f32(2).f32(2).f32(0).u32(filled).u32(0).u32(0).u32(0).f32(10).f32(1);
      for (int i = 0; i < 4; ++i) a.f32(0);
      return std::move(Bytes().u32(uint32_t(a.size())).raw(a.data()));
    };
    const QString line = "path [0,0 100x0] pen=#0000ff/10 brush=none";
    // Tip on the line's end, 2 pen widths long and wide; the line stops where the arrow is
    // one pen width wide.
    QTest::newRow("filled-arrow") << pen(0x1000, 0, 0xFF, arrow(true))
                                  << QStringList{"path [0,0 90x0] pen=#0000ff/10 brush=none",
                                                 "path [80,-10 20x20] pen=none brush=#0000ff"};
    // Same outline and same shortened line as the filled arrow; only the pen takes the place of
    // the brush. The box is that of the outline, without the width of the stroke.
    QTest::newRow("open-arrow-stroked") << pen(0x1000, 0, 0xFF, arrow(false))
                                        << QStringList{"path [0,0 90x0] pen=#0000ff/10 brush=none",
                                                       "path [80,-10 20x20] pen=#0000ff/10 brush=none"};
    // A figure of the file's own: a triangle reaching two pen widths out of the line.
    Bytes figure;
    figure.u32(kVersion).u32(0).u32(1).u32(0).f32(0).u32(0).u32(0).u32(0).f32(10).f32(1);
    for (int i = 0; i < 4; ++i) figure.f32(0);
    // The figure's y axis points out of the line and its units are pen widths. The tip at y = 2
    // therefore lands 20 beyond the end at x = 100, and the base reaches 10 to either side.
    const Bytes triangle = PathOf({{-1, 0}, {1, 0}, {0, 2}});
    figure.u32(uint32_t(triangle.size())).raw(triangle.data());
    QTest::newRow("figure-of-its-own") << pen(0x1000, 0, 0xFF, Bytes().u32(uint32_t(figure.size())).raw(figure.data()))
                                       << QStringList{line, "path [100,-10 20x20] pen=none brush=#0000ff"};
    // A circle two pen widths across, centred on the end: 90 to 110 along the line. The line keeps
    // its full length beneath it.
    QTest::newRow("round-anchor") << pen(0, 0, 0x12, {})
                                  << QStringList{line, "path [90,-10 20x20] pen=none brush=#0000ff"};
    // At the start the anchor points back out of the line, which starts one pen width later.
    QTest::newRow("arrow-anchor-at-the-start")
        << pen(0, 0x14, 0, {})
        << QStringList{"path [10,0 90x0] pen=#0000ff/10 brush=none", "path [0,-10 17.32x20] pen=none brush=#0000ff"};
  }

  // The pen goes into slot 1, which the flags of the 0x400D record then name; that record holds a
  // count of two points and the points. There is no GDI record to fall back on, so whatever is
  // listed comes from the EMF+ ones.
  void lineEndsTakeTheirShapes() {
    QFETCH(Bytes, pen);
    QFETCH(QStringList, expected);
    const QByteArray file =
        Picture()
            .record(emf::GDICOMMENT, PlusComment({PlusRecord(plus::Object, ObjectFlags(2, 1), pen),
                                                  PlusRecord(0x400D, 1, Bytes().u32(2).f32(0).f32(0).f32(100).f32(0))}))
            .bytes();
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    QCOMPARE(DumpMetafile(*metafile), expected);
  }

  // Gradients run from colour to colour where the brush says: a path gradient from its centre
  // out to its boundary, a linear one along its rectangle.
  void gradientsPaintTheirColours_data() {
    QTest::addColumn<Bytes>("brush");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");

    Bytes path;  // red at the centre of a 200 x 200 square, blue at its edge
    // One colour in the list of boundary colours serves all four corners. The probe at (200,102)
    // lies 98 % of the way from the centre to the top edge, close enough to blue for the
    // tolerance.
    path.u32(kVersion).u32(3).u32(0).i32(0).u32(0xFFFF0000).f32(200).f32(200).u32(1).u32(0xFF0000FF);
    path.u32(4).f32(100).f32(100).f32(300).f32(100).f32(300).f32(300).f32(100).f32(300);
    QTest::newRow("path-gradient-centre") << path << QPoint(200, 200) << QColor(255, 0, 0);
    QTest::newRow("path-gradient-edge") << path << QPoint(200, 102) << QColor(0, 0, 255);
    // Each corner of the square has a colour of its own (red, green, blue, white), each
    // running in to black at the centre; 8 units in from a corner is 92 % of the way out.
    Bytes corners;
    corners.u32(kVersion).u32(3).u32(0).i32(0).u32(0xFF000000).f32(200).f32(200);
    // Colours and points pair up by position: red at (100,100), green at (300,100), blue at
    // (300,300) and white at (100,300).
    corners.u32(4).u32(0xFFFF0000).u32(0xFF00FF00).u32(0xFF0000FF).u32(0xFFFFFFFF);
    corners.u32(4).f32(100).f32(100).f32(300).f32(100).f32(300).f32(300).f32(100).f32(300);
    QTest::newRow("path-gradient-corner-red") << corners << QPoint(108, 108) << QColor(235, 0, 0);
    QTest::newRow("path-gradient-corner-blue") << corners << QPoint(292, 292) << QColor(0, 0, 235);
    // Focus scales of a half: the inner half of the way out keeps the centre colour.
    Bytes focus;
    // The 0x40 flag announces the focus scales written at the end; without it they would not
    // belong to the brush. The probe at (200,160) is 40 % of the way out, inside the inner half,
    // so it stays red. A plain gradient would give about (153,0,102) there.
    focus.u32(kVersion).u32(3).u32(0x40).i32(0).u32(0xFFFF0000).f32(200).f32(200).u32(1).u32(0xFF0000FF);
    focus.u32(4).f32(100).f32(100).f32(300).f32(100).f32(300).f32(300).f32(100).f32(300);
    focus.u32(2).f32(0.5f).f32(0.5f);
    QTest::newRow("path-gradient-focus") << focus << QPoint(200, 160) << QColor(255, 0, 0);
    Bytes linear;  // green at the left of the square, black at its right
    // The colour runs over x from 100 to 300, so the probe at x = 200 is halfway from green to
    // black: 255 / 2, about 128.
    linear.u32(kVersion).u32(4).u32(0).i32(4).raw(PlusRect(100, 100, 200, 200).data());
    linear.u32(0xFF00FF00).u32(0xFF000000).u32(0).u32(0);
    QTest::newRow("linear-gradient-start") << linear << QPoint(101, 200) << QColor(0, 255, 0);
    QTest::newRow("linear-gradient-middle") << linear << QPoint(200, 150) << QColor(0, 128, 0);
  }

  void gradientsPaintTheirColours() {
    QFETCH(Bytes, brush);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    const QByteArray file =
        Picture()
            .record(emf::GDICOMMENT,
                    PlusComment({PlusRecord(plus::Object, ObjectFlags(1, 3), brush),
                                 PlusRecord(plus::FillRects, 0,
                                            Bytes().u32(3).u32(1).raw(PlusRect(100, 100, 200, 200).data()))}))
            .bytes();
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    const QImage image = Painted(*metafile);
    const QColor got = image.pixelColor(at);
    QVERIFY2(std::abs(got.red() - expected.red()) <= 24 && std::abs(got.green() - expected.green()) <= 24 &&
                 std::abs(got.blue() - expected.blue()) <= 24,
             qPrintable(got.name()));
  }

  // A damaged file's path with one point some 10^28 pixels out: that figure alone is left
  // out, and the figures after it paint as in the intact file.
  void figureFarOutOfEveryDeviceLeavesTheRestOfThePage_data() {
    QTest::addColumn<float>("farY");
    QTest::newRow("far-up") << -5.6e28f;
    QTest::newRow("far-down") << 3.4e38f;
  }

  void figureFarOutOfEveryDeviceLeavesTheRestOfThePage() {
    QFETCH(float, farY);
    const Bytes pen = std::move(Bytes().u32(kVersion).u32(0).u32(0).u32(0).f32(2).u32(kVersion).u32(0).u32(0xFF000000));
    const QByteArray file =
        Picture()
            .record(
                emf::GDICOMMENT,
                PlusComment({PlusRecord(plus::Object, ObjectFlags(3, 4), PathOf({{10, 10}, {100, farY}, {200, 100}})),
                             PlusRecord(plus::Object, ObjectFlags(2, 1), pen),
                             PlusRecord(0x4015, 4, Bytes().u32(1)),  // DrawPath with pen 1
                             FillRect(0xFF00FF00, {300, 100, 100, 100})}))
            .bytes();
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    const QImage image = Painted(*metafile);
    QCOMPARE(image.pixelColor(350, 150), QColor(0, 255, 0));
    QCOMPARE(DumpMetafile(*metafile), QStringList{"path [300,100 100x100] pen=none brush=#00ff00"});
  }
};

// The class is defined in a .cpp file, so the output of moc for its Q_OBJECT has to be included at
// the end, after the class.
QTEST_MAIN(EmfPlusPlayback)
#include "tst_emfplus_playback.moc"
