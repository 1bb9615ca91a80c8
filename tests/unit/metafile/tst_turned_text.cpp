// Text turned by its font's escapement, checked from the pixels: the ink must leave the
// reference point in the direction GDI draws it, with the glyphs' tops on the left of the
// run, under every flip the window-to-viewport mapping can make, in WMF and in EMF.
#include "metafile/metafile.h"
#include "metafile_writer.h"

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QtTest>

using namespace korvel::metafile;
using namespace korvel::test;

namespace {
constexpr int kSide = 200;  // the picture is kSide x kSide pixels; the text starts at its centre

enum class Flip { None, X, Y, Both };

// A window over the picture in which the logical centre is the device centre, flipped as asked.
QPoint WindowOrigin(Flip flip) {
  return QPoint(flip == Flip::X || flip == Flip::Both ? kSide : 0, flip == Flip::Y || flip == Flip::Both ? kSide : 0);
}
QPoint WindowExtent(Flip flip) {
  return QPoint(flip == Flip::X || flip == Flip::Both ? -kSide : kSide,
                flip == Flip::Y || flip == Flip::Both ? -kSide : kSide);
}

Bytes WmfFont(int16_t escapement) {
  Bytes b;
  b.i16(-24).i16(0).i16(escapement).i16(escapement).i16(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  b.raw("Arial").u8(0).padTo(2);
  return b;
}

Bytes WmfTextOut(const QByteArray& text, int x, int y) {
  Bytes b;
  b.i16(int16_t(text.size())).raw(text).padTo(2).i16(int16_t(y)).i16(int16_t(x));
  return b;
}

// Texts at the centre; align is the text alignment, and every further text continues from
// the current position when TA_UPDATECP is in it.
QByteArray Wmf(Flip flip, int16_t escapement, int align, const QList<QByteArray>& texts) {
  const QPoint org = WindowOrigin(flip), ext = WindowExtent(flip);
  WmfWriter w;
  w.placeable(QRect(0, 0, kSide, kSide), 96)
      .record(wmf::SETMAPMODE, {8})
      .record(wmf::SETWINDOWORG, {org.y(), org.x()})
      .record(wmf::SETWINDOWEXT, {ext.y(), ext.x()})
      .record(wmf::CREATEFONTINDIRECT, WmfFont(escapement))
      .record(wmf::SELECTOBJECT, {0})
      .record(wmf::SETBKMODE, {1})
      .record(wmf::MOVETO, {kSide / 2, kSide / 2})
      .record(wmf::SETTEXTALIGN, {align});
  for (const QByteArray& text : texts) w.record(wmf::TEXTOUT, WmfTextOut(text, kSide / 2, kSide / 2));
  return w.bytes();
}

Bytes EmfFont(int32_t escapement) {
  Bytes b;
  b.u32(1).i32(-24).i32(0).i32(escapement).i32(escapement).i32(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  b.utf16(QStringLiteral("Arial").leftJustified(32, QChar(0)));
  return b;
}

Bytes EmfTextOut(const QString& text, uint32_t graphicsMode) {
  const uint32_t offString = 8 + 16 + 12 + 40;
  Bytes t;
  t.i32(0).i32(0).i32(-1).i32(-1).u32(graphicsMode).f32(1).f32(1);
  t.i32(kSide / 2).i32(kSide / 2).u32(uint32_t(text.size())).u32(offString).u32(0).i32(0).i32(0).i32(-1).i32(-1).u32(0);
  t.utf16(text).padTo(4);
  return t;
}

EmfWriter EmfPicture() {
  return EmfWriter(QRect(0, 0, kSide - 1, kSide - 1), QRect(0, 0, 5000, 5000), {800, 800}, {200, 200});
}

QByteArray Emf(Flip flip, int32_t escapement, int align, const QList<QByteArray>& texts) {
  const QPoint org = WindowOrigin(flip), ext = WindowExtent(flip);
  EmfWriter w = EmfPicture();
  w.record(emf::SETMAPMODE, {8})
      .record(emf::SETWINDOWORGEX, {org.x(), org.y()})
      .record(emf::SETWINDOWEXTEX, {ext.x(), ext.y()})
      .record(emf::SETVIEWPORTORGEX, {0, 0})
      .record(emf::SETVIEWPORTEXTEX, {kSide, kSide})
      .record(emf::EXTCREATEFONTINDIRECTW, EmfFont(escapement))
      .record(emf::SELECTOBJECT, {1})
      .record(emf::SETBKMODE, {1})
      .record(emf::MOVETOEX, {kSide / 2, kSide / 2})
      .record(emf::SETTEXTALIGN, {align});
  for (const QByteArray& text : texts) w.record(emf::EXTTEXTOUTW, EmfTextOut(QString::fromLatin1(text), 1));
  return w.bytes();
}

// The world mirrored top to bottom about the picture's middle, in the advanced graphics mode.
QByteArray EmfMirroredWorld(int32_t escapement) {
  Bytes world;
  world.f32(1).f32(0).f32(0).f32(-1).f32(0).f32(kSide);
  return EmfPicture()
      .record(emf::SETWORLDTRANSFORM, world)
      .record(emf::EXTCREATEFONTINDIRECTW, EmfFont(escapement))
      .record(emf::SELECTOBJECT, {1})
      .record(emf::SETBKMODE, {1})
      .record(emf::SETTEXTALIGN, {24})
      .record(emf::EXTTEXTOUTW, EmfTextOut(QStringLiteral("HHHHHH"), 2))
      .bytes();
}

QImage Render(const QByteArray& file) {
  const auto metafile = ParseMetafile(file, 96, 96);
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!metafile) return image;
  QPainter painter(&image);
  PaintMetafile(*metafile, painter, QRectF(0, 0, kSide, kSide));
  return image;
}

// Where the ink lies, on average, seen from the picture's centre; zero when there is none.
QPointF InkOffset(const QImage& image, int* count) {
  QPointF sum;
  *count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        sum += QPointF(x + 0.5, y + 0.5);
        ++*count;
      }
  if (*count == 0) return {};
  return sum / *count - QPointF(kSide / 2.0, kSide / 2.0);
}
}  // namespace

