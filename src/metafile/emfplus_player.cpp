// EMF+ records carried in EMF comments: a small player for the common drawing records, used
// only when a file's GDI records draw nothing (EMF+-only files would otherwise show blank).
#include "metafile/emfplus_player.h"

#include "metafile/byte_reader.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace korvel::metafile {

namespace {
namespace rec {
constexpr uint16_t Header = 0x4001, EndOfFile = 0x4002, Object = 0x4008, Clear = 0x4009, FillRects = 0x400A,
                   DrawRects = 0x400B, FillPolygon = 0x400C, DrawLines = 0x400D, FillEllipse = 0x400E,
                   DrawEllipse = 0x400F, FillPie = 0x4010, DrawPie = 0x4011, DrawArc = 0x4012, FillPath = 0x4014,
                   DrawPath = 0x4015, FillClosedCurve = 0x4016, DrawClosedCurve = 0x4017, DrawCurve = 0x4018,
                   DrawBeziers = 0x4019, DrawString = 0x401C, Save = 0x4025, Restore = 0x4026,
                   SetWorldTransform = 0x402A, ResetWorldTransform = 0x402B, MultiplyWorldTransform = 0x402C,
                   TranslateWorldTransform = 0x402D, ScaleWorldTransform = 0x402E, RotateWorldTransform = 0x402F,
                   SetPageTransform = 0x4030;
}  // namespace rec

constexpr uint16_t kColourBrush = 0x8000;  // the brush field holds an ARGB colour, not an object id
constexpr uint16_t kCompressed = 0x4000;   // coordinates are 16-bit integers
constexpr uint16_t kRelative = 0x0800;     // points are relative (not played)
constexpr uint16_t kAppend = 0x2000;       // matrix order: append rather than prepend
// The same bit as kAppend: the record type decides which of the two meanings holds.
constexpr uint16_t kClosed = 0x2000;       // DrawLines: close the figure
// Matches the six-bit mask 0x3F used on record flags, so a masked id can index the object arrays
// directly. Ids read from a whole field or a whole byte need a check against this first.
constexpr int kObjectSlots = 64;
// Bounds what a count read from the file can make ReadPoints reserve: 1,048,576 points of two
// doubles are 16 MiB.
constexpr int kMaxPoints = 1 << 20;

// The channels are passed one by one because QColor's constructor from a QRgb ignores alpha.
QColor Argb(uint32_t v) { return QColor(qRed(v), qGreen(v), qBlue(v), qAlpha(v)); }

// Page units in inches; 0 for world/pixel/display units, which are device pixels here.
double UnitInches(int unit) {
  switch (unit) {
    case 3: return 1.0 / 72;    // point
    case 4: return 1.0;         // inch
    case 5: return 1.0 / 300;   // document
    case 6: return 1.0 / 25.4;  // millimetre
    default: return 0;
  }
}

// A font as the record gives it. The size stays in its own unit until drawString, since turning it
// into page units needs the page transform in force when the text is drawn.
struct PlusFont {
  QString family;
  double emSize = 0;
  int unit = 0;
  int style = 0;  // bold 1, italic 2, underline 4, strike-out 8
};

struct StringFormat {
  int align = 0;      // near, centre, far
  int lineAlign = 0;  // the same, vertically
};

// Reads the fields in the order they are stored, including those that are not used, so that the
// name is reached at the right offset. The name's length counts 16-bit units, not bytes.
std::optional<PlusFont> ReadFont(ByteReader& r) {
  PlusFont f;
  r.u32();  // version
  f.emSize = r.f32();
  f.unit = int(r.u32());
  f.style = r.i32();
  r.u32();
  const uint32_t length = r.u32();
  // The length is checked before the loop trusts it, and the size must be finite and positive
  // because drawString derives its scale from it.
  if (!r.ok() || length > 256 || !std::isfinite(f.emSize) || f.emSize <= 0) return std::nullopt;
  for (uint32_t i = 0; i < length && r.ok(); ++i) f.family += QChar(r.u16());
  if (!r.ok()) return std::nullopt;
  return f;
}

// A record cut short gives the default format, near on both axes, rather than half-read values.
StringFormat ReadStringFormat(ByteReader& r) {
  r.u32();  // version
  r.u32();  // flags
  r.u32();  // language
  StringFormat f;
  f.align = int(r.u32());
  f.lineAlign = int(r.u32());
  if (!r.ok()) return {};
  return f;
}

// The object table that Object records fill and drawing records look up by id. An empty optional
// or a default QBrush marks a slot with nothing usable in it; a format slot that was not set
// simply aligns near.
struct Objects {
  std::array<std::optional<PlusFont>, kObjectSlots> fonts;
  std::array<StringFormat, kObjectSlots> formats;
  std::array<QBrush, kObjectSlots> brushes;
  std::array<std::optional<QPen>, kObjectSlots> pens;
  std::array<std::optional<QPainterPath>, kObjectSlots> paths;
};

// Reduces each kind of brush it knows to one solid colour. ReadPen also calls this for the brush
// at the end of a pen, so it must start reading exactly at the brush's version field.
std::optional<QBrush> ReadBrush(ByteReader& r) {
  r.u32();  // version
  const uint32_t type = r.u32();
  QColor colour;
  switch (type) {
    case 0: colour = Argb(r.u32()); break;  // solid
    case 1:
      r.u32();
      colour = Argb(r.u32());
      break;  // hatch: style, foreground
    case 3:
      r.u32();
      r.u32();
      colour = Argb(r.u32());
      break;   // path gradient: centre colour
    case 4: {  // linear gradient: the mean of its ends
      r.u32();
      r.u32();
      r.skip(16);
      const QColor a = Argb(r.u32()), b = Argb(r.u32());
      // Each channel is averaged by itself, alpha included: reds of 255 and 55 give 155.
      colour = QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2,
                      (a.alpha() + b.alpha()) / 2);
      break;
    }
    default: return std::nullopt;  // textures are not played
  }
  if (!r.ok()) return std::nullopt;
  return QBrush(colour);
}

