// Reading EMF+ objects. Every reader checks what it reads against the bytes that are there and
// the bounds of limits.h, and answers nullopt for data it cannot use.
#include "metafile/emfplus/emfplus_objects.h"

#include "metafile/emfplus/emfplus_path_gradient.h"
#include "metafile/common/limits.h"
#include "metafile/playback/playback.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace korvel::metafile::emfplus {

namespace {
// Brush data flags.
constexpr uint32_t kBrushPath = 0x1, kBrushTransform = 0x2, kBrushPresetColours = 0x4, kBrushBlendH = 0x8,
                   kBrushBlendV = 0x10, kBrushFocusScales = 0x40;

// Metafiles nested in images, counted on the thread that plays them.
thread_local int nestedMetafiles = 0;

bool Finite(const QTransform& m) {
  return std::isfinite(m.m11()) && std::isfinite(m.m12()) && std::isfinite(m.m21()) && std::isfinite(m.m22()) &&
         std::isfinite(m.dx()) && std::isfinite(m.dy());
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0);
  return QColor::fromRgbF(
      float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
      float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Gradient stops from preset colours (positions with colours) or blend factors (positions with
// a share of the far colour) that follow a gradient's fixed fields. reversed: positions count
// from the far end (path gradients run from the boundary in to the centre). shares, when
// given, gets the blend factors' positions with their shares of the far colour.
bool ReadBlend(ByteReader& r, uint32_t flags, const QColor& nearColour, const QColor& farColour, bool reversed,
               QGradientStops& stops, std::vector<std::pair<double, double>>* shares = nullptr) {
  stops = {{0.0, nearColour}, {1.0, farColour}};
  if (!(flags & (kBrushPresetColours | kBrushBlendH))) return true;
  const uint32_t count = r.U32();
  if (!r.Ok() || count < 2 || count > kMaxEmfPlusGradientStops) return false;
  std::vector<double> positions(count);
  for (double& p : positions) p = r.F32();
  QGradientStops read;
  for (uint32_t i = 0; i < count; ++i) {
    const double at = reversed ? 1 - positions[i] : positions[i];
    const double share = (flags & kBrushPresetColours) ? 0 : r.F32();
    const QColor colour = (flags & kBrushPresetColours) ? Argb(r.U32()) : Mix(nearColour, farColour, share);
    if (!std::isfinite(at)) return false;
    read.append({std::clamp(at, 0.0, 1.0), colour});
    if (shares && !(flags & kBrushPresetColours)) shares->emplace_back(std::clamp(at, 0.0, 1.0), share);
  }
  if (!r.Ok()) return false;
  std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (shares) std::stable_sort(shares->begin(), shares->end());
  stops = read;
  return true;
}

QGradient::Spread SpreadOf(int32_t wrap) {
  if (wrap == 0) return QGradient::RepeatSpread;
  if (wrap >= 1 && wrap <= 3) return QGradient::ReflectSpread;
  return QGradient::PadSpread;
}

std::optional<QBrush> ReadLinearGradient(ByteReader& r) {
  const uint32_t flags = r.U32();
  const int32_t wrap = r.I32();
  const double x = r.F32(), y = r.F32(), w = r.F32(), h = r.F32();
  const QColor start = Argb(r.U32()), end = Argb(r.U32());
  r.U32();
  r.U32();
  QTransform transform;
  if (flags & kBrushTransform) transform = ReadMatrix(r);
  QGradientStops stops;
  if (!r.Ok() || !ReadBlend(r, flags, start, end, false, stops)) return std::nullopt;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || !Finite(transform) || w == 0)
    return std::nullopt;
  // The colours run along the rectangle's width; a transform turns and stretches that.
  QLinearGradient gradient(QPointF(x, y), QPointF(x + w, y));
  gradient.setStops(stops);
  gradient.setSpread(SpreadOf(wrap));
  QBrush brush(gradient);
  brush.setTransform(transform);
  return brush;
}

bool TakeFromBudget(DibBudget& budget, qint64 width, qint64 height);

// A path gradient as a radial one over the boundary's bounding box, from the centre colour at
// the centre point out to the surrounding colour at the boundary: exact for ellipses, the
// common case, and close for other outlines. A straight-edged boundary whose points have
// colours of their own is painted as it is (see emfplus_path_gradient.h).
std::optional<QBrush> ReadPathGradient(ByteReader& r, DibBudget& budget) {
  const uint32_t flags = r.U32();
  r.I32();  // wrap mode: the gradient fills the boundary, nothing lies beyond it
  const QColor centreColour = Argb(r.U32());
  const double centreX = r.F32(), centreY = r.F32();
  const QPointF centre(centreX, centreY);
  const uint32_t colourCount = r.U32();
  if (!r.Ok() || colourCount > kMaxEmfPlusGradientStops) return std::nullopt;
  double red = 0, green = 0, blue = 0, alpha = 0;
  PathGradientShape shape;
  for (uint32_t i = 0; i < colourCount; ++i) {
    const QColor c = Argb(r.U32());
    red += c.redF(), green += c.greenF(), blue += c.blueF(), alpha += c.alphaF();
    shape.surround.push_back(c);
  }
  const double n = std::max<uint32_t>(colourCount, 1);
  const QColor surround = colourCount == 0
                              ? centreColour
                              : QColor::fromRgbF(float(red / n), float(green / n), float(blue / n), float(alpha / n));
  QRectF box;
  if (flags & kBrushPath) {
    const uint32_t size = r.U32();
    ByteReader pathBytes = r.Take(size);
    const std::optional<QPainterPath> path = ReadPath(pathBytes);
    if (!path) return std::nullopt;
    box = path->boundingRect();
    // Colours belong to the path's points: only a path of straight edges keeps them there.
    bool straight = path->elementCount() > 0;
    for (int i = 0; i < path->elementCount(); ++i) {
      const QPainterPath::Element e = path->elementAt(i);
      straight = straight && (e.isLineTo() || (i == 0 && e.isMoveTo()));
      shape.boundary.append(e);
    }
    if (!straight) shape.boundary.clear();
  } else {
    const uint32_t count = r.U32();
    const std::vector<QPointF> points = ReadPoints(r, count, false);
    if (points.empty()) return std::nullopt;
    shape.boundary = QPolygonF(QList<QPointF>(points.begin(), points.end()));
    box = shape.boundary.boundingRect();
  }
  // A closed path repeats its first point at the end; the colours belong to the points before.
  if (shape.boundary.size() > 1 && shape.boundary.isClosed()) shape.boundary.removeLast();
  QTransform transform;
  if (flags & kBrushTransform) transform = ReadMatrix(r);
  QGradientStops stops;
  if (!r.Ok() || !ReadBlend(r, flags, centreColour, surround, true, stops, &shape.shares)) return std::nullopt;
  if (flags & kBrushBlendV) {  // not used by path gradients; read past for what follows
    const uint32_t count = r.U32();
    if (count > kMaxEmfPlusGradientStops) return std::nullopt;
    r.Skip(qsizetype(count) * 8);
  }
  // Focus scales shrink the boundary about the centre to an inner one filled with the centre
  // colour; the ramp runs from there. Drawn with one scale, their mean, as the ramp is round.
  if (flags & kBrushFocusScales) {
    r.U32();  // count: always two
    const double sx = r.F32(), sy = r.F32();
    const double focus = (sx + sy) / 2;
    if (std::isfinite(focus) && focus > 0 && focus < 1) {
      shape.focus = focus;
      for (auto& [at, colour] : stops) at = focus + at * (1 - focus);
      stops.prepend({0.0, centreColour});
    }
  }
  const double rx = box.width() / 2, ry = box.height() / 2;
  if (!r.Ok() || !std::isfinite(rx) || !std::isfinite(ry) || rx <= 0 || ry <= 0 || !Finite(transform) ||
      !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
    return std::nullopt;
  const bool ownColours =
      !(flags & kBrushPresetColours) &&
      std::adjacent_find(shape.surround.begin(), shape.surround.end(), std::not_equal_to<>()) != shape.surround.end();
  // The texture's pixels each test every edge: charged to the picture's bitmap budget, a pixel
  // for every eight edges, so that a file of many such brushes stays quick.
  const qint64 side = PathGradientTextureSide(shape.boundary.size());
  if (ownColours && shape.boundary.size() >= 3 &&
      TakeFromBudget(budget, side, side * ((shape.boundary.size() + 7) / 8))) {
    shape.centre = centre;
    shape.centreColour = centreColour;
    QBrush brush = PathGradientTexture(shape);
    if (brush.style() == Qt::TexturePattern) {
      brush.setTransform(brush.transform() * transform);
      return brush;
    }
  }
  // In the gradient's own space the box is the unit circle; the centre point is its focus.
  const QPointF focus((centre.x() - box.center().x()) / rx, (centre.y() - box.center().y()) / ry);
  QRadialGradient gradient(QPointF(0, 0), 1,
                           QPointF(std::clamp(focus.x(), -0.99, 0.99), std::clamp(focus.y(), -0.99, 0.99)));
  gradient.setStops(stops);
  QBrush brush(gradient);
  brush.setTransform(QTransform::fromScale(rx, ry) * QTransform::fromTranslate(box.center().x(), box.center().y()) *
                     transform);
  return brush;
}

Qt::BrushStyle HatchStyle(uint32_t style) {
  switch (style) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::Dense4Pattern;  // the many percentage and texture-like hatches: half tone
  }
}

// Pixel formats of uncompressed bitmaps.
enum PixelFormat : uint32_t {
  k1bppIndexed = 0x00030101,
  k4bppIndexed = 0x00030402,
  k8bppIndexed = 0x00030803,
  k16bppGrey = 0x00101004,
  k16bppRgb555 = 0x00021005,
  k16bppRgb565 = 0x00021006,
  k16bppArgb1555 = 0x00061007,
  k24bppRgb = 0x00021808,
  k32bppRgb = 0x00022009,
  k32bppArgb = 0x0026200A,
  k32bppPargb = 0x000E200B,
};

bool TakeFromBudget(DibBudget& budget, qint64 width, qint64 height) {
  const qint64 pixels = width * height;
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide || pixels > kMaxDibPixels ||
      pixels > budget.pixelsLeft)
    return false;
  budget.pixelsLeft -= pixels;
  return true;
}

std::optional<QImage> ReadPixels(ByteReader& r, int32_t width, int32_t height, int32_t stride, uint32_t format,
                                 DibBudget& budget) {
  const int bits = int((format >> 8) & 0xFF);
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide || bits <= 0 || bits > 32)
    return std::nullopt;
  const qint64 rowBytes = (qint64(width) * bits + 7) / 8;
  if (stride < rowBytes) return std::nullopt;
  QList<QRgb> palette;
  if (format & 0x00010000) {  // indexed: a palette comes first
    r.U32();                  // palette flags
    const uint32_t count = r.U32();
    if (!r.Ok() || count > 256) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) palette.append(r.U32());
    palette.resize(1 << std::min(bits, 8), qRgb(0, 0, 0));
  }
  // The rows must be in the file before a single pixel is allocated for them.
  if (!r.Ok() || !r.CanRead(qint64(stride) * (height - 1) + rowBytes)) return std::nullopt;
  QImage::Format qtFormat;
  switch (format) {
    case k1bppIndexed:
    case k4bppIndexed:
    case k8bppIndexed: qtFormat = QImage::Format_Indexed8; break;
    case k16bppGrey: qtFormat = QImage::Format_Grayscale16; break;
    case k16bppRgb555: qtFormat = QImage::Format_RGB555; break;
    case k16bppRgb565: qtFormat = QImage::Format_RGB16; break;
    case k16bppArgb1555:
    case k32bppArgb: qtFormat = QImage::Format_ARGB32; break;
    case k24bppRgb: qtFormat = QImage::Format_BGR888; break;
    case k32bppRgb: qtFormat = QImage::Format_RGB32; break;
    case k32bppPargb: qtFormat = QImage::Format_ARGB32_Premultiplied; break;
    default: return std::nullopt;  // 48- and 64-bit pixels, and formats with no name
  }
  if (!TakeFromBudget(budget, width, height)) return std::nullopt;
  QImage image(width, height, qtFormat);
  if (image.isNull()) return std::nullopt;
  if (qtFormat == QImage::Format_Indexed8) image.setColorTable(palette);
  const auto* data = reinterpret_cast<const uint8_t*>(r.Bytes().data()) + r.Position();
  for (int y = 0; y < height; ++y) {  // rows run top down
    const uint8_t* row = data + qint64(stride) * y;
    uint8_t* out = image.scanLine(y);
    if (format == k1bppIndexed || format == k4bppIndexed) {
      for (int x = 0; x < width; ++x)
        out[x] = bits == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    } else if (format == k16bppArgb1555) {
      auto* pixels = reinterpret_cast<QRgb*>(out);
      for (int x = 0; x < width; ++x) {
        const uint16_t v = uint16_t(row[2 * x] | row[2 * x + 1] << 8);
        const auto five = [](int c) { return (c << 3) | (c >> 2); };
        pixels[x] = qRgba(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31), (v & 0x8000) ? 255 : 0);
      }
    } else {
      std::copy(row, row + rowBytes, out);
    }
  }
  r.Skip(qint64(stride) * height);
  return image;
}

