/*
 * Decodes PNGs into pixmaps and gathers them into icons, from separate files or from one strip.
 */
#include "platform/resource_icons.h"

#include <QImageReader>
#include <QPixmap>

namespace korvel::platform {
namespace {

QPixmap ReadPng(const char* path) {
  QImageReader reader(QString::fromLatin1(path), "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon PngIcon(std::initializer_list<const char*> paths) {
  QIcon icon;
  // A file that cannot be read gives a null pixmap, which QIcon skips.
  for (const char* path : paths) icon.addPixmap(ReadPng(path));
  return icon;
}

QIcon PngStripIcon(const char* path) {
  const QPixmap strip = ReadPng(path);
  // A 32x16 strip gives side 16: normal glyph from x 0, disabled from x 16.
  const int side = strip.height();
  QIcon icon;
  icon.addPixmap(strip.copy(0, 0, side, side), QIcon::Normal);
  icon.addPixmap(strip.copy(side, 0, side, side), QIcon::Disabled);
  return icon;
}

}  // namespace korvel::platform