// The optional fields follow each other without gaps, in the order of their flag bits, and the
// pen's brush comes after the last one. Each field whose bit is set must therefore be consumed
// even when its value is not used. With flags 0x22, for example, the start cap comes first, then
// the line style, then the brush.
std::optional<QPen> ReadPen(ByteReader& r) {
  r.u32();  // version
  r.u32();  // type
  const uint32_t flags = r.u32();
  r.u32();  // unit
  const float width = r.f32();
  if (flags & 0x1) r.skip(24);
  Qt::PenCapStyle cap = Qt::FlatCap;
  // A QPen has one cap style for both ends: the start cap supplies it, and the end cap below is
  // only stepped over.
  if (flags & 0x2) {
    const int32_t c = r.i32();  // flat, square, round
    cap = c == 2 ? Qt::RoundCap : c == 1 ? Qt::SquareCap : Qt::FlatCap;
  }
  if (flags & 0x4) r.i32();
  Qt::PenJoinStyle join = Qt::MiterJoin;
  if (flags & 0x8) {
    const uint32_t j = r.u32();
    join = j == 1 ? Qt::BevelJoin : j == 2 ? Qt::RoundJoin : Qt::MiterJoin;
  }
  if (flags & 0x10) r.f32();
  Qt::PenStyle style = Qt::SolidLine;
  if (flags & 0x20) {
    const int32_t s = r.i32();
    style = s == 1   ? Qt::DashLine
            : s == 2 ? Qt::DotLine
            : s == 3 ? Qt::DashDotLine
            : s == 4 ? Qt::DashDotDotLine
                     : Qt::SolidLine;
  }
  if (flags & 0x40) r.i32();
  if (flags & 0x80) r.f32();
  // A count followed by that many 4-byte floats. The count is widened before it is multiplied,
  // since in 32 bits 0x40000000 * 4 would wrap to 0 and nothing would be skipped.
  if (flags & 0x100) r.skip(qsizetype(r.u32()) * 4);
  if (flags & 0x200) r.i32();
  if (flags & 0x400) r.skip(qsizetype(r.u32()) * 4);
  if (flags & 0x800) r.skip(r.u32());
  if (flags & 0x1000) r.skip(r.u32());
  const std::optional<QBrush> brush = ReadBrush(r);
  if (!r.ok() || !brush) return std::nullopt;
  QPen pen(*brush, width, style, cap, join);
  // A pen without a positive width becomes a cosmetic pen one pixel wide, which keeps that width
  // whatever the transform.
  pen.setCosmetic(width <= 0);
  if (width <= 0) pen.setWidthF(1);
  return pen;
}