std::optional<QImage> ReadCompressed(ByteReader& r, DibBudget& budget) {
  QByteArray copy(r.Bytes().sliced(r.Position()).toByteArray());
  QBuffer buffer(&copy);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // A compressed stream that cannot fill its claimed size is damage, as for bitmaps in records.
  if (!size.isValid() || qint64(size.width()) * size.height() > qint64(copy.size()) * kCompressedPixelsPerByte ||
      !ChargeJpegScans(QByteArrayView(copy), size) || !TakeFromBudget(budget, size.width(), size.height()))
    return std::nullopt;
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

std::optional<Image> ReadMetafileImage(ByteReader& r) {
  const uint32_t type = r.U32();
  const uint32_t size = r.U32();
  ByteReader data = r.Take(size);
  if (!data.Ok() || type < 1 || type > 5 || nestedMetafiles >= kMaxNestedMetafiles) return std::nullopt;
  ++nestedMetafiles;
  std::optional<Playback> played = type <= 2 ? PlayWmf(data.Bytes()) : PlayEmf(data.Bytes());
  --nestedMetafiles;
  if (!played || played->list.frame.isEmpty()) return std::nullopt;
  Image image;
  image.metafile = std::make_shared<const Playback>(std::move(*played));
  return image;
}
}  // namespace

