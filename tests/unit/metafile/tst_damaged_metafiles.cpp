// Damaged and hostile files: no crash, no hang, bounded memory, and what came before
// the damage is kept.
#include "metafile/display_list/display_list.h"
#include "metafile/display_list/glyph_route.h"
#include "metafile/common/limits.h"
#include "metafile/metafile.h"
#include "metafile_writer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <limits>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
WmfWriter Wmf() {
  return std::move(WmfWriter().placeable(QRect(0, 0, 1000, 500), 1000).record(wmf::RECTANGLE, {250, 500, 0, 0}));
}
// The EMF counterpart of Wmf(), again one operation. The frame of 2540 hundredths of a millimetre
// is one inch a side.
EmfWriter Emf() {
  return std::move(EmfWriter(QRect(0, 0, 100, 100), QRect(0, 0, 2540, 2540)).record(emf::RECTANGLE, {0, 0, 10, 10}));
}

// Given bytes(false), the cut lands inside the last real record and not in an end record.
QByteArray Truncated(QByteArray bytes, int drop) { return bytes.left(bytes.size() - drop); }

// A 40-byte bitmap header and nothing after it. At 32 bits a pixel, 100 000 x 100 000 pixels would
// take 40 000 000 000 bytes, more than a 32-bit size can hold.
QByteArray HugeDib() {
  Bytes b;
  b.u32(40).i32(100000).i32(100000).u16(1).u16(32).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0);
  return b.data();
}

// An 8-bit RLE bitmap claiming 6000 x 6666 pixels whose rleBytes of data paint a run of 255
// pixels at the start of each row they reach.
QByteArray RleDib(int rleBytes) {
  // The header's 40 bytes and two colours of 4 make the 48 bytes that EmfRleBitmaps counts on.
  Bytes b;
  // The positive height stores the rows bottom up, so short data paints the lowest rows and leaves
  // the top ones untouched.
  b.u32(40).i32(6000).i32(6666).u16(1).u16(8).u32(1).u32(uint32_t(rleBytes)).i32(0).i32(0).u32(2).u32(0);
  // Colour 0 is red and colour 1 blue. The runs below paint colour 1, so red in a picture could
  // come only from pixels that no run reached.
  b.u32(0x00FF0000).u32(0x000000FF);
  // The first loop adds a run and an end of line, four bytes a row, and leaves room for the
  // closing pair; the second fills the rest with empty rows. For 314 bytes that is 78 rows (312
  // bytes) and the end mark. For 8 it is one row, one empty row and the end mark. An even rleBytes
  // is met exactly, as the size in the header needs.
  Bytes rle;
  while (rle.size() + 6 <= rleBytes) rle.u8(255).u8(1).u8(0).u8(0);
  while (rle.size() + 2 < rleBytes) rle.u8(0).u8(0);
  // The end-of-bitmap mark, so the data finishes properly and only the claimed size is out of
  // proportion.
  rle.u8(0).u8(1);
  return b.raw(rle.data()).data();
}

// count of those bitmaps, each stretched over the whole placeable frame.
QByteArray WmfRleBitmaps(int count, int rleBytes) {
  WmfWriter writer = Wmf();
  // The parameters go in file order, sizes and positions with the vertical value first: source
  // 6666 high and 6000 wide, then destination 500 high and 1000 wide, the frame of Wmf().
  for (int i = 0; i < count; ++i)
    writer.record(wmf::STRETCHDIB, Bytes()
                                       .u32(0x00CC0020)
                                       .u16(0)
                                       .i16(6666)
                                       .i16(6000)
                                       .i16(0)
                                       .i16(0)
                                       .i16(500)
                                       .i16(1000)
                                       .i16(0)
                                       .i16(0)
                                       .raw(RleDib(rleBytes)));
  return writer.bytes();
}

