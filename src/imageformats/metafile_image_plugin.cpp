// The Qt image format plugin for WMF and EMF, installed in Qt's imageformats/ folder.
#include "imageformats/metafile_image_handler.h"

#include <QImageIOPlugin>

namespace korvel::imageformats {

class MetafileImagePlugin final : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "korvel-metafile.json")

 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
    // A named format is answered by its name alone, without looking at the device; only an empty
    // format lets the bytes decide, so "png" gets no capabilities even when the device holds a
    // metafile.
    if (format == "wmf" || format == "emf") return CanRead;
    if (!format.isEmpty()) return {};
    return MetafileImageHandler::CanRead(device) ? CanRead : Capabilities();
  }

  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
    // Ownership passes to the caller, as Qt's plugin interface expects.
    auto* handler = new MetafileImageHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
  }
};

}  // namespace korvel::imageformats

#include "metafile_image_plugin.moc"