QColor Argb(uint32_t v) { return QColor(qRed(v), qGreen(v), qBlue(v), qAlpha(v)); }

QColor RepresentativeColour(const QBrush& brush) {
  if (const QGradient* g = brush.gradient()) {
    double red = 0, green = 0, blue = 0, alpha = 0;
    const QGradientStops stops = g->stops();
    for (const auto& [at, c] : stops) red += c.redF(), green += c.greenF(), blue += c.blueF(), alpha += c.alphaF();
    const double n = std::max<qsizetype>(stops.size(), 1);
    return QColor::fromRgbF(float(red / n), float(green / n), float(blue / n), float(alpha / n));
  }
  return brush.color();
}

std::optional<Font> ReadFont(ByteReader& r) {
  Font f;
  r.U32();  // version
  f.emSize = r.F32();
  f.unit = int(r.U32());
  f.style = r.I32();
  r.U32();
  const uint32_t length = r.U32();
  if (!r.Ok() || length > 256 || !std::isfinite(f.emSize) || f.emSize <= 0) return std::nullopt;
  for (uint32_t i = 0; i < length && r.Ok(); ++i) f.family += QChar(r.U16());
  if (!r.Ok()) return std::nullopt;
  return f;
}

StringFormat ReadStringFormat(ByteReader& r) {
  r.U32();  // version
  r.U32();  // flags
  r.U32();  // language
  StringFormat f;
  f.align = int(r.U32());
  f.lineAlign = int(r.U32());
  if (!r.Ok()) return {};
  return f;
}

