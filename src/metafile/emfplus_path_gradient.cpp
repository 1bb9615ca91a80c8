/*
 * Paints a path gradient into a transparent image and returns it as a texture brush. For each
 * pixel it follows the ray from the centre, finds where the ray crosses the boundary, blends the
 * colours at the two ends of that edge, and mixes the result with the centre colour by the share
 * ShareAt gives. Pixels are steps across the boundary's bounding box, and the brush's transform
 * puts the image back there. An empty brush comes back when the boundary has no area to paint.
 */
#include "metafile/emfplus_path_gradient.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace korvel::metafile::emfplus {

namespace {
double Cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

QColor Blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(
      float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
      float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The share of the boundary colour at distance t (0 at the centre, 1 at the boundary).
double ShareAt(const PathGradientShape& shape, double t) {
  // The part inside the focus maps to 0 and the rest is stretched over 0 to 1: with a focus of
  // 0.2, t = 0.6 gives 0.4 / 0.8 = 0.5. A focus of 1 does not divide by zero, as t is at most 1
  // here.
  if (shape.focus > 0) t = t <= shape.focus ? 0 : (t - shape.focus) / (1 - shape.focus);
  const auto& s = shape.shares;
  if (s.empty()) return t;
  if (t <= s.front().first) return s.front().second;
  for (size_t i = 1; i < s.size(); ++i)
    if (t <= s[i].first) {
      const double span = s[i].first - s[i - 1].first;
      const double f = span > 0 ? (t - s[i - 1].first) / span : 1;
      return s[i - 1].second + (s[i].second - s[i - 1].second) * f;
    }
  return s.back().second;
}
}  // namespace

QBrush PathGradientTexture(const PathGradientShape& shape) {
  const QPolygonF& p = shape.boundary;
  const QRectF box = p.boundingRect();
  if (p.size() < 3 || shape.surround.empty() || !(box.width() > 0) || !(box.height() > 0)) return {};
  const double step = std::max(box.width(), box.height()) / kPathGradientTextureSide;
  const int width = std::max(1, int(std::ceil(box.width() / step)));
  const int height = std::max(1, int(std::ceil(box.height() / step)));
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const auto colourOf = [&](qsizetype i) {
    return shape.surround[size_t(std::min<qsizetype>(i, qsizetype(shape.surround.size()) - 1))];
  };
  const qsizetype n = p.size();
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // A boundary edge the ray from the centre through this pixel meets beyond the pixel: the
      // pixel lies t of the way out to it, and u along the edge. Of several (a boundary that
      // folds back), the nearest.
      const QPointF v = box.topLeft() + QPointF((x + 0.5) * step, (y + 0.5) * step) - shape.centre;
      double bestT = -1, bestU = 0;
      qsizetype bestEdge = -1;
      for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = p[i] - shape.centre, b = p[(i + 1) % n] - p[i];
        const double across = Cross(v, b);
        if (std::abs(across) < 1e-12) continue;
        // The crossing a + u * b lies along v, so Cross(v, a + u * b) = 0 gives u; outside 0 to 1
        // the line is met beyond the edge's ends.
        const double u = -Cross(v, a) / across;
        if (u < 0 || u > 1) continue;
        const QPointF w = a + u * b;
        const double ww = QPointF::dotProduct(w, w);
        if (ww <= 0) continue;
        const double t = QPointF::dotProduct(v, w) / ww;
        // A larger t means a nearer edge: for a pixel 3 units out, edges at 4 and 6 give 0.75 and
        // 0.5, and 0.75 is kept.
        if (t < 0 || t > 1 || (bestEdge >= 0 && t <= bestT)) continue;
        bestT = t;
        bestU = u;
        bestEdge = i;
      }
      if (bestEdge < 0) continue;
      const QColor edge = Blend(colourOf(bestEdge), colourOf((bestEdge + 1) % n), bestU);
      line[x] = qPremultiply(Blend(shape.centreColour, edge, ShareAt(shape, bestT)).rgba());
    }
  }
  QBrush brush(image);
  // The scale applies first, then the move: column x starts at box.left() + x * step.
  brush.setTransform(QTransform::fromScale(step, step) * QTransform::fromTranslate(box.left(), box.top()));
  return brush;
}

}  // namespace korvel::metafile::emfplus
