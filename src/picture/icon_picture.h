#pragma once
// An icon: reported at the window system's standard icon size and drawn at that size at the
// top left of its target, whatever the target's size.
#include "picture/picture.h"
#include <QImage>
#include <QList>

namespace korvel::picture {

inline constexpr int kStandardIconSize = 32;

// Which of an icon file's images to show: the one whose larger side is nearest the standard
// size, an exact match first; among equals the one with the most colours (depth). -1 if none.
struct IconImageInfo {
  QSize size;
  int depth;
};
int ChooseIconImage(const QList<IconImageInfo>& images);

class IconPicture final : public Picture {
 public:
  // image is scaled to the standard size when it is not already that size.
  explicit IconPicture(const QImage& image);
  QSize Size() const override { return image_.size(); }
  bool DrawsAtOwnSize() const override { return true; }
  void Paint(QPainter& painter, const QRectF& target) const override;
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

}  // namespace korvel::picture
