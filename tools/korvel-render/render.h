#pragma once
// Offscreen rendering of one metafile at its aspect ratio.
#include <QImage>
#include <QString>
#include <memory>

namespace korvel::metafile {
class Metafile;
}

namespace korvel::render {

std::shared_ptr<const metafile::Metafile> LoadMetafileFile(const QString& path);
// Width given, height from the frame's aspect ratio; on white.
QImage RenderAtWidth(const metafile::Metafile& metafile, int width);
// Stretched over exactly size, on white.
QImage RenderAtSize(const metafile::Metafile& metafile, QSize size);
// "TYPE count" lines for played and unplayed record types.
QString RecordSummary(const metafile::Metafile& metafile);

}  // namespace korvel::render
