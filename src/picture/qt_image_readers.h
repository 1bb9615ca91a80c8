#pragma once
// Bitmaps and icons through Qt's own readers, the format forced (the content never picks it).
#include <QImage>

class QIODevice;

namespace korvel::picture {

// A device-independent bitmap file. Throws "Bitmap image is not valid".
QImage ReadBitmapImage(QIODevice& device);

// The icon file's image nearest the standard icon size. Throws "Icon image is not valid".
QImage ReadIconImage(QIODevice& device);

}  // namespace korvel::picture
