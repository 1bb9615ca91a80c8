#include "picture/icon_picture.h"

#include <QPainter>
#include <cstdlib>
#include <tuple>

namespace korvel::picture {

int ChooseIconImage(const QList<IconImageInfo>& images) {
  int best = -1;
  auto rank = [](const IconImageInfo& info) {
    const int side = std::max(info.size.width(), info.size.height());
    // Smaller is better: distance from the standard size, then a larger image before a
    // smaller one at the same distance (scaling down looks better), then more colours.
    return std::tuple(std::abs(side - kStandardIconSize), -side, -info.depth);
  };
  for (int i = 0; i < images.size(); ++i) {
    if (images[i].size.isEmpty()) continue;
    if (best < 0 || rank(images[i]) < rank(images[best])) best = i;
  }
  return best;
}

IconPicture::IconPicture(const QImage& image)
    : image_(
          image.size() == QSize(kStandardIconSize, kStandardIconSize)
              ? image
              : image.scaled(kStandardIconSize, kStandardIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)) {}

void IconPicture::Paint(QPainter& painter, const QRectF& target) const { painter.drawImage(target.topLeft(), image_); }

}  // namespace korvel::picture
