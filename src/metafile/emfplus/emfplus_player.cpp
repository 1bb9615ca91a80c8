// EMF+ records carried in EMF comments. A file that carries them beside GDI records is drawn
// from them when every record met is played here; the caller falls back to the GDI records
// otherwise, and uses them alone when the GDI records draw nothing.
#include "metafile/emfplus/emfplus_player.h"

#include "metafile/reading/byte_reader.h"
#include "metafile/gdi/device_region.h"
#include "metafile/emfplus/emfplus_objects.h"
#include "metafile/metafile.h"
#include "metafile/common/gdi_objects.h"
#include "metafile/common/limits.h"
#include "metafile/playback/playback.h"
#include "metafile/text/text_layout.h"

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
constexpr uint16_t Header = 0x4001, EndOfFile = 0x4002, Comment = 0x4003, GetDC = 0x4004, Object = 0x4008,
                   Clear = 0x4009, FillRects = 0x400A, DrawRects = 0x400B, FillPolygon = 0x400C, DrawLines = 0x400D,
                   FillEllipse = 0x400E, DrawEllipse = 0x400F, FillPie = 0x4010, DrawPie = 0x4011, DrawArc = 0x4012,
                   FillRegion = 0x4013, FillPath = 0x4014, DrawPath = 0x4015, FillClosedCurve = 0x4016,
                   DrawClosedCurve = 0x4017, DrawCurve = 0x4018, DrawBeziers = 0x4019, DrawImage = 0x401A,
                   DrawImagePoints = 0x401B, DrawString = 0x401C, SetRenderingOrigin = 0x401D,
                   SetCompositingQuality = 0x4024, Save = 0x4025, Restore = 0x4026, BeginContainer = 0x4027,
                   BeginContainerNoParams = 0x4028, EndContainer = 0x4029, SetWorldTransform = 0x402A,
                   ResetWorldTransform = 0x402B, MultiplyWorldTransform = 0x402C, TranslateWorldTransform = 0x402D,
                   ScaleWorldTransform = 0x402E, RotateWorldTransform = 0x402F, SetPageTransform = 0x4030,
                   ResetClip = 0x4031, SetClipRect = 0x4032, SetClipPath = 0x4033, SetClipRegion = 0x4034,
                   OffsetClip = 0x4035, DrawDriverString = 0x4036, SerializableObject = 0x4038;
}  // namespace rec

using emfplus::Argb;

constexpr uint16_t kColourBrush = 0x8000;  // the brush field holds an ARGB colour, not an object id
constexpr uint16_t kCompressed = 0x4000;   // coordinates are 16-bit integers
constexpr uint16_t kRelative = 0x0800;     // points are offsets from the point before
constexpr uint16_t kAppend = 0x2000;       // matrix order: append rather than prepend
constexpr uint16_t kClosed = 0x2000;       // DrawLines: close the figure
constexpr uint16_t kContinued = 0x8000;    // Object: the object goes on in the next record
constexpr int kObjectSlots = 64;           // object ids run from 0 to 63

// A figure's device bounds within kFarthestFigurePoint of the origin; false for a NaN too.
bool WithinReach(const QRectF& device) {
  const auto near = [](double v) { return std::abs(v) <= kFarthestFigurePoint; };
  return near(device.left()) && near(device.right()) && near(device.top()) && near(device.bottom());
}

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

// Points as EMF+ records give them: relative points are one- or two-byte signed offsets.
std::vector<QPointF> ReadRecordPoints(ByteReader& r, uint32_t count, uint16_t flags) {
  if (!(flags & kRelative)) return emfplus::ReadPoints(r, count, flags & kCompressed);
  std::vector<QPointF> points;
  if (count > kMaxFigurePoints || !r.CanRead(qint64(count) * 2)) return points;
  const auto offset = [&r]() -> int {
    const uint8_t first = r.U8();
    if (!(first & 0x80)) return (first & 0x40) ? int(first) - 128 : int(first);
    const int v = ((first & 0x7F) << 8) | r.U8();
    return (v & 0x4000) ? v - 0x8000 : v;
  };
  QPointF at;
  points.reserve(count);
  for (uint32_t i = 0; i < count && r.Ok(); ++i) {
    const int dx = offset();
    at += QPointF(dx, offset());
    points.push_back(at);
  }
  if (!r.Ok()) points.clear();
  return points;
}

