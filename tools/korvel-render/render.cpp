#include "render.h"

#include "metafile/display_list/display_list.h"
#include "metafile/metafile.h"
#include "picture/picture.h"
#include "rendering/picture_render_cache.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace korvel::render {

using namespace korvel::metafile;

std::shared_ptr<const Metafile> LoadMetafileFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  return ParseMetafile(bytes, 96, 96);
}

QImage RenderAtSize(const Metafile& metafile, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintMetafile(metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

namespace {

// Height from the picture's proportions; at most 20000 pixels, however tall the picture claims.
QSize SizeAtWidth(QSize pictureSize, int width) {
  const double height = double(width) * pictureSize.height() / std::max(1, pictureSize.width());
  return QSize(width, int(std::clamp(std::lround(height), 1L, 20000L)));
}

}  // namespace

QImage RenderAtWidth(const Metafile& metafile, int width) {
  return RenderAtSize(metafile, SizeAtWidth(FrameSizePixels(metafile), width));
}

// As the picture control renders it: in bands on the machine's threads, on a white ground.
QImage RenderPictureAtWidth(const picture::Picture& picture, int width) {
  return widgets::PictureRenderCache::Render(picture, SizeAtWidth(picture.Size(), width), 1.0, Qt::white).image;
}

QString RecordSummary(const Metafile& metafile) {
  const RecordStatistics& stats = StatisticsOf(metafile);
  QString out;
  for (const auto& [name, count] : stats.played) out += QStringLiteral("%1 %2\n").arg(name, -32).arg(count);
  for (const auto& [name, count] : stats.unplayed) out += QStringLiteral("%1 %2 unplayed\n").arg(name, -32).arg(count);
  if (!stats.damage.isEmpty()) out += QStringLiteral("damage: %1\n").arg(stats.damage);
  return out;
}

}  // namespace korvel::render
