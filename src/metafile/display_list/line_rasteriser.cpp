#include "metafile/display_list/line_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvel::metafile {
namespace {

// The most dashes a figure is laid with here.
constexpr double kMaxDashes = 100000;

// Half a pixel's diagonal: how far from a pixel's centre the pixel reaches in any direction.
constexpr double kPixelReach = 0.7072;

// The share of a pixel that lies on the near side of a straight edge, as a function of the
// signed distance x from the pixel's centre to the edge: the pixel square seen along the
// edge's normal is a trapezoid (two unit steps of lengths |cos|, |sin| convolved), whose
// integral is what an exact-area rasteriser such as Qt's gives for that pixel. Worked out
// without branches (the four ramps of the trapezoid's integral): the rasteriser's inner loop
// would otherwise guess wrong at every pixel.
class EdgeProfile {
 public:
  // (ux, uy): the edge's direction, a unit vector.
  EdgeProfile(double ux, double uy) {
    const double ax = std::abs(ux), ay = std::abs(uy);
    // An edge within a thousandth of the axes is taken as that close: the ramps stay apart.
    const double a = std::max(ax, ay), b = std::max(std::min(ax, ay), 1e-3);
    h_ = (a + b) / 2;
    g_ = (a - b) / 2;
    inverse2ab_ = 1 / (2 * a * b);
  }
  double Reach() const { return h_; }
  double Below(double x) const {
    const double p = std::max(x + h_, 0.0), q = std::max(x + g_, 0.0), r = std::max(x - g_, 0.0),
                 s = std::max(x - h_, 0.0);
    return (p * p - q * q - r * r + s * s) * inverse2ab_;
  }
  // The share within [low, high].
  double Within(double low, double high) const { return Below(high) - Below(low); }

 private:
  double h_, g_, inverse2ab_;
};

// Qt's multiplication of the four bytes of a pixel by a / 255, rounded as it rounds.
QRgb ByteMul(QRgb x, unsigned a) {
  unsigned t = (x & 0xff00ff) * a;
  t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
  t &= 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = x + ((x >> 8) & 0xff00ff) + 0x800080;
  x &= 0xff00ff00;
  return x | t;
}

// The share of a pixel a straight line of half-width r covers, by the distance of the pixel's
// centre from the line, sampled every kSteps-th of a pixel, for directions a
// kDirections-th of 45° apart: looked up, a pixel of a line costs a few instructions.
}  // namespace

class LineRasteriser::StripTable {
 public:
  static constexpr int kSteps = 64;
  static constexpr int kDirections = 32;

  explicit StripTable(double r) : r_(r), count_(int((r + 0.75) * kSteps) + 2) {}
  double HalfWidth() const { return r_; }
  // Directions are told apart by the tangent of their angle to the nearer axis.
  static int DirectionOf(double dx, double dy) {
    const double ax = std::abs(dx), ay = std::abs(dy);
    return ax >= ay ? int(ay / ax * kDirections + 0.5) : int(ax / ay * kDirections + 0.5);
  }
  // The samples for a line along a direction, from the centre outwards.
  const std::uint8_t* For(int direction) {
    std::vector<std::uint8_t>& samples = samples_[direction];
    if (samples.empty()) {
      const double tangent = double(direction) / kDirections, length = std::hypot(1.0, tangent);
      const EdgeProfile profile(1 / length, tangent / length);
      samples.resize(std::size_t(count_));
      for (int i = 0; i < count_; ++i) {
        const double s = double(i) / kSteps;
        samples[std::size_t(i)] = std::uint8_t(profile.Within(-r_ - s, r_ - s) * 255 + 0.5);
      }
    }
    return samples.data();
  }
  // A disc of the line's half-width about a point: the share of a pixel d away along
  // (dx, dy), its edge taken as straight where it crosses the pixel.
  std::uint8_t Disc(double dx, double dy, double d) {
    const int index = int(d * kSteps + 0.5);
    if (index >= count_) return 0;
    return For(d < 1e-9 ? 0 : DirectionOf(dx, dy))[index];
  }

 private:
  double r_;
  int count_;
  std::vector<std::uint8_t> samples_[kDirections + 1];
};

