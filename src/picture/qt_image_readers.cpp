#include "picture/qt_image_readers.h"

#include <algorithm>

#include "picture/icon_picture.h"
#include "picture/picture.h"
#include "picture/picture_errors.h"

#include <QImageReader>

namespace korvel::picture {
namespace {

void ForceFormat(QImageReader& reader, const char* format) {
  reader.setFormat(format);
  reader.setDecideFormatFromContent(false);
}

}  // namespace

QImage ReadBitmapImage(QIODevice& device) {
  QImageReader reader(&device);
  ForceFormat(reader, "bmp");
  QImage image = reader.read();
  if (image.isNull()) throw PictureError(kBitmapNotValid);
  return image;
}

QImage ReadIconImage(QIODevice& device) {
  QImageReader reader(&device);
  ForceFormat(reader, "ico");
  QList<QImage> images;
  QList<IconImageInfo> infos;
  // Each image needs a 16-byte directory entry after the 6-byte header: a count the file
  // cannot hold is not believed, or a tiny file would make the reader chase phantom images.
  const qint64 possibleImages = std::max<qint64>(0, (device.size() - 6) / 16);
  const int imageCount = int(std::min<qint64>(reader.imageCount(), possibleImages));
  for (int i = 0; i < imageCount && reader.jumpToImage(i); ++i) {
    QImage image = reader.read();
    infos.append({image.size(), image.depth()});
    images.append(std::move(image));
  }
  const int chosen = ChooseIconImage(infos);
  if (chosen < 0) throw PictureError(kIconNotValid);
  return images[chosen];
}

}  // namespace korvel::picture