// count of those bitmaps, each drawn over 100 x 100 pixels of the reference device.
QByteArray EmfRleBitmaps(int count, int rleBytes) {
  // Emf() brings a rectangle of its own, which ImagesOf later passes over.
  EmfWriter writer = Emf();
  for (int i = 0; i < count; ++i) {
    const QByteArray dib = RleDib(rleBytes);
    // Offsets count from the start of the record: 8 bytes of type and size and 18 fields of 4 put
    // the bitmap at 80. Its header and colours take 48, so the pixels start at 128. A field added
    // or dropped here shifts both offsets.
    writer.record(emf::STRETCHDIBITS, Bytes()
                                          .i32(0)
                                          .i32(0)
                                          .i32(100)
                                          .i32(100)
                                          .i32(0)
                                          .i32(0)
                                          .i32(0)
                                          .i32(0)
                                          .i32(6000)
                                          .i32(6666)
                                          .u32(80)
                                          .u32(48)
                                          .u32(128)
                                          .u32(uint32_t(dib.size() - 48))
                                          .u32(0)
                                          .u32(0x00CC0020)
                                          .i32(100)
                                          .i32(100)
                                          .raw(dib));
  }
  return writer.bytes();
}

// The decoded bitmaps of a played picture.
std::vector<QImage> ImagesOf(const Metafile& metafile) {
  // In drawing order, with other kinds of operation skipped. The QImage copies share their pixels
  // with the display list, so collecting them costs little.
  std::vector<QImage> images;
  for (const DrawOp& op : DisplayListOf(metafile).ops)
    if (const auto* image = std::get_if<ImageOp>(&op.item)) images.push_back(image->image);
  return images;
}

// One side is widened before the multiplication, so the product is computed in 64 bits.
qint64 PixelsOf(const QImage& image) { return qint64(image.width()) * image.height(); }

// An EMF whose only drawing is EMF+ text "Hi" in a 20-pixel Arial under the world transform.
QByteArray EmfPlusTextUnder(const QTransform& world) {
  constexpr uint32_t kVersion = 0xDBC01002;
  Bytes records;
  // The signature stands once, ahead of the records, and counts towards the length of the comment
  // that carries them.
  records.u32(0x2B464D45);                                                                  // "EMF+"
  records.raw(PlusRecord(0x4001, 0, Bytes().u32(kVersion).u32(0).u32(96).u32(96)).data());  // header
  // The high byte of the flags, 6, is the kind of object (a font) and the low byte its slot, 0.
  // The 5 counts characters, not bytes: the face takes ten, and PlusRecord pads the data.
  records.raw(PlusRecord(0x4008, 0x0600, Bytes().u32(kVersion).f32(20).u32(2).i32(0).u32(0).u32(5).utf16("Arial"))
                  .data());  // font 0
  // The transform has to precede the text, as it applies to what is drawn after it. The values
  // narrow to float here; even 1e-30 survives that without becoming zero.
  records.raw(PlusRecord(0x402A, 0,
                         Bytes()
                             .f32(float(world.m11()))
                             .f32(float(world.m12()))
                             .f32(float(world.m21()))
                             .f32(float(world.m22()))
                             .f32(float(world.dx()))
                             .f32(float(world.dy())))
                  .data());
  // The flag 0x8000 says that the first field is a colour, opaque black, and not a brush slot; the
  // low byte picks font 0 from above. The text is placed at (10, 10) before the transform.
  records.raw(
      PlusRecord(0x401C, 0x8000, Bytes().u32(0xFF000000).u32(0).u32(2).f32(10).f32(10).f32(0).f32(0).utf16("Hi"))
          .data());
  records.raw(PlusRecord(0x4002, 0, Bytes()).data());
  // A comment record starts with the length of its data, not counting the length field itself.
  return EmfWriter(QRect(0, 0, 100, 100), QRect(0, 0, 2540, 2540))
      .record(emf::GDICOMMENT, Bytes().u32(uint32_t(records.size())).raw(records.data()))
      .bytes();
}

