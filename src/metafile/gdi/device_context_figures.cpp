// Figures: lines, polygons, ellipses, arcs, and how pen and brush become Qt's.
#include "metafile/gdi/device_context.h"

#include <QLinearGradient>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvel::metafile {

namespace {
// No points give an empty path, which EmitFigure then ignores.
QPainterPath OpenPolyline(std::span<const QPointF> points) {
  QPainterPath path;
  if (points.empty()) return path;
  path.reserve(int(points.size()) + 1);  // and the closing line of a polygon
  path.moveTo(points[0]);
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  return path;
}

QPainterPath ClosedPolygon(std::span<const QPointF> points) {
  QPainterPath path = OpenPolyline(points);
  path.closeSubpath();
  return path;
}

// Any mode but 2 counts as alternate.
Qt::FillRule FillRuleOf(int polyFillMode) { return polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill; }

// A coordinate that a path takes (it ignores a call with any other).
bool PathTakes(QPointF p) { return std::abs(p.x()) < 1e128 && std::abs(p.y()) < 1e128; }

// Compares representations, so a NaN equals itself and does not defeat the cache, while 0.0 and
// -0.0 count as different.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The same colour to the sixteen bits a channel keeps, or both none. A metafile's colours
// come as 8-bit RGB, so this is equality in every bit a pen or brush made from them keeps;
// QColor's own comparison would take colours of floating-point channels as equal when merely
// close.
bool SameColor(const QColor& a, const QColor& b) { return a.isValid() == b.isValid() && a.rgba64() == b.rgba64(); }

// Dash lists of different lengths compare unequal, since both ends are given to std::equal.
bool SamePen(const Pen& a, const Pen& b) {
  return a.style == b.style && SameBits(a.width, b.width) && SameColor(a.color, b.color) &&
         std::equal(a.dashes.begin(), a.dashes.end(), b.dashes.begin(), b.dashes.end(), SameBits);
}

// The pattern is compared by QImage's cache key, which copies share and a change of pixels renews,
// so no pixels are read.
bool SameBrush(const Brush& a, const Brush& b) {
  return a.style == b.style && SameColor(a.color, b.color) && a.hatch == b.hatch &&
         a.pattern.cacheKey() == b.pattern.cacheKey() && a.monochrome == b.monochrome;
}

// Black and white need no mode of their own, because QtPen and QtBrush replace the colour instead.
// R2_NOP is turned away before this is asked, and other operations not listed draw as a plain
// copy.
QPainter::CompositionMode CompositionOfRop2(int rop2) {
  switch (rop2) {
    case gdi::R2_NOT: return QPainter::RasterOp_NotDestination;
    case gdi::R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case gdi::R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case gdi::R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}
}  // namespace

// Reads only the pen, rop2 and miterLimit from the state. CachedQtPen compares exactly these, so
// anything more read here must also be added to PenInputs.
QPen DeviceContext::QtPen() const {
  const Pen& p = state_.pen;
  const uint32_t style = p.style & gdi::PS_STYLE_MASK;
  if (style == gdi::PS_NULL) return QPen(Qt::NoPen);
  QColor color = p.color;
  if (state_.rop2 == gdi::R2_BLACK) color = Qt::black;
  if (state_.rop2 == gdi::R2_WHITE) color = Qt::white;
  QPen pen(color);
  const bool geometric = (p.style & gdi::PS_GEOMETRIC) != 0;
  // Width 0 is cosmetic, and so is a non-geometric pen of width 1 with its own dash list. Width 1
  // without such a list, or with PS_GEOMETRIC, keeps its width in logical units and scales with
  // the figure.
  const bool cosmetic = p.width <= 0 || (!geometric && p.width <= 1 && !p.dashes.empty());
  if (cosmetic) {
    pen.setWidthF(0);
    pen.setCosmetic(true);
  } else {
    pen.setWidthF(std::abs(p.width));
  }
  switch (p.style & gdi::PS_ENDCAP_MASK) {
    case gdi::PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
    case gdi::PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
  }
  switch (p.style & gdi::PS_JOIN_MASK) {
    case gdi::PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
    case gdi::PS_JOIN_MITER:
      pen.setJoinStyle(Qt::MiterJoin);
      pen.setMiterLimit(state_.miterLimit);
      break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
  }
  // Dash lengths: in pixels for thin pens, in pen widths for wide ones, as GDI draws them.
  const bool thin = cosmetic || p.width <= 1;
  switch (style) {
    // Qt counts dash lengths in pen widths, so {3, 1} on a pen 10 wide draws 30 on and 10 off.
    case gdi::PS_DASH: pen.setDashPattern(thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1}); break;
    case gdi::PS_DOT: pen.setDashPattern(thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1}); break;
    case gdi::PS_DASHDOT: pen.setDashPattern(thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1}); break;
    case gdi::PS_DASHDOTDOT:
      pen.setDashPattern(thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1});
      break;
    case gdi::PS_ALTERNATE: pen.setDashPattern({1, 1}); break;
    case gdi::PS_USERSTYLE: {
      QList<qreal> pattern;
      // The file gives these lengths in units, not pen widths: a dash of 12 on a pen 4 wide
      // becomes 3. The floor keeps the division away from zero.
      const double unit = cosmetic ? 1.0 : std::max(1e-9, std::abs(p.width));
      for (double d : p.dashes) pattern.append(std::max(0.01, d / unit));
      // Qt wants dashes and gaps in pairs, so an odd list repeats its last entry: {3, 1, 2}
      // becomes {3, 1, 2, 2}. An empty list leaves the pen solid.
      if (pattern.size() % 2) pattern.append(pattern.back());
      if (pattern.size() >= 2) pen.setDashPattern(pattern);
      break;
    }
    default: break;
  }
  // Round is the zero value of the end cap bits, so this catches pens that asked for no other cap.
  // Round caps lengthen a dash by half a width at each end and would close the one-width gaps
  // above.
  if (style != gdi::PS_SOLID && style != gdi::PS_INSIDEFRAME && (p.style & gdi::PS_ENDCAP_MASK) == 0)
    pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// Writes hatchBackground only for a hatched brush in opaque mode and otherwise leaves it alone, so