QRectF ReadRect(ByteReader& r, bool compressed) {
  if (compressed) {
    const double x = r.I16(), y = r.I16(), w = r.I16(), h = r.I16();
    return QRectF(x, y, w, h);
  }
  const double x = r.F32(), y = r.F32(), w = r.F32(), h = r.F32();
  return QRectF(x, y, w, h);
}

QTransform ReadMatrix(ByteReader& r) {
  const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32(), dx = r.F32(), dy = r.F32();
  return QTransform(m11, m12, m21, m22, dx, dy);
}

// The affine map that takes rect's top-left, top-right and bottom-left corners to p0, p1, p2.
std::optional<QTransform> RectOnto(const QRectF& rect, QPointF p0, QPointF p1, QPointF p2) {
  if (rect.width() == 0 || rect.height() == 0 || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
    return std::nullopt;
  const QPointF u = p1 - p0, v = p2 - p0;
  return QTransform::fromTranslate(-rect.left(), -rect.top()) *
         QTransform::fromScale(1 / rect.width(), 1 / rect.height()) *
         QTransform(u.x(), u.y(), v.x(), v.y(), p0.x(), p0.y());
}

// A cardinal spline through points as cubic pieces; segments [first, first + count).
QPainterPath CardinalSpline(const std::vector<QPointF>& p, double tension, bool closed, size_t first, size_t count) {
  const size_t n = p.size();
  const auto at = [&](ptrdiff_t i) {
    if (closed) return p[size_t((i % ptrdiff_t(n) + ptrdiff_t(n)) % ptrdiff_t(n))];
    return p[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(n) - 1))];
  };
  QPainterPath path(at(ptrdiff_t(first)));
  const double k = tension / 3;
  for (size_t s = first; s < first + count; ++s) {
    const ptrdiff_t i = ptrdiff_t(s);
    path.cubicTo(at(i) + k * (at(i + 1) - at(i - 1)), at(i + 1) - k * (at(i + 2) - at(i)), at(i + 1));
  }
  if (closed) path.closeSubpath();
  return path;
}

struct Objects {
  std::array<std::optional<emfplus::Font>, kObjectSlots> fonts;
  std::array<emfplus::StringFormat, kObjectSlots> formats;
  std::array<std::optional<emfplus::Brush>, kObjectSlots> brushes;
  std::array<std::optional<emfplus::Pen>, kObjectSlots> pens;
  std::array<std::optional<QPainterPath>, kObjectSlots> paths;
  std::array<std::optional<emfplus::Region>, kObjectSlots> regions;
  std::array<std::optional<emfplus::Image>, kObjectSlots> images;
};

// What Save and BeginContainer keep, and Restore and EndContainer bring back.
struct GraphicsState {
  QTransform world;           // world to page units
  QTransform containerWorld;  // what "no world transform" means inside the current container
  std::optional<QRegion> clip;
  std::optional<QRegion> containerClip;  // what "no clipping" means inside the current container
  int pageUnit = 2;
  double pageScale = 1;
};

// An object whose data comes in pieces over several records.
struct PendingObject {
  uint16_t flags = 0;  // id and type
  qint64 total = 0;
  QByteArray bytes;
};
}  // namespace

class EmfPlusPlayer::Player {
 public:
  Player(DisplayList& out, double devicePixel) : out_(out), devicePixel_(devicePixel) {}