// Returns either all count points or none: too large a count, relative points and data that runs
// out each give an empty vector. Callers detect failure by testing the size, so a partial list
// must not get out.
std::vector<QPointF> ReadPoints(ByteReader& r, uint32_t count, uint16_t flags) {
  std::vector<QPointF> points;
  if (count > kMaxPoints || (flags & kRelative)) return points;
  points.reserve(count);
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    if (flags & kCompressed) {
      // x is read in a statement of its own because the order in which function arguments are
      // evaluated is not fixed; two reads in one call could swap the coordinates.
      const double x = r.i16();
      points.emplace_back(x, r.i16());
    } else {
      const double x = r.f32();
      points.emplace_back(x, r.f32());
    }
  }
  if (!r.ok()) points.clear();
  return points;
}

QRectF ReadRect(ByteReader& r, uint16_t flags) {
  if (flags & kCompressed) {
    // Declarators in one declaration are evaluated from left to right, so the four reads keep the
    // order of the file.
    const double x = r.i16(), y = r.i16(), w = r.i16(), h = r.i16();
    return QRectF(x, y, w, h);
  }
  const double x = r.f32(), y = r.f32(), w = r.f32(), h = r.f32();
  return QRectF(x, y, w, h);
}

// The data holds all the points first, then one type byte for each. In a type byte the low three
// bits tell a start (0) from a curve (3), anything else is drawn as a line, and bit 0x80 closes
// the figure.
std::optional<QPainterPath> ReadPath(ByteReader& r) {
  r.u32();  // version
  const uint32_t count = r.u32();
  const uint32_t flags = r.u32();
  if ((flags & 0x1000) || count > kMaxPoints) return std::nullopt;  // run-length types are not played
  const std::vector<QPointF> points = ReadPoints(r, count, uint16_t(flags));
  // The sizes are compared, rather than testing for empty, so that a path of no points stays valid
  // while a failed read is refused.
  if (points.size() != count) return std::nullopt;
  std::vector<uint8_t> types(count);
  for (uint32_t i = 0; i < count; ++i) types[i] = r.u8();
  if (!r.ok()) return std::nullopt;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (uint32_t i = 0; i < count; ++i) {
    // The first point starts a figure whatever its type says, as a line or curve needs a point to
    // leave from.
    if ((types[i] & 0x7) == 0 || i == 0) {
      path.moveTo(points[i]);
    } else if ((types[i] & 0x7) == 3 && i + 2 < count) {
      // A curve takes three entries: two control points and its end. The bounds check above sends
      // a curve with fewer entries left to the line branch, so points is not read past its end.
      path.cubicTo(points[i], points[i + 1], points[i + 2]);
      i += 2;  // the closing flag rides on the curve's last point
    } else {
      path.lineTo(points[i]);
    }
    if (types[i] & 0x80) path.closeSubpath();
  }
  if (!r.ok()) return std::nullopt;
  return path;
}

// A cardinal spline through points as cubic pieces; segments [first, first + count).
QPainterPath CardinalSpline(const std::vector<QPointF>& p, double tension, bool closed, size_t first, size_t count) {
  const size_t n = p.size();
  // Neighbours beyond the ends: a closed curve wraps around, so with 3 points index -1 gives point
  // 2 and index 3 gives point 0. An open curve repeats its end point instead. Both need at least
  // one point, which callers ensure by refusing fewer than two.
  const auto at = [&](ptrdiff_t i) {
    if (closed) return p[size_t((i % ptrdiff_t(n) + ptrdiff_t(n)) % ptrdiff_t(n))];
    return p[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(n) - 1))];
  };
  QPainterPath path(at(ptrdiff_t(first)));
  // The tangent at a point is tension times the step between its neighbours, and a cubic's control
  // point lies a third of the tangent away. With tension 0.5 and neighbours at x = 0 and x = 12, a
  // point at 6 gets its outgoing control point at 6 + 12 / 6 = 8. Tension 0 gives straight pieces.
  const double k = tension / 3;
  for (size_t s = first; s < first + count; ++s) {
    const ptrdiff_t i = ptrdiff_t(s);
    path.cubicTo(at(i) + k * (at(i + 1) - at(i - 1)), at(i + 1) - k * (at(i + 2) - at(i)), at(i + 1));
  }
  if (closed) path.closeSubpath();
  return path;
}

// Holds the playback state: the object table, the world and page transforms and the saved
// transforms. Records change this state, and drawing records append operations to the display list
// with the transform current at that moment. Records must therefore be played in file order, and
// one Player must see all of a file's comments.
class Player {
 public:
  Player(DisplayList& out, QSizeF devicePerMm) : out_(out), perMm_(devicePerMm) {}

