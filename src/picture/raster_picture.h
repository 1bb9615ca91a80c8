#pragma once
// A decoded bitmap or JPEG: stretched over its target with smooth scaling.
#include "picture/picture.h"
#include <QImage>

namespace korvel::picture {

class RasterPicture final : public Picture {
 public:
  explicit RasterPicture(QImage image) : image_(std::move(image)) {}
  QSize Size() const override { return image_.size(); }
  void Paint(QPainter& painter, const QRectF& target) const override;
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

}  // namespace korvel::picture
