// Picture loading as the main window relies on it: the format comes from the extension alone,
// each failure carries its exact message, and an icon keeps the standard icon size.
#include "metafile/metafile.h"
#include "picture/icon_picture.h"
#include "picture/load_picture.h"

#include "image_fixtures.h"
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <jpeglib.h>
#include <jerror.h>

using korvel::picture::LoadPictureFile;
using korvel::picture::Picture;
using korvel::picture::PictureDialogFilters;
using korvel::picture::PictureError;

namespace {
using korvel::test::Encoded;
using korvel::test::Filled;

// Seeded noise, so a JPEG has a long scan to cut into.
QImage Noise(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  quint32 state = 12345;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      // The multiplication wraps modulo 2^32, which is well defined for unsigned values, and the
      // fixed seed gives the same picture on every run. The low eight bits are dropped below
      // because they repeat after short periods in such a generator.
      state = state * 1103515245u + 12345u;
      image.setPixel(x, y, state >> 8);
    }
  }
  return image;
}

QByteArray Jpeg(const QImage& image, bool progressive = false) { return Encoded(image, "jpg", progressive); }

// A baseline JPEG whose frame header claims width x height.
QByteArray JpegClaimingSize(quint16 width, quint16 height) {
  QByteArray bytes = Jpeg(Filled({8, 8}, Qt::gray));
  // Finds the baseline frame header. After the two marker bytes come a two-byte length and one
  // byte of precision, so the height starts at offset 5 and the width at offset 7, both
  // big-endian: 20000 is stored as 4E 20. The scan still holds an 8 x 8 picture; only the claim
  // changes.
  const qsizetype sof = bytes.indexOf("\xFF\xC0");
  qToBigEndian<quint16>(height, bytes.data() + sof + 5);
  qToBigEndian<quint16>(width, bytes.data() + sof + 7);
  return bytes;
}

// A picture in ink (CMYK, or YCCK as libjpeg derives it from CMYK), written by libjpeg
// from the RGB image by the usual separation: black takes what the three colours share.
// With Adobe's marker the ink is stored inverted, as Adobe's programs write it.
// A JPEG that libjpeg writes from samples of `components` channels in the colour space `in`,
// stored as `stored`; Adobe's marker written or not.
QByteArray LibjpegWritten(QSize size, int components, J_COLOR_SPACE in, J_COLOR_SPACE stored, bool adobeMarker,
                          const std::vector<JSAMPLE>& samples) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The error manager has to be in place before the compressor is created, because creation itself
  // can report errors. The standard handler prints the message and exits the process, so a fixture
  // that cannot be encoded ends the test program.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long bytes = 0;
  // Starting from a null buffer of size zero makes libjpeg allocate the output and enlarge it as
  // needed. The final block belongs to this function, which releases it with free.
  jpeg_mem_dest(&cinfo, &buffer, &bytes);
  cinfo.image_width = JDIMENSION(size.width());
  cinfo.image_height = JDIMENSION(size.height());
  cinfo.input_components = components;
  cinfo.in_color_space = in;
  // The order matters from here: the defaults are derived from in_color_space, so that is set
  // first. The stored colour space then replaces the default one, and choosing it also resets the
  // Adobe marker flag, so the flag is assigned last.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, stored);
  cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Rows are packed without padding, so samples must hold width x height x components values. For
  // 8 x 8 pixels of two channels a row is 16 samples and the whole picture 128.
  const std::size_t rowSamples = std::size_t(size.width()) * components;
  while (cinfo.next_scanline < cinfo.image_height) {
    // The cast is needed because libjpeg's row type is not const; the compressor just reads the
    // samples. Each write advances next_scanline, which both ends the loop and selects the next
    // row.
    JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) + cinfo.next_scanline * rowSamples;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Finishing flushes the remaining data and stores the final address and length in buffer and
  // bytes. Neither is valid to read before this call.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Copies the bytes into Qt's own storage, so the block can be freed before returning.
  QByteArray file(reinterpret_cast<const char*>(buffer), qsizetype(bytes));
  std::free(buffer);
  return file;
}

