#pragma once
// Picture loading by extension (the formats and the dialog's filters: format_table.h).
#include "picture/format_table.h"
#include "picture/picture.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace korvel::picture {

// Loads fileName choosing the format by its extension; throws PictureError with the
// format's message. Also reads Qt resource paths (":/start.jpg"). cover: the device pixels
// the picture will be shown on, if known; a JPEG is then decoded only as large as that needs
// (and decodes itself again when shown larger). Empty: decoded whole.
std::unique_ptr<Picture> LoadPictureFile(const QString& fileName, QSize cover = QSize());

}  // namespace korvel::picture
