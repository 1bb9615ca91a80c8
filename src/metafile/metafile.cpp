/*
 * Parsing yields no metafile whatever the bytes, the frame size is invalid and painting draws
 * nothing.
 */
#include "metafile/metafile.h"

namespace korvel::metafile {
class Metafile {};
std::shared_ptr<const Metafile> ParseMetafile(QByteArrayView, double, double) { return nullptr; }
QSize FrameSizePixels(const Metafile&) { return {}; }
void PaintMetafile(const Metafile&, QPainter&, const QRectF&) {}
}  // namespace korvel::metafile
