#include "imageformats/metafile_image_handler.h"

#include "metafile/metafile.h"
#include "picture/metafile_picture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QVariant>

namespace korvel::imageformats {
namespace {

// The header bytes a metafile is told by (an enhanced metafile's signature sits at 40).
constexpr qint64 kHeadBytes = 64;
// The resolution a metafile's frame is measured in when a program asks for its size: the one
// pictures are sized at on a screen without scaling.
constexpr double kDotsPerInch = 96.0;

// The whole device, or nothing when it holds more than the viewer reads: a huge or endless
// file is refused before it is read, as the viewer refuses it.
QByteArray ReadBounded(QIODevice* device) {
  const qint64 limit = picture::kMaxMetafileBytes;
  if (!device->isSequential() && device->size() - device->pos() > limit) return {};
  QByteArray bytes = device->read(limit + 1);
  if (bytes.size() > limit) return {};
  return bytes;
}

}  // namespace

bool MetafileImageHandler::CanRead(QIODevice* device) {
  return device && device->isReadable() && metafile::LooksLikeMetafile(device->peek(kHeadBytes));
}

bool MetafileImageHandler::canRead() const {
  if (parsed_) return metafile_ != nullptr;
  if (!CanRead(device())) return false;
  // The reader keeps the format it was asked for; one found by content is named by its kind
  // (an enhanced metafile's first record is its header, type 1).
  if (format().isEmpty()) {
    const QByteArray head = device()->peek(4);
    setFormat(QByteArrayView(head) == QByteArrayView("\x01\0\0\0", 4) ? "emf" : "wmf");
  }
  return true;
}

bool MetafileImageHandler::Parse() const {
  if (parsed_) return metafile_ != nullptr;
  parsed_ = true;
  if (!device()) return false;
  const QByteArray bytes = ReadBounded(device());
  if (!bytes.isEmpty()) metafile_ = metafile::ParseMetafile(bytes, kDotsPerInch, kDotsPerInch);
  return metafile_ != nullptr;
}

QSize MetafileImageHandler::NaturalSize() const { return metafile_ ? metafile::FrameSizePixels(*metafile_) : QSize(); }

bool MetafileImageHandler::read(QImage* image) {
  // Text is drawn with Qt's fonts, which only a GUI application has.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  if (!Parse()) return false;
  const QSize size = scaledSize_.isValid() && !scaledSize_.isEmpty() ? scaledSize_ : NaturalSize();
  // Within the program's image allocation limit (QImageReader's, 256 MiB by default), so a
  // frame that claims a million pixels a side fails here instead of taking the memory.
  if (!QImageIOHandler::allocateImage(size, QImage::Format_ARGB32_Premultiplied, image)) return false;
  image->fill(background_);
  QPainter painter(image);
  metafile::PaintMetafile(*metafile_, painter, QRectF(image->rect()));
  return true;
}

QVariant MetafileImageHandler::option(ImageOption option) const {
  switch (option) {
    case Size: return Parse() ? QVariant(NaturalSize()) : QVariant();
    case ScaledSize: return scaledSize_;
    case BackgroundColor: return background_;
    case ImageFormat: return QImage::Format_ARGB32_Premultiplied;
    default: return {};
  }
}

void MetafileImageHandler::setOption(ImageOption option, const QVariant& value) {
  if (option == ScaledSize) scaledSize_ = value.toSize();
  // A program that wants the drawing on its own background (transparent, for one) says so; a
  // metafile is drawn for a white page, as the viewer shows it.
  if (option == BackgroundColor && value.value<QColor>().isValid()) background_ = value.value<QColor>();
}

bool MetafileImageHandler::supportsOption(ImageOption option) const {
  return option == Size || option == ScaledSize || option == BackgroundColor || option == ImageFormat;
}

}  // namespace korvel::imageformats
