#pragma once
// Choosing a picture format from a file name's extension.
#include "picture/load_picture.h"
#include <QString>

namespace korvel::picture {

// The registered format whose extension equals extension in any letter case; nullptr if none.
const PictureFormat* FindPictureFormat(const QString& extension);

}  // namespace korvel::picture
