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

  // A small file of very many records must not turn into unbounded memory: playback stops at
  // the display list's limit, keeping what was drawn, as at a damaged record.
  void tooManyOperationsStopAtTheLimit() {
    const QByteArray rectangle = Wmf().record(wmf::RECTANGLE, {20, 20, 10, 10}).bytes(false).mid(22 + 18);
    QByteArray records;
    records.reserve(rectangle.size() * int(kMaxDrawOps + 10));
    for (std::size_t i = 0; i < kMaxDrawOps + 10; ++i) records += rectangle;
    const auto metafile = ParseMetafile(Wmf().rawBytes(records).bytes(), 96, 96);
    QVERIFY(metafile);
    QCOMPARE(DisplayListOf(*metafile).ops.size(), kMaxDrawOps);
    QVERIFY(StatisticsOf(*metafile).damaged);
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
