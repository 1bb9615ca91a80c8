#pragma once
// The picture formats Korvel reads: their table, the picture dialog's filters made from it,
// and the choice of a format by a file name's extension.
#include <QString>
#include <QStringList>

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

// The registered format whose extension equals extension in any letter case; nullptr if none.
const PictureFormat* FindPictureFormat(const QString& extension);

}  // namespace korvel::picture
