#pragma once
// Choosing a picture format from a file name, and the dialog's file-type list.
#include "picture/load_picture.h"
#include <QString>

namespace korvel::picture {

// The extension as written: the text after the last '.' that follows the last '/',
// without the dot; empty when there is none.
QString PictureExtension(const QString& fileName);

// The registered format whose extension equals extension in any letter case; nullptr if none.
const PictureFormat* FindPictureFormat(const QString& extension);

}  // namespace korvel::picture