// Counts pixels darker than mid grey. On a white page the faint edge pixels of smoothed text are
// left out, so very thin or pale traces may count as none.
int InkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += qGray(image.pixel(x, y)) < 128;
  return inked;
}
}  // namespace

// Qt Test pairs each test with the function of the same name ending in _data and runs it once per
// row; the names and types of the columns must match the QFETCH lines. The tests parse a file
// built in memory at 96 x 96 dpi, then look at its display list or statistics, and some also paint
// it. Tests without a _data function build their input themselves. The rows of damaged_data are
// checked by damaged, the last function.
class DamagedMetafiles : public QObject {
  Q_OBJECT

 private slots:
  // A row says whether parsing yields a metafile at all, and how many operations it then holds.
  // Damage after a good header leaves the file valid with its earlier drawing; damage to the
  // header makes it invalid.
  void damaged_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("operations");  // drawn before the damage; unusable bitmaps draw nothing

    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("text-file") << QByteArray("This is not a picture.\n") << false << 0;
    // The placeable header takes 22 bytes, so the cut removes the metafile's own header and every
    // record.
    QTest::newRow("wmf-placeable-header-only") << Wmf().bytes().left(22) << false << 0;
    // A size of zero would keep a reader at the same record for ever if it simply added the size
    // to its position.
    QTest::newRow("wmf-record-size-zero")
        << Wmf().rawBytes(Bytes().u32(0).u16(wmf::RECTANGLE).data()).bytes() << true << 1;
    // WMF sizes count 16-bit words, so this record claims 200 000 bytes and has six.
    QTest::newRow("wmf-record-beyond-end")
        << Wmf().rawBytes(Bytes().u32(100000).u16(wmf::RECTANGLE).data()).bytes(false) << true << 1;
    // The last record has 7 words, 14 bytes, of which 11 remain. The rectangle before it is whole
    // and is kept.
    QTest::newRow("wmf-truncated-record")
        << Truncated(Wmf().record(wmf::RECTANGLE, {1, 2, 3, 4}).bytes(false), 3) << true << 1;
    QTest::newRow("wmf-no-end-record") << Wmf().bytes(false) << true << 1;
    // The count claims 32 767 points, 131 068 bytes, where two points follow.
    QTest::newRow("wmf-polygon-count-beyond-record")
        << Wmf().record(wmf::POLYGON, {32767, 0, 0, 10, 10}).bytes() << true << 1;
    // Three polygons of 30 000 points claim 90 000 in all, a sum that does not fit 16 bits either.
    QTest::newRow("wmf-polypolygon-counts-beyond-record")
        << Wmf().record(wmf::POLYPOLYGON, {3, 30000, 30000, 30000, 0, 0}).bytes() << true << 1;
    // Selecting or deleting an object that does not exist must not end playback: the rectangle
    // after it is the second operation.
    QTest::newRow("wmf-object-index-out-of-range") << Wmf()
                                                          .record(wmf::SELECTOBJECT, {9999})
                                                          .record(wmf::DELETEOBJECT, {65535})
                                                          .record(wmf::RECTANGLE, {1, 1, 0, 0})
                                                          .bytes()
                                                   << true << 2;
    QTest::newRow("wmf-text-length-beyond-record") << Wmf().record(wmf::TEXTOUT, {30000, 0x4141}).bytes() << true << 1;
    // Read as unsigned, the word for -5 is 65 531.
    QTest::newRow("wmf-exttextout-negative-length")
        << Wmf().record(wmf::EXTTEXTOUT, {0, 0, -5, 0}).bytes() << true << 1;
    // A negative number counts back from the latest saved state and a positive one names a state;
    // nothing has been saved for either.
    QTest::newRow("wmf-restore-beyond-saved")
        << Wmf().record(wmf::RESTOREDC, {-50}).record(wmf::RESTOREDC, {40}).bytes() << true << 1;
    QTest::newRow("wmf-huge-bitmap") << Wmf()
                                            .record(wmf::STRETCHDIB, Bytes()
                                                                         .u32(0x00CC0020)
                                                                         .u16(0)
                                                                         .i16(10)
                                                                         .i16(10)
                                                                         .i16(0)
                                                                         .i16(0)
                                                                         .i16(10)
                                                                         .i16(10)
                                                                         .i16(0)
                                                                         .i16(0)
                                                                         .raw(HugeDib()))
                                            .bytes()
                                     << true << 1;
    // The window extent divides when logical units are mapped, so zero needs a case of its own.
    // The rectangle after it still counts as an operation.
    QTest::newRow("wmf-zero-window-extent")
        << Wmf().record(wmf::SETWINDOWEXT, {0, 0}).record(wmf::RECTANGLE, {1, 1, 0, 0}).bytes() << true << 2;

