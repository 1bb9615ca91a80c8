// JPEGs decoded at the size they are shown: the smallest DCT scale that covers the pixels,
// decoded again when drawn larger; hostile files cost what the window shows, and reading
// stops where the picture's data does.
#include "picture/jpeg_decoder.h"
#include "picture/jpeg_picture.h"
#include "picture/load_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using korvel::picture::DecodeScaledJpeg;
using korvel::picture::JpegPicture;
using korvel::picture::kJpegZeroRunEndsData;
using korvel::picture::LoadPictureFile;

namespace {

const QString kBomb =
    QStringLiteral(KORVEL_SOURCE_DIR "/tests/regression/jpeg/header-claims-10000x10000-with-no-image-data.jpg");

// Seeded noise, so that the JPEG has a long scan and every scale looks different.
QByteArray NoiseJpeg(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  quint32 state = 12345;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, (state = state * 1103515245u + 12345u) >> 8);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  if (!writer.write(image)) qFatal("cannot encode the JPEG fixture");
  return bytes;
}

void PaintOver(const JpegPicture& picture, QSize canvas) {
  QImage image(canvas, QImage::Format_RGB32);
  QPainter painter(&image);
  picture.Paint(painter, QRectF(QPointF(0, 0), canvas));
}

}  // namespace

class JpegPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Shown small, decoded small; drawn larger, decoded again larger; drawn smaller again,
  // the larger copy stays. The picture's size is always the header's.
  void decodesAtTheScaleShownAndAgainWhenLarger() {
    QByteArray bytes = NoiseJpeg({160, 120});
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const JpegPicture picture(file, QSize(20, 15));
    QCOMPARE(picture.Size(), QSize(160, 120));
    QCOMPARE(picture.Denominator(), 8);
    QCOMPARE(picture.Image().size(), QSize(20, 15));
    QVERIFY(picture.ReadyToPaintAt({20, 15}));
    QVERIFY(!picture.ReadyToPaintAt({80, 60}));

    PaintOver(picture, {80, 60});
    QCOMPARE(picture.Denominator(), 2);
    QCOMPARE(picture.Image().size(), QSize(80, 60));
    QVERIFY(picture.ReadyToPaintAt({80, 60}));

    PaintOver(picture, {20, 15});
    QCOMPARE(picture.Denominator(), 2);
    QCOMPARE(picture.Size(), QSize(160, 120));
  }

  // Without a size to cover the whole picture is decoded, as tools and tests expect.
  void loadsWholeWithoutACover() {
    const QString path = dir_.filePath("whole.jpg");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(NoiseJpeg({64, 48}));
    out.close();
    const auto whole = LoadPictureFile(path);
    QCOMPARE(dynamic_cast<const JpegPicture&>(*whole).Denominator(), 1);
    const auto shown = LoadPictureFile(path, QSize(8, 6));
    QCOMPARE(shown->Size(), QSize(64, 48));
    QCOMPARE(dynamic_cast<const JpegPicture&>(*shown).Denominator(), 8);
  }

  // 646 bytes claiming 10 000 x 10 000: shown in the window it is decoded at an eighth, and
  // decoding stops at the marker that ends its data instead of decoding 10 000 rows of nothing.
  void headerClaimingAHugeSizeCostsOnlyWhatDecoded() {
    QFile file(kBomb);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto decoded = DecodeScaledJpeg(file, QSize(290, 290));
    QCOMPARE(decoded.fullSize, QSize(10000, 10000));
    QCOMPARE(decoded.denominator, 8);
    QCOMPARE(decoded.image.size(), QSize(1250, 1250));
    QVERIFY2(decoded.rowsDecoded <= 16, qPrintable(QString::number(decoded.rowsDecoded)));
    QCOMPARE(decoded.bytesRead, file.size());
  }

  // Sparse files padded with gigabytes of zeros: after the end of the picture nothing is read;
  // a picture whose data runs into the zeros stops after a bounded run of them.
  void zeroPaddingIsNotReadToItsEnd_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<qint64>("maxBytesRead");
    QFile bomb(kBomb);
    bomb.open(QIODevice::ReadOnly);
    QTest::newRow("padding after the end marker") << bomb.readAll() << qint64(64 * 1024);
    const QByteArray noise = NoiseJpeg({512, 512});
    QTest::newRow("image data cut, then zeros")
        << noise.left(noise.size() / 2) << qint64(noise.size() / 2 + kJpegZeroRunEndsData + 2 * 64 * 1024);
    // Claiming 8 000 x 8 000, the zeros would decode as rows for a long while: a run of them
    // ends the data.
    QByteArray claiming = noise.left(noise.size() / 2);
    const qsizetype sof = claiming.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(8000, claiming.data() + sof + 5);
    qToBigEndian<quint16>(8000, claiming.data() + sof + 7);
    QTest::newRow("huge claim, data running into zeros")
        << claiming << qint64(claiming.size() + kJpegZeroRunEndsData + 2 * 64 * 1024);
  }
  void zeroPaddingIsNotReadToItsEnd() {
    QFETCH(QByteArray, picture);
    QFETCH(qint64, maxBytesRead);
    const QString path = dir_.filePath(QStringLiteral("padded-%1.jpg").arg(QTest::currentDataTag()).replace(' ', '-'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.write(picture);
    QVERIFY(file.resize(qint64(4) << 30));  // sparse: no disk is used for the zeros
    file.seek(0);
    const auto decoded = DecodeScaledJpeg(file, QSize(64, 64));
    QVERIFY2(decoded.bytesRead <= maxBytesRead, qPrintable(QString::number(decoded.bytesRead)));
    file.close();
    file.remove();
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(JpegPictureTest)
#include "tst_jpeg_picture.moc"
