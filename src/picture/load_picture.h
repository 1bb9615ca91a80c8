#pragma once
// Picture loading by extension: the format table, the dialog filter, and the loader.
#include "picture/picture.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace korvel::picture {

// How a registered format's files are read.
enum class PictureKind { Metafile, Icon, Bitmap, Jpeg };

struct PictureFormat {
  const char* extension;
  const char* description;
  PictureKind kind;
};

// The picture dialog's file-type list, top to bottom ("All (...)" first).
QStringList PictureDialogFilters();

// The file patterns of one dialog entry: the text in its parentheses split at ';'
// ("All (*.jpg;*.bmp)" gives *.jpg and *.bmp). Qt's file dialog splits only at blanks, so it
// needs them handed over one by one.
QStringList DialogFilterPatterns(const QString& filterEntry);

// Loads fileName choosing the format by its extension; throws PictureError with the
// format's message. Also reads Qt resource paths (":/start.jpg"). cover: the device pixels
// the picture will be shown on, if known; a JPEG is then decoded only as large as that needs
// (and decodes itself again when shown larger). Empty: decoded whole.
std::unique_ptr<Picture> LoadPictureFile(const QString& fileName, QSize cover = QSize());

}  // namespace korvel::picture
