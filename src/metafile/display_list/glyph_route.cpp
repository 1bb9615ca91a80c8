#include "metafile/display_list/glyph_route.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace korvel::metafile {

namespace {
// Glyphs up to this size on the device go through Qt's glyph cache, as they would anyway;
// larger ones along any axis are filled as outlines, which Qt does itself past 64 pixels
// when the transform is even.
constexpr double kLargestCachedGlyph = 256;
// Text whose em is smaller than this along its longest axis covers no pixel visibly.
constexpr double kSmallestVisibleGlyph = 0.05;

// The largest factor by which the transform's linear part stretches a length.
double LargestStretch(const QTransform& t) {
  // The larger singular value of [[m11, m12], [m21, m22]].
  const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
  const double s = a * a + b * b + c * c + d * d;
  const double det = a * d - b * c;
  const double root = std::sqrt(std::max(0.0, s * s - 4 * det * det));
  return std::sqrt((s + root) / 2);
}
}  // namespace

GlyphRoute RouteForGlyphs(const QTransform& t, double pixelSize) {
  const double parts[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33(), pixelSize};
  for (double v : parts)
    if (!std::isfinite(v)) return GlyphRoute::Skip;
  if (t.type() >= QTransform::TxProject) return GlyphRoute::Outlines;
  const double longest = LargestStretch(t) * std::abs(pixelSize);
  if (!std::isfinite(longest) || longest < kSmallestVisibleGlyph) return GlyphRoute::Skip;
  return longest > kLargestCachedGlyph ? GlyphRoute::Outlines : GlyphRoute::Cached;
}

void DrawTextSafely(QPainter& painter, const QPointF& position, const QString& text) {
  const QFont& font = painter.font();
  const double pixelSize =
      font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * painter.device()->logicalDpiY() / 72.0;
  switch (RouteForGlyphs(painter.worldTransform(), pixelSize)) {
    case GlyphRoute::Cached: painter.drawText(position, text); return;
    case GlyphRoute::Outlines: {
      QPainterPath outline;
      outline.addText(position, font, text);
      painter.fillPath(outline, painter.pen().color());
      return;
    }
    case GlyphRoute::Skip: return;
  }
}

}  // namespace korvel::metafile