std::optional<Brush> ReadBrush(ByteReader& r, DibBudget& budget) {
  r.U32();  // version
  const uint32_t type = r.U32();
  std::optional<QBrush> brush;
  QColor hatchBackground;
  switch (type) {
    case 0: brush = QBrush(Argb(r.U32())); break;
    case 1: {
      const Qt::BrushStyle style = HatchStyle(r.U32());
      brush = QBrush(Argb(r.U32()), style);
      hatchBackground = Argb(r.U32());
      break;
    }
    case 2: {
      const uint32_t flags = r.U32();
      r.I32();  // wrap mode: textures tile
      QTransform transform;
      if (flags & kBrushTransform) transform = ReadMatrix(r);
      const std::optional<Image> image = ReadImage(r, budget);
      if (!image || image->bitmap.isNull() || !Finite(transform)) return std::nullopt;
      brush = QBrush(image->bitmap);
      brush->setTransform(transform);
      break;
    }
    case 3: brush = ReadPathGradient(r, budget); break;
    case 4: brush = ReadLinearGradient(r); break;
    default: return std::nullopt;
  }
  if (!r.Ok() || !brush) return std::nullopt;
  // A path gradient painted into an image is laid out by its transform, in world units.
  return Brush{*brush, hatchBackground, type == 3 && brush->style() == Qt::TexturePattern};
}