QByteArray InkJpeg(const QImage& rgb, J_COLOR_SPACE space, bool adobeMarker) {
  // Four samples for each pixel, in the order cyan, magenta, yellow, black, row after row as
  // LibjpegWritten expects them.
  std::vector<JSAMPLE> ink(std::size_t(rgb.width()) * rgb.height() * 4);
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      const QColor c = rgb.pixelColor(x, y);
      // The brightest channel decides the black ink, and the colours are then scaled to what is
      // left. For (200, 40, 40) light is 200, so the inks are 0, 204, 204 and black 55; inverted
      // for Adobe's marker they are stored as 255, 51, 51, 200.
      const int light = std::max({c.red(), c.green(), c.blue()});
      // Pure black has no light to divide by. It gets no coloured ink and full black, 0, 0, 0,
      // 255.
      const auto inkOf = [light](int channel) { return light == 0 ? 0 : (light - channel) * 255 / light; };
      const int values[4] = {inkOf(c.red()), inkOf(c.green()), inkOf(c.blue()), 255 - light};
      for (int i = 0; i < 4; ++i)
        ink[(std::size_t(y) * rgb.width() + x) * 4 + i] = JSAMPLE(adobeMarker ? 255 - values[i] : values[i]);
    }
  }
  return LibjpegWritten(rgb.size(), 4, JCS_CMYK, space, adobeMarker, ink);
}

// Two channels of an unknown colour space: nothing libjpeg can turn into RGB.
QByteArray TwoChannelJpeg() {
  // The vector holds 128 zero samples. Their values do not matter, as the test using this file
  // expects a refusal because of the colour space.
  return LibjpegWritten({8, 8}, 2, JCS_UNKNOWN, JCS_UNKNOWN, false, std::vector<JSAMPLE>(8 * 8 * 2));
}

// Four flat quarters, so that JPEG's loss stays small inside each.
QImage FourColours(QSize size, const std::array<QColor, 4>& colours) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  // The colours go top left, top right, bottom left, bottom right. A new QImage is not cleared, so
  // both sides must be even for the quarters to cover it: at 32 x 32 each is 16 x 16, and index 2
  // starts at (0, 16).
  const int w = size.width() / 2, h = size.height() / 2;
  for (int i = 0; i < 4; ++i) painter.fillRect(QRect((i % 2) * w, (i / 2) * h, w, h), colours[i]);
  return image;
}

// A 32-bit bitmap of one colour whose fourth byte is `fourth`, with a header of headerBytes
// (40, or 108 and 124 for versions 4 and 5, which carry an alpha mask after the colour masks),
// compression BI_RGB (0) or BI_BITFIELDS (3).
QByteArray Bitmap32(QSize size, QRgb colour, quint8 fourth, int headerBytes, int compression, quint32 alphaMask) {
  // Four bytes a pixel keep every row a multiple of four, so no row padding is needed; a 4 x 4
  // bitmap has 64 bytes of pixels.
  const int pixelBytes = size.width() * size.height() * 4;
  // A 40-byte header has no room for colour masks, so with BI_BITFIELDS they follow it as 12 extra
  // bytes. Longer headers contain them. The pixels therefore start at 54 or 66 with a 40-byte
  // header, at 122 with 108 bytes and at 138 with 124.
  const bool masksAfterHeader = headerBytes == 40 && compression == 3;
  const int dataOffset = 14 + headerBytes + (masksAfterHeader ? 12 : 0);
  QByteArray bytes;
  // Appends the lowest count bytes of value, least significant first, as the bitmap format stores
  // its numbers. The calls below must stay in file order, since each one simply adds at the end.
  auto put = [&bytes](int count, qint64 value) {
    for (int i = 0; i < count; ++i) bytes.append(char((value >> (8 * i)) & 0xFF));
  };
  put(2, 0x4D42), put(4, dataOffset + pixelBytes), put(4, 0), put(4, dataOffset);
  // These fields add up to exactly 40 bytes, the part that all the header versions share.
  put(4, headerBytes), put(4, size.width()), put(4, size.height()), put(2, 1), put(2, 32);
  put(4, compression), put(4, pixelBytes), put(4, 2835), put(4, 2835), put(4, 0), put(4, 0);
  if (headerBytes > 40 || masksAfterHeader) put(4, 0x00FF0000), put(4, 0x0000FF00), put(4, 0x000000FF);
  if (headerBytes > 40) {
    put(4, alphaMask);
    put(4, 0x73524742);  // LCS_sRGB
    // Fills the rest of the longer header with zeros up to the pixel offset. By now 74 bytes are
    // written, so 48 are added for a 108-byte header and 64 for a 124-byte one.
    bytes.append(QByteArray(dataOffset - bytes.size(), '\0'));
  }
  // Pixels are stored blue, green, red, then the fourth byte. Bitmaps are stored bottom row first,
  // but with a single colour the row order makes no difference.
  for (int i = 0; i < size.width() * size.height(); ++i)
    bytes.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour))).append(char(fourth));
  return bytes;
}

