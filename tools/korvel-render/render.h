#pragma once
// Offscreen rendering of one picture at its aspect ratio.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

namespace korvel::metafile {
class Metafile;
}
namespace korvel::picture {
class Picture;
}

namespace korvel::render {

// The side of the output the caller fixes: its width, its height, or both sides of a square
// box the picture fits in (its longer side then takes the box's size).
enum class FixedSide { Width, Height, Box };
struct OutputRequest {
  FixedSide side = FixedSide::Width;
  int pixels = 800;
};

// The largest side written, however extreme the picture's proportions.
inline constexpr int kMaxOutputSide = 20000;

// The output size for a picture of these proportions: the fixed side as asked, the other from
// the proportions, rounded to the nearest pixel; each side from 1 to kMaxOutputSide.
QSize OutputSizeFor(QSizeF proportions, OutputRequest request);

// A picture's proportions as exactly as it knows them: a metafile's frame as the file states
// it, any other picture its size in pixels.
QSizeF ProportionsOf(const picture::Picture& picture);

std::shared_ptr<const metafile::Metafile> LoadMetafileFile(const QString& path);
// Stretched over exactly size, on white.
QImage RenderAtSize(const metafile::Metafile& metafile, QSize size);
// Any loaded picture stretched over size, on white, as the picture control renders it (in
// bands on the machine's threads); an icon is drawn at its own size at the top left, as the
// window does. A null image when the pixels cannot be had.
QImage RenderPicture(const picture::Picture& picture, QSize size);
// The share of the rendering's work bound that one painting over size takes (in one piece).
double PaintWorkAt(const metafile::Metafile& metafile, QSize size);
// "TYPE count" lines for played and unplayed record types.
QString RecordSummary(const metafile::Metafile& metafile);

}  // namespace korvel::render
