#include "picture/deferred_picture.h"

#include "picture/load_picture.h"

namespace korvel::picture {

void DeferredPicture::Paint(QPainter& painter, const QRectF& target) const {
  std::lock_guard lock(mutex_);
  if (!loaded_ && !failed_) {
    try {
      loaded_ = LoadPictureFile(fileName_);
    } catch (const PictureError&) {
      failed_ = true;  // a built-in picture that cannot be read simply shows nothing
    }
  }
  if (loaded_) loaded_->Paint(painter, target);
}

}  // namespace korvel::picture