// the caller must pass in an invalid colour. State read here besides the brush must be matched in
// BrushInputs.
QBrush DeviceContext::QtBrush(const Brush& b, QColor* hatchBackground) const {
  QColor color = b.color;
  if (state_.rop2 == gdi::R2_BLACK) color = Qt::black;
  if (state_.rop2 == gdi::R2_WHITE) color = Qt::white;
  switch (b.style) {
    case gdi::BS_SOLID: return QBrush(color);
    case gdi::BS_HATCHED: {
      static constexpr Qt::BrushStyle kHatch[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      if (hatchBackground && state_.bkMode == gdi::OPAQUE) *hatchBackground = state_.bkColor;
      // An index past the six hatches falls back to a solid fill.
      return QBrush(color, b.hatch < 6 ? kHatch[b.hatch] : Qt::SolidPattern);
    }
    case gdi::BS_PATTERN:
    case gdi::BS_DIBPATTERN:
    case gdi::BS_DIBPATTERNPT:
      // A pattern brush whose bitmap is missing fills with its plain colour.
      if (b.pattern.isNull()) return QBrush(color);
      if (b.monochrome) {
        // The conversion gives one 32-bit QRgb per pixel, which the cast below relies on, and
        // leaves the brush's own image untouched.
        QImage tinted = b.pattern.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < tinted.height(); ++y) {
          // Dark pixels take the text colour and light ones the background colour: grey 0 becomes
          // text, 255 background, with the split at 128.
          auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
          for (int x = 0; x < tinted.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? state_.textColor.rgb() : state_.bkColor.rgb();
        }
        return QBrush(tinted);
      }
      return QBrush(b.pattern);
    default: return QBrush(Qt::NoBrush);
  }
}

// The reference is to a member, so its contents change when a later call rebuilds the pen.
const QPen& DeviceContext::CachedQtPen() {
  if (!penInputs_ || !SamePen(penInputs_->pen, state_.pen) || penInputs_->rop2 != state_.rop2 ||
      !SameBits(penInputs_->miterLimit, state_.miterLimit)) {
    pen_ = QtPen();
    penInputs_ = PenInputs{state_.pen, state_.rop2, state_.miterLimit};
  }
  return pen_;
}

const QBrush& DeviceContext::CachedQtBrush(QColor* hatchBackground) {
  const BrushInputs* in = brushInputs_ ? &*brushInputs_ : nullptr;
  if (!in || !SameBrush(in->brush, state_.brush) || in->rop2 != state_.rop2 || in->bkMode != state_.bkMode ||
      !SameColor(in->bkColor, state_.bkColor) || !SameColor(in->textColor, state_.textColor)) {
    // Cleared first because QtBrush may not write it; a ground from an earlier hatch would
    // otherwise stay behind a solid or transparent brush.
    brushHatchBackground_ = QColor();
    brush_ = QtBrush(state_.brush, &brushHatchBackground_);
    brushInputs_ = BrushInputs{state_.brush, state_.rop2, state_.bkMode, state_.bkColor, state_.textColor};
    // A tinted pattern is a new image each time, and so a brush of its own in the display
    // list; kept so, the list stays as it was.
    if (state_.brush.monochrome) brushInputs_.reset();
  }
  *hatchBackground = brushHatchBackground_;
  return brush_;
}

// The general route for a figure in logical units: the transform travels with the operation
// instead of being applied to the path. Takes the path by value, since the fill rule is set on it.
void DeviceContext::EmitFigure(QPainterPath logicalPath, bool fill, bool stroke) {
  if (state_.rop2 == gdi::R2_NOP || logicalPath.isEmpty()) return;
  PathOp op;
  logicalPath.setFillRule(FillRuleOf(state_.polyFillMode));
  op.transform = toDevice_;
  if (stroke) op.pen = CachedQtPen();
  if (fill) op.brush = CachedQtBrush(&op.hatchBackground);
  // With neither pen nor brush nothing would show, so nothing is stored.
  if (op.pen.style() == Qt::NoPen && op.brush.style() == Qt::NoBrush) return;
  op.path = std::move(logicalPath);
  op.composition = CompositionOfRop2(state_.rop2);
  Push(DrawOp{std::move(op), {}});
}

// Starting at (0,0), the points (0,0), (5,0), (5,0), (5,5) leave (0,0), (5,0), (5,5) in run_.
// After false, run_ holds leftovers and must not be emitted.
bool DeviceContext::RunThrough(QPointF first, std::span<const QPointF> points) {
  // Sized for the case where no point is dropped, then cut to the number kept.
  run_.resize(points.size() + 1);
  QPointF* out = run_.data();
  if (!PathTakes(first)) return false;
  out[0] = first;
  std::size_t count = 1;
  for (const QPointF& p : points) {
    if (!PathTakes(p)) return false;
    // QPointF's comparison is tolerant, so a point very close to the last one kept is dropped as
    // well.
    if (!(p == out[count - 1])) out[count++] = p;  // a path drops a line to where it stands
  }
  run_.resize(count);
  return true;
}

// Needs a run that RunThrough has accepted. False sends the caller to the path instead.
bool DeviceContext::CloseRun() {
  if (run_.size() < 2) return true;  // an empty path stays open
  const QPointF first = run_.front(), last = run_.back();
  // Compared exactly, unlike QPointF's own ==, so that a near miss reaches the tests below.
  if (first.x() == last.x() && first.y() == last.y()) return true;
  // A nearly closed figure is snapped shut by a path, by a rule that differs between Qt
  // versions: it takes the path.
  const bool nearlyRelative = qFuzzyCompare(first.x(), last.x()) && qFuzzyCompare(first.y(), last.y());
  // The relative test fails beside zero: with ends at 0 and 1e-13 only this absolute one sees them
  // as nearly equal.
  const bool nearlyAbsolute = qFuzzyIsNull(first.x() - last.x()) && qFuzzyIsNull(first.y() - last.y());
  if (nearlyRelative || nearlyAbsolute) return false;
  run_.push_back(first);
  return true;
}

// Needs at least one x, y pair, which both callers ensure. The values 1 1 1 1 4 1 become 1 1 4 1,
// and an odd value at the end is ignored.
void DeviceContext::ShortRunThrough(std::span<const std::int16_t> xy) {
  shortRun_.resize(xy.size());
  std::int16_t* out = shortRun_.data();
  std::size_t count = 2;
  out[0] = xy[0], out[1] = xy[1];
  for (std::size_t i = 2; i + 1 < xy.size(); i += 2) {
    if (xy[i] == out[count - 2] && xy[i + 1] == out[count - 1]) continue;  // as RunThrough drops it
    out[count++] = xy[i];
    out[count++] = xy[i + 1];
  }
  shortRun_.resize(count);
}

// Whole numbers are never nearly equal, so only a figure that ends where it starts is shut.
void DeviceContext::CloseShortRun() {
  const std::size_t n = shortRun_.size();
  // 0 0 5 0 5 5 gets 0 0 appended, while a figure already back at its start is left alone, so the
  // closing point is not doubled.
  if (n < 4 || (shortRun_[0] == shortRun_[n - 2] && shortRun_[1] == shortRun_[n - 1])) return;
  shortRun_.push_back(shortRun_[0]);
  shortRun_.push_back(shortRun_[1]);
}

// The span looks into widened_ and holds only until the next call.
std::span<const QPointF> DeviceContext::Widened(std::span<const std::int16_t> xy) {
  widened_.resize(xy.size() / 2);
  for (std::size_t i = 0; i < widened_.size(); ++i) widened_[i] = QPointF(xy[2 * i], xy[2 * i + 1]);
  return widened_;
}

std::optional<DrawOps::RunDrawing> DeviceContext::FigureDrawing(bool fill, bool stroke, QColor& hatchBackground) {
  if (state_.rop2 == gdi::R2_NOP) return std::nullopt;
  // Made once and shared by the figures that lack a stroke or a fill.
  static const QPen kNoPen(Qt::NoPen);
  static const QBrush kNoBrush(Qt::NoBrush);
  const QPen& pen = stroke ? CachedQtPen() : kNoPen;
  const QBrush& brush = fill ? CachedQtBrush(&hatchBackground) : kNoBrush;
  if (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush) return std::nullopt;
  // Runs and ellipses do not go through Push, so its test for an empty clip is repeated here.
  if (state_.clip && state_.clip->isEmpty()) return std::nullopt;  // everything clipped away
  return DrawOps::RunDrawing{.pen = pen,
                             .brush = brush,
                             .hatchBackground = hatchBackground,
                             .transform = toDevice_,
                             .composition = CompositionOfRop2(state_.rop2),
                             .fillRule = FillRuleOf(state_.polyFillMode)};
}

void DeviceContext::EmitRun(bool fill, bool stroke) {
  if (run_.size() < 2) return;  // a lone point is an empty path
  // Must outlive the drawing, which refers to it.
  QColor hatchBackground;
  if (const auto drawing = FigureDrawing(fill, stroke, hatchBackground)) out_.ops.PushRun(run_, *drawing, state_.clip);
}

void DeviceContext::EmitShortRun(bool fill, bool stroke) {
  if (shortRun_.size() < 4) return;  // a lone point is an empty path
  QColor hatchBackground;
  if (const auto drawing = FigureDrawing(fill, stroke, hatchBackground))
    out_.ops.PushRun(std::span<const std::int16_t>(shortRun_), *drawing, state_.clip);
}

void DeviceContext::EmitEllipse(const QRectF& box) {
  // QPainterPath::addEllipse leaves its path empty for these boxes: no figure is drawn.
  const auto valid = [](double v) { return std::isfinite(v) && std::abs(v) < 1e128; };
  // isNull is true only when width and height are both zero, so an ellipse flat in one direction
  // is still drawn.
  if (box.isNull() || !valid(box.x()) || !valid(box.y()) || !valid(box.width()) || !valid(box.height())) return;
  QColor hatchBackground;
  if (const auto drawing = FigureDrawing(true, true, hatchBackground)) out_.ops.PushEllipse(box, *drawing, state_.clip);
}

void DeviceContext::MoveTo(QPointF p) {
  // The current position stays in logical units even inside a bracket, where the path itself is in
  // device units.
  state_.currentPos = p;
  if (inPath_) path_.moveTo(toDevice_.map(p));
}

void DeviceContext::LineTo(QPointF p) {
  if (inPath_) {
    // A bracket without a moveTo begins at the current position; QPainterPath would otherwise
    // start the line at the origin.
    if (path_.elementCount() == 0) path_.moveTo(toDevice_.map(state_.currentPos));
    path_.lineTo(toDevice_.map(p));
  } else if (RunThrough(state_.currentPos, std::span<const QPointF>(&p, 1))) {
    EmitRun(false, true);
  } else {
    QPainterPath line;
    line.moveTo(state_.currentPos);
    line.lineTo(p);
    EmitFigure(line, false, true);
  }
  // Moves on whether or not anything was drawn, since the next LineTo starts here.
  state_.currentPos = p;
}

// Unlike PolylineTo, neither starts from the current position nor moves it.
void DeviceContext::Polyline(std::span<const QPointF> points) {
  if (points.size() < 2) return;
  if (inPath_)
    AddToPath(OpenPolyline(points));
  else if (RunThrough(points[0], points.subspan(1)))
    EmitRun(false, true);
  else
    EmitFigure(OpenPolyline(points), false, true);
}

void DeviceContext::Polyline(std::span<const std::int16_t> xy) {
  if (xy.size() < 4) return;
  if (inPath_) {
    // Calls the overload for points, which sees the open bracket and adds to the path.
    Polyline(Widened(xy));
    return;
  }
  ShortRunThrough(xy);
  EmitShortRun(false, true);
}

void DeviceContext::PolylineTo(std::span<const QPointF> points) {
  if (points.empty()) return;
  if (inPath_) {
    if (path_.elementCount() == 0) path_.moveTo(toDevice_.map(state_.currentPos));
    for (QPointF p : points) path_.lineTo(toDevice_.map(p));
  } else if (RunThrough(state_.currentPos, points)) {
    EmitRun(false, true);
  } else {
    QPainterPath path;
    path.moveTo(state_.currentPos);
    for (QPointF p : points) path.lineTo(p);
    EmitFigure(path, false, true);
  }
  // Read after the drawing, because the line has to start from the old position.
  state_.currentPos = points.back();
}

// CloseRun is tried only on a run that was accepted; if either refuses, the whole figure is built
// again as a path.
void DeviceContext::Polygon(std::span<const QPointF> points) {
  if (points.size() < 2) return;
  if (inPath_)
    AddToPath(ClosedPolygon(points));
  else if (RunThrough(points[0], points.subspan(1)) && CloseRun())
    EmitRun(true, true);
  else
    EmitFigure(ClosedPolygon(points), true, true);
}

void DeviceContext::Polygon(std::span<const std::int16_t> xy) {
  if (xy.size() < 4) return;
  if (inPath_) {
    Polygon(Widened(xy));
    return;
  }
  ShortRunThrough(xy);
  CloseShortRun();
  EmitShortRun(true, true);
}

void DeviceContext::PolyPolygon(const std::vector<QPolygonF>& polygons) {
  QPainterPath path;
  for (const QPolygonF& polygon : polygons) {
    if (polygon.size() < 2) continue;
    // All polygons share one path, so the fill rule works across them: under the alternate rule a
    // polygon inside another becomes a hole.
    path.addPath(ClosedPolygon(polygon));
  }
  if (inPath_)
    AddToPath(path);
  else
    EmitFigure(path, true, true);
}

void DeviceContext::PolyPolyline(const std::vector<QPolygonF>& polylines) {
  QPainterPath path;
  for (const QPolygonF& line : polylines) path.addPath(OpenPolyline(line));
  if (inPath_)
    AddToPath(path);
  else
    EmitFigure(path, false, true);
}

void DeviceContext::PolyBezier(std::span<const QPointF> points) {
  // One start point and three more make the shortest curve.
  if (points.size() < 4) return;
  QPainterPath path;
  AddBeziers(path, points, true);
  if (inPath_)
    AddToPath(path);
  else
    EmitFigure(path, false, true);
}

void DeviceContext::PolyBezierTo(std::span<const QPointF> points) {
  if (points.size() < 3) return;
  if (inPath_) {
    if (path_.elementCount() == 0) path_.moveTo(toDevice_.map(state_.currentPos));
    QPolygonF device;
    // Mapping the control points maps the curve itself, as the transform is affine.
    for (QPointF p : points) device << toDevice_.map(p);
    AddBeziers(path_, std::span<const QPointF>(device.constData(), size_t(device.size())), false);
  } else {
    QPainterPath path;
    path.moveTo(state_.currentPos);
    AddBeziers(path, points, false);
    EmitFigure(path, false, true);
  }
  // The end of the last whole curve: seven points give index 5, and the one left over does not
  // move the position.
  state_.currentPos = points[(points.size() / 3) * 3 - 1];
}

void DeviceContext::PolyDraw(std::span<const QPointF> points, std::span<const uint8_t> types) {
  // PT_CLOSEFIGURE 1, PT_LINETO 2, PT_BEZIERTO 4, PT_MOVETO 6.
  QPainterPath path;
  path.moveTo(state_.currentPos);
  for (size_t i = 0; i < points.size() && i < types.size(); ++i) {
    // The low bit only says to close the figure afterwards: 3 is a line that closes, 5 a curve
    // that closes.
    const uint8_t type = types[i] & ~1u;
    if (type == 6)
      path.moveTo(points[i]);
    else if (type == 4 && i + 2 < points.size()) {
      path.cubicTo(points[i], points[i + 1], points[i + 2]);
      // Steps to the curve's end point, whose type carries the close bit and which becomes the
      // current position. A curve type without two more points after it is drawn as a line.
      i += 2;
    } else
      path.lineTo(points[i]);
    // The types can be fewer than the points, and a curve may have stepped past their end, so the
    // index is held to the last one.
    if (types[std::min(i, types.size() - 1)] & 1) path.closeSubpath();
    state_.currentPos = points[std::min(i, points.size() - 1)];
  }
  if (inPath_)
    AddToPath(path);
  else
    EmitFigure(path, false, true);
}

void DeviceContext::Rectangle(const QRectF& box) {
  const QRectF r = box.normalized();
  // Width and height are tested too, as they are added to the corner below.
  if (!inPath_ && PathTakes(r.topLeft()) && PathTakes(QPointF(r.width(), r.height()))) {
    if (r.isNull()) return;  // a path adds no such rectangle
    // The corners as a path adds them, none dropped, the start repeated at the end.
    run_.assign({QPointF(r.x(), r.y()), QPointF(r.x() + r.width(), r.y()),
                 QPointF(r.x() + r.width(), r.y() + r.height()), QPointF(r.x(), r.y() + r.height()),
                 QPointF(r.x(), r.y())});
    EmitRun(true, true);
    return;
  }
  QPainterPath path;
  path.addRect(r);
  if (inPath_)
    AddToPath(path);
  else
    EmitFigure(path, true, true);
}

void DeviceContext::RoundRect(const QRectF& box, double cornerWidth, double cornerHeight) {
  const QPainterPath path = RoundRectPath(box.normalized(), cornerWidth, cornerHeight);
  if (inPath_)
    AddToPath(path);
  else
    EmitFigure(path, true, true);
}

void DeviceContext::Ellipse(const QRectF& box) {
  if (!inPath_) {
    EmitEllipse(box.normalized());
    return;
  }
  QPainterPath path;
  path.addEllipse(box.normalized());
  AddToPath(path);
}

void DeviceContext::Arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind) {
  const QPainterPath path = ArcPath(box.normalized(), start, end, kind, state_.clockwiseArcs);
  // A plain arc is only stroked; the other kinds are closed shapes and are filled too.
  if (inPath_)
    AddToPath(path);
  else
    EmitFigure(path, kind != ArcKind::Arc, true);
}