  // Returns whether the record counts as played, which the caller records in the statistics. The
  // reader is a copy covering this record's data, so a case may stop reading wherever it likes.
  bool play(uint16_t type, uint16_t flags, ByteReader r) {
    switch (type) {
      case rec::Header: {
        r.u32();  // version
        r.u32();  // flags
        const double dpiX = r.u32(), dpiY = r.u32();
        // The resolution is replaced only by two positive values, because toDevice divides by it.
        if (r.ok() && dpiX > 0 && dpiY > 0) dpi_ = QSizeF(dpiX, dpiY);
        return true;
      }
      case rec::EndOfFile:
      case 0x4003:  // comment
      case 0x4004:  // GetDC: the GDI records that follow are played anyway
      case 0x401E:
      case 0x401F:
      case 0x4020:
      case 0x4021:
      case 0x4022:
      case 0x4024:  // quality hints
        return true;
      case rec::Object: return readObject(flags, r);
      // The path is empty because a fill of everything takes the display list's frame instead.
      case rec::Clear: fill(QPainterPath(), QBrush(Argb(r.u32())), true); return r.ok();
      case rec::FillRects: {
        const QBrush brush = brushFor(flags, r.u32());
        const uint32_t count = r.u32();
        QPainterPath path;
        for (uint32_t i = 0; i < count && i < kMaxPoints && r.ok(); ++i) path.addRect(ReadRect(r, flags));
        if (r.ok()) fill(path, brush);
        return r.ok();
      }
      case rec::DrawRects: {
        const uint32_t count = r.u32();
        QPainterPath path;
        for (uint32_t i = 0; i < count && i < kMaxPoints && r.ok(); ++i) path.addRect(ReadRect(r, flags));
        if (r.ok()) stroke(path, flags & 0xFF);
        return r.ok();
      }
      case rec::FillPolygon: {
        const QBrush brush = brushFor(flags, r.u32());
        const uint32_t count = r.u32();
        const std::vector<QPointF> points = ReadPoints(r, count, flags);
        if (points.empty()) return false;
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
        path.closeSubpath();
        path.setFillRule(Qt::OddEvenFill);
        fill(path, brush);
        return true;
      }
      case rec::DrawLines:
      case rec::DrawBeziers: {
        const uint32_t count = r.u32();
        const std::vector<QPointF> points = ReadPoints(r, count, flags);
        if (points.empty()) return false;
        QPainterPath path(points[0]);
        if (type == rec::DrawLines) {
          for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
          if (flags & kClosed) path.closeSubpath();
        } else {
          // The first point starts the curve and each further three continue it. An incomplete
          // group at the end is left out: 4 points give one curve, and so do 6.
          for (size_t i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
        }
        stroke(path, flags & 0xFF);
        return true;
      }
      case rec::FillEllipse: {
        const QBrush brush = brushFor(flags, r.u32());
        QPainterPath path;
        path.addEllipse(ReadRect(r, flags));
        if (r.ok()) fill(path, brush);
        return r.ok();
      }
      case rec::DrawEllipse: {
        QPainterPath path;
        path.addEllipse(ReadRect(r, flags));
        if (r.ok()) stroke(path, flags & 0xFF);
        return r.ok();
      }
      case rec::FillPie:
      case rec::DrawPie:
      case rec::DrawArc: {
        const QBrush brush = type == rec::FillPie ? brushFor(flags, r.u32()) : QBrush();
        const double start = r.f32(), sweep = r.f32();
        const QRectF box = ReadRect(r, flags);
        if (!r.ok()) return false;
        // Angles run clockwise in y-down space; Qt's run counter-clockwise.
        QPainterPath path;
        // An arc starts on the ellipse itself. A pie starts at the centre, so that arcTo adds the
        // line out to the arc's start and closing the figure adds the line back.
        if (type == rec::DrawArc) {
          path.arcMoveTo(box, -start);
        } else {
          path.moveTo(box.center());
        }
        path.arcTo(box, -start, -sweep);
        if (type != rec::DrawArc) path.closeSubpath();
        if (type == rec::FillPie)
          fill(path, brush);
        else
          stroke(path, flags & 0xFF);
        return true;
      }
      case rec::FillPath: {
        const uint32_t brushField = r.u32();
        // The slot is empty when no path was defined there or ReadPath refused it; the record is
        // then reported as not played.
        if (!r.ok() || !objects_.paths[flags & 0x3F]) return false;
        fill(*objects_.paths[flags & 0x3F], brushFor(flags, brushField));
        return true;
      }
      case rec::DrawPath: {
        const uint32_t pen = r.u32();
        if (!r.ok() || !objects_.paths[flags & 0x3F]) return false;
        stroke(*objects_.paths[flags & 0x3F], pen & 0x3F);
        return true;
      }
      case rec::DrawString: return drawString(flags, r);
      case rec::FillClosedCurve:
      case rec::DrawClosedCurve:
      case rec::DrawCurve: {
        // The brush field is present only in the fill record; reading it for the other two would
        // shift everything after it.
        const QBrush brush = type == rec::FillClosedCurve ? brushFor(flags, r.u32()) : QBrush();
        const double tension = r.f32();
        uint32_t offset = 0, segments = 0;
        if (type == rec::DrawCurve) offset = r.u32(), segments = r.u32();
        const std::vector<QPointF> points = ReadPoints(r, r.u32(), flags);
        if (points.size() < 2 || !std::isfinite(tension)) return false;
        if (type == rec::DrawCurve) {
          // A segment needs a point after its start, so the last valid offset is size - 2. The
          // size is at least 2 here, so the subtraction cannot wrap.
          if (offset >= points.size() - 1) return false;
          // Limits the run to the segments that exist: 5 points with offset 1 leave 3, even if the
          // record asks for 10.
          segments = std::min<uint32_t>(segments, uint32_t(points.size() - 1 - offset));
          stroke(CardinalSpline(points, tension, false, offset, segments), flags & 0xFF);
        } else {
          // A closed curve has as many segments as points, the last one running back to the first
          // point.
          const QPainterPath path = CardinalSpline(points, tension, true, 0, points.size());
          if (type == rec::FillClosedCurve)
            fill(path, brush);
          else
            stroke(path, flags & 0xFF);
        }
        return true;
      }
      case rec::Save: {
        const uint32_t id = r.u32();
        saved_.emplace_back(id, world_);
        return r.ok();
      }
      case rec::Restore: {
        const uint32_t id = r.u32();
        // The search runs from the newest entry, so if an id was saved twice the later save wins.
        // An id that is not found leaves the world transform as it is.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
          if (it->first == id) {
            world_ = it->second;
            // it.base() points one past the element that it refers to, hence the std::prev. The
            // matching entry goes together with those saved after it, so nested saves end with the
            // outer one.
            saved_.erase(std::prev(it.base()), saved_.end());
            break;
          }
        return r.ok();
      }
      case rec::SetWorldTransform: world_ = readMatrix(r); return r.ok();
      case rec::ResetWorldTransform: world_.reset(); return true;
      case rec::MultiplyWorldTransform: combine(readMatrix(r), flags); return r.ok();
      case rec::TranslateWorldTransform: {
        const double dx = r.f32(), dy = r.f32();
        combine(QTransform::fromTranslate(dx, dy), flags);
        return r.ok();
      }
      case rec::ScaleWorldTransform: {
        const double sx = r.f32(), sy = r.f32();
        combine(QTransform::fromScale(sx, sy), flags);
        return r.ok();
      }
      case rec::RotateWorldTransform: combine(QTransform().rotate(r.f32()), flags); return r.ok();
      case rec::SetPageTransform: {
        pageUnit_ = flags & 0xFF;
        pageScale_ = r.f32();
        // A scale of zero would collapse the drawing and make drawString divide by zero, so 1
        // takes its place.
        if (!std::isfinite(pageScale_) || pageScale_ == 0) pageScale_ = 1;
        return r.ok();
      }
      default: return false;
    }
  }

 private:
  static QTransform readMatrix(ByteReader& r) {
    const double m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(), dy = r.f32();
    return QTransform(m11, m12, m21, m22, dx, dy);
  }
  // Qt multiplies row vectors, so the left factor applies first. With a world scale of 2 and a
  // translation of 10, prepending takes x to (x + 10) * 2 and appending takes it to x * 2 + 10.
  void combine(const QTransform& m, uint16_t flags) { world_ = (flags & kAppend) ? world_ * m : m * world_; }

  // World to the picture's device space (reference pixels of the EMF header).
  QTransform toDevice() const {
    // Both branches go through millimetres. A point is 25.4 / 72, about 0.353 mm, whatever the
    // resolution; a pixel is 25.4 / dpi, about 0.265 mm at 96 dpi. The page scale applies after
    // the world transform.
    const double inches = UnitInches(pageUnit_);
    const double sx = inches > 0 ? inches * 25.4 * perMm_.width() : perMm_.width() * 25.4 / dpi_.width();
    const double sy = inches > 0 ? inches * 25.4 * perMm_.height() : perMm_.height() * 25.4 / dpi_.height();
    return world_ * QTransform::fromScale(sx * pageScale_, sy * pageScale_);
  }

  // The field is either a colour or an object id, and the flag bit says which. An id past the
  // slots gives an empty brush, for which fill adds nothing.
  QBrush brushFor(uint16_t flags, uint32_t field) const {
    if (flags & kColourBrush) return QBrush(Argb(field));
    return field < kObjectSlots ? objects_.brushes[field] : QBrush();
  }

  // Adds one filled path to the display list. With everywhere set, the path argument is ignored
  // and no transform is set, so neither the world nor the page transform moves the frame.
  void fill(const QPainterPath& path, const QBrush& brush, bool everywhere = false) {
    if (brush.style() == Qt::NoBrush) return;
    PathOp op;
    op.brush = brush;
    if (everywhere) {
      op.path.addRect(out_.frame);
    } else {
      op.path = path;
      op.transform = toDevice();
    }
    out_.ops.push_back(DrawOp{std::move(op), {}});
  }

  // The id is checked here because most callers pass a whole byte, up to 255. A missing pen draws
  // nothing.
  void stroke(const QPainterPath& path, uint32_t penId) {
    if (penId >= kObjectSlots || !objects_.pens[penId]) return;
    PathOp op;
    op.path = path;
    op.transform = toDevice();
    op.pen = *objects_.pens[penId];
    out_.ops.push_back(DrawOp{std::move(op), {}});
  }

  // EMF+ device pixels per unit of the page (world) space.
  double pixelsPerWorld() const {
    // The page's share of the scale only, without the world transform: drawString uses it to turn
    // a font size in pixels into page units, and the world transform reaches the text later
    // through its placement.
    const double inches = UnitInches(pageUnit_);
    return (inches > 0 ? inches * dpi_.width() : 1) * pageScale_;
  }

  bool drawString(uint16_t flags, ByteReader& r) {
    const uint32_t brushField = r.u32(), formatId = r.u32(), length = r.u32();
    // Flags of 0 make ReadRect take four floats, whatever the record's own flags say.
    const QRectF layout = ReadRect(r, 0);
    if (!r.ok() || length > 65536) return false;
    QString text;
    for (uint32_t i = 0; i < length && r.ok(); ++i) text += QChar(r.u16());
    const std::optional<PlusFont>& font = objects_.fonts[flags & 0x3F];
    if (!r.ok() || !font) return false;
    const double unitInches = UnitInches(font->unit);
    // World units follow the page, physical units go through the resolution, and anything else is
    // taken as pixels already. A 12 point font at 96 dpi is 12 / 72 * 96 = 16 pixels.
    const double emPixels = font->unit == 0  ? font->emSize * pixelsPerWorld()
                            : unitInches > 0 ? font->emSize * unitInches * dpi_.height()
                                             : font->emSize;
    // Back to page units: those 16 pixels are an em of 16 on a page in pixels, and of 12 on a page
    // in points, where a unit is 96 / 72 pixels.
    const double em = emPixels / pixelsPerWorld();
    if (!std::isfinite(em) || em <= 0) return false;
    // The text is measured and laid out at a fixed size of 100 pixels, and the transform brings it
    // to its real size. setPixelSize takes whole numbers, so this keeps fractional sizes: an em of
    // 12.5 becomes a scale of 0.125.
    constexpr double kDesign = 100;
    QFont qfont(font->family);
    qfont.setPixelSize(int(kDesign));
    qfont.setBold(font->style & 1);
    qfont.setItalic(font->style & 2);
    qfont.setUnderline(font->style & 4);
    qfont.setStrikeOut(font->style & 8);
    const QFontMetricsF metrics(qfont);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const StringFormat format = formatId < kObjectSlots ? objects_.formats[formatId] : StringFormat();
    const double scale = em / kDesign;
    const double blockHeight = metrics.lineSpacing() * lines.size() * scale;
    double top = layout.top();
    // Without a height there is nothing to align in, and the text starts at the top. Otherwise a
    // block 40 high in a layout of 100 moves down by 30 when centred and by 60 when aligned far.
    if (layout.height() > 0 && format.lineAlign == 1) top += (layout.height() - blockHeight) / 2;
    if (layout.height() > 0 && format.lineAlign == 2) top += layout.height() - blockHeight;
    TextOp op;
    op.font = qfont;
    op.color = brushFor(flags, brushField).color();
    // Takes the layout at 100 pixels to device space: first the font scale, then the layout's
    // corner, then the page and world transforms.
    op.placement = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(layout.left(), top) * toDevice();
    for (int i = 0; i < lines.size(); ++i) {
      // Splitting at the newline leaves the carriage return of a CR LF pair at the end of the
      // line, where it would count towards the width.
      const QString line = QString(lines[i]).remove(QLatin1Char('\r'));
      const double width = metrics.horizontalAdvance(line) * scale;
      double x = 0;
      if (layout.width() > 0 && format.align == 1) x = (layout.width() - width) / 2;
      if (layout.width() > 0 && format.align == 2) x = layout.width() - width;
      // Chunk positions are in the units of the 100 pixel font, so x, worked out in page units, is
      // divided by the scale that placement applies again. y is the line's baseline.
      op.chunks.push_back(TextChunk{QPointF(x / scale, metrics.ascent() + i * metrics.lineSpacing()), line});
    }
    out_.ops.push_back(DrawOp{std::move(op), {}});
    return true;
  }

  // Stores an object under the id in the low six bits of the flags, replacing what the slot held.
  // A pen, path or font that cannot be read empties its slot, so that later records do not draw
  // with the object it was meant to replace.
  bool readObject(uint16_t flags, ByteReader& r) {
    if (flags & 0x8000) return false;  // continued objects (large images) are not played
    const int id = flags & 0x3F;
    switch ((flags >> 8) & 0x7F) {
      case 1:
        if (auto brush = ReadBrush(r)) objects_.brushes[id] = *brush;
        return true;
      case 2: objects_.pens[id] = ReadPen(r); return true;
      case 3: objects_.paths[id] = ReadPath(r); return true;
      case 6: objects_.fonts[id] = ReadFont(r); return true;
      case 7: objects_.formats[id] = ReadStringFormat(r); return true;
      default: return false;
    }
  }

  DisplayList& out_;
  QSizeF perMm_;
  QSizeF dpi_{96, 96};
  QTransform world_;
  int pageUnit_ = 2;
  double pageScale_ = 1;
  Objects objects_;
  // World transforms with the ids they were saved under, oldest first.
  std::vector<std::pair<uint32_t, QTransform>> saved_;
};

QString Label(uint16_t type) { return QStringLiteral("EmfPlus_0x%1").arg(type, 4, 16, QLatin1Char('0')); }
}  // namespace

