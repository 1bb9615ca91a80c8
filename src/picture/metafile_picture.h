#pragma once
// A WMF or EMF picture: the player's display list, painted at any size.
#include "metafile/metafile.h"
#include "picture/picture.h"
#include <QByteArrayView>
#include <memory>

namespace korvel::picture {

// The largest metafile read. Drawings exported from CAD programs run to tens of megabytes;
// 128 MiB is well above them, and keeps the file's own copy to an eighth of the 1 GiB that
// opening one picture may take at most, so a huge or endless file (a sparse 800 MB file,
// /dev/zero) is refused before it is read.
inline constexpr qint64 kMaxMetafileBytes = 128 * 1024 * 1024;

class MetafilePicture final : public Picture {
 public:
  // size: the frame in pixels (by default at the resolution the metafile was parsed at).
  explicit MetafilePicture(std::shared_ptr<const metafile::Metafile> metafile, QSize size = QSize());
  QSize Size() const override { return size_; }
  void Paint(QPainter& painter, const QRectF& target) const override;
  void PaintCancellable(QPainter& painter, const QRectF& target, const std::atomic<bool>& stop) const override;
  bool PaintsInBands() const override { return paintsInBands_; }
  const metafile::Metafile& Metafile() const { return *metafile_; }

 private:
  std::shared_ptr<const metafile::Metafile> metafile_;
  QSize size_;
  // Qt scales a clipped bitmap from a rounded part of it, so a bitmap cut by a band's edge
  // could shift by a pixel there: a picture with bitmaps is painted whole.
  bool paintsInBands_ = false;
};

// Reads either kind of metafile by its content, sized at the primary screen's resolution
// (96 dpi without a GUI application). May start before the application exists, once
// PictureLoadAhead::ApplicationAwaited says it is coming: it then waits for the application to measure
// text and take the screen's resolution. Throws "Metafile is not valid".
std::unique_ptr<Picture> ReadMetafilePicture(QByteArrayView bytes);

}  // namespace korvel::picture