namespace {

// std::floor and std::ceil of values well within an int, without a call into the library.
int Floor(double v) {
  v = std::clamp(v, -1e9, 1e9);
  const int i = int(v);
  return i - (v < i);
}
int Ceil(double v) {
  v = std::clamp(v, -1e9, 1e9);
  const int i = int(v);
  return i + (v > i);
}

// Whether a point lies within reach of any image: beyond, the differences between points can
// overflow, and Qt, which clips a figure before it strokes it, draws it.
constexpr double kFarPixels = 1e7;
bool WithinReach(QPointF p) { return std::abs(p.x()) <= kFarPixels && std::abs(p.y()) <= kFarPixels; }

// Whether a transform is a rotation, reflection and uniform scale: then a pen stroked in the
// figure's units and mapped is the same as the mapped figure stroked with a scaled pen.
bool Conformal(const QTransform& t) {
  if (t.type() > QTransform::TxRotate && t.type() != QTransform::TxScale) return false;
  const double column1 = t.m11() * t.m11() + t.m12() * t.m12();
  const double column2 = t.m21() * t.m21() + t.m22() * t.m22();
  const double tolerance = 1e-9 * std::max(column1, column2);
  return std::abs(column1 - column2) <= tolerance && std::abs(t.m11() * t.m21() + t.m12() * t.m22()) <= tolerance;
}

}  // namespace

std::optional<LinePen> LineRasteriser::PenFor(const QPen& pen, const QTransform& toDevice) {
  if (pen.style() == Qt::NoPen || pen.isCosmetic() || !(pen.widthF() > 0)) return std::nullopt;
  if (pen.joinStyle() != Qt::RoundJoin || pen.brush().style() != Qt::SolidPattern) return std::nullopt;
  const Qt::PenCapStyle cap = pen.capStyle();
  if (cap != Qt::FlatCap && cap != Qt::SquareCap && cap != Qt::RoundCap) return std::nullopt;
  if (!Conformal(toDevice)) return std::nullopt;
  LinePen line;
  line.width = pen.widthF() * std::sqrt(std::abs(toDevice.determinant()));
  // One pixel and less: Qt draws these with its one-pixel lines, as fast as lines go.
  if (!(line.width > 1 && line.width <= kMaxWidth)) return std::nullopt;
  line.cap = cap;
  line.color = qPremultiply(pen.color().rgba());
  if (pen.style() != Qt::SolidLine) {
    const QList<qreal> pattern = pen.dashPattern();
    // Qt takes at most 32 entries, an even number of them.
    const qsizetype count = std::min<qsizetype>(pattern.size(), 32) & ~qsizetype(1);
    if (count == 0) return std::nullopt;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
      line.dashes.push_back(std::max(pattern[i], 0.0) * line.width);
      sum += line.dashes.back();
    }
    // A pattern shorter than a pixel shows as a fainter line, which Qt's own way gives.
    if (!(sum >= 1) || !std::isfinite(sum)) return std::nullopt;
    line.dashOffset = pen.dashOffset() * line.width;
  }
  return line;
}

bool LineRasteriser::CanDrawOn(const QImage& image) {
  return (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied) &&
         image.devicePixelRatio() == 1 && !image.isNull();
}

LineRasteriser::LineRasteriser(QImage& image)
    : image_(image), clip_(image.rect()), bits_(image.bits()), stride_(image.bytesPerLine()) {}

LineRasteriser::~LineRasteriser() = default;

void LineRasteriser::SetClip(const QRect& clip) { clip_ = clip & image_.rect(); }

bool LineRasteriser::StrokeRun(std::span<const QPointF> points, bool closed, const QTransform& toDevice,
                               const LinePen& pen) {
  device_.clear();
  for (const QPointF& p : points) device_.push_back(toDevice.map(p));
  return StrokeDevicePoints(device_, closed, pen);
}

bool LineRasteriser::StrokeEllipse(const QRectF& box, const QTransform& toDevice, const LinePen& pen) {
  // Qt measures dashes along its own curves, which are not quite these: a dash goes astray
  // by a pixel or two within a turn.
  if (!pen.dashes.empty()) return false;
  const double rx = box.width() / 2, ry = box.height() / 2;
  const QPointF centre = box.center();
  const double scale = std::sqrt(std::abs(toDevice.determinant()));
  const double radius = std::max(std::abs(rx), std::abs(ry)) * scale;
  if (!std::isfinite(radius)) return false;
  // Chords within an eighth of a pixel of the curve: half what Qt's stroker allows its curves.
  const double step = radius > 0.125 ? std::acos(std::max(-1.0, 1 - 0.125 / radius)) * 2 : std::numbers::pi / 2;
  const int count = std::clamp(int(std::ceil(2 * std::numbers::pi / step)), 8, 4096);
  device_.clear();
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * std::numbers::pi * i / count;
    device_.push_back(toDevice.map(QPointF(centre.x() + rx * std::cos(angle), centre.y() - ry * std::sin(angle))));
  }
  return StrokeDevicePoints(device_, true, pen);
}