std::optional<Pen> ReadPen(ByteReader& r, DibBudget& budget, bool* plainEnds) {
  r.U32();  // version
  r.U32();  // type
  const uint32_t flags = r.U32();
  r.U32();  // unit
  const float width = r.F32();
  if (flags & 0x1) r.Skip(24);
  // Flat, square and round are the QPen's caps; the others are shapes at the line's ends.
  constexpr int32_t kRoundCap = 2, kCustomCap = 0xFF;
  int32_t startCap = 0, endCap = 0;
  if (flags & 0x2) startCap = r.I32();
  if (flags & 0x4) endCap = r.I32();
  const Qt::PenCapStyle cap = startCap == 2 ? Qt::RoundCap : startCap == 1 ? Qt::SquareCap : Qt::FlatCap;
  if (plainEnds) *plainEnds = startCap >= 0 && startCap <= kRoundCap && endCap >= 0 && endCap <= kRoundCap;
  LineEnd start = LineEndFor(startCap).value_or(LineEnd{}), end = LineEndFor(endCap).value_or(LineEnd{});
  Qt::PenJoinStyle join = Qt::MiterJoin;
  if (flags & 0x8) {
    const uint32_t j = r.U32();
    join = j == 1 ? Qt::BevelJoin : j == 2 ? Qt::RoundJoin : Qt::MiterJoin;
  }
  double miterLimit = 10;
  if (flags & 0x10) miterLimit = r.F32();
  Qt::PenStyle style = Qt::SolidLine;
  if (flags & 0x20) {
    const int32_t s = r.I32();
    style = s == 1   ? Qt::DashLine
            : s == 2 ? Qt::DotLine
            : s == 3 ? Qt::DashDotLine
            : s == 4 ? Qt::DashDotDotLine
                     : Qt::SolidLine;
  }
  if (flags & 0x40) r.I32();
  if (flags & 0x80) r.F32();
  if (flags & 0x100) r.Skip(qsizetype(r.U32()) * 4);
  if (flags & 0x200) r.I32();
  if (flags & 0x400) r.Skip(qsizetype(r.U32()) * 4);
  // A custom cap's data stands for the end only when the cap says so.
  const auto readCustom = [&](uint32_t flag, int32_t capValue, LineEnd& lineEnd) {
    if (!(flags & flag)) return true;
    const uint32_t size = r.U32();
    if (!r.CanRead(size)) return false;
    ByteReader data = r.Take(size);
    if (capValue == kCustomCap) lineEnd = ReadCustomLineEnd(data).value_or(LineEnd{});
    return true;
  };
  if (!readCustom(0x800, startCap, start) || !readCustom(0x1000, endCap, end)) return std::nullopt;
  const std::optional<Brush> brush = ReadBrush(r, budget);
  if (!r.Ok() || !brush || !std::isfinite(width)) return std::nullopt;
  QPen pen(brush->brush, width, style, cap, join);
  if (std::isfinite(miterLimit) && miterLimit > 0) pen.setMiterLimit(miterLimit);
  pen.setCosmetic(width <= 0);
  if (width <= 0) pen.setWidthF(1);
  return Pen{pen, start, end};
}

