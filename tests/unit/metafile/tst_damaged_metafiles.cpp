// Damaged and hostile files: no crash, no hang, bounded memory, and what came before
// the damage is kept.
#include "metafile/display_list.h"
#include "metafile/metafile.h"
#include "metafile_writer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
WmfWriter Wmf() { return std::move(WmfWriter().placeable(QRect(0, 0, 1000, 500), 1000).record(wmf::RECTANGLE, {250, 500, 0, 0})); }
EmfWriter Emf() { return std::move(EmfWriter(QRect(0, 0, 100, 100), QRect(0, 0, 2540, 2540)).record(emf::RECTANGLE, {0, 0, 10, 10})); }

QByteArray Truncated(QByteArray bytes, int drop) { return bytes.left(bytes.size() - drop); }

QByteArray HugeDib() {
  Bytes b;
  b.u32(40).i32(100000).i32(100000).u16(1).u16(32).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0);
  return b.data();
}
}  // namespace

class DamagedMetafiles : public QObject {
  Q_OBJECT

 private slots:
  void damaged_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("operations");  // drawn before the damage; unusable bitmaps draw nothing

    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("text-file") << QByteArray("This is not a picture.\n") << false << 0;
    QTest::newRow("wmf-placeable-header-only") << Wmf().bytes().left(22) << false << 0;
    QTest::newRow("wmf-record-size-zero") << Wmf().rawBytes(Bytes().u32(0).u16(wmf::RECTANGLE).data()).bytes() << true << 1;
    QTest::newRow("wmf-record-beyond-end") << Wmf().rawBytes(Bytes().u32(100000).u16(wmf::RECTANGLE).data()).bytes(false) << true << 1;
    QTest::newRow("wmf-truncated-record") << Truncated(Wmf().record(wmf::RECTANGLE, {1, 2, 3, 4}).bytes(false), 3) << true << 1;
    QTest::newRow("wmf-no-end-record") << Wmf().bytes(false) << true << 1;
    QTest::newRow("wmf-polygon-count-beyond-record") << Wmf().record(wmf::POLYGON, {32767, 0, 0, 10, 10}).bytes() << true << 1;
    QTest::newRow("wmf-polypolygon-counts-beyond-record")
        << Wmf().record(wmf::POLYPOLYGON, {3, 30000, 30000, 30000, 0, 0}).bytes() << true << 1;
    QTest::newRow("wmf-object-index-out-of-range")
        << Wmf().record(wmf::SELECTOBJECT, {9999}).record(wmf::DELETEOBJECT, {65535}).record(wmf::RECTANGLE, {1, 1, 0, 0}).bytes()
        << true << 2;
    QTest::newRow("wmf-text-length-beyond-record") << Wmf().record(wmf::TEXTOUT, {30000, 0x4141}).bytes() << true << 1;
    QTest::newRow("wmf-exttextout-negative-length") << Wmf().record(wmf::EXTTEXTOUT, {0, 0, -5, 0}).bytes() << true << 1;
    QTest::newRow("wmf-restore-beyond-saved") << Wmf().record(wmf::RESTOREDC, {-50}).record(wmf::RESTOREDC, {40}).bytes() << true << 1;
    QTest::newRow("wmf-huge-bitmap")
        << Wmf().record(wmf::STRETCHDIB, Bytes().u32(0x00CC0020).u16(0).i16(10).i16(10).i16(0).i16(0).i16(10).i16(10).i16(0).i16(0).raw(HugeDib()))
               .bytes()
        << true << 1;
    QTest::newRow("wmf-zero-window-extent") << Wmf().record(wmf::SETWINDOWEXT, {0, 0}).record(wmf::RECTANGLE, {1, 1, 0, 0}).bytes() << true << 2;

