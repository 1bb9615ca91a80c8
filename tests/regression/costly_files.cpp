#include "costly_files.h"

#include "image_fixtures.h"
#include "metafile_writer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>
#include <cmath>

namespace korvel::regression {
namespace {
using test::Bytes;
using test::EmfWriter;
using test::PlusComment;
using test::PlusRecord;
using test::PlusRect;
using test::WmfWriter;
namespace plus = test::plus;

constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kEmrPolyTextOutW = 97;
constexpr uint32_t kEmrExtCreateFontIndirectW = 82;

// A 96 dpi reference device and a 254 x 127 mm frame: device pixels, EMF+ pixels and frame
// pixels are the same (960 x 480).
EmfWriter Picture() {
  return EmfWriter(QRect(0, 0, 960, 480), QRect(0, 0, 25400, 12700), QSize(960, 960), QSize(254, 254));
}

WmfWriter Wmf() {
  WmfWriter writer;
  writer.placeable(QRect(0, 0, 1000, 500), 1000);
  return writer;
}

// DrawImage of the whole of the image in slot 1, taken to be source, onto dest.
Bytes DrawImage(const QRectF& source, const QRectF& dest) {
  return PlusRecord(plus::DrawImage, 1,
                    Bytes()
                        .u32(0xFFFFFFFF)
                        .i32(2)
                        .raw(PlusRect(source.x(), source.y(), source.width(), source.height()).data())
                        .raw(PlusRect(dest.x(), dest.y(), dest.width(), dest.height()).data()));
}

// An EMF+ font object in slot 0: Arial of emPixels.
Bytes PlusFont(float emPixels) {
  return PlusRecord(plus::Object, test::ObjectFlags(6, 0),
                    Bytes().u32(plus::kVersion).f32(emPixels).u32(2).i32(0).u32(0).u32(5).utf16("Arial"));
}

// A placeable WMF showing the whole 16-bit range.
WmfWriter WholeRangeWmf() {
  WmfWriter writer;
  writer.placeable(QRect(-32768, -32768, 65535, 65535), 1440);
  return writer;
}

// A WMF polygon's or polyline's parameters: count points at random over the 16-bit range, the
// count its own seed.
Bytes RandomPoints(int count) {
  QRandomGenerator random(static_cast<quint32>(count));
  Bytes points;
  points.i16(int16_t(count));
  for (int i = 0; i < count; ++i)
    points.i16(int16_t(random.bounded(-32768, 32768))).i16(int16_t(random.bounded(-32768, 32768)));
  return points;
}

// A zigzag of count points over the whole picture, closed.
QList<QPointF> Zigzag(int count, const QSizeF& size) {
  QList<QPointF> points;
  for (int i = 0; i < count; ++i) points << QPointF(size.width() * i / count, i % 2 ? size.height() - 1 : 1);
  return points;
}

// The Huffman table segments of a baseline JPEG: the standard tables.
QByteArray StandardHuffmanTables() {
  const QByteArray baseline = test::Encoded(test::Filled(QSize(8, 8), Qt::gray), "JPG");
  QByteArray tables;
  for (qsizetype at = baseline.indexOf("\xFF\xC4"); at >= 0; at = baseline.indexOf("\xFF\xC4", at + 2))
    tables += baseline.mid(at, 2 + qFromBigEndian<quint16>(baseline.constData() + at + 2));
  return tables;
}

// The bytes of a JPEG up to its first scan's data, its frame claiming width x height with every
// component sampled in full; then scans appended and the end of the image.
QByteArray ProgressiveHeader(bool grey, uint16_t width, uint16_t height) {
  const QImage image =
      test::Filled(QSize(16, 16), Qt::darkCyan, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  QByteArray bytes = test::Encoded(image, "JPG", true);
  const qsizetype frame = bytes.indexOf("\xFF\xC2");
  const qsizetype scan = bytes.indexOf("\xFF\xDA");
  if (frame < 0 || scan < 0) qFatal("no progressive JPEG from the encoder");
  qToBigEndian(height, bytes.data() + frame + 5);
  qToBigEndian(width, bytes.data() + frame + 7);
  const int components = uchar(bytes[frame + 9]);
  for (int c = 0; c < components; ++c) bytes[frame + 11 + 3 * c] = 0x11;
  const int scanHeader = qFromBigEndian<quint16>(bytes.constData() + scan + 2);
  // The progressive encoder writes each scan's tables before it: the AC scans to come take the
  // standard tables of a baseline file, placed first so that the first scan's own still hold.
  return bytes.left(2) + StandardHuffmanTables() + bytes.mid(2, scan + 2 + scanHeader - 2);
}

// A refinement-free AC scan header of the first component, coding no data.
QByteArray EmptyAcScan() { return QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00", 10); }

}  // namespace

QByteArray EmfPlusNestedImagesDrawnOften() {
  EmfWriter inner = Picture();
  for (int i = 0; i < 1000; ++i) inner.record(test::emf::RECTANGLE, {i % 900, i % 400, i % 900 + 50, i % 400 + 50});
  QList<Bytes> middle{test::MetafileImage(inner.bytes())};
  for (int i = 0; i < 100; ++i) middle << DrawImage({0, 0, 960, 480}, {0, 0, 960, 480});
  QList<Bytes> outer{test::MetafileImage(Picture().record(test::emf::GDICOMMENT, PlusComment(middle)).bytes())};
  for (int i = 0; i < 1000; ++i) outer << DrawImage({0, 0, 960, 480}, {0, 0, 960, 480});
  return Picture().record(test::emf::GDICOMMENT, PlusComment(outer)).bytes();
}

QByteArray EmfPlusGlyphsAsHighAsThePicture() {
  constexpr int kGlyphs = 65536;
  Bytes text;
  text.u32(0xFF000000).u32(0x1).u32(0).u32(kGlyphs);  // colour, character codes, no matrix, count
  for (int i = 0; i < kGlyphs; ++i) text.u16('W');
  for (int i = 0; i < kGlyphs; ++i) text.f32(float(i % 960)).f32(470);
  return Picture()
      .record(test::emf::GDICOMMENT,
              PlusComment({PlusFont(480), PlusRecord(plus::DrawDriverString, plus::kColour | 0, text)}))
      .bytes();
}

QByteArray WmfLettersAsHighAsThePicture() {
  WmfWriter writer = Wmf();
  Bytes font;  // LOGFONT: height, width, escapement, orientation, weight, then eight bytes, the face
  font.i16(-500).i16(0).i16(0).i16(0).i16(400).u32(0).u32(0).raw(QByteArray("Arial\0\0\0", 8));
  writer.record(test::wmf::CREATEFONTINDIRECT, font).record(test::wmf::SELECTOBJECT, {0});
  for (int i = 0; i < 70000; ++i) writer.record(test::wmf::TEXTOUT, {1, 'W', 0, (i * 7) % 1000});
  return writer.bytes();
}

QByteArray EmfPolyTextSharingOneLongString() {
  constexpr int kItems = 1000, kChars = 65536;
  EmfWriter writer = Picture();
  Bytes font;  // LOGFONTW: height, width, escapement, orientation, weight, eight bytes, the face
  font.u32(1).i32(-20).i32(0).i32(0).i32(0).i32(400).u32(0).u32(0).utf16("Arial");
  while (font.size() < 4 + 92) font.u8(0);
  writer.record(kEmrExtCreateFontIndirectW, font).record(test::emf::SELECTOBJECT, {1});
  Bytes record;
  record.i32(0).i32(0).i32(960).i32(480).u32(1).f32(1).f32(1).u32(kItems);  // bounds, mode, scales, items
  // Offsets count from the record's start: type and size (8) precede these parameters.
  const uint32_t stringAt = 8 + 32 + kItems * 40;
  for (int i = 0; i < kItems; ++i)
    record.i32(0).i32(20 + i % 460).u32(kChars).u32(stringAt).u32(0).i32(0).i32(0).i32(-1).i32(-1).u32(0);
  for (int i = 0; i < kChars; ++i) record.u16(uint16_t('a' + i % 26));
  return writer.record(kEmrPolyTextOutW, record).bytes();
}

QByteArray EmfTinyBitmapStretchedOften() {
  const QByteArray dib = test::SolidDib(1, 1, 0x0000FF);
  EmfWriter writer = Picture();
  const Bytes params = test::StretchDibitsParams(QRect(0, 0, 961, 481), QSize(1, 1), QSize(960, 480), dib, 40);
  for (int i = 0; i < 7000; ++i) writer.record(test::emf::STRETCHDIBITS, params);
  return writer.bytes();
}

QByteArray WmfTinyBitmapStretchedOften() {
  const QByteArray dib = test::SolidDib(1, 1, 0x00FF00);
  WmfWriter writer = Wmf();
  for (int i = 0; i < 13000; ++i) {
    Bytes params;  // raster operation, usage, source height, width, y, x, destination height, width, y, x
    params.u32(kSrcCopy).u16(0).i16(1).i16(1).i16(0).i16(0).i16(500).i16(1000).i16(0).i16(0).raw(dib);
    writer.record(test::wmf::STRETCHDIB, params);
  }
  return writer.bytes();
}

QByteArray EmfPlusBitmapDrawnOften() {
  QList<Bytes> records{PlusRecord(plus::Object, test::ObjectFlags(5, 1), test::Bitmap(0xFF2040C0))};
  for (int i = 0; i < 20000; ++i) records << test::DrawBitmap({0, 0, 960, 480});
  return Picture().record(test::emf::GDICOMMENT, PlusComment(records)).bytes();
}

QByteArray EmfPlusDenseSmallPathFilledOften() {
  QList<QPointF> points;
  for (int i = 0; i < 100000; ++i) points << QPointF(100 + (i % 2) * 2, 100 + (i % 3));
  QList<Bytes> records{PlusRecord(plus::Object, test::ObjectFlags(3, 1), test::PathOf(points))};
  for (int i = 0; i < 30000; ++i) records << PlusRecord(plus::FillPath, plus::kColour | 1, Bytes().u32(0xFF000000));
  return Picture().record(test::emf::GDICOMMENT, PlusComment(records)).bytes();
}

QByteArray EmfPlusClipPathOfManySquaresSetOften() {
  QList<QList<QPointF>> squares;
  for (int i = 0; i < 4000; ++i) {
    const double x = (i % 80) * 12, y = (i / 80) * 9;
    squares << QList<QPointF>{{x, y}, {x + 6, y}, {x + 6, y + 6}, {x, y + 6}};
  }
  QList<Bytes> records{PlusRecord(plus::Object, test::ObjectFlags(3, 1), test::PathOfFigures(squares))};
  for (int i = 0; i < 2000; ++i) {
    records << PlusRecord(plus::SetClipPath, 1, {});
    records << test::FillRect(0xFF000000, {0, 0, 960, 480});
  }
  return Picture().record(test::emf::GDICOMMENT, PlusComment(records)).bytes();
}

QByteArray EmfPlusZigzagClipSetOften() {
  QList<Bytes> records{PlusRecord(plus::Object, test::ObjectFlags(3, 1), test::PathOf(Zigzag(7000, {960, 480})))};
  for (int i = 0; i < 100; ++i) {
    records << PlusRecord(plus::SetClipPath, 1, {});
    records << test::FillRect(0xFF000000, {0, 0, 960, 480});
  }
  return Picture().record(test::emf::GDICOMMENT, PlusComment(records)).bytes();
}

QByteArray EmfZigzagClipPathSelectedOften() {
  EmfWriter writer = Picture();
  const QList<QPointF> zigzag = Zigzag(7000, {960, 480});
  Bytes polygon;
  polygon.i32(0).i32(0).i32(960).i32(480).u32(uint32_t(zigzag.size()));
  for (const QPointF& p : zigzag) polygon.i16(int16_t(p.x())).i16(int16_t(p.y()));
  for (int i = 0; i < 30; ++i) {
    writer.record(test::emf::BEGINPATH, {}).record(test::emf::POLYGON16, Bytes(polygon).padTo(4));
    writer.record(test::emf::ENDPATH, {}).record(test::emf::SELECTCLIPPATH, {5});  // RGN_COPY
    writer.record(test::emf::RECTANGLE, {0, 0, 960, 480});
  }
  return writer.bytes();
}

QByteArray WmfSelfCrossingPolygon() {
  WmfWriter writer = WholeRangeWmf();
  writer.record(test::wmf::SETPOLYFILLMODE, {2});  // WINDING
  writer.record(test::wmf::CREATEBRUSHINDIRECT, {0, 0x00FF, 0, 0}).record(test::wmf::SELECTOBJECT, {0});
  return writer.record(test::wmf::POLYGON, RandomPoints(2559)).bytes();
}

QByteArray WmfWidePenTangle() {
  WmfWriter writer = WholeRangeWmf();
  writer.record(test::wmf::CREATEPENINDIRECT, {0, 400, 0, 0x0080, 0}).record(test::wmf::SELECTOBJECT, {0});
  return writer.record(test::wmf::POLYLINE, RandomPoints(8000)).bytes();
}

QByteArray ProgressiveJpegWithoutData() { return ProgressiveHeader(false, 10000, 10000) + "\xFF\xD9"; }

QByteArray ProgressiveJpegOfEmptyScans() {
  QByteArray bytes = ProgressiveHeader(true, 10000, 10000);
  for (int i = 0; i < 2000; ++i) bytes += EmptyAcScan();
  return bytes + "\xFF\xD9";
}

QByteArray ProgressiveJpegOfManyScans() {
  QByteArray bytes = ProgressiveHeader(false, 1024, 1024);
  for (int i = 0; i < 30001; ++i) bytes += EmptyAcScan();
  return bytes + "\xFF\xD9";
}

QByteArray EmfPlusJpegBitmapOfManyScans() {
  QByteArray jpeg = ProgressiveHeader(false, 2048, 2048);
  for (int i = 0; i < 30001; ++i) jpeg += EmptyAcScan();
  jpeg += "\xFF\xD9";
  Bytes bitmap;  // a bitmap image: size, no stride or pixel format, compressed data
  bitmap.u32(plus::kVersion).u32(1).i32(2048).i32(2048).i32(0).u32(0).u32(1).raw(jpeg);
  return Picture()
      .record(test::emf::GDICOMMENT, PlusComment({PlusRecord(plus::Object, test::ObjectFlags(5, 1), bitmap),
                                                  DrawImage({0, 0, 2048, 2048}, {0, 0, 960, 480})}))
      .bytes();
}

QByteArray IconOfHugePngEntries() {
  QImage image(10000, 10001, QImage::Format_Grayscale16);  // 200 MB decoded
  image.fill(0);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(0);
    if (!writer.write(image)) qFatal("cannot encode a PNG fixture");
  }
  constexpr int kEntries = 9;
  Bytes b;
  b.u16(0).u16(1).u16(kEntries);      // icon directory
  for (int i = 0; i < kEntries; ++i)  // "32 x 32", all sharing one image
    b.u8(32).u8(32).u8(0).u8(0).u16(1).u16(32).u32(uint32_t(png.size())).u32(6 + 16 * kEntries);
  return b.raw(png).data();
}

}  // namespace korvel::regression