    // Unlike the 22 bytes of the WMF row, 88 bytes hold the whole EMF header with its bounds and
    // frame, so this is a valid picture that draws nothing.
    QTest::newRow("emf-header-only") << Emf().bytes().left(88) << true << 0;
    QTest::newRow("emf-header-size-beyond-file") << Emf().bytes().left(60) << false << 0;
    QTest::newRow("emf-record-size-zero")
        << Emf().rawBytes(Bytes().u32(emf::RECTANGLE).u32(0).data()).bytes() << true << 1;
    // The record claims 13 bytes although 16 are there, so what fails is the alignment and not the
    // room.
    QTest::newRow("emf-record-size-not-multiple-of-four")
        << Emf().rawBytes(Bytes().u32(emf::RECTANGLE).u32(13).u32(0).u32(0).data()).bytes() << true << 1;
    // EMF sizes count bytes. Added to a position of 16 or more, this size passes the largest
    // signed 32-bit number, so a check that adds the two in 32 bits could be fooled.
    QTest::newRow("emf-record-beyond-end")
        << Emf().rawBytes(Bytes().u32(emf::RECTANGLE).u32(0x7FFFFFF0).data()).bytes(false) << true << 1;
    // At four bytes a point, the count needs 8 589 934 588 bytes, which 32 bits would cut to
    // 0xFFFFFFFC.
    QTest::newRow("emf-polygon-count-beyond-record")
        << Emf().record(emf::POLYGON16, {0, 0, 0, 0, 0x7FFFFFFF, 0}).bytes() << true << 1;
    // The two counts, 0xFFFFFFFE and 6, add up to 4 in 32 bits. That equals the stated total and
    // the four points present, so only a wider sum or a check of each count shows the damage.
    QTest::newRow("emf-polypolygon-counts-overflow")
        << Emf().record(emf::POLYPOLYGON16, {0, 0, 0, 0, 2, 4, int32_t(0xFFFFFFFE), 6, 0, 0, 0, 0}).bytes() << true
        << 1;
    // The top bit marks a stock object in EMF, so 0x80000099 asks for stock object 153, which does
    // not exist. The other indexes lie far outside a table of usual size.
    QTest::newRow("emf-object-index-huge") << Emf()
                                                  .record(emf::CREATEPEN, {int32_t(0x7FFFFFFF), 0, 1, 0, 0})
                                                  .record(emf::SELECTOBJECT, {int32_t(0x7FFFFFFF)})
                                                  .record(emf::SELECTOBJECT, {int32_t(0x80000099)})
                                                  .record(emf::DELETEOBJECT, {-1})
                                                  .bytes()
                                           << true << 1;
    // The text is said to start at 76, just where the record ends. Two bytes for each of
    // 0x7FFFFFFF characters make 0xFFFFFFFE, and adding 76 to that in 32 bits wraps to 74, which
    // would seem to lie within the record.
    QTest::newRow("emf-text-count-huge")
        << Emf().record(emf::EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7FFFFFFF, 76, 0, 0, 0, 0, 0, 0}).bytes() << true
        << 1;
    // The header's offset plus its 40 bytes is 0x80000018, beyond the signed 32-bit range.
    QTest::newRow("emf-bitmap-offsets-outside-record")
        << Emf()
               .record(emf::STRETCHDIBITS,
                       {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0x7FFFFFF0, 40, 0x7FFFFFF0, 64, 0, 0x00CC0020, 4, 4})
               .bytes()
        << true << 1;
    // Here the offsets are right, 80 for the header and 120 for pixels of length zero; only the
    // dimensions in the bitmap's header are impossible.
    QTest::newRow("emf-huge-bitmap") << Emf()
                                            .record(emf::STRETCHDIBITS, Bytes()
                                                                            .i32(0)
                                                                            .i32(0)
                                                                            .i32(0)
                                                                            .i32(0)
                                                                            .i32(0)
                                                                            .i32(0)
                                                                            .i32(0)
                                                                            .i32(0)
                                                                            .i32(4)
                                                                            .i32(4)
                                                                            .u32(80)
                                                                            .u32(40)
                                                                            .u32(120)
                                                                            .u32(0)
                                                                            .u32(0)
                                                                            .u32(0x00CC0020)
                                                                            .i32(4)
                                                                            .i32(4)
                                                                            .raw(HugeDib()))
                                            .bytes()
                                     << true << 1;
    // The region claims 48 bytes, but just its 32-byte header follows, with a count of 0x7FFFFFFF
    // rectangles. The rectangle drawn afterwards must still appear, which makes two operations.
    QTest::newRow("emf-region-count-beyond-record")
        << Emf()
               .record(emf::EXTSELECTCLIPRGN, {48, 5, 32, 1, 0x7FFFFFFF, 0, 0, 0, 10, 10})
               .record(emf::RECTANGLE, {0, 0, 5, 5})
               .bytes()
        << true << 2;
    // 0x80000000 is the lowest 32-bit integer, and its negation does not fit the type.
    QTest::newRow("emf-restore-beyond-saved")
        << Emf().record(emf::RESTOREDC, {int32_t(0x80000000)}).record(emf::RESTOREDC, {7}).bytes() << true << 1;
    // Six zero words are also six float zeros, so the transform maps everything to one point. The
    // path built under it adds no operation when filled.
    QTest::newRow("emf-singular-world-transform") << Emf()
                                                         .record(emf::SETWORLDTRANSFORM, {0, 0, 0, 0, 0, 0})
                                                         .record(emf::BEGINPATH, {})
                                                         .record(emf::RECTANGLE, {0, 0, 5, 5})
                                                         .record(emf::ENDPATH, {})
                                                         .record(emf::FILLPATH, {0, 0, 0, 0})
                                                         .bytes()
                                                  << true << 1;
  }

  // A whole CAD drawing shows: 200 000 lines, each its own record, are all kept, and each
  // costs a few dozen bytes, so that two million records fit far below the memory bound.
  void wholeDrawingOfManyLinesIsKept() {
    constexpr int kLines = 200'000;
    Bytes records;
    // Five words: two for the size, one for the function and two for the position, y before x.
    records.u32(5).u16(wmf::MOVETO).i16(0).i16(0);
    // y repeats after 500 lines and x after 997. The pair repeats only after 498 500, so no two of
    // these lines share an end point.
    for (int i = 0; i < kLines; ++i)
      records.u32(5).u16(wmf::LINETO).i16(int16_t(1 + i % 500)).i16(int16_t(1 + i % 997));
    const auto metafile = ParseMetafile(Wmf().rawBytes(records.data()).bytes(), 96, 96);
    QVERIFY(metafile);
    // A list cut short at a limit would be reported as damaged, so this tells a complete drawing
    // from a stopped one.
    QVERIFY2(!StatisticsOf(*metafile).damaged, qPrintable(StatisticsOf(*metafile).damage));
    const DrawOps& ops = DisplayListOf(*metafile).ops;
    // MOVETO only sets the position and adds no operation.
    QCOMPARE(ops.size(), std::size_t(kLines) + 1);  // and the header's rectangle
    QVERIFY2(ops.Bytes() / ops.size() < 100, qPrintable(QString::number(ops.Bytes() / ops.size())));
    // At the 99 bytes the check above allows at most, two million operations take 198 000 000
    // bytes, against a bound of 301 989 888.
    QVERIFY(2'000'000 * (ops.Bytes() / ops.size()) < kMaxDisplayListBytes);
    // The last line is where the file put it.
    const DrawOp lastOp = ops.at(ops.size() - 1);
    const auto* last = std::get_if<PathOp>(&lastOp.item);
    QVERIFY(last);
    // Element 0 of the path is where the line starts and element 1 where it ends. For the last i,
    // 199 999, that is x = 600 and y = 500.
    QCOMPARE(last->path.elementAt(1).x, qreal(1 + (kLines - 1) % 997));
    QCOMPARE(last->path.elementAt(1).y, qreal(1 + (kLines - 1) % 500));
  }

  // Memory, not a count, bounds a display list: once what it holds reaches the bound it is
  // full, and playback stops there as at a damaged record. The bound itself is pinned: it is
  // what lets the viewer stay within 512 MiB with the largest picture it keeps.
  void displayListIsFullAtItsMemoryBound() {
    QCOMPARE(kMaxDisplayListBytes, std::size_t(288) << 20);
    // The pixels are left unset, as nothing here paints them. The list charges the full 8 MiB for
    // each operation although they all share one buffer.
    const QImage bitmap(2048, 1024, QImage::Format_RGB32);  // 8 MiB, shared by every operation
    DisplayList list;
    int pushed = 0;
    // The cap of 1000 ends the loop even if the list never reports that it is full, so the test
    // fails instead of hanging.
    while (!list.Full() && pushed < 1000) {
      ImageOp op;
      op.image = bitmap;
      op.source = QRectF(0, 0, 2048, 1024);
      list.ops.push_back(DrawOp{std::move(op), {}});
      ++pushed;
    }
    QVERIFY(list.Full());
    // After 35 pushes the pixels come to 280 MiB, and what the operations themselves add is far
    // less than the 8 MiB still missing.
    QCOMPARE(pushed, 36);  // 36 x 8 MiB reaches 288 MiB
    QVERIFY(list.ops.Bytes() >= kMaxDisplayListBytes);
  }

  // A bitmap that claims far more pixels than its data can paint is decoded no larger than the
  // data fills (or the small floor every bitmap gets), nor than its destination shows on the
  // device; all the bitmaps of one picture together stay within the picture's bound.
  void bitmapBombsAreBoundedByTheirData_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("bitmaps");     // drawn
    QTest::addColumn<qint64>("largest");  // pixels one decoded bitmap may have

    // The 314 bytes paint 78 runs of 255, or 19 890 pixels, while the header claims 39 996 000.
    QTest::newRow("wmf-rle8-314-bytes") << WmfRleBitmaps(1, 314) << 1 << kMinDibPixels;
    QTest::newRow("wmf-twenty-rle8-8-bytes") << WmfRleBitmaps(20, 8) << 20 << kMinDibPixels;
    QTest::newRow("emf-rle8-584-bytes") << EmfRleBitmaps(1, 584) << 1 << kMinDibPixels;
    // Twenty bitmaps in one file also test the sum over the picture, not just the size of each.
    QTest::newRow("emf-twenty-rle8-64-bytes") << EmfRleBitmaps(20, 64) << 20 << kMinDibPixels;
    // Enough data to paint 33 million pixels each: the first takes what the device shows
    // (6000 x 4000), the others share what the picture's bound leaves.
    QTest::newRow("wmf-three-rle8-256kb") << WmfRleBitmaps(3, 256 * 1024) << 3 << qint64(6000 * 4000);
  }

  void bitmapBombsAreBoundedByTheirData() {
    QFETCH(QByteArray, file);
    QFETCH(int, bitmaps);
    QFETCH(qint64, largest);
    const auto metafile = ParseMetafile(file, 96, 96);
    QVERIFY(metafile);
    const std::vector<QImage> images = ImagesOf(*metafile);
    // Shrinking a bitmap must not drop it: every one in the file still appears as an operation.
    QCOMPARE(int(images.size()), bitmaps);
    qint64 total = 0;
    for (const QImage& image : images) {
      QVERIFY2(PixelsOf(image) <= largest, qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
      total += PixelsOf(image);
    }
    // The bound on one bitmap is not enough here, since three of the largest would each pass it
    // alone.
    QVERIFY(total <= kMaxPictureDibPixels);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintMetafile(*metafile, painter, QRectF(0, 0, 64, 64));
    // Painting has to be finished before the image is read.
    painter.end();
    // The rows no data reached stay transparent over the white page (they used to take the
    // first colour of the table, red).
    QCOMPARE(image.pixelColor(63, 0), QColor(Qt::white));
  }

  // Text under a transform that folds it onto a line yet stretches it a thousandfold went
  // through Qt's glyph cache (which looks at the determinant only) and crashed inside
  // FreeType's glyph loading. It is filled as outlines, or left out when it cannot be seen.
  void textUnderDegenerateTransforms_data() {
    QTest::addColumn<QTransform>("world");
    QTest::addColumn<bool>("visible");

    // The arguments are m11, m12, m21, m22, dx, dy, and a row is marked visible only where ink is
    // required.
    QTest::newRow("identity") << QTransform() << true;
    // The determinant is 1e3 x 1e-3 - 1e3 x 1e-3 = 0: x and y come out equal, so every point lands
    // on the diagonal.
    QTest::newRow("folded-onto-a-diagonal") << QTransform(1e3, 1e3, 1e-3, 1e-3, 0, 0) << false;
    QTest::newRow("folded-onto-a-steep-line") << QTransform(1e-3, 1e3, 0, 0, 0, 0) << false;
    QTest::newRow("folded-x-and-y-alike") << QTransform(2400, 2400, 0, 0, 0, 0) << false;
    // The determinant is 1, as for the identity, so it alone cannot reveal the distortion.
    QTest::newRow("stretched-1e6-squeezed-1e-6") << QTransform(1e6, 0, 0, 1e-6, 0, 0) << false;
    QTest::newRow("scaled-1e-30") << QTransform(1e-30, 0, 0, 1e-30, 0, 0) << false;
    // The text's point (10, 10) goes to (90 - 2 x 10, 2 x 10) = (70, 20). The offset of 90 keeps
    // it inside the frame.
    QTest::newRow("rotated-and-doubled") << QTransform(0, 2, -2, 0, 90, 0) << true;
  }

  void textUnderDegenerateTransforms() {
    QFETCH(QTransform, world);
    QFETCH(bool, visible);
    const auto metafile = ParseMetafile(EmfPlusTextUnder(world), 96, 96);
    QVERIFY(metafile);
    int inked = 0;
    // Two sizes paint the same text at different device scales, and ink at either one satisfies a
    // visible row.
    for (int side : {37, 800}) {
      QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter painter(&image);
      PaintMetafile(*metafile, painter, QRectF(0, 0, side, side));
      painter.end();
      inked += InkedPixels(image);
    }
    // For the other rows, getting here without a crash is the test; they may leave some ink or
    // none.
    if (visible) QVERIFY(inked > 0);
  }

  void glyphRoutes_data() {
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<double>("pixelSize");
    QTest::addColumn<int>("route");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The scale times the pixel size gives the size on the device: 0.2 x 100 is 20 pixels here,
    // and 5 x 100 is 500 in the poster row.
    QTest::newRow("screen-size") << QTransform::fromScale(0.2, 0.2) << 100.0 << int(GlyphRoute::Cached);
    QTest::newRow("rotated-screen-size") << QTransform().rotate(30).scale(0.2, 0.2) << 100.0 << int(GlyphRoute::Cached);
    QTest::newRow("poster-size") << QTransform::fromScale(5, 5) << 100.0 << int(GlyphRoute::Outlines);
    QTest::newRow("folded-and-stretched")
        << QTransform(1e3, 1e3, 1e-3, 1e-3, 0, 0) << 100.0 << int(GlyphRoute::Outlines);
    QTest::newRow("stretched-one-axis") << QTransform(1e6, 0, 0, 1e-6, 0, 0) << 100.0 << int(GlyphRoute::Outlines);
    // The third argument, m13, makes the transform a perspective one, so the size of a glyph
    // varies with its place and no single cached size fits.
    QTest::newRow("perspective") << QTransform(1, 0, 0.01, 0, 1, 0, 0, 0, 1) << 100.0 << int(GlyphRoute::Outlines);
    // A millionth of 100 pixels is 0.0001 pixel, too small to show.
    QTest::newRow("dust") << QTransform::fromScale(1e-6, 1e-6) << 100.0 << int(GlyphRoute::Skip);
    QTest::newRow("collapsed") << QTransform(0, 0, 0, 0, 5, 5) << 100.0 << int(GlyphRoute::Skip);
    QTest::newRow("not-finite") << QTransform(nan, 0, 0, 1, 0, 0) << 100.0 << int(GlyphRoute::Skip);
    // The scale is ordinary and only the offset is infinite, so a check of the four scale values
    // alone would miss it.
    QTest::newRow("infinite-offset") << QTransform(1, 0, 0, 1, qInf(), 0) << 100.0 << int(GlyphRoute::Skip);
  }

  void glyphRoutes() {
    QFETCH(QTransform, transform);
    QFETCH(double, pixelSize);
    QFETCH(int, route);
    // The routes travel through the table as int, so the result is converted to match.
    QCOMPARE(int(RouteForGlyphs(transform, pixelSize)), route);
  }

  // Records that draw nothing never reach the display list's bound: playback stops after a
  // fixed number of records instead, so a huge file of them costs a bounded time.
  void tooManyRecordsStopAtTheLimit() {
    constexpr uint16_t kRealizePalette = 0x0035;  // three words, draws nothing
    const QByteArray record = Bytes().u32(3).u16(kRealizePalette).data();
    QByteArray records;
    // Space for the whole run is taken once, so appending the records does not keep reallocating.
    records.reserve(record.size() * (kMaxRecords + 10));
    for (qint64 i = 0; i < kMaxRecords + 10; ++i) records += record;
    const auto metafile = ParseMetafile(Wmf().rawBytes(records).bytes(), 96, 96);
    QVERIFY(metafile);
    const RecordStatistics& stats = StatisticsOf(*metafile);
    QVERIFY(stats.damaged);
    qint64 played = 0;
    // Both tables map a name to a count, and their sum is the number of records read, whether they
    // drew or not. The rectangle from Wmf() is one of them.
    for (const auto& counts : {stats.played, stats.unplayed})
      for (const auto& [name, count] : counts) played += count;
    QCOMPARE(played, kMaxRecords);
    QCOMPARE(int(DisplayListOf(*metafile).ops.size()), 1);
  }

  void damaged() {
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QFETCH(int, operations);
    const auto metafile = ParseMetafile(file, 96, 96);
    // A refused file ends its row here, as there is no metafile to inspect.
    QCOMPARE(bool(metafile), valid);
    if (!metafile) return;
    // Even a damaged picture must have a usable frame, since callers size their image from it.
    QVERIFY(!FrameSizePixels(*metafile).isEmpty());
    QCOMPARE(int(DisplayListOf(*metafile).ops.size()), operations);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // No pixel is checked: painting what was kept must simply finish. The painter is declared
    // after the image and so is destroyed first, while the image it draws on still exists.
    PaintMetafile(*metafile, painter, QRectF(0, 0, 64, 64));
  }
};

// Painting text needs the GUI application object that this macro creates when the test is built
// with Qt Gui.
QTEST_MAIN(DamagedMetafiles)
#include "tst_damaged_metafiles.moc"