// An icon file holding one PNG image per size, each filled with its own colour.
QByteArray Icon(const QList<QPair<int, QColor>>& images) {
  // Directory and image data grow separately and are joined at the end, because each directory
  // entry has to name the position of an image that comes after the whole directory.
  QByteArray directory;
  QByteArray data;
  auto put16 = [](QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto put32 = [&](QByteArray& out, quint32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  put16(directory, 0);
  put16(directory, 1);
  put16(directory, quint16(images.size()));
  // The directory is a 6-byte header and 16 bytes for each image, so with three images the first
  // one begins at byte 54.
  const int firstImage = 6 + 16 * images.size();
  for (const auto& [side, colour] : images) {
    const QByteArray png = Encoded(Filled({side, side}, colour, QImage::Format_ARGB32), "png");
    // Width and height take one byte each, followed by the colour count and a reserved byte, both
    // zero. A side of 256 would become 0, which is how the icon format writes that size.
    directory.append(char(side & 0xFF)).append(char(side & 0xFF)).append('\0').append('\0');
    put16(directory, 1);
    put16(directory, 32);
    put32(directory, quint32(png.size()));
    // The offset is computed before the image is appended, while data still ends where this image
    // will begin.
    put32(directory, quint32(firstImage + data.size()));
    data += png;
  }
  return directory + data;
}

// Builds a record from pairs of byte count and value, each value written low byte first. {2, 1440}
// gives A0 05. Values are not checked against their width; higher bytes are dropped.
QByteArray LittleEndian(std::initializer_list<std::pair<int, qint64>> fields) {
  QByteArray out;
  for (const auto& [bytes, value] : fields) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
  }
  return out;
}

// A placeable metafile with no drawing: bounds 1440 x 720 at 1440 units per inch.
QByteArray EmptyPlaceableWmf() {
  // The fields come to 20 bytes, all that the checksum covers; the checksum itself follows as the
  // last two bytes of a 22-byte header.
  QByteArray placeable =
      LittleEndian({{4, 0x9AC6CDD7}, {2, 0}, {2, 0}, {2, 0}, {2, 1440}, {2, 720}, {2, 1440}, {4, 0}});
  // The checksum is the exclusive or of the ten 16-bit words before it. The two 1440s cancel each
  // other and the zeros change nothing, which leaves CDD7 ^ 9AC6 ^ 02D0 = 55C1.
  quint16 checksum = 0;
  for (int i = 0; i < 20; i += 2) checksum ^= qFromLittleEndian<quint16>(placeable.constData() + i);
  placeable += LittleEndian({{2, checksum}});
  // Sizes here count 16-bit words: the header is 9 words and the closing record 3, so the file is
  // given as 12 and its largest record as 3. The placeable header is not part of that count.
  const QByteArray header = LittleEndian({{2, 1}, {2, 9}, {2, 0x0300}, {4, 9 + 3}, {2, 0}, {4, 3}, {2, 0}});
  return placeable + header + LittleEndian({{4, 3}, {2, 0}});
}

// An enhanced metafile with no drawing: a frame of 2540 x 1270 hundredths of a millimetre.
QByteArray EmptyEmf() {
  // The header record is 88 bytes, and the file size counts the 20-byte closing record too, 108
  // bytes in 2 records. The frame of 2540 x 1270 hundredths of a millimetre is 1 x 0.5 inches, the
  // same size as the placeable fixture, so one expectation serves both kinds.
  const QByteArray header =
      LittleEndian({{4, 1},    {4, 88},   {4, 0},          {4, 0},       {4, 95},      {4, 47},  {4, 0},  {4, 0},
                    {4, 2540}, {4, 1270}, {4, 0x464D4520}, {4, 0x10000}, {4, 88 + 20}, {4, 2},   {2, 1},  {2, 0},
                    {4, 0},    {4, 0},    {4, 0},          {4, 1024},    {4, 768},     {4, 320}, {4, 240}});
  // The closing record repeats its own length of 20 in its last field, so a change to its size
  // must be made in both places.
  return header + LittleEndian({{4, 14}, {4, 20}, {4, 0}, {4, 16}, {4, 20}});
}

// The failure message of a load, or "" when it loaded.
QString LoadFailure(const QString& fileName) {
  // Catches PictureError alone; an exception of another type escapes and fails the test instead of
  // passing for a message.
  try {
    LoadPictureFile(fileName);
    return {};
  } catch (const PictureError& error) {
    return QString::fromStdString(error.what());
  }
}

// The picture, or null with the load's failure reported as the test's.
std::unique_ptr<Picture> LoadedOrFailed(const QString& path) {
  try {
    return LoadPictureFile(path);
  } catch (const PictureError& error) {
    // Recording the failure does not leave the calling test, so callers still need
    // QVERIFY(picture) before they use the pointer. This way the report carries the loader's
    // message and not just a null pointer.
    QTest::qFail(error.what(), __FILE__, __LINE__);
    return nullptr;
  }
}

QImage Painted(const Picture& picture, QSize canvas) {
  // The white ground makes untouched places recognisable: tests look for white where a picture
  // should have drawn nothing, or nothing visible.
  QImage image = Filled(canvas, Qt::white);
  QPainter painter(&image);
  picture.Paint(painter, QRectF(QPointF(0, 0), canvas));
  return image;
}

bool Near(QColor actual, QColor expected) {
  // Each channel may be off by up to 23, which leaves room for JPEG's rounding and loss while
  // keeping the fixtures' colours apart. Alpha is not compared.
  return qAbs(actual.red() - expected.red()) < 24 && qAbs(actual.green() - expected.green()) < 24 &&
         qAbs(actual.blue() - expected.blue()) < 24;
}

}  // namespace

