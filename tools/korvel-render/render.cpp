#include "render.h"

#include "metafile/display_list.h"
#include "metafile/metafile.h"

#include <QFile>
#include <QPainter>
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

QImage RenderAtWidth(const Metafile& metafile, int width) {
  const QSize frame = FrameSizePixels(metafile);
  const int height = std::max(1, int(std::lround(double(width) * frame.height() / std::max(1, frame.width()))));
  return RenderAtSize(metafile, QSize(width, std::min(height, 20000)));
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