bool LineRasteriser::StrokeDevicePoints(std::vector<QPointF>& device, bool closed, const LinePen& pen) {
  if (!std::all_of(device.begin(), device.end(), WithinReach)) return false;  // not a number fails too
  // Repeated points add nothing to an outline with round joins.
  device.erase(
      std::unique(device.begin(), device.end(),
                  [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()) < 1e-9; }),
      device.end());
  if (closed && device.size() > 1 &&
      std::abs(device.front().x() - device.back().x()) + std::abs(device.front().y() - device.back().y()) < 1e-9)
    device.pop_back();
  if (device.size() < 2) return false;
  if (coverage_.empty()) coverage_.assign(std::size_t(image_.width()) * std::size_t(image_.height()), 0);
  spans_.clear();
  color_ = pen.color;
  opaque_ = qAlpha(pen.color) == 255;
  if (pen.dashes.empty()) {
    StrokePiece(device, closed, true, true, pen);
  } else {
    // Dashes run on along the whole outline, across its corners, as Qt's dasher lays them.
    const std::vector<double>& dashes = pen.dashes;
    double sum = 0;
    for (double d : dashes) sum += d;
    // So many dashes that laying them would take longer than any drawing should (a run far
    // beyond the picture): Qt, which has a limit of its own for them, draws it.
    double outline = 0;
    for (std::size_t i = 0; i + 1 < device.size(); ++i)
      outline += std::abs(device[i + 1].x() - device[i].x()) + std::abs(device[i + 1].y() - device[i].y());
    if (outline / sum > kMaxDashes) return false;
    double offset = std::fmod(pen.dashOffset, sum);
    if (offset < 0) offset += sum;
    std::size_t index = 0;
    while (offset >= dashes[index]) {
      offset -= dashes[index];
      index = (index + 1) % dashes.size();
    }
    double left = dashes[index] - offset;  // of the current dash or gap
    const std::size_t segments = closed ? device.size() : device.size() - 1;
    piece_.clear();
    for (std::size_t i = 0; i < segments; ++i) {
      const QPointF a = device[i], b = device[(i + 1) % device.size()];
      const double length = std::sqrt((b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y()));
      const QPointF along = (b - a) / length;
      double at = 0;
      while (at < length) {
        const double step = std::min(left, length - at);
        const bool on = index % 2 == 0;
        if (on) {
          if (piece_.empty()) piece_.push_back(a + along * at);
          piece_.push_back(a + along * (at + step));
        }
        at += step;
        left -= step;
        if (left <= 0) {
          if (on) {
            StrokePiece(piece_, false, true, true, pen);
            piece_.clear();
          }
          index = (index + 1) % dashes.size();
          left = dashes[index];
          // Runs of empty gaps and dashes: Qt passes over them as well.
          for (std::size_t guard = 0; left <= 0 && guard < dashes.size(); ++guard) {
            index = (index + 1) % dashes.size();
            left = dashes[index];
          }
        }
      }
    }
    if (!piece_.empty()) StrokePiece(piece_, false, true, true, pen);
  }
  Composite(pen.color);
  return true;
}

