// A drawing rendered in bands on several threads shows what one painter draws over it all.
#include "metafile_writer.h"
#include "picture/metafile_picture.h"
#include "rendering/picture_render_cache.h"

#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
#include <QtTest>

using korvel::picture::Picture;
using korvel::widgets::PictureRenderCache;
using namespace korvel::test;

namespace {

// The same picture, painted by one painter.
class Whole final : public Picture {
 public:
  explicit Whole(const Picture& picture) : picture_(picture) {}
  QSize Size() const override { return picture_.Size(); }
  void Paint(QPainter& painter, const QRectF& target) const override { picture_.Paint(painter, target); }

 private:
  const Picture& picture_;
};

// A packed 24-bit DIB of side x side pixels, a checkerboard of single pixels.
QByteArray CheckerDib(int side) {
  const int stride = ((side * 24 + 31) / 32) * 4;
  Bytes dib;
  dib.u32(40).i32(side).i32(side).u16(1).u16(24).u32(0).u32(uint32_t(stride * side)).i32(0).i32(0).u32(0).u32(0);
  for (int y = 0; y < side; ++y) {
    Bytes row;
    for (int x = 0; x < side; ++x) row.u8((x + y) % 2 ? 0xE0 : 0x20).u8(0x60).u8((x + y) % 2 ? 0x20 : 0xE0);
    row.padTo(4);
    dib.raw(row.data());
  }
  return dib.data();
}

// Hatches, a bitmap pattern and solid fills that cross every band, a figure drawn under a shear, and a bitmap.
QByteArray FillsOverTheWholeHeight(bool withBitmap) {
  WmfWriter writer;
  writer.placeable(QRect(0, 0, 1000, 750), 1000)
      .record(wmf::SETBKMODE, {2})                       // OPAQUE: hatches over their background
      .record(wmf::CREATEPENINDIRECT, {5, 0, 0, 0, 0});  // PS_NULL
  writer.record(wmf::SELECTOBJECT, {0});
  int slot = 1;
  for (int hatch = 0; hatch < 6; ++hatch, ++slot) {
    writer
        .record(wmf::CREATEBRUSHINDIRECT, {2, 0x0040 * (hatch + 1), 0x80, hatch})  // BS_HATCHED
        .record(wmf::SELECTOBJECT, {slot})
        .record(wmf::RECTANGLE, {740, 160 * hatch + 150, 10, 160 * hatch + 5});
  }
  writer
      .record(wmf::DIBCREATEPATTERNBRUSH, Bytes().u16(5).u16(0).raw(CheckerDib(8)))  // BS_DIBPATTERN
      .record(wmf::SELECTOBJECT, {slot++})
      .record(wmf::RECTANGLE, {745, 995, 3, 760});
  writer.record(wmf::CREATEBRUSHINDIRECT, {0, 0x8020, 0x40, 0}).record(wmf::SELECTOBJECT, {slot});
  writer.record(wmf::POLYGON, {4, 20, 700, 980, 30, 990, 720, 500, 400});
  writer.record(wmf::ELLIPSE, {740, 990, 5, 600});
  if (withBitmap) {
    const QByteArray dib = SolidDib(3, 37, 0x3366CC);
    writer.record(
        wmf::STRETCHDIB,
        Bytes().u32(0x00CC0020).u16(0).i16(37).i16(3).i16(0).i16(0).i16(700).i16(130).i16(25).i16(430).raw(dib));
  }
  return writer.bytes();
}

// Paints nothing; remembers the rows of each band it was asked to paint.
class BandRecorder final : public Picture {
 public:
  QSize Size() const override { return {400, 300}; }
  bool PaintsInBands() const override { return true; }
  void Paint(QPainter& painter, const QRectF&) const override {
    std::lock_guard lock(mutex_);
    bands_.append(painter.clipBoundingRect().toAlignedRect());
  }
  QList<QRect> Bands() const {
    std::lock_guard lock(mutex_);
    QList<QRect> sorted = bands_;
    std::sort(sorted.begin(), sorted.end(), [](QRect a, QRect b) { return a.top() < b.top(); });
    return sorted;
  }

 private:
  mutable std::mutex mutex_;
  mutable QList<QRect> bands_;
};

}  // namespace

class RenderingInBandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Bands are painted one a thread: four, whatever the machine running the test has.
  void initTestCase() { QThreadPool::globalInstance()->setMaxThreadCount(4); }

  void showsWhatOnePainterDraws_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("pixelRatio");
    QTest::newRow("fills") << FillsOverTheWholeHeight(false) << QSize(400, 300) << 1.0;
    QTest::newRow("fills, odd size") << FillsOverTheWholeHeight(false) << QSize(397, 301) << 1.0;
    QTest::newRow("fills, another odd size") << FillsOverTheWholeHeight(false) << QSize(643, 471) << 1.0;
    QTest::newRow("fills, two device pixels a pixel (painted whole)")
        << FillsOverTheWholeHeight(false) << QSize(200, 150) << 2.0;
    QTest::newRow("fills and a bitmap") << FillsOverTheWholeHeight(true) << QSize(400, 300) << 1.0;
  }
  void showsWhatOnePainterDraws() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(qreal, pixelRatio);
    const auto picture = korvel::picture::ReadMetafilePicture(file);
    const QImage inBands = PictureRenderCache::Render(*picture, size, pixelRatio, Qt::white).image;
    const QImage whole = PictureRenderCache::Render(Whole(*picture), size, pixelRatio, Qt::white).image;
    QCOMPARE(inBands.size(), (QSizeF(size) * pixelRatio).toSize());
    QCOMPARE(inBands, whole);
    // something was drawn in every band's rows, so no band was left out
    for (int top = 2 * pixelRatio; top < inBands.height() - 4 * pixelRatio; top += 8) {
      bool drawn = false;
      for (int y = top; y < std::min(top + 8, inBands.height()); ++y)
        for (int x = 0; x < inBands.width() && !drawn; ++x) drawn = inBands.pixel(x, y) != qRgb(255, 255, 255);
      QVERIFY2(drawn, qPrintable(QStringLiteral("rows from %1 are empty").arg(top)));
    }
  }

  // A part of the picture (what a control larger than the screen shows) renders in bands too.
  void partOfThePictureShowsWhatOnePainterDraws() {
    const auto picture = korvel::picture::ReadMetafilePicture(FillsOverTheWholeHeight(false));
    const QRect area(37, 51, 300, 200);
    const QImage inBands = PictureRenderCache::Render(*picture, QSize(800, 600), 1.0, Qt::white, area).image;
    const QImage whole = PictureRenderCache::Render(Whole(*picture), QSize(800, 600), 1.0, Qt::white, area).image;
    QCOMPARE(inBands, whole);
  }

  // A rendering given fewer threads (the reading ahead has one) is cut into the same bands, so
  // that it looks exactly as the rendering it stands in for.
  void fewerThreadsPaintTheSameBands() {
    BandRecorder many, one;
    PictureRenderCache::Render(many, QSize(400, 300), 1.0, Qt::white);
    PictureRenderCache::Render(one, QSize(400, 300), 1.0, Qt::white, QRect(), nullptr, 1);
    QVERIFY(many.Bands().size() > 1);
    QCOMPARE(one.Bands(), many.Bands());
  }
};

QTEST_MAIN(RenderingInBandsTest)
#include "tst_rendering_in_bands.moc"
