#include "metafile/emfplus/emfplus_path_gradient.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace korvel::metafile::emfplus {

namespace {
struct Rgba {
  float r, g, b, a;
};

Rgba RgbaOf(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }

Rgba Blend(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

QRgb Premultiplied(const Rgba& c) {
  const auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  return qRgba(byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a));
}

// The share of the boundary colour at distance t (0 at the centre, 1 at the boundary).
double ShareAt(const PathGradientShape& shape, double t) {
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

// An edge from the centre's point of view: a runs from the centre to its first point, b along it.
struct Edge {
  double ax, ay, bx, by;
  Rgba from, to;
};
}  // namespace

int PathGradientTextureSide(qsizetype boundaryPoints) {
  const double side = std::sqrt(double(kPathGradientTests) / double(std::max<qsizetype>(boundaryPoints, 1)));
  return std::clamp(int(side), 32, 128);
}

QBrush PathGradientTexture(const PathGradientShape& shape) {
  const QPolygonF& p = shape.boundary;
  const QRectF box = p.boundingRect();
  if (p.size() < 3 || shape.surround.empty() || !(box.width() > 0) || !(box.height() > 0)) return {};
  const double step = std::max(box.width(), box.height()) / PathGradientTextureSide(p.size());
  const int width = std::max(1, int(std::ceil(box.width() / step)));
  const int height = std::max(1, int(std::ceil(box.height() / step)));
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const qsizetype n = p.size();
  const auto colourOf = [&](qsizetype i) {
    return RgbaOf(shape.surround[size_t(std::min<qsizetype>(i, qsizetype(shape.surround.size()) - 1))]);
  };
  std::vector<Edge> edges;
  edges.reserve(size_t(n));
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF a = p[i] - shape.centre, b = p[(i + 1) % n] - p[i];
    edges.push_back({a.x(), a.y(), b.x(), b.y(), colourOf(i), colourOf((i + 1) % n)});
  }
  // The ramp from the centre out, sampled once: the blend factors and focus are the same on
  // every ray.
  constexpr int kRamp = 256;
  std::array<float, kRamp + 1> share;
  for (int i = 0; i <= kRamp; ++i) share[size_t(i)] = float(ShareAt(shape, double(i) / kRamp));
  const Rgba centre = RgbaOf(shape.centreColour);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const double vy = box.top() + (y + 0.5) * step - shape.centre.y();
    for (int x = 0; x < width; ++x) {
      const double vx = box.left() + (x + 0.5) * step - shape.centre.x();
      // The boundary edge the ray from the centre through this pixel meets: the pixel lies t
      // of the way out to it, and u along the edge. Of several (a boundary that folds back),
      // the nearest one beyond the pixel; a pixel beyond them all takes the boundary's colour
      // (so that the image's edge, smoothed when scaled, matches the figure's).
      double bestT = -1, bestU = 0, outerT = -1, outerU = 0;
      const Edge* best = nullptr;
      const Edge* outer = nullptr;
      for (const Edge& e : edges) {
        const double across = vx * e.by - vy * e.bx;
        if (std::abs(across) < 1e-12) continue;
        const double u = -(vx * e.ay - vy * e.ax) / across;
        if (u < 0 || u > 1) continue;
        const double wx = e.ax + u * e.bx, wy = e.ay + u * e.by;
        const double ww = wx * wx + wy * wy;
        if (ww <= 0) continue;
        const double t = (vx * wx + vy * wy) / ww;
        if (t < 0) continue;
        if (t <= 1 && (!best || t > bestT)) {
          bestT = t;
          bestU = u;
          best = &e;
        } else if (t > 1 && (!outer || t < outerT)) {
          outerT = t;
          outerU = u;
          outer = &e;
        }
      }
      if (!best) {
        if (!outer) continue;
        best = outer;
        bestT = 1;
        bestU = outerU;
      }
      const Rgba edge = Blend(best->from, best->to, float(bestU));
      line[x] = Premultiplied(Blend(centre, edge, share[size_t(std::lround(bestT * kRamp))]));
    }
  }
  QBrush brush(image);
  brush.setTransform(QTransform::fromScale(step, step) * QTransform::fromTranslate(box.left(), box.top()));
  return brush;
}

}  // namespace korvel::metafile::emfplus