void LineRasteriser::StrokePiece(std::span<const QPointF> points, bool closed, bool capStart, bool capEnd,
                                 const LinePen& pen) {
  const double r = pen.width / 2;
  // Repeated points (a dash ending on a corner) make no segment.
  joined_.clear();
  for (const QPointF& p : points)
    if (joined_.empty() || std::abs(p.x() - joined_.back().x()) + std::abs(p.y() - joined_.back().y()) >= 1e-9)
      joined_.push_back(p);
  if (closed && joined_.size() > 1 &&
      std::abs(joined_.front().x() - joined_.back().x()) + std::abs(joined_.front().y() - joined_.back().y()) < 1e-9)
    joined_.pop_back();
  const std::size_t n = joined_.size();
  if (n < 2) {
    if (n == 1 && pen.cap == Qt::RoundCap) CoverDisc(joined_[0], r);
    return;
  }
  const std::size_t segmentCount = closed ? n : n - 1;
  // sqrt rather than hypot, as for the segments' lengths: this runs twice a corner.
  const auto direction = [&](std::size_t i) {
    const QPointF d = joined_[(i + 1) % n] - joined_[i];
    return d / std::sqrt(d.x() * d.x() + d.y() * d.y());
  };
  // A corner that turns little is the two lines' rectangles run on into each other by as
  // much as closes the gap on its outer side (the mitre, within a twentieth of the half-width
  // of the round join there); a sharper one is a disc, drawn by the segment that ends there.
  constexpr double kMitredTurn = 0.866;  // cos 30°
  const auto corner = [&](std::size_t before, std::size_t after, double& overlap) {
    const QPointF d0 = direction(before), d1 = direction(after);
    const double turn = d0.x() * d1.x() + d0.y() * d1.y();
    if (turn < kMitredTurn) return true;
    // Straight on, the directions' product can come out a hair over one.
    overlap = r * std::sqrt(std::max(0.0, 1 - turn) / (1 + turn));
    return false;
  };
  double startOverlap = 0;
  bool discAtStart = false;
  if (closed)
    discAtStart = corner(n - 1, 0, startOverlap);
  else if (capStart && pen.cap == Qt::SquareCap)
    startOverlap = r;
  else
    discAtStart = capStart && pen.cap == Qt::RoundCap;
  for (std::size_t i = 0; i < segmentCount; ++i) {
    const bool last = i + 1 == segmentCount;
    double endOverlap = 0;
    bool discAtEnd = false;
    if (!last || closed) {
      discAtEnd = corner(i, (i + 1) % segmentCount, endOverlap);
      // The closing corner's disc was drawn by the first segment.
      if (last) discAtEnd = false;
    } else if (capEnd && pen.cap == Qt::SquareCap) {
      endOverlap = r;
    } else {
      discAtEnd = capEnd && pen.cap == Qt::RoundCap;
    }
    CoverSegment(joined_[i], joined_[(i + 1) % n], r, startOverlap, endOverlap, discAtStart, discAtEnd);
    startOverlap = discAtEnd ? 0 : endOverlap;
    discAtStart = false;
  }
}

LineRasteriser::StripTable& LineRasteriser::Strip(double halfWidth) {
  for (auto& table : strips_)
    if (table->HalfWidth() == halfWidth) return *table;
  return *strips_.emplace_back(std::make_unique<StripTable>(halfWidth));
}

void LineRasteriser::CoverDisc(QPointF centre, double radius) {
  const double reach = radius + kPixelReach;
  const int top = std::max(clip_.top(), int(std::floor(centre.y() - reach)));
  const int bottom = std::min(clip_.bottom(), int(std::ceil(centre.y() + reach)));
  const int width = image_.width();
  StripTable& table = Strip(radius);
  for (int y = top; y <= bottom; ++y) {
    const int left = std::max(clip_.left(), int(std::floor(centre.x() - reach)));
    const int right = std::min(clip_.right(), int(std::ceil(centre.x() + reach)));
    if (left > right) continue;
    std::uint8_t* row = coverage_.data() + std::size_t(y) * std::size_t(width);
    const double dy = y + 0.5 - centre.y();
    for (int x = left; x <= right; ++x) {
      const double dx = x + 0.5 - centre.x();
      row[x] = std::max(row[x], table.Disc(dx, dy, std::hypot(dx, dy)));
    }
    spans_.push_back({y, left, right});
  }
}

