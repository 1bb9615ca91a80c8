/*
 * Turns a file name into a Picture: the extension picks the format, the file is opened, and the
 * reader for that format's kind builds the result. Content is not consulted to pick the reader, so
 * a misnamed file fails in the reader its extension chose. The QFile lives only for the duration
 * of the call.
 */
#include "picture/load_picture.h"

#include "picture/format_table.h"
#include "picture/icon_picture.h"
#include "picture/jpeg_picture.h"
#include "picture/metafile_picture.h"
#include "picture/picture_errors.h"
#include "picture/picture_file.h"
#include "picture/qt_image_readers.h"
#include "picture/raster_picture.h"
#include "rules/path_parts.h"

namespace korvel::picture {
namespace {

// Fixed headers: a file shorter than its format's header ends before the header is complete.
constexpr qint64 kBitmapFileHeaderBytes = 14;
constexpr qint64 kIconDirectoryBytes = 6;
constexpr qint64 kPlaceableMetafileHeaderBytes = 22;

std::unique_ptr<Picture> ReadPicture(PictureKind kind, QFile& file, QSize cover) {
  switch (kind) {
    case PictureKind::Jpeg: return std::make_unique<JpegPicture>(file, cover);
    case PictureKind::Bitmap:
      RequireHeaderBytes(file.size(), kBitmapFileHeaderBytes);
      return std::make_unique<RasterPicture>(ReadBitmapImage(file));
    case PictureKind::Icon:
      RequireHeaderBytes(file.size(), kIconDirectoryBytes);
      return std::make_unique<IconPicture>(ReadIconImage(file));
    case PictureKind::Metafile: {
      // Read whole first, so the header check counts the bytes actually read: 21 bytes are refused
      // by it, 22 or more go on to the parser.
      const QByteArray bytes = ReadWholePictureFile(file, kMaxMetafileBytes, kMetafileNotValid);
      RequireHeaderBytes(bytes.size(), kPlaceableMetafileHeaderBytes);
      return ReadMetafilePicture(bytes);
    }
  }
  throw PictureError(kStreamReadError);  // unreachable: every kind is handled above
}

}  // namespace

std::unique_ptr<Picture> LoadPictureFile(const QString& fileName, QSize cover) {
  const QString extension = rules::ExtensionOf(fileName);
  const PictureFormat* format = FindPictureFormat(extension);
  // Checked before opening, so an unknown extension is reported even when the file does not exist.
  if (!format) throw PictureError(UnknownExtensionMessage(extension));
  QFile file(fileName);
  OpenPictureFile(file);
  return ReadPicture(format->kind, file, cover);
}

}  // namespace korvel::picture