// Plays the records of all comments in order into out and counts each by its type. Reading stops
// early once the display list is full.
void PlayEmfPlus(const std::vector<QByteArrayView>& comments, QSizeF devicePerMm, DisplayList& out,
                 RecordStatistics& stats) {
  // One player serves all comments, as objects and transforms set in one comment are used by
  // records in the next.
  Player player(out, devicePerMm);
  for (const QByteArrayView payload : comments) {
    ByteReader r(payload);
    // 12 bytes are a record's fixed header: type and flags of two bytes each, then the two sizes
    // of four bytes each.
    while (r.remaining() >= 12 && !out.full()) {
      const uint16_t type = r.u16(), flags = r.u16();
      const uint32_t size = r.u32(), dataSize = r.u32();
      // size is tested first, since size - 12 would wrap around for a smaller value. A record that
      // fails ends its comment, because the start of the next record can no longer be known; the
      // next comment is still played.
      if (size < 12 || dataSize > size - 12 || qint64(dataSize) > r.remaining()) break;
      const ByteReader data = r.take(dataSize);
      // Steps over any padding between the data and the record's end: a size of 20 with 5 bytes of
      // data leaves 3. This happens before playing, so the next record's start does not depend on
      // how much play reads.
      r.skip(size - 12 - dataSize);
      const bool played = player.play(type, flags, data);
      (played ? stats.played : stats.unplayed)[Label(type)]++;
      // The end record stops the playback altogether, including the comments that follow.
      if (type == rec::EndOfFile) return;
    }
  }
}

}  // namespace korvel::metafile