void LineRasteriser::CoverSegment(QPointF a, QPointF b, double r, double startExtent, double endExtent,
                                  bool discAtStart, bool discAtEnd) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / length, uy = dy / length;  // along; the normal is (-uy, ux)
  const EdgeProfile profile(ux, uy);                // the same trapezoid along the line and across it
  StripTable& table = Strip(r);
  const std::uint8_t* const strip = table.For(StripTable::DirectionOf(ux, uy));
  const double reach = profile.Reach();
  const double t0 = -startExtent, t1 = length + endExtent;
  // The pixels whose centres lie within a pixel's reach of the stroke's rectangle, widened
  // along the line to take in the discs.
  const double lowT = discAtStart ? std::min(t0 - reach, -r - kPixelReach) : t0 - reach;
  const double highT = discAtEnd ? std::max(t1 + reach, length + r + kPixelReach) : t1 + reach;
  const double acrossReach = r + reach;
  // Where the ends are near enough to cut into a pixel.
  const double solidLow = t0 + reach, solidHigh = t1 - reach;
  double minY = 1e300, maxY = -1e300;
  for (double t : {lowT, highT})
    for (double s : {-acrossReach, acrossReach}) {
      const double y = a.y() + t * uy + s * ux;
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  const int top = std::max(clip_.top(), Floor(minY - 0.5));
  const int bottom = std::min(clip_.bottom(), Ceil(maxY - 0.5));
  const int width = image_.width();
  // Centres x (relative to a) on the row ry below a with t = x ux + ry uy in [lowT, highT]
  // and s = -x uy + ry ux within ±acrossReach: the ends of both ranges move along the rows
  // by a fixed step, so no division is left in the loop.
  const bool alongAxis = std::abs(ux) < 1e-12, acrossAxis = std::abs(uy) < 1e-12;
  const double inverseUx = alongAxis ? 0 : 1 / ux, inverseUy = acrossAxis ? 0 : 1 / uy;
  for (int y = top; y <= bottom; ++y) {
    const double ry = y + 0.5 - a.y();
    double low = -1e300, high = 1e300;
    if (alongAxis) {
      if (ry * uy < lowT || ry * uy > highT) continue;
    } else {
      const double p = (lowT - ry * uy) * inverseUx, q = (highT - ry * uy) * inverseUx;
      low = std::min(p, q), high = std::max(p, q);
    }
    if (acrossAxis) {
      if (std::abs(ry * ux) > acrossReach) continue;
    } else {
      const double p = (ry * ux + acrossReach) * inverseUy, q = (ry * ux - acrossReach) * inverseUy;
      low = std::max(low, std::min(p, q)), high = std::min(high, std::max(p, q));
    }
    if (low > high) continue;
    const int left = std::max(clip_.left(), Ceil(a.x() + low - 0.5));
    const int right = std::min(clip_.right(), Floor(a.x() + high - 0.5));
    if (left > right) continue;
    std::uint8_t* row = coverage_.data() + std::size_t(y) * std::size_t(width);
    QRgb* const pixels = reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * stride_);
    const double rx = left + 0.5 - a.x();
    double t = rx * ux + ry * uy;
    double s = -rx * uy + ry * ux;
    for (int x = left; x <= right; ++x, t += ux, s -= uy) {
      const std::uint8_t across = strip[int(std::abs(s) * StripTable::kSteps + 0.5)];
      if (t >= solidLow && t <= solidHigh) {  // away from the ends: the line's profile alone
        // A whole pixel of an opaque colour is final: what else covers it can only lay the
        // same colour on it again.
        if (across == 255 && opaque_)
          pixels[x] = color_;
        else
          row[x] = std::max(row[x], across);
        continue;
      }
      std::uint8_t cover = std::uint8_t(across * profile.Within(t0 - t, t1 - t) + 0.5);
      if (discAtStart && t < reach)
        cover = std::max(cover, table.Disc(t * ux - s * uy, t * uy + s * ux, std::sqrt(t * t + s * s)));
      if (discAtEnd && t > length - reach) {
        const double te = t - length;
        cover = std::max(cover, table.Disc(te * ux - s * uy, te * uy + s * ux, std::sqrt(te * te + s * s)));
      }
      row[x] = std::max(row[x], cover);
    }
    spans_.push_back({y, left, right});
  }
}

// Every pixel covered once, at the most any piece of the figure covers it: the figure is one
// outline, as Qt fills it, and where its pieces overlap (corners, a line crossing itself) the
// colour is not laid on twice.
void LineRasteriser::Composite(QRgb color) {
  const int width = image_.width();
  for (const Span& span : spans_) {
    std::uint8_t* cover = coverage_.data() + std::size_t(span.y) * std::size_t(width);
    QRgb* pixels = reinterpret_cast<QRgb*>(bits_ + qsizetype(span.y) * stride_);
    // Source over with the coverage as opacity; no coverage leaves a pixel as it was, full
    // coverage of an opaque colour puts the colour: no branches needed.
    for (int x = span.left; x <= span.right; ++x) {
      const QRgb source = ByteMul(color, cover[x]);
      pixels[x] = source + ByteMul(pixels[x], 255 - qAlpha(source));
    }
    std::fill(cover + span.left, cover + span.right + 1, std::uint8_t(0));
  }
  spans_.clear();
}

}  // namespace korvel::metafile
