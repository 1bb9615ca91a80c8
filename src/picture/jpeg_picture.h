#pragma once
// A JPEG decoded at the size it is shown at. It keeps the compressed bytes it read and the
// image at the smallest DCT scale that covered the pixels it was last drawn on; drawn over more
// pixels than that image has, it decodes again at a larger scale. Its size, like its errors,
// comes from the header at load, whatever scale it holds.
#include "picture/jpeg_decoder.h"
#include "picture/picture.h"

#include <QByteArray>
#include <QIODevice>
#include <mutex>

namespace korvel::picture {

class JpegPicture final : public Picture {
 public:
  // Decodes device for cover (device pixels; empty: the whole picture). Throws PictureError.
  JpegPicture(QIODevice& device, QSize cover);

  QSize Size() const override { return fullSize_; }
  void Paint(QPainter& painter, const QRectF& target) const override;
  bool ReadyToPaintAt(QSize devicePixels) const override;

  // The denominator of the scale held now (1, 2, 4, 8) and the image at it.
  int Denominator() const;
  QImage Image() const;
  int RowsDecoded() const;

 private:
  // The image held, after decoding again at a larger scale if devicePixels need it.
  ScaledJpeg DecodedFor(QSize devicePixels) const;

  QSize fullSize_;
  QByteArray compressed_;
  mutable std::mutex mutex_;  // guards decoded_: Paint runs on a worker and the interface thread
  mutable ScaledJpeg decoded_;
};

}  // namespace korvel::picture