namespace {
constexpr double kInfinite = 1 << 28;  // world units that stand for "everywhere"

std::optional<Region> ReadRegionNode(ByteReader& r, int depth, int& nodesLeft) {
  if (depth > kMaxEmfPlusRegionDepth || --nodesLeft < 0) return std::nullopt;
  const uint32_t type = r.U32();
  if (!r.Ok()) return std::nullopt;
  switch (type) {
    case 0x10000000: {  // rectangle
      const double x = r.F32(), y = r.F32(), w = r.F32(), h = r.F32();
      if (!r.Ok() || !std::isfinite(x + y + w + h)) return std::nullopt;
      Region region;
      region.area.addRect(QRectF(x, y, w, h).normalized());
      return region;
    }
    case 0x10000001: {  // path
      const uint32_t size = r.U32();
      ByteReader bytes = r.Take(size);
      std::optional<QPainterPath> path = ReadPath(bytes);
      if (!path) return std::nullopt;
      return Region{*path, false};
    }
    case 0x10000002: return Region{};                      // empty
    case 0x10000003: return Region{QPainterPath(), true};  // infinite
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      std::optional<Region> left = ReadRegionNode(r, depth + 1, nodesLeft);
      if (!left) return std::nullopt;
      std::optional<Region> right = ReadRegionNode(r, depth + 1, nodesLeft);
      if (!right) return std::nullopt;
      const auto area = [](const Region& region) {
        if (!region.infinite) return region.area;
        QPainterPath all;
        all.addRect(-kInfinite, -kInfinite, 2 * kInfinite, 2 * kInfinite);
        return all;
      };
      Region result;
      switch (type) {
        case 1:  // intersection
          if (left->infinite) return right;
          if (right->infinite) return left;
          result.area = left->area.intersected(right->area);
          break;
        case 2:  // union
          if (left->infinite || right->infinite) return Region{QPainterPath(), true};
          result.area = left->area.united(right->area);
          break;
        case 3:  // either but not both
          result.area = area(*left).united(area(*right)).subtracted(area(*left).intersected(area(*right)));
          break;
        case 4: result.area = area(*left).subtracted(area(*right)); break;  // left without right
        case 5: result.area = area(*right).subtracted(area(*left)); break;  // right without left
      }
      return result;
    }
    default: return std::nullopt;
  }
}
}  // namespace

std::optional<Region> ReadRegion(ByteReader& r) {
  r.U32();  // version
  const uint32_t count = r.U32();
  if (!r.Ok()) return std::nullopt;
  // The node count leaves out the root; a tree of n combining nodes has 2n + 1 nodes.
  int nodesLeft = int(std::min<uint32_t>(count, uint32_t(kMaxEmfPlusRegionNodes))) + 1;
  return ReadRegionNode(r, 0, nodesLeft);
}

std::optional<Image> ReadImage(ByteReader& r, DibBudget& budget) {
  r.U32();  // version
  const uint32_t type = r.U32();
  if (type == 2) return ReadMetafileImage(r);
  if (type != 1) return std::nullopt;
  const int32_t width = r.I32(), height = r.I32(), stride = r.I32();
  const uint32_t format = r.U32();
  const uint32_t dataType = r.U32();
  if (!r.Ok()) return std::nullopt;
  std::optional<QImage> bitmap =
      dataType == 1 ? ReadCompressed(r, budget) : ReadPixels(r, width, height, stride, format, budget);
  if (!bitmap) return std::nullopt;
  return Image{*bitmap, nullptr};
}

}  // namespace korvel::metafile::emfplus