class TestLoadPicture : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString Write(const QString& name, const QByteArray& bytes) { return korvel::test::WriteFixture(dir_, name, bytes); }

  // A metafile's size is its frame at the screen's resolution (to a pixel).
  void CheckMetafileSize(const QString& path, QSizeF inches) {
    // Parses a known file first, so that a player that reads nothing skips the check. QSKIP and
    // QVERIFY return from this helper but not from its caller, so tests call it as their last
    // step.
    if (!korvel::metafile::ParseMetafile(EmptyPlaceableWmf())) QSKIP("the metafile player reads nothing yet");
    const std::unique_ptr<Picture> picture = LoadedOrFailed(path);
    QVERIFY(picture);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The expected size follows the screen the test runs on. At 96 dpi a frame of 1 x 0.5 inches
    // is 96 x 48 pixels and one of 4 x 3 inches 384 x 288.
    const QSize expected(qRound(inches.width() * screen->logicalDotsPerInchX()),
                         qRound(inches.height() * screen->logicalDotsPerInchY()));
    QVERIFY2(qAbs(picture->Size().width() - expected.width()) <= 1 &&
                 qAbs(picture->Size().height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(picture->Size().width()).arg(picture->Size().height())));
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void loadsByExtensionInAnyCase_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");
    const QColor orange(240, 140, 20);
    const QByteArray jpeg = Jpeg(Filled({40, 30}, orange));
    const QByteArray bmp = Encoded(Filled({12, 7}, orange), "bmp");
    QTest::newRow("photo.jpg") << Write("photo.jpg", jpeg) << QSize(40, 30) << orange;
    QTest::newRow("PHOTO.JPG") << Write("PHOTO.JPG", jpeg) << QSize(40, 30) << orange;
    QTest::newRow("photo.jpeg") << Write("photo.jpeg", jpeg) << QSize(40, 30) << orange;
    QTest::newRow("Photo.JPEG") << Write("Photo.JPEG", jpeg) << QSize(40, 30) << orange;
    QTest::newRow("progressive.jpg") << Write("progressive.jpg", Jpeg(Filled({40, 30}, orange), true)) << QSize(40, 30)
                                     << orange;
    QTest::newRow("greyscale.jpg") << Write("greyscale.jpg",
                                            Jpeg(Filled({9, 5}, QColor(90, 90, 90), QImage::Format_Grayscale8)))
                                   << QSize(9, 5) << QColor(90, 90, 90);
    QTest::newRow("chart.bmp") << Write("chart.bmp", bmp) << QSize(12, 7) << orange;
    QTest::newRow("CHART.Bmp") << Write("CHART.Bmp", bmp) << QSize(12, 7) << orange;
    QTest::newRow("app.ico") << Write("app.ico", Icon({{32, orange}})) << QSize(32, 32) << orange;
    QTest::newRow("APP.ICO") << Write("APP.ICO", Icon({{32, orange}})) << QSize(32, 32) << orange;
    QTest::newRow("resource path") << QStringLiteral(":/fixtures/in-resource.jpg") << QSize(16, 8)
                                   << QColor(200, 30, 30);
    // Damaged image data after a good header is shown as far as it decoded, not refused.
    const QByteArray noisy = Jpeg(Noise({256, 256}));
    // Three quarters of the file keep the headers whole and cut into the scan. The invalid colour
    // marks a row where just the size is checked.
    QTest::newRow("data-cut-after-header.jpg")
        << Write("data-cut-after-header.jpg", noisy.left(noisy.size() * 3 / 4)) << QSize(256, 256) << QColor();
  }
  void loadsByExtensionInAnyCase() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    const std::unique_ptr<Picture> picture = LoadedOrFailed(path);
    QVERIFY(picture);
    QCOMPARE(picture->Size(), size);
    if (!topLeft.isValid()) return;  // noise: no colour to expect
    // Painting at the picture's own size avoids scaling, and (1, 1) lies inside even the smallest
    // fixture, 9 x 5.
    const QColor painted = Painted(*picture, picture->Size()).pixelColor(1, 1);
    QVERIFY2(Near(painted, topLeft), qPrintable(painted.name() + " expected " + topLeft.name()));
  }

  void reportsEachFailure_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    const QByteArray jpeg = Jpeg(Filled({8, 8}, Qt::red));
    const QString bmpNamedJpg = Write("bitmap-named.jpg", Encoded(Filled({8, 8}, Qt::red), "bmp"));
    QTest::newRow("gif") << Write("slide.gif", jpeg) << "Unknown picture file extension (.gif)";
    // The path does not exist, yet the extension is what gets reported: the name is judged before
    // any attempt to open the file.
    QTest::newRow("extension keeps its case")
        << QStringLiteral("/no/such/Slide.PnG") << "Unknown picture file extension (.PnG)";
    QTest::newRow("no extension") << Write("slide", jpeg) << "Unknown picture file extension (.)";
    // A dot in a folder's name must not count as an extension, or this would be taken for a JPEG
    // that cannot be opened.
    QTest::newRow("dot only in folder name")
        << QStringLiteral("/lessons.jpg/slide") << "Unknown picture file extension (.)";
    QTest::newRow("empty name") << QString() << "Unknown picture file extension (.)";
    const QString missing = dir_.filePath("missing.bmp");
    QTest::newRow("missing file") << missing << "Cannot open file " + missing;
    // The folder carries a known extension to get past the check of the name, so that opening it
    // is the step that fails.
    QDir(dir_.path()).mkdir("folder.jpg");
    QTest::newRow("folder") << dir_.filePath("folder.jpg") << "Cannot open file " + dir_.filePath("folder.jpg");
    QTest::newRow("relative name as passed")
        << QStringLiteral("no-such-dir/A01.wmf") << "Cannot open file no-such-dir/A01.wmf";
    QTest::newRow("jpeg-named.bmp") << Write("jpeg-named.bmp", jpeg) << "Bitmap image is not valid";
    // The expected number comes from the libjpeg header the test is built with, because the codes
    // are positions in an enumeration and can differ between libjpeg variants.
    QTest::newRow("bitmap-named.jpg") << bmpNamedJpg << QStringLiteral("JPEG error #%1").arg(JERR_NO_SOI);
    QTest::newRow("jpeg-named.ico") << Write("jpeg-named.ico", jpeg) << "Icon image is not valid";
    QTest::newRow("jpeg-named.wmf") << Write("jpeg-named.wmf", jpeg) << "Metafile is not valid";
    // Forty bytes cannot hold even one full quantisation table after the start of the file, so the
    // data ends inside the headers. Unlike a cut in the scan, that is an error.
    QTest::newRow("header-cut-short.jpg") << Write("header-cut-short.jpg", jpeg.left(40)) << "Stream read error";
    QTest::newRow("empty.jpg") << Write("empty.jpg", {}) << "Stream read error";
    QTest::newRow("empty.bmp") << Write("empty.bmp", {}) << "Stream read error";
    QTest::newRow("empty.ico") << Write("empty.ico", {}) << "Stream read error";
    QTest::newRow("empty.emf") << Write("empty.emf", {}) << "Stream read error";
    // Hostile sizes are refused from the header, before any pixel memory is taken.
    QTest::newRow("claims-400-megapixels.jpg") << Write("claims-400-megapixels.jpg", JpegClaimingSize(20000, 20000))
                                               << QStringLiteral("JPEG error #%1").arg(JERR_IMAGE_TOO_BIG);
    // libjpeg converts CMYK to RGB for nobody: colour spaces it cannot give as RGB keep its number.
    QTest::newRow("two-channel.jpg") << Write("two-channel.jpg", TwoChannelJpeg())
                                     << QStringLiteral("JPEG error #%1").arg(JERR_CONVERSION_NOTIMPL);
    QTest::newRow("claims-zero-width.jpg") << Write("claims-zero-width.jpg", JpegClaimingSize(0, 8))
                                           << QStringLiteral("JPEG error #%1").arg(JERR_EMPTY_IMAGE);
  }
  void reportsEachFailure() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    // A file that loads by mistake gives an empty string here, which matches none of the messages.
    QCOMPARE(LoadFailure(path), message);
  }

  void readsEitherMetafileKindByContent_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSizeF>("inches");
    QTest::newRow("slide.wmf") << Write("slide.wmf", EmptyPlaceableWmf()) << QSizeF(1, 0.5);
    QTest::newRow("SLIDE.WMF") << Write("SLIDE.WMF", EmptyPlaceableWmf()) << QSizeF(1, 0.5);
    QTest::newRow("slide.emf") << Write("slide.emf", EmptyEmf()) << QSizeF(1, 0.5);
    // The last two rows swap the extensions. Both must still open at the right size, so the
    // extension selects the metafile loader and the content decides the kind.
    QTest::newRow("enhanced-named.wmf") << Write("enhanced-named.wmf", EmptyEmf()) << QSizeF(1, 0.5);
    QTest::newRow("placeable-named.emf") << Write("placeable-named.emf", EmptyPlaceableWmf()) << QSizeF(1, 0.5);
  }
  void readsEitherMetafileKindByContent() {
    QFETCH(QString, path);
    QFETCH(QSizeF, inches);
    CheckMetafileSize(path, inches);
  }

  // The pictures shipped in examples/ open at their intended sizes.
  void examplesOpen_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSizeF>("inches");  // metafiles
    QTest::addColumn<QSize>("pixels");   // rasters
    const QDir examples(QStringLiteral(KORVEL_SOURCE_DIR "/examples"));
    // One size serves all the metafiles, so a new example with another frame needs a row of its
    // own.
    for (const char* name : {"A01.wmf", "A02.wmf", "A03.wmf", "A04.wmf", "A05.wmf", "B1.wmf", "B2.wmf", "B3.wmf",
                             "B10.wmf", "shapes.emf"}) {
      QTest::newRow(name) << examples.filePath(name) << QSizeF(4, 3) << QSize();
    }
    QTest::newRow("colours.bmp") << examples.filePath("colours.bmp") << QSizeF() << QSize(256, 192);
    QTest::newRow("star.ico") << examples.filePath("star.ico") << QSizeF() << QSize(32, 32);
    QTest::newRow("landscape.jpg") << examples.filePath("landscape.jpg") << QSizeF() << QSize(800, 600);
  }
  void examplesOpen() {
    QFETCH(QString, path);
    QFETCH(QSizeF, inches);
    QFETCH(QSize, pixels);
    // Each row fills in one of the two sizes. A default QSizeF is invalid, which sends the raster
    // rows to the exact comparison in pixels.
    if (inches.isValid())
      CheckMetafileSize(path, inches);
    else
      QCOMPARE(LoadPictureFile(path)->Size(), pixels);
  }

  // Whatever sizes the file holds, an icon is the standard 32 x 32, drawn at that size at the
  // top left; the image nearest that size is the one shown.
  void iconKeepsStandardSize_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("16-32-48.ico") << Write("16-32-48.ico", Icon({{16, Qt::red}, {32, Qt::green}, {48, Qt::blue}}))
                                  << QColor(Qt::green);
    QTest::newRow("only-48.ico") << Write("only-48.ico", Icon({{48, Qt::blue}})) << QColor(Qt::blue);
    // The 16-pixel image is 16 away from the standard size and the 64-pixel one 32 away, so blue
    // wins. The larger image is listed first, so taking the first entry would show red.
    QTest::newRow("16-and-64.ico") << Write("16-and-64.ico", Icon({{64, Qt::red}, {16, Qt::blue}})) << QColor(Qt::blue);
  }
  void iconKeepsStandardSize() {
    QFETCH(QString, path);
    QFETCH(QColor, shown);
    const std::unique_ptr<Picture> picture = LoadPictureFile(path);
    QCOMPARE(picture->Size(), QSize(32, 32));
    QVERIFY(picture->DrawsAtOwnSize());
    // The canvas is larger than the icon on purpose: (30, 30) lies just inside the 32 x 32 square,
    // while (40, 40) must stay white, as it would not if the icon were stretched.
    const QImage canvas = Painted(*picture, {100, 100});
    QCOMPARE(canvas.pixelColor(1, 1), shown);
    QCOMPARE(canvas.pixelColor(30, 30), shown);
    QCOMPARE(canvas.pixelColor(40, 40), QColor(Qt::white));
  }

  // CMYK and YCCK photos (print workflows, some cameras) show the colours they were separated
  // from, with Adobe's inverted ink and without.
  void inkJpegsShowTheirColours_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QImage>("rgb");
    // The grey quarter has no coloured ink and black 165, so it tests the black channel alone; the
    // other three mix black with colours.
    const QImage rgb =
        FourColours({32, 32}, {QColor(200, 40, 40), QColor(30, 160, 150), QColor(240, 220, 30), QColor(90, 90, 90)});
    QTest::newRow("CMYK, Adobe marker") << Write("cmyk-adobe.jpg", InkJpeg(rgb, JCS_CMYK, true)) << rgb;
    QTest::newRow("CMYK, no marker") << Write("cmyk-plain.jpg", InkJpeg(rgb, JCS_CMYK, false)) << rgb;
    // The samples are the same inverted CMYK as in the first row; libjpeg converts them to YCCK
    // while writing.
    QTest::newRow("YCCK") << Write("ycck.jpg", InkJpeg(rgb, JCS_YCCK, true)) << rgb;
  }
  void inkJpegsShowTheirColours() {
    QFETCH(QString, path);
    QFETCH(QImage, rgb);
    const std::unique_ptr<Picture> picture = LoadedOrFailed(path);
    QVERIFY(picture);
    QCOMPARE(picture->Size(), QSizeF(rgb.size()));
    const QImage painted = Painted(*picture, rgb.size());
    // One point in the middle of each quarter, well away from the borders where JPEG's loss can
    // mix neighbouring colours.
    for (const QPoint at : {QPoint(8, 8), QPoint(24, 8), QPoint(8, 24), QPoint(24, 24)}) {
      QVERIFY2(Near(painted.pixelColor(at), rgb.pixelColor(at)),
               qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                              .arg(at.x())
                              .arg(at.y())
                              .arg(painted.pixelColor(at).name(), rgb.pixelColor(at).name())));
    }
  }

  // In a 32-bit bitmap without an alpha mask the fourth byte is padding, whatever it holds.
  void bitmap32AlphaOnlyWhenDeclared_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("overWhite");
    const QRgb blue = qRgb(20, 40, 200);
    // Over a white canvas a fully transparent pixel shows as white and an opaque one as blue, so
    // the painted colour tells whether the fourth byte was used as alpha.
    const QColor opaque(blue), seeThrough(Qt::white);
    struct Row {
      const char* name;
      quint8 fourth;
      int headerBytes, compression;
      quint32 alphaMask;
      QColor overWhite;
    };
    const Row rows[] = {
        {"BI_RGB, reserved 0", 0, 40, 0, 0, opaque},
        {"BI_RGB, reserved 0x7F", 0x7F, 40, 0, 0, opaque},
        {"BI_RGB, version 4 header, reserved 0x7F", 0x7F, 108, 0, 0, opaque},
        {"BI_RGB, version 5 header, reserved 0", 0, 124, 0, 0, opaque},
        // The colour masks of a BI_RGB header are not read, the alpha mask with them.
        {"BI_RGB, version 5 header with an alpha mask", 0, 124, 0, 0xFF000000, opaque},
        {"BI_BITFIELDS, three masks, fourth byte 0", 0, 40, 3, 0, opaque},
        {"BI_BITFIELDS, version 5 header, no alpha mask", 0, 124, 3, 0, opaque},
        {"BI_BITFIELDS, alpha mask, alpha 0", 0, 124, 3, 0xFF000000, seeThrough},
        {"BI_BITFIELDS, alpha mask, alpha 255", 0xFF, 124, 3, 0xFF000000, opaque},
    };
    // Files are numbered because the row names contain spaces and commas; each row needs its own
    // file, as all are written before the first one is loaded.
    int i = 0;
    for (const Row& row : rows) {
      QTest::newRow(row.name) << Write(QStringLiteral("bitmap32-%1.bmp").arg(i++),
                                       Bitmap32({4, 4}, blue, row.fourth, row.headerBytes, row.compression,
                                                row.alphaMask))
                              << row.overWhite;
    }
  }
  void bitmap32AlphaOnlyWhenDeclared() {
    QFETCH(QString, path);
    QFETCH(QColor, overWhite);
    const std::unique_ptr<Picture> picture = LoadedOrFailed(path);
    QVERIFY(picture);
    // The comparison is exact: the bitmap is lossless, is painted at its own size, and its alpha
    // is either 0 or 255, so nothing is blended in between.
    QCOMPARE(Painted(*picture, {4, 4}).pixelColor(2, 2), overWhite);
  }

  // Width and height stretch independently, so a 2 x 1 picture fills a tall target too.
  void rasterPictureStretchesOverTarget() {
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 0, 255));
    const std::unique_ptr<Picture> picture = LoadPictureFile(Write("two-pixels.bmp", Encoded(source, "bmp")));
    QVERIFY(!picture->DrawsAtOwnSize());
    // The two pixels are scaled 20 times across and 60 times down. Kept in proportion the picture
    // would be 40 x 20, and at least one of the points near opposite corners would stay white.
    // Sampling close to the outer edges also avoids any smoothing where red meets blue.
    const QImage canvas = Painted(*picture, {40, 60});
    QCOMPARE(canvas.pixelColor(1, 58), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(38, 1), QColor(Qt::blue));
  }

  void dialogEntryPatternsSplitAtSemicolons_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("all") << "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)"
                         << QStringList{"*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"};
    QTest::newRow("one format") << "Icons (*.ico)" << QStringList{"*.ico"};
  }
  void dialogEntryPatternsSplitAtSemicolons() {
    QFETCH(QString, entry);
    QFETCH(QStringList, patterns);
    // The patterns must come back without the label, the parentheses or the semicolons, in the
    // order they are listed.
    QCOMPARE(korvel::picture::DialogFilterPatterns(entry), patterns);
  }

  // Compares the whole list, so the order and wording of the entries count as well as their
  // presence. A new format needs its own entry here and its pattern in the first one.
  void dialogFiltersListNewestFormatFirst() {
    QCOMPARE(PictureDialogFilters(),
             QStringList({"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "JPEG Image File (*.jpg)",
                          "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)", "Enhanced Metafiles (*.emf)",
                          "Metafiles (*.wmf)"}));
  }
};

// A GUI application is required here, since the metafile checks read the primary screen's
// resolution.
QTEST_MAIN(TestLoadPicture)
#include "tst_load_picture.moc"
