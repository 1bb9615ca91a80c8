// The face of the player (metafile.h): the format's player chosen by the bytes, and what it
// played kept with its size in pixels.
#include "metafile/metafile.h"

#include "metafile/display_list/display_list_dump.h"
#include "metafile/display_list/paint_display_list.h"
#include "metafile/playback/playback.h"
#include "metafile/common/work_budget.h"

#include <cmath>

namespace korvel::metafile {

// The result of one parse. The pixel size belongs to the resolution given then; other resolutions
// are worked out from the inches in the playback. The accessors return the playback by reference,
// so what they give lives only as long as this object.
class Metafile {
 public:
  Metafile(Playback playback, QSize pixels, double loadWorkShare)
      : playback_(std::move(playback)), pixels_(pixels), loadWorkShare_(loadWorkShare) {}
  const Playback& Played() const { return playback_; }
  QSize Pixels() const { return pixels_; }
  double LoadWork() const { return loadWorkShare_; }

 private:
  Playback playback_;
  QSize pixels_;
  double loadWorkShare_;
};

namespace {
constexpr int kMaxPixelSide = 1 << 20;

int ToPixels(double inches, double dpi) {
  const double v = std::round(inches * dpi);
  // A tiny or unusable size still gets one pixel: 0.001 inch at 96 dpi rounds to 0 and becomes 1,
  // as do negative, infinite and NaN sizes.
  if (!std::isfinite(v) || v < 1) return 1;
  // Bounded while still a double, because converting a value outside int's range is undefined.
  return int(std::min<double>(v, kMaxPixelSide));
}
}  // namespace

bool LooksLikeMetafile(QByteArrayView head) { return LooksLikeEmf(head) || LooksLikeWmf(head); }

std::shared_ptr<const Metafile> ParseMetafile(QByteArrayView bytes, double dpiX, double dpiY) {
  // Declared first so that it spans both the playing and the reading of the work share below.
  const FileWorkScope work;
  // Whatever is not recognised as EMF goes to the WMF player, whose empty result is what rejects
  // foreign bytes.
  std::optional<Playback> playback = LooksLikeEmf(bytes) ? PlayEmf(bytes) : PlayWmf(bytes);
  if (!playback) return nullptr;
  const double share = FileWork().Used() / FileWork().Bound();
  // Taken before the playback is moved into the Metafile.
  const QSize pixels(ToPixels(playback->sizeInches.width(), dpiX), ToPixels(playback->sizeInches.height(), dpiY));
  return std::make_shared<const Metafile>(std::move(*playback), pixels, share);
}

QSize FrameSizePixels(const Metafile& metafile) { return metafile.Pixels(); }

QSize FrameSizePixelsAt(const Metafile& metafile, double dpiX, double dpiY) {
  const QSizeF inches = metafile.Played().sizeInches;
  // Rounded afresh from inches, not scaled from the stored pixels, which would carry over their
  // rounding.
  return {ToPixels(inches.width(), dpiX), ToPixels(inches.height(), dpiY)};
}

QSizeF FrameSizeInches(const Metafile& metafile) { return metafile.Played().sizeInches; }

double PaintMetafile(const Metafile& metafile, QPainter& painter, const QRectF& target, const std::atomic<bool>* stop) {
  // Turns the painter's work figure into a share of the bound.
  return PaintDisplayList(metafile.Played().list, painter, target, stop) / kMaxPaintedPixels;
}

bool HasImages(const Metafile& metafile) { return metafile.Played().list.ops.HasImages(); }

const DisplayList& DisplayListOf(const Metafile& metafile) { return metafile.Played().list; }
const RecordStatistics& StatisticsOf(const Metafile& metafile) { return metafile.Played().stats; }
double LoadWorkShare(const Metafile& metafile) { return metafile.LoadWork(); }

QStringList DumpMetafile(const Metafile& metafile) {
  const QRectF frame = metafile.Played().list.frame;
  const QSize px = metafile.Pixels();
  // Scales the frame to the pixel size and moves its top left corner to 0, 0. With left 100, width
  // 200 and 400 pixels, the scale is 2 and the shift -200, so x = 300 lands on 400.
  const QTransform toPixels(px.width() / frame.width(), 0, 0, px.height() / frame.height(),
                            -frame.left() * px.width() / frame.width(), -frame.top() * px.height() / frame.height());
  return DumpDisplayList(metafile.Played().list, toPixels);
}

}  // namespace korvel::metafile