    QTest::newRow("emf-header-only") << Emf().bytes().left(88) << true << 0;
    QTest::newRow("emf-header-size-beyond-file") << Emf().bytes().left(60) << false << 0;
    QTest::newRow("emf-record-size-zero") << Emf().rawBytes(Bytes().u32(emf::RECTANGLE).u32(0).data()).bytes() << true << 1;
    QTest::newRow("emf-record-size-not-multiple-of-four") << Emf().rawBytes(Bytes().u32(emf::RECTANGLE).u32(13).u32(0).u32(0).data()).bytes() << true << 1;
    QTest::newRow("emf-record-beyond-end") << Emf().rawBytes(Bytes().u32(emf::RECTANGLE).u32(0x7FFFFFF0).data()).bytes(false) << true << 1;
    QTest::newRow("emf-polygon-count-beyond-record") << Emf().record(emf::POLYGON16, {0, 0, 0, 0, 0x7FFFFFFF, 0}).bytes() << true << 1;
    QTest::newRow("emf-polypolygon-counts-overflow")
        << Emf().record(emf::POLYPOLYGON16, {0, 0, 0, 0, 2, 4, int32_t(0xFFFFFFFE), 6, 0, 0, 0, 0}).bytes() << true << 1;
    QTest::newRow("emf-object-index-huge")
        << Emf().record(emf::CREATEPEN, {int32_t(0x7FFFFFFF), 0, 1, 0, 0}).record(emf::SELECTOBJECT, {int32_t(0x7FFFFFFF)})
               .record(emf::SELECTOBJECT, {int32_t(0x80000099)}).record(emf::DELETEOBJECT, {-1}).bytes()
        << true << 1;
    QTest::newRow("emf-text-count-huge")
        << Emf().record(emf::EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7FFFFFFF, 76, 0, 0, 0, 0, 0, 0}).bytes() << true << 1;
    QTest::newRow("emf-bitmap-offsets-outside-record")
        << Emf().record(emf::STRETCHDIBITS, {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0x7FFFFFF0, 40, 0x7FFFFFF0, 64, 0, 0x00CC0020, 4, 4}).bytes()
        << true << 1;
    QTest::newRow("emf-huge-bitmap")
        << Emf().record(emf::STRETCHDIBITS, Bytes().i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(4).i32(4)
                                                 .u32(80).u32(40).u32(120).u32(0).u32(0).u32(0x00CC0020).i32(4).i32(4).raw(HugeDib()))
               .bytes()
        << true << 1;
    QTest::newRow("emf-region-count-beyond-record")
        << Emf().record(emf::EXTSELECTCLIPRGN, {48, 5, 32, 1, 0x7FFFFFFF, 0, 0, 0, 10, 10}).record(emf::RECTANGLE, {0, 0, 5, 5}).bytes()
        << true << 2;
    QTest::newRow("emf-restore-beyond-saved") << Emf().record(emf::RESTOREDC, {int32_t(0x80000000)}).record(emf::RESTOREDC, {7}).bytes() << true << 1;
    QTest::newRow("emf-singular-world-transform")
        << Emf().record(emf::SETWORLDTRANSFORM, {0, 0, 0, 0, 0, 0}).record(emf::BEGINPATH, {}).record(emf::RECTANGLE, {0, 0, 5, 5})
               .record(emf::ENDPATH, {}).record(emf::FILLPATH, {0, 0, 0, 0}).bytes()
        << true << 1;
  }

  // A whole CAD drawing shows: 200 000 lines, each its own record, are all kept, and each
  // costs a few dozen bytes, so that two million records fit far below the memory bound.
  void wholeDrawingOfManyLinesIsKept() {
    constexpr int kLines = 200'000;
    Bytes records;
    records.u32(5).u16(wmf::MOVETO).i16(0).i16(0);
    for (int i = 0; i < kLines; ++i) records.u32(5).u16(wmf::LINETO).i16(int16_t(1 + i % 500)).i16(int16_t(1 + i % 997));
    const auto metafile = ParseMetafile(Wmf().rawBytes(records.data()).bytes(), 96, 96);
    QVERIFY(metafile);
    QVERIFY2(!StatisticsOf(*metafile).damaged, qPrintable(StatisticsOf(*metafile).damage));
    const DrawOps& ops = DisplayListOf(*metafile).ops;
    QCOMPARE(ops.size(), std::size_t(kLines) + 1);  // and the header's rectangle
    QVERIFY2(ops.bytes() / ops.size() < 100, qPrintable(QString::number(ops.bytes() / ops.size())));
    QVERIFY(2'000'000 * (ops.bytes() / ops.size()) < kMaxDisplayListBytes);
    // The last line is where the file put it.
    const DrawOp lastOp = ops.at(ops.size() - 1);
    const auto* last = std::get_if<PathOp>(&lastOp.item);
    QVERIFY(last);
    QCOMPARE(last->path.elementAt(1).x, qreal(1 + (kLines - 1) % 997));
    QCOMPARE(last->path.elementAt(1).y, qreal(1 + (kLines - 1) % 500));
  }

  // Memory, not a count, bounds a display list: once what it holds reaches the bound it is
  // full, and playback stops there as at a damaged record. The bound itself is pinned: it is
  // what lets the viewer stay under 1 GiB with the largest picture it keeps.
  void displayListIsFullAtItsMemoryBound() {
    QCOMPARE(kMaxDisplayListBytes, std::size_t(640) << 20);
    const QImage bitmap(2048, 1024, QImage::Format_RGB32);  // 8 MiB, shared by every operation
    DisplayList list;
    int pushed = 0;
    while (!list.full() && pushed < 1000) {
      ImageOp op;
      op.image = bitmap;
      op.source = QRectF(0, 0, 2048, 1024);
      list.ops.push_back(DrawOp{std::move(op), {}});
      ++pushed;
    }
    QVERIFY(list.full());
    QCOMPARE(pushed, 80);  // 80 x 8 MiB reaches 640 MiB
    QVERIFY(list.ops.bytes() >= kMaxDisplayListBytes);
  }

  void damaged() {
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QFETCH(int, operations);
    const auto metafile = ParseMetafile(file, 96, 96);
    QCOMPARE(bool(metafile), valid);
    if (!metafile) return;
    QVERIFY(!FrameSizePixels(*metafile).isEmpty());
    QCOMPARE(int(DisplayListOf(*metafile).ops.size()), operations);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintMetafile(*metafile, painter, QRectF(0, 0, 64, 64));
  }
};

QTEST_MAIN(DamagedMetafiles)
#include "tst_damaged_metafiles.moc"