void DeviceContext::ArcTo(const QRectF& box, QPointF start, QPointF end) {
  const QRectF b = box.normalized();
  QPainterPath arcPath = ArcPath(b, start, end, ArcKind::Arc, state_.clockwiseArcs);
  QPainterPath path;
  path.moveTo(state_.currentPos);
  path.lineTo(ArcEndPoint(b, start));
  // connectPath carries on the same subpath, so the line to the arc and the arc join as one
  // figure.
  path.connectPath(arcPath);
  if (inPath_) {
    if (path_.elementCount() == 0) path_.moveTo(toDevice_.map(state_.currentPos));
    path_.connectPath(toDevice_.map(path));
  } else {
    EmitFigure(path, false, true);
  }
  state_.currentPos = ArcEndPoint(b, end);
}

void DeviceContext::AngleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  QPainterPath path;
  path.moveTo(state_.currentPos);
  // arcTo itself draws the line from the current position to the start of the arc.
  path.arcTo(box, startDegrees, sweepDegrees);
  if (inPath_) {
    if (path_.elementCount() == 0) path_.moveTo(toDevice_.map(state_.currentPos));
    path_.connectPath(toDevice_.map(path));
  } else {
    EmitFigure(path, false, true);
  }
  // This path is in logical units in both branches, so its end can be stored as it is.
  state_.currentPos = path.currentPosition();
}

