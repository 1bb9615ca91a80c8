#pragma once
// A WMF or EMF picture: the player's display list, painted at any size.
#include "metafile/metafile.h"
#include "picture/picture.h"
#include <QByteArrayView>
#include <memory>

namespace korvel::picture {

class MetafilePicture final : public Picture {
 public:
  explicit MetafilePicture(std::shared_ptr<const metafile::Metafile> metafile);
  QSize size() const override { return size_; }
  void paint(QPainter& painter, const QRectF& target) const override;
  void paintCancellable(QPainter& painter, const QRectF& target, const std::atomic<bool>& stop) const override;

 private:
  std::shared_ptr<const metafile::Metafile> metafile_;
  QSize size_;
};

// Reads either kind of metafile by its content, sized at the primary screen's resolution
// (96 dpi without a GUI application). Throws "Metafile is not valid".
std::unique_ptr<Picture> ReadMetafilePicture(QByteArrayView bytes);

}  // namespace korvel::picture
