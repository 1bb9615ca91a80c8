/*
 * Parses metafile bytes into a shared, read-only display list and replays it on whatever target a
 * painter is given. The pixel size and the choice of band painting are settled once, at
 * construction, so later paints change nothing in the picture.
 */
#include "picture/metafile_picture.h"

#include "metafile/metafile.h"
#include "picture/picture_errors.h"

#include <QGuiApplication>
#include <QPointF>
#include <QScreen>

namespace korvel::picture {
namespace {

QPointF ScreenDotsPerInch() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
    }
  }
  return {96.0, 96.0};
}

}  // namespace

// The members initialise in declaration order: metafile_ comes first because the other two read
// it, the parameter being moved from by then. The default QSize() is -1 x -1, hence invalid, and
// selects the parsed frame size.
MetafilePicture::MetafilePicture(std::shared_ptr<const metafile::Metafile> metafile, QSize size)
    : metafile_(std::move(metafile)),
      size_(size.isValid() ? size : metafile::FrameSizePixels(*metafile_)),
      paintsInBands_(!metafile::HasImages(*metafile_)) {}

void MetafilePicture::Paint(QPainter& painter, const QRectF& target) const {
  metafile::PaintMetafile(*metafile_, painter, target);
}

void MetafilePicture::PaintCancellable(QPainter& painter, const QRectF& target, const std::atomic<bool>& stop) const {
  metafile::PaintMetafile(*metafile_, painter, target, &stop);
}

std::unique_ptr<Picture> ReadMetafilePicture(QByteArrayView bytes) {
  auto metafile = metafile::ParseMetafile(bytes);
  if (!metafile) throw PictureError(kMetafileNotValid);
  metafile::GuiApplicationAvailable();  // the screen comes with the application a program may be creating
  // Asked only after the wait above: any earlier it could find no application and size the picture
  // for 96 dpi.
  const QPointF dpi = ScreenDotsPerInch();
  const QSize size = metafile::FrameSizePixelsAt(*metafile, dpi.x(), dpi.y());
  return std::make_unique<MetafilePicture>(std::move(metafile), size);
}

}  // namespace korvel::picture