void DeviceContext::FillRegion(const QPainterPath& logicalRegion, const Brush& brush) {
  PathOp op;
  op.transform = toDevice_;
  op.path = logicalRegion;
  // Uses the brush given, not the selected one, and so goes round the cache, which describes only
  // the state's brush.
  op.brush = QtBrush(brush, &op.hatchBackground);
  if (op.brush.style() == Qt::NoBrush) return;
  Push(DrawOp{std::move(op), {}});
}

void DeviceContext::SetPixel(QPointF p, QColor color) {
  PathOp op;
  op.transform = toDevice_;
  const QPointF d = toDevice_.map(p);
  // The position is already mapped, so the identity transform keeps the square one device unit
  // wide whatever the mapping's scale.
  op.transform = QTransform();
  op.path.addRect(QRectF(d, QSizeF(1, 1)));
  op.brush = QBrush(color);
  Push(DrawOp{std::move(op), {}});
}

void DeviceContext::FillGradient(const QPainterPath& area, QColor c0, QColor c1, QPointF p0, QPointF p1) {
  PathOp op;
  op.transform = toDevice_;
  op.path = area;
  // Equal points give the gradient no direction and equal colours no change, so a solid brush
  // does.
  if (p0 == p1 || c0 == c1) {
    op.brush = QBrush(c0);
  } else {
    // The end points are logical like the area, and the operation's transform maps both together.
    QLinearGradient gradient(p0, p1);
    gradient.setColorAt(0, c0);
    gradient.setColorAt(1, c1);
    op.brush = QBrush(gradient);
  }
  // A gradient adds nothing to an open bracket and is not drawn while one is open.
  if (inPath_) return;
  Push(DrawOp{std::move(op), {}});
}

}  // namespace korvel::metafile
