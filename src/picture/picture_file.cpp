#include "picture/picture_file.h"

#include "picture/picture.h"
#include "picture/picture_errors.h"

namespace korvel::picture {

void OpenPictureFile(QFile& file) {
  if (!file.open(QIODevice::ReadOnly)) {
    throw PictureError(CannotOpenFileMessage(file.fileName()));
  }
}

void RequireHeaderBytes(qint64 available, qint64 headerBytes) {
  if (available < headerBytes) throw PictureError(kStreamReadError);
}

QByteArray ReadWholePictureFile(QFile& file) {
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw PictureError(kStreamReadError);
  return bytes;
}

}  // namespace korvel::picture
