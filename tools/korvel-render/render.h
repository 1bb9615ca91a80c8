#pragma once
// Offscreen rendering of one picture at its aspect ratio.
#include <QImage>
#include <QString>
#include <memory>

namespace korvel::metafile {
class Metafile;
}
namespace korvel::picture {
class Picture;
}

namespace korvel::render {

std::shared_ptr<const metafile::Metafile> LoadMetafileFile(const QString& path);
// Width given, height from the frame's aspect ratio; on white.
QImage RenderAtWidth(const metafile::Metafile& metafile, int width);
// Stretched over exactly size, on white.
QImage RenderAtSize(const metafile::Metafile& metafile, QSize size);
// Any loaded picture: width given, height from its proportions, clamped as the metafile
// render is; on white. An icon is drawn at its own size at the top left, as the window does.
QImage RenderPictureAtWidth(const picture::Picture& picture, int width);
// The share of the rendering's work bound that painting at width takes.
double PaintWorkAtWidth(const metafile::Metafile& metafile, int width);
// "TYPE count" lines for played and unplayed record types.
QString RecordSummary(const metafile::Metafile& metafile);

}  // namespace korvel::render
