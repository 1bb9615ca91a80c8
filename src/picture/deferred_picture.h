#pragma once
// A picture whose size is known in advance and whose pixels are read only when it is first
// drawn: the built-in start picture, which a picture named on the command line usually
// replaces before anything is painted.
#include "picture/picture.h"
#include <QString>
#include <mutex>

namespace korvel::picture {

class DeferredPicture : public Picture {
 public:
  DeferredPicture(QString fileName, QSize size) : fileName_(std::move(fileName)), size_(size) {}

  QSize Size() const override { return size_; }
  void Paint(QPainter& painter, const QRectF& target) const override;

 private:
  QString fileName_;
  QSize size_;
  mutable std::mutex mutex_;  // renderings run on workers, two of them at times
  mutable std::unique_ptr<Picture> loaded_;
  mutable bool failed_ = false;
};

}  // namespace korvel::picture
