#pragma once
// WMF and EMF read through QImageReader: the metafile player behind Qt's image handler
// interface, so that any Qt program reads metafiles without knowing of Korvel.
#include <QColor>
#include <QImageIOHandler>
#include <memory>

namespace korvel::metafile {
class Metafile;
}

namespace korvel::imageformats {

class MetafileImageHandler final : public QImageIOHandler {
 public:
  // Whether the device's next bytes begin a metafile (it is not read from).
  static bool CanRead(QIODevice* device);

  bool canRead() const override;
  bool read(QImage* image) override;
  QVariant option(ImageOption option) const override;
  void setOption(ImageOption option, const QVariant& value) override;
  bool supportsOption(ImageOption option) const override;

 private:
  // Reads and plays the device once; false when it holds no metafile Korvel would show.
  bool Parse() const;
  QSize NaturalSize() const;

  mutable bool parsed_ = false;
  mutable std::shared_ptr<const metafile::Metafile> metafile_;
  QSize scaledSize_;
  QColor background_ = Qt::white;
};

}  // namespace korvel::imageformats
