/*
 * Paints the held image over the target rectangle without preserving its aspect ratio.
 */
#include "picture/raster_picture.h"

#include <QPainter>

namespace korvel::picture {

void RasterPicture::Paint(QPainter& painter, const QRectF& target) const {
  // Keeps the smoothing hint from outlasting this call.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image_);
  painter.restore();
}

}  // namespace korvel::picture