  bool Play(uint16_t type, uint16_t flags, ByteReader r) {
    switch (type) {
      case rec::Header: {
        r.U32();  // version
        r.U32();  // flags
        const double dpiX = r.U32(), dpiY = r.U32();
        if (r.Ok() && dpiX > 0 && dpiY > 0) dpi_ = QSizeF(dpiX, dpiY);
        return true;
      }
      case rec::EndOfFile:
      case rec::Comment:
      case rec::GetDC:
      case rec::SetRenderingOrigin:  // hatches start where they fall
      case 0x401E:
      case 0x401F:
      case 0x4020:
      case 0x4021:
      case 0x4022:
      case 0x4023:
      case rec::SetCompositingQuality:  // quality hints
      case rec::SerializableObject:     // an image effect: the image is drawn without it
        return true;
      case rec::Object: return ReadObject(flags, r);
      case rec::Clear: {
        QPainterPath everywhere;
        everywhere.addRect(out_.frame);
        Push(everywhere, QTransform(), QPen(Qt::NoPen), emfplus::Brush{QBrush(Argb(r.U32())), {}});
        return r.Ok();
      }
      case rec::FillRects: {
        const std::optional<emfplus::Brush> brush = BrushFor(flags, r.U32());
        const uint32_t count = r.U32();
        if (!r.CanRead(qint64(count) * ((flags & kCompressed) ? 8 : 16))) return false;
        QPainterPath path;
        for (uint32_t i = 0; i < count; ++i) path.addRect(ReadRect(r, flags & kCompressed));
        if (r.Ok()) Fill(path, brush);
        return r.Ok();
      }
      case rec::DrawRects: {
        const uint32_t count = r.U32();
        if (!r.CanRead(qint64(count) * ((flags & kCompressed) ? 8 : 16))) return false;
        QPainterPath path;
        for (uint32_t i = 0; i < count; ++i) path.addRect(ReadRect(r, flags & kCompressed));
        if (r.Ok()) Stroke(path, flags & 0xFF);
        return r.Ok();
      }
      case rec::FillPolygon: {
        const std::optional<emfplus::Brush> brush = BrushFor(flags, r.U32());
        const uint32_t count = r.U32();
        const std::vector<QPointF> points = ReadRecordPoints(r, count, flags);
        if (points.empty()) return false;
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
        path.closeSubpath();
        path.setFillRule(Qt::OddEvenFill);
        Fill(path, brush);
        return true;
      }
      case rec::DrawLines:
      case rec::DrawBeziers: {
        const uint32_t count = r.U32();
        const std::vector<QPointF> points = ReadRecordPoints(r, count, flags);
        if (points.empty()) return false;
        QPainterPath path(points[0]);
        if (type == rec::DrawLines) {
          for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
          if (flags & kClosed) path.closeSubpath();
        } else {
          for (size_t i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
        }
        Stroke(path, flags & 0xFF);
        return true;
      }
      case rec::FillEllipse: {
        const std::optional<emfplus::Brush> brush = BrushFor(flags, r.U32());
        QPainterPath path;
        path.addEllipse(ReadRect(r, flags & kCompressed));
        if (r.Ok()) Fill(path, brush);
        return r.Ok();
      }
      case rec::DrawEllipse: {
        QPainterPath path;
        path.addEllipse(ReadRect(r, flags & kCompressed));
        if (r.Ok()) Stroke(path, flags & 0xFF);
        return r.Ok();
      }
      case rec::FillPie:
      case rec::DrawPie:
      case rec::DrawArc: {
        const std::optional<emfplus::Brush> brush =
            type == rec::FillPie ? BrushFor(flags, r.U32()) : std::optional<emfplus::Brush>();
        const double start = r.F32(), sweep = r.F32();
        const QRectF box = ReadRect(r, flags & kCompressed);
        if (!r.Ok() || !std::isfinite(start) || !std::isfinite(sweep)) return false;
        // Angles run clockwise in y-down space; Qt's run counter-clockwise.
        QPainterPath path;
        if (type == rec::DrawArc) {
          path.arcMoveTo(box, -start);
        } else {
          path.moveTo(box.center());
        }
        path.arcTo(box, -start, -sweep);
        if (type != rec::DrawArc) path.closeSubpath();
        if (type == rec::FillPie)
          Fill(path, brush);
        else
          Stroke(path, flags & 0xFF);
        return true;
      }
      case rec::FillRegion: {
        const uint32_t brushField = r.U32();
        const std::optional<emfplus::Region>& region = objects_.regions[flags & 0x3F];
        if (!r.Ok() || !region) return false;
        if (region->infinite) {
          QPainterPath everywhere;
          everywhere.addRect(out_.frame);
          if (const auto brush = BrushFor(flags, brushField)) Push(everywhere, QTransform(), QPen(Qt::NoPen), *brush);
        } else {
          Fill(region->area, BrushFor(flags, brushField));
        }
        return true;
      }
      case rec::FillPath: {
        const uint32_t brushField = r.U32();
        if (!r.Ok() || !objects_.paths[flags & 0x3F]) return false;
        Fill(*objects_.paths[flags & 0x3F], BrushFor(flags, brushField));
        return true;
      }
      case rec::DrawPath: {
        const uint32_t pen = r.U32();
        if (!r.Ok() || !objects_.paths[flags & 0x3F]) return false;
        Stroke(*objects_.paths[flags & 0x3F], pen & 0x3F);
        return true;
      }
      case rec::DrawString: return DrawString(flags, r);
      case rec::DrawDriverString: return DrawDriverString(flags, r);
      case rec::DrawImage:
      case rec::DrawImagePoints: return DrawImage(type, flags, r);
      case rec::FillClosedCurve:
      case rec::DrawClosedCurve:
      case rec::DrawCurve: {
        const std::optional<emfplus::Brush> brush =
            type == rec::FillClosedCurve ? BrushFor(flags, r.U32()) : std::optional<emfplus::Brush>();
        const double tension = r.F32();
        uint32_t offset = 0, segments = 0;
        if (type == rec::DrawCurve) offset = r.U32(), segments = r.U32();
        const std::vector<QPointF> points = ReadRecordPoints(r, r.U32(), flags);
        if (points.size() < 2 || !std::isfinite(tension)) return false;
        if (type == rec::DrawCurve) {
          if (offset >= points.size() - 1) return false;
          segments = std::min<uint32_t>(segments, uint32_t(points.size() - 1 - offset));
          Stroke(CardinalSpline(points, tension, false, offset, segments), flags & 0xFF);
        } else {
          const QPainterPath path = CardinalSpline(points, tension, true, 0, points.size());
          if (type == rec::FillClosedCurve)
            Fill(path, brush);
          else
            Stroke(path, flags & 0xFF);
        }
        return true;
      }
      case rec::Save:
      case rec::BeginContainerNoParams: {
        const uint32_t id = r.U32();
        if (!r.Ok()) return false;
        Push(id);
        if (type == rec::BeginContainerNoParams) EnterContainer();
        return true;
      }
      case rec::BeginContainer: {
        const QRectF dest = ReadRect(r, false), source = ReadRect(r, false);
        const uint32_t id = r.U32();
        const std::optional<QTransform> sourceOnto =
            RectOnto(source, dest.topLeft(), dest.topRight(), dest.bottomLeft());
        if (!r.Ok() || !sourceOnto) return false;
        Push(id);
        state_.world = *sourceOnto * state_.world;
        EnterContainer();
        return true;
      }
      case rec::Restore:
      case rec::EndContainer: {
        const uint32_t id = r.U32();
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
          if (it->first == id) {
            state_ = it->second;
            saved_.erase(std::prev(it.base()), saved_.end());
            ClipChanged();
            break;
          }
        return r.Ok();
      }
      case rec::SetWorldTransform: state_.world = ReadMatrix(r) * state_.containerWorld; return r.Ok();
      case rec::ResetWorldTransform: state_.world = state_.containerWorld; return true;
      case rec::MultiplyWorldTransform: Combine(ReadMatrix(r), flags); return r.Ok();
      case rec::TranslateWorldTransform: {
        const double dx = r.F32(), dy = r.F32();
        Combine(QTransform::fromTranslate(dx, dy), flags);
        return r.Ok();
      }
      case rec::ScaleWorldTransform: {
        const double sx = r.F32(), sy = r.F32();
        Combine(QTransform::fromScale(sx, sy), flags);
        return r.Ok();
      }
      case rec::RotateWorldTransform: Combine(QTransform().rotate(r.F32()), flags); return r.Ok();
      case rec::SetPageTransform: {
        state_.pageUnit = flags & 0xFF;
        state_.pageScale = r.F32();
        if (!std::isfinite(state_.pageScale) || state_.pageScale == 0) state_.pageScale = 1;
        return r.Ok();
      }
      case rec::ResetClip:
        state_.clip = state_.containerClip;
        ClipChanged();
        return true;
      case rec::SetClipRect: {
        QPainterPath area;
        area.addRect(ReadRect(r, false));
        if (!r.Ok()) return false;
        CombineClip(area, (flags >> 8) & 0xF);
        return true;
      }
      case rec::SetClipPath: {
        const std::optional<QPainterPath>& path = objects_.paths[flags & 0x3F];
        if (!path) return false;
        CombineClip(*path, (flags >> 8) & 0xF);
        return true;
      }
      case rec::SetClipRegion: {
        const std::optional<emfplus::Region>& region = objects_.regions[flags & 0x3F];
        if (!region) return false;
        if (region->infinite)
          CombineDeviceClip(UniverseRegion(), (flags >> 8) & 0xF);
        else
          CombineClip(region->area, (flags >> 8) & 0xF);
        return true;
      }
      case rec::OffsetClip: {
        const double dx = r.F32(), dy = r.F32();
        if (!r.Ok() || !std::isfinite(dx) || !std::isfinite(dy)) return false;
        if (state_.clip) {
          const QTransform device = ToDevice();
          const QPointF d = device.map(QPointF(dx, dy)) - device.map(QPointF(0, 0));
          state_.clip = TranslatedRegion(*state_.clip, d);
          ClipChanged();
        }
        return true;
      }
      default: return false;
    }
  }

 private:
  void Combine(const QTransform& m, uint16_t flags) {
    state_.world = (flags & kAppend) ? state_.world * m : m * state_.world;
  }

  void Push(uint32_t id) {
    if (saved_.size() >= kMaxEmfPlusSavedStates) saved_.erase(saved_.begin());
    saved_.emplace_back(id, state_);
  }
  void EnterContainer() {
    state_.containerWorld = state_.world;
    state_.containerClip = state_.clip;
  }

  // World to the display list's device space. EMF+ pixels are the reference device's pixels,
  // those of the GDI records; the header's resolution turns physical units into them.
  QTransform ToDevice() const {
    const double inches = UnitInches(state_.pageUnit);
    const double sx = (inches > 0 ? inches * dpi_.width() : 1) * devicePixel_;
    const double sy = (inches > 0 ? inches * dpi_.height() : 1) * devicePixel_;
    return state_.world * QTransform::fromScale(sx * state_.pageScale, sy * state_.pageScale);
  }

  void CombineClip(const QPainterPath& world, int mode) { CombineDeviceClip(PathRegion(ToDevice().map(world)), mode); }

  void CombineDeviceClip(const QRegion& area, int mode) {
    const QRegion current = state_.clip ? *state_.clip : UniverseRegion();
    switch (mode) {
      case 1: state_.clip = current.intersected(area); break;
      case 2: state_.clip = current.united(area); break;
      case 3: state_.clip = current.xored(area); break;
      case 4: state_.clip = current.subtracted(area); break;
      case 5: state_.clip = area.subtracted(current); break;
      default: state_.clip = area; break;
    }
    // A container's clip bounds whatever is set inside it.
    if (state_.containerClip) state_.clip = state_.clip->intersected(*state_.containerClip);
    ClipChanged();
  }

  void ClipChanged() { clip_ = state_.clip ? std::make_shared<const QRegion>(*state_.clip) : nullptr; }

  std::optional<emfplus::Brush> BrushFor(uint16_t flags, uint32_t field) const {
    if (flags & kColourBrush) return emfplus::Brush{QBrush(Argb(field)), {}};
    return field < kObjectSlots ? objects_.brushes[field] : std::nullopt;
  }

  void Push(const QPainterPath& path, const QTransform& transform, const QPen& pen, const emfplus::Brush& brush) {
    if (!WithinReach(transform.mapRect(path.boundingRect()))) return;
    PathOp op;
    op.path = path;
    op.transform = transform;
    op.pen = pen;
    op.brush = brush.brush;
    if (brush.brush.style() != Qt::SolidPattern) op.hatchBackground = brush.hatchBackground;
    op.patternInPathUnits = brush.patternInPathUnits;
    out_.ops.push_back(DrawOp{std::move(op), clip_});
  }

  void Fill(const QPainterPath& path, const std::optional<emfplus::Brush>& brush) {
    if (!brush || brush->brush.style() == Qt::NoBrush) return;
    Push(path, ToDevice(), QPen(Qt::NoPen), *brush);
  }

  void Stroke(const QPainterPath& path, uint32_t penId) {
    if (penId >= kObjectSlots || !objects_.pens[penId]) return;
    const emfplus::Pen& pen = *objects_.pens[penId];
    const QTransform toDevice = ToDevice();
    const emfplus::Brush none{QBrush(Qt::NoBrush), {}};
    if (pen.start.kind == emfplus::LineEnd::Kind::Pen && pen.end.kind == emfplus::LineEnd::Kind::Pen) {
      Push(path, toDevice, pen.pen, none);
      return;
    }
    // World units per device pixel, for hairlines and the least size of an anchor.
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double pixel = scale > 0 ? devicePixel_ / scale : 1;
    const double width = pen.pen.isCosmetic() ? pixel : pen.pen.widthF();
    std::vector<emfplus::EndPiece> ends;
    Push(emfplus::WithLineEnds(path, pen.start, pen.end, width, pixel, ends), toDevice, pen.pen, none);
    for (const emfplus::EndPiece& end : ends) {
      if (end.filled)
        Push(end.figure, toDevice, QPen(Qt::NoPen), emfplus::Brush{pen.pen.brush(), {}});
      else
        Push(end.figure, toDevice, QPen(pen.pen.brush(), pen.pen.widthF(), Qt::SolidLine, end.cap, end.join), none);
    }
  }

  // EMF+ device pixels per unit of the page (world) space.
  double PixelsPerWorld() const {
    const double inches = UnitInches(state_.pageUnit);
    return (inches > 0 ? inches * dpi_.width() : 1) * state_.pageScale;
  }

  // A font's em in world units: sizes in pixels scale with the page, as world units do;
  // physical sizes keep their size.
  double EmInWorld(const emfplus::Font& font) const {
    const double unitInches = UnitInches(font.unit);
    if (unitInches <= 0) return font.emSize;
    return font.emSize * unitInches * dpi_.height() / PixelsPerWorld();
  }

  static QFont QtFont(const emfplus::Font& font, double pixels) {
    QFont qfont(font.family);
    qfont.setPixelSize(int(pixels));
    qfont.setBold(font.style & 1);
    qfont.setItalic(font.style & 2);
    qfont.setUnderline(font.style & 4);
    qfont.setStrikeOut(font.style & 8);
    return qfont;
  }

  static constexpr double kDesign = 100;  // text is laid out at this pixel size, then scaled

  bool DrawString(uint16_t flags, ByteReader& r) {
    const uint32_t brushField = r.U32(), formatId = r.U32(), length = r.U32();
    const QRectF layout = ReadRect(r, false);
    if (!r.Ok() || length > 65536 || !r.CanRead(qint64(length) * 2)) return false;
    QString text;
    for (uint32_t i = 0; i < length && r.Ok(); ++i) text += QChar(r.U16());
    const std::optional<emfplus::Font>& font = objects_.fonts[flags & 0x3F];
    if (!r.Ok() || !font) return false;
    const double em = EmInWorld(*font);
    if (!std::isfinite(em) || em <= 0) return false;
    const QFont qfont = QtFont(*font, kDesign);
    GuiApplicationAvailable();  // waits for the application that a program starting up is creating
    const QFontMetricsF metrics(qfont);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const emfplus::StringFormat format = formatId < kObjectSlots ? objects_.formats[formatId] : emfplus::StringFormat();
    const double scale = em / kDesign;
    const double blockHeight = metrics.lineSpacing() * lines.size() * scale;
    double top = layout.top();
    if (layout.height() > 0 && format.lineAlign == 1) top += (layout.height() - blockHeight) / 2;
    if (layout.height() > 0 && format.lineAlign == 2) top += layout.height() - blockHeight;
    TextOp op;
    op.font = qfont;
    op.color = ColourOf(flags, brushField);
    op.placement = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(layout.left(), top) * ToDevice();
    for (int i = 0; i < lines.size(); ++i) {
      const QString line = QString(lines[i]).remove(QLatin1Char('\r'));
      const double width = metrics.horizontalAdvance(line) * scale;
      double x = 0;
      if (layout.width() > 0 && format.align == 1) x = (layout.width() - width) / 2;
      if (layout.width() > 0 && format.align == 2) x = layout.width() - width;
      op.chunks.push_back(TextChunk{QPointF(x / scale, metrics.ascent() + i * metrics.lineSpacing()), line});
    }
    out_.ops.push_back(DrawOp{std::move(op), clip_});
    return true;
  }

  QColor ColourOf(uint16_t flags, uint32_t brushField) const {
    const std::optional<emfplus::Brush> brush = BrushFor(flags, brushField);
    return brush ? emfplus::RepresentativeColour(brush->brush) : QColor(Qt::black);
  }

  // Glyphs at positions given one by one (or the first only, the rest following the advances).
  bool DrawDriverString(uint16_t flags, ByteReader& r) {
    constexpr uint32_t kCharacterCodes = 0x1, kRealizedAdvance = 0x4;
    const uint32_t brushField = r.U32(), options = r.U32(), matrixPresent = r.U32(), count = r.U32();
    if (!r.Ok() || count > 65536 || !r.CanRead(qint64(count) * 10)) return false;
    QString glyphs;
    for (uint32_t i = 0; i < count; ++i) glyphs += QChar(r.U16());
    const std::vector<QPointF> positions = emfplus::ReadPoints(r, count, false);
    const QTransform matrix = matrixPresent ? ReadMatrix(r) : QTransform();
    const std::optional<emfplus::Font>& font = objects_.fonts[flags & 0x3F];
    if (!r.Ok() || !font || positions.size() != count) return false;
    const double em = EmInWorld(*font);
    if (!std::isfinite(em) || em <= 0 || count == 0) return !std::isfinite(em) || em <= 0 ? false : true;
    QString text = glyphs;
    if (!(options & kCharacterCodes)) {
      metafile::Font gdiFont;
      gdiFont.face = font->family;
      gdiFont.weight = (font->style & 1) ? 700 : 400;
      gdiFont.italic = font->style & 2;
      text = CharactersForGlyphIndices(glyphs, gdiFont);
    }
    TextOp op;
    op.font = QtFont(*font, kDesign);
    op.color = ColourOf(flags, brushField);
    const double scale = em / kDesign;
    // Placed at the first glyph's origin on the baseline; the others follow from there.
    const QPointF origin = positions[0];
    op.placement =
        QTransform::fromScale(scale, scale) * QTransform::fromTranslate(origin.x(), origin.y()) * matrix * ToDevice();
    if ((options & kRealizedAdvance) || text.size() != qsizetype(count)) {
      op.chunks.push_back(TextChunk{QPointF(0, 0), text});
    } else {
      for (uint32_t i = 0; i < count; ++i)
        op.chunks.push_back(TextChunk{(positions[i] - origin) / scale, text.mid(i, 1)});
    }
    out_.ops.push_back(DrawOp{std::move(op), clip_});
    return true;
  }

  bool DrawImage(uint16_t type, uint16_t flags, ByteReader& r) {
    r.U32();  // image attributes: colour adjustments are not played
    r.I32();  // the source rectangle's unit: pixels are the only one writers use (or mean)
    const QRectF source = ReadRect(r, false);
    QPointF p0, p1, p2;  // where the source's top-left, top-right and bottom-left corners go
    if (type == rec::DrawImage) {
      const QRectF dest = ReadRect(r, flags & kCompressed);
      p0 = dest.topLeft(), p1 = dest.topRight(), p2 = dest.bottomLeft();
    } else {
      const uint32_t count = r.U32();
      const std::vector<QPointF> points = count == 3 ? ReadRecordPoints(r, 3, flags) : std::vector<QPointF>();
      if (points.size() != 3) return false;
      p0 = points[0], p1 = points[1], p2 = points[2];
    }
    const std::optional<emfplus::Image>& image = objects_.images[flags & 0x3F];
    if (!r.Ok() || !image) return false;
    if (image->metafile) return DrawMetafile(*image->metafile, p0, p1, p2);
    const std::optional<QTransform> onto = RectOnto(source, p0, p1, p2);
    if (!onto) return false;
    ImageOp op;
    op.image = image->bitmap;
    op.source = source.intersected(QRectF(image->bitmap.rect()));
    op.target = onto->mapRect(op.source);
    op.transform = *onto * ToDevice();
    if (!op.source.isEmpty()) out_.ops.push_back(DrawOp{std::move(op), clip_});
    return true;
  }

  // A metafile image: its own drawing, moved onto the parallelogram and clipped to it. The
  // source rectangle is taken to be the whole picture, which is how images are drawn.
  bool DrawMetafile(const Playback& inner, QPointF p0, QPointF p1, QPointF p2) {
    const QRectF frame = inner.list.frame;
    const std::optional<QTransform> onto = RectOnto(frame, p0, p1, p2);
    if (!onto) return false;
    const QTransform innerToOuter = *onto * ToDevice();
    QPainterPath area;
    area.addRect(frame);
    QRegion bounds = PathRegion(innerToOuter.map(area));
    if (state_.clip) bounds = bounds.intersected(*state_.clip);
    const Clip outerClip = std::make_shared<const QRegion>(bounds);
    // Consecutive operations share their clip: each is mapped once.
    const QRegion* lastInner = nullptr;
    Clip mapped = outerClip;
    for (std::size_t i = 0; i < inner.list.ops.size() && !out_.Full(); ++i) {
      DrawOp op = inner.list.ops.at(i);
      if (op.clip.get() != lastInner) {
        lastInner = op.clip.get();
        mapped = op.clip
                     ? std::make_shared<const QRegion>(TransformedRegion(*op.clip, innerToOuter).intersected(bounds))
                     : outerClip;
      }
      if (auto* p = std::get_if<PathOp>(&op.item)) {
        p->transform *= innerToOuter;
      } else if (auto* t = std::get_if<TextOp>(&op.item)) {
        t->placement *= innerToOuter;
      } else if (auto* m = std::get_if<ImageOp>(&op.item)) {
        m->transform *= innerToOuter;
      }
      op.clip = mapped;
      out_.ops.push_back(std::move(op));
    }
    return true;
  }

  bool ReadObject(uint16_t flags, ByteReader& r) {
    if (flags & kContinued) {
      const uint32_t total = r.U32();
      if (!r.Ok()) return false;
      const uint16_t key = flags & 0x7FFF;
      if (!pending_ || pending_->flags != key) pending_ = PendingObject{key, total, {}};
      if (qint64(total) > kMaxEmfPlusObjectBytes || pending_->total != qint64(total)) {
        pending_.reset();
        return false;
      }
      const QByteArrayView piece = r.Bytes().sliced(r.Position());
      pending_->bytes.append(piece.first(std::min<qsizetype>(piece.size(), total - pending_->bytes.size())));
      if (pending_->bytes.size() < pending_->total) return true;
      const QByteArray whole = std::move(pending_->bytes);
      pending_.reset();
      return ReadWholeObject(key, ByteReader(whole));
    }
    pending_.reset();
    return ReadWholeObject(flags, r);
  }

  bool ReadWholeObject(uint16_t flags, ByteReader r) {
    const int id = flags & 0x3F;
    switch ((flags >> 8) & 0x7F) {
      case 1: objects_.brushes[id] = emfplus::ReadBrush(r, bitmaps_); return bool(objects_.brushes[id]);
      case 2: {
        // A pen whose lines end in shapes is kept for files that have nothing else, but the
        // record counts as not played, so that GDI stand-ins, which carry the shapes as the
        // writing program drew them, are drawn where there are some.
        bool plainEnds = true;
        objects_.pens[id] = emfplus::ReadPen(r, bitmaps_, &plainEnds);
        return objects_.pens[id] && plainEnds;
      }
      case 3: objects_.paths[id] = emfplus::ReadPath(r); return bool(objects_.paths[id]);
      case 4: objects_.regions[id] = emfplus::ReadRegion(r); return bool(objects_.regions[id]);
      case 5: objects_.images[id] = emfplus::ReadImage(r, bitmaps_); return bool(objects_.images[id]);
      case 6: objects_.fonts[id] = emfplus::ReadFont(r); return bool(objects_.fonts[id]);
      case 7: objects_.formats[id] = emfplus::ReadStringFormat(r); return true;
      case 8: return true;  // image attributes: not played (see drawImage)
      default: return false;
    }
  }

  DisplayList& out_;
  double devicePixel_;  // display-list units per pixel of the reference device
  QSizeF dpi_{96, 96};
  GraphicsState state_;
  Clip clip_;
  Objects objects_;
  std::optional<PendingObject> pending_;
  DibBudget bitmaps_;
  std::vector<std::pair<uint32_t, GraphicsState>> saved_;
};

namespace {
QString Label(uint16_t type) { return QStringLiteral("EmfPlus_0x%1").arg(type, 4, 16, QLatin1Char('0')); }
}  // namespace

EmfPlusPlayer::EmfPlusPlayer(DisplayList& out, double devicePixel, RecordStatistics& stats)
    : player_(std::make_unique<Player>(out, devicePixel)), stats_(stats) {}

EmfPlusPlayer::~EmfPlusPlayer() = default;

void EmfPlusPlayer::PlayComment(QByteArrayView records) {
  ByteReader r(records);
  while (r.Remaining() >= 12) {
    const uint16_t type = r.U16(), flags = r.U16();
    const uint32_t size = r.U32(), dataSize = r.U32();
    if (size < 12 || dataSize > size - 12 || qint64(dataSize) > r.Remaining()) {
      stats_.unplayed[QStringLiteral("EmfPlus damaged record")]++;
      playedAll_ = false;
      return;
    }
    const ByteReader data = r.Take(dataSize);
    r.Skip(size - 12 - dataSize);
    const bool played = player_->Play(type, flags, data);
    (played ? stats_.played : stats_.unplayed)[Label(type)]++;
    playedAll_ = playedAll_ && played;
    metHeader_ = metHeader_ || type == rec::Header;
    drawsGdi_ = type == rec::GetDC;
  }
}

}  // namespace korvel::metafile