class TurnedText : public QObject {
  Q_OBJECT

 private slots:
  void inkLeavesTheReferencePointAsTurned_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("runDegrees");  // the baseline's direction, counter-clockwise as the screen shows it
    QTest::addColumn<bool>("inkAhead");      // false: the run ends at the reference point

    const QList<QByteArray> one{"HHHHHH"};
    const QList<QByteArray> two{"HHH", "HHH"};
    constexpr int kBaseline = 24, kUpdateCp = 1, kRight = 2;
    const struct {
      const char* name;
      Flip flip;
      double degrees;
    } flips[] = {{"no-flip", Flip::None, 90},
                 {"x-flipped", Flip::X, 270},
                 {"y-flipped", Flip::Y, 270},
                 {"both-flipped", Flip::Both, 90}};
    for (const auto& f : flips) {
      QTest::addRow("wmf-%s", f.name) << Wmf(f.flip, 900, kBaseline, one) << f.degrees << true;
      QTest::addRow("emf-%s", f.name) << Emf(f.flip, 900, kBaseline, one) << f.degrees << true;
    }
    // A chart's vertical axis title: logical y up, 270 degrees, drawn upwards.
    QTest::newRow("wmf-axis-title-logical-y-up") << Wmf(Flip::Y, 2700, kBaseline, one) << 90.0 << true;
    QTest::newRow("emf-axis-title-logical-y-up") << Emf(Flip::Y, 2700, kBaseline, one) << 90.0 << true;
    // Right alignment ends the run at the reference point: the ink lies behind it.
    QTest::newRow("wmf-right-aligned-y-flipped") << Wmf(Flip::Y, 2700, kBaseline | kRight, one) << 90.0 << false;
    QTest::newRow("emf-right-aligned-x-flipped") << Emf(Flip::X, 900, kBaseline | kRight, one) << 270.0 << false;
    // The current position moves along the turned baseline: two halves make one run.
    QTest::newRow("wmf-current-position-y-flipped") << Wmf(Flip::Y, 2700, kBaseline | kUpdateCp, two) << 90.0 << true;
    QTest::newRow("emf-current-position-both-flipped")
        << Emf(Flip::Both, 900, kBaseline | kUpdateCp, two) << 90.0 << true;
    QTest::newRow("emf-advanced-mirrored-world") << EmfMirroredWorld(900) << 270.0 << true;
  }

  void inkLeavesTheReferencePointAsTurned() {
    QFETCH(QByteArray, file);
    QFETCH(double, runDegrees);
    QFETCH(bool, inkAhead);
    const QImage image = Render(file);
    int count = 0;
    const QPointF offset = InkOffset(image, &count);
    QVERIFY2(count > 100, "no text drawn");
    const double a = qDegreesToRadians(runDegrees);
    const QPointF along(std::cos(a), -std::sin(a));  // the screen's y grows downwards
    const QPointF up(along.y(), -along.x());         // the glyphs' tops, left of the run
    const double forward = (inkAhead ? 1 : -1) * QPointF::dotProduct(offset, along);
    const double aside = QPointF::dotProduct(offset, up);
    const QByteArray where = QStringLiteral("ink's middle %1 along, %2 aside").arg(forward).arg(aside).toUtf8();
    QVERIFY2(forward > 30, where.constData());  // half of the run's length, about 50 pixels
    QVERIFY2(aside > 0 && aside < forward / 2, where.constData());
  }
};

QTEST_MAIN(TurnedText)
#include "tst_turned_text.moc"
