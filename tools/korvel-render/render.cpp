/*
 * Turns a loaded picture into pixels and works out how many there should be. The command line
 * first takes a picture's proportions, derives the output size from them, and renders at that size
 * through the picture control's own cache class. The corpus report instead loads metafiles
 * directly and paints them in one piece. No state is kept between calls.
 */
#include "render.h"

#include "metafile/display_list/display_list.h"
#include "metafile/metafile.h"
#include "picture/metafile_picture.h"
#include "picture/picture.h"
#include "rendering/picture_render_cache.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace korvel::render {

using namespace korvel::metafile;

// Null when the file cannot be opened, which the corpus report lists as not a metafile.
std::shared_ptr<const Metafile> LoadMetafileFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  return ParseMetafile(bytes, 96, 96);
}

QImage RenderAtSize(const Metafile& metafile, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // Checked before painting: an empty size or a failed allocation gives a null image, and it goes
  // back to the caller as it is.
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintMetafile(metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

namespace {

// Capping at 1e9 before rounding keeps the value within a 32-bit long. The lower bound makes a
// side of 0.3 one pixel, so a very thin picture still has an image.
int ClampedSide(double pixels) {
  if (!std::isfinite(pixels)) return kMaxOutputSide;
  return int(std::clamp(std::lround(std::min(pixels, 1e9)), 1L, long(kMaxOutputSide)));
}

}  // namespace

// Proportions 4:3 at width 800 give 800x600; 3:4 in a box of 100 gives 75x100. Proportions that
// are zero, negative or not finite count as a square.
QSize OutputSizeFor(QSizeF proportions, OutputRequest request) {
  const bool usable = proportions.width() > 0 && proportions.height() > 0 && std::isfinite(proportions.width()) &&
                      std::isfinite(proportions.height());
  const double w = usable ? proportions.width() : 1.0;
  const double h = usable ? proportions.height() : 1.0;
  const bool byWidth = request.side == FixedSide::Width || (request.side == FixedSide::Box && w >= h);
  double width = byWidth ? request.pixels : request.pixels * w / h;
  double height = byWidth ? request.pixels * h / w : request.pixels;
  // Past the largest side both shrink alike, so the proportions hold.
  if (const double longer = std::max(width, height); longer > kMaxOutputSide) {
    // Proportions 1:100 at width 800 ask for 800x80000; both sides times 0.25 give 200x20000.
    width *= kMaxOutputSide / longer;
    height *= kMaxOutputSide / longer;
  }
  return {ClampedSide(width), ClampedSide(height)};
}

QSizeF ProportionsOf(const picture::Picture& picture) {
  if (const auto* drawing = dynamic_cast<const picture::MetafilePicture*>(&picture)) {
    const QSizeF inches = FrameSizeInches(drawing->Metafile());
    // A frame without area falls through to the picture's size in pixels.
    if (inches.width() > 0 && inches.height() > 0) return inches;
  }
  return QSizeF(picture.Size());
}

double PaintWorkAt(const Metafile& metafile, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The image is thrown away; only the share that the painting returns is wanted.
  return PaintMetafile(metafile, painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
}

// As the picture control renders it: in bands on the machine's threads, on a white ground.
QImage RenderPicture(const picture::Picture& picture, QSize size) {
  return widgets::PictureRenderCache::Render(picture, size, 1.0, Qt::white).image;
}

QString RecordSummary(const Metafile& metafile) {
  const RecordStatistics& stats = StatisticsOf(metafile);
  QString out;
  // Names are padded to 32 characters so the counts line up.
  for (const auto& [name, count] : stats.played) out += QStringLiteral("%1 %2\n").arg(name, -32).arg(count);
  for (const auto& [name, count] : stats.unplayed) out += QStringLiteral("%1 %2 unplayed\n").arg(name, -32).arg(count);
  if (!stats.damage.isEmpty()) out += QStringLiteral("damage: %1\n").arg(stats.damage);
  return out;
}

}  // namespace korvel::render
