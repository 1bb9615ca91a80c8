#include "metafile/display_list/paint_display_list.h"

#include "metafile/display_list/glyph_route.h"
#include "metafile/common/work_budget.h"
#include "metafile/display_list/line_rasteriser.h"

#include <QPaintEngine>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvel::metafile {

namespace {
constexpr std::uint32_t kLongFigurePoints = 1024;

double ScaleOf(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

// A line thinner than an output pixel is drawn one pixel wide with its coverage as
// opacity: it stays visible, as on a screen, without darkening a reduced drawing.
QPen AtLeastOnePixel(const QPen& pen, const QTransform& toTarget) {
  if (pen.style() == Qt::NoPen || pen.isCosmetic()) return pen;
  const double width = pen.widthF() * ScaleOf(toTarget);
  if (width >= 1.0) return pen;
  QPen thin = pen;
  thin.setWidthF(0);
  thin.setCosmetic(true);
  QColor color = pen.color();
  color.setAlphaF(color.alphaF() * std::max(0.3, width));
  thin.setColor(color);
  return thin;
}

// Hatches and bitmap patterns keep their size in output pixels, as on a screen.
QBrush PatternInOutputPixels(const QBrush& brush, const QTransform& toTarget) {
  const Qt::BrushStyle style = brush.style();
  if (style == Qt::SolidPattern || style == Qt::NoBrush || style == Qt::LinearGradientPattern ||
      style == Qt::RadialGradientPattern)
    return brush;
  bool invertible = false;
  const QTransform inverse = toTarget.inverted(&invertible);
  if (!invertible) return brush;
  QBrush b = brush;
  b.setTransform(QTransform(inverse.m11(), inverse.m12(), inverse.m21(), inverse.m22(), 0, 0));
  return b;
}

// QPainter::drawPath keeps a converted copy of every path it draws inside the path, for
// the next time. Over a drawing of tens of thousands of figures that more than doubles the
// memory and makes the first paint several times slower than later ones; and it writes to a
// display list that renderings on worker threads read without a lock. So a path is drawn as
// a copy of its own, so that the converted copy goes with it.
void DrawCurves(QPainter& p, const QPainterPath& path) {
  QPainterPath curves;
  curves.addPath(path);
  curves.setFillRule(path.fillRule());
  p.drawPath(curves);
}

void DrawFigure(QPainter& p, const DrawOps& ops, const DrawOps::Entry& entry) {
  thread_local std::vector<QPointF> scratch;
  switch (entry.kind) {
    case DrawOps::Kind::Polygon:
      // The last point repeats the first: the run is stroked closed, with a join there.
      p.drawPolygon(ops.PointsOf(entry, scratch), int(entry.count) - 1, Qt::FillRule(entry.fillRule));
      break;
    case DrawOps::Kind::Polyline: p.drawPolyline(ops.PointsOf(entry, scratch), int(entry.count)); break;
    case DrawOps::Kind::Ellipse: {  // the same pixels as its path, without building one
      const QPointF* corners = ops.PointsOf(entry, scratch);
      p.drawEllipse(QRectF(corners[0], corners[1]));
      break;
    }
    default: DrawCurves(p, ops.PathOf(entry)); break;
  }
}

// Straight runs and ellipses stroked a few pixels wide go to the line rasteriser, straight into
// the image, where the painter draws onto one the rasteriser can write to with nothing in the
// way: plain source-over drawing, clipped to a rectangle of whole pixels. Their fills stay
// Qt's, drawn first as Qt draws them.
class FastStrokes {
  // rect through toDevice as device pixels, when it covers whole ones exactly.
  static std::optional<QRect> WholePixels(const QTransform& toDevice, const QRectF& rect) {
    if (toDevice.type() > QTransform::TxScale) return std::nullopt;
    const QRectF onDevice = toDevice.mapRect(rect);
    const QRect whole = onDevice.toRect();
    if (QRectF(whole) != onDevice) return std::nullopt;
    return whole;
  }

 public:
  explicit FastStrokes(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return;
    QImage* image = static_cast<QImage*>(device);
    if (!LineRasteriser::CanDrawOn(*image) || painter.paintEngine()->type() != QPaintEngine::Raster) return;
    rasteriser_.emplace(*image);
  }
  // The painter's clip as the painting starts (no transform set beyond the outer one): only
  // a rectangle of whole device pixels, or none, lets the rasteriser draw.
  void StartClip(const QPainter& painter) {
    usable_ = false;
    if (!rasteriser_) return;
    if (!painter.hasClipping()) {
      rasteriser_->SetClip(QRect(0, 0, painter.device()->width(), painter.device()->height()));
      usable_ = true;
      return;
    }
    const std::optional<QRect> whole = WholePixels(painter.deviceTransform(), painter.clipBoundingRect());
    if (!whole || painter.clipRegion().rectCount() > 1) return;
    rasteriser_->SetClip(*whole);
    usable_ = true;
  }
  // The clip replaced by the target rectangle (through outer), and a clip region within it
  // or not: a region is left to Qt. Worked out here, not asked of the painter, whose clip
  // region is made anew at every ask, and clips change often in some files.
  void ReplacedClip(const QTransform& outer, const QRectF& target, bool region) {
    usable_ = false;
    if (!rasteriser_ || region) return;
    const std::optional<QRect> whole = WholePixels(outer, target);
    if (!whole) return;
    rasteriser_->SetClip(*whole);
    usable_ = true;
  }
  bool Usable() const { return usable_; }
  // Strokes entry if it can; then the caller only fills it.
  bool Stroke(const DrawOps& ops, const DrawOps::Entry& entry, const QTransform& toDevice, const LinePen& pen) {
    thread_local std::vector<QPointF> scratch;
    const QPointF* points = ops.PointsOf(entry, scratch);
    switch (entry.kind) {
      case DrawOps::Kind::Polyline: return rasteriser_->StrokeRun(std::span(points, entry.count), false, toDevice, pen);
      case DrawOps::Kind::Polygon:
        return rasteriser_->StrokeRun(std::span(points, entry.count - 1), true, toDevice, pen);
      case DrawOps::Kind::Ellipse: return rasteriser_->StrokeEllipse(QRectF(points[0], points[1]), toDevice, pen);
      default: return false;
    }
  }

 private:
  std::optional<LineRasteriser> rasteriser_;
  bool usable_ = false;
};

// Consecutive thin open polylines drawn alike (pen, transform, clip, plain opaque drawing)
// are stroked as one path: one call into the rasteriser instead of one per line. A thin pen
// draws each line of a path on its own, so the pixels are the same either way.
class PolylineBatch {
 public:
  static constexpr int kMaxPoints = 8192;  // keeps the path small and its stroke quick

  bool Accepts(const DrawOps::Entry& entry) const {
    return pending_ == 0 || (entry.style == style_ && entry.transform == transform_ && entry.clip == clip_ &&
                             points_ + int(entry.count) <= kMaxPoints);
  }
  void Add(const DrawOps& ops, const DrawOps::Entry& entry) {
    style_ = entry.style, transform_ = entry.transform, clip_ = entry.clip;
    const QPointF* p = ops.PointsOf(entry, scratch_);
    path_.moveTo(p[0]);
    for (std::uint32_t i = 1; i < entry.count; ++i) path_.lineTo(p[i]);
    points_ += int(entry.count);
    ++pending_;
  }
  bool Empty() const { return pending_ == 0; }
  void Flush(QPainter& p) {
    if (pending_ == 0) return;
    p.strokePath(path_, p.pen());
    path_.clear();
    points_ = 0;
    pending_ = 0;
  }

 private:
  QPainterPath path_;
  std::vector<QPointF> scratch_;
  std::uint32_t style_ = 0, transform_ = 0, clip_ = 0;
  int points_ = 0;
  int pending_ = 0;
};

// Draws the text's pieces while the budget lasts: a text can hold tens of thousands of them.
void DrawText(QPainter& p, const TextOp& op, const QTransform& toTarget, double perGlyph, double backgroundCost,
              WorkBudget& work) {
  p.setTransform(toTarget);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!op.background.isEmpty() && work.Charge(backgroundCost)) p.fillRect(op.background, op.backgroundColor);
  p.setFont(op.font);
  p.setPen(op.color);
  for (const TextChunk& chunk : op.chunks) {
    if (!work.Charge(double(chunk.text.size()) * perGlyph)) return;
    DrawTextSafely(p, chunk.position, chunk.text);
  }
  if (op.boldOverstrike > 0)
    for (const TextChunk& chunk : op.chunks) {
      if (!work.Charge(double(chunk.text.size()) * perGlyph)) return;
      DrawTextSafely(p, chunk.position + QPointF(op.boldOverstrike, 0), chunk.text);
    }
}

void DrawImage(QPainter& p, const ImageOp& op, const QTransform& toTarget) {
  p.setTransform(toTarget);
  p.setCompositionMode(op.composition);
  p.drawImage(op.source.topLeft(), op.image, op.source);
}

// The part of the picture's device space that can show through the painter's clip, widened
// by a few output pixels for antialiasing; empty when it cannot be told (nothing is culled).
QRectF VisiblePart(const QPainter& painter, const QTransform& frameToTarget) {
  if (!painter.hasClipping()) return {};
  bool invertible = false;
  const QTransform toFrame = frameToTarget.inverted(&invertible);
  if (!invertible) return {};
  const double margin = 2 / std::max(1e-12, std::min(std::abs(frameToTarget.m11()) + std::abs(frameToTarget.m21()),
                                                     std::abs(frameToTarget.m22()) + std::abs(frameToTarget.m12())));
  return toFrame.mapRect(painter.clipBoundingRect()).adjusted(-margin, -margin, margin, margin);
}

// What filling a figure costs beyond its pixels: every edge is walked, and the rasteriser makes
// a cell for every output row each edge crosses (crossings), sorts them along their row and,
// antialiasing, finds each one's place among the row's cells.
struct FillWork {
  double edges = 0;
  double crossings = 0;
  double rows = 1, columns = 1;  // the figure's visible output rows and columns
  // Cells walked to place the crossings: a row holds as many cells as it has crossings, but
  // never more than it has pixels, however often edges cross them.
  double PlacedCells() const { return crossings * std::min(crossings / rows, columns); }
};

// A row crossed by many edges costs Qt's antialiased filler its crossings times its cells: a
// figure of a few thousand points crossing itself all over the picture takes seconds where its
// pixels take milliseconds. Such a figure is filled without antialiasing, which sorts each
// row's crossings once and costs about as much as its edges and crossings.
bool AntialiasedFillTooCostly(const FillWork& work) { return work.PlacedCells() > kMaxAntialiasedFillCells; }

// Roughly how much work drawing a figure is, in output pixels touched: the length of its lines
// times the pen's width, and for a fill the part of the visible area it may cover; and for a
// fill and a wide stroke (which Qt fills as its outline) the edges and the cells they make.
// plain is set when that outline is to be filled without antialiasing. The figure's points are
// scaled to output pixels by pointScale, its device-space bounds by deviceScale; toTarget gives
// the output rows its edges span.
double FigureCost(const DrawOps& ops, const DrawOps::Entry& entry, double pointScale, double deviceScale,
                  const QTransform& toTarget, const QPen& pen, bool fills, QSizeF visible, bool& plain) {
  const double visibleArea = visible.width() * visible.height();
  double cost = 0;
  const bool strokes = pen.style() != Qt::NoPen;
  double length = 0, rows = 0, edges = 0;
  // sqrt rather than hypot: this runs for every line of every figure, and hypot's care
  // against overflow costs several times more; an overflowed length stops the rendering
  // all the same.
  const auto addEdge = [&](QPointF a, QPointF b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    if (strokes) length += std::sqrt(dx * dx + dy * dy);
    rows += std::abs(toTarget.m12() * dx + toTarget.m22() * dy);
    ++edges;
  };
  if (entry.kind == DrawOps::Kind::Path) {
    const QPainterPath& path = ops.PathOf(entry);
    for (int i = 1; i < path.elementCount(); ++i)
      if (!path.elementAt(i).isMoveTo()) addEdge(path.elementAt(i - 1), path.elementAt(i));
  } else if (entry.kind == DrawOps::Kind::Ellipse) {
    thread_local std::vector<QPointF> scratch;
    const QPointF* corners = ops.PointsOf(entry, scratch);
    const double width = std::abs(corners[1].x() - corners[0].x()), height = std::abs(corners[1].y() - corners[0].y());
    length = (width + height) * 1.74;  // the length of its path's lines, a little over its perimeter
    rows = 2 * height * pointScale;
    edges = 16;
  } else {
    thread_local std::vector<QPointF> scratch;
    const QPointF* p = ops.PointsOf(entry, scratch);
    for (std::uint32_t i = 1; i < entry.count; ++i) addEdge(p[i - 1], p[i]);
  }
  const double penWidth = strokes && !pen.isCosmetic() ? pen.widthF() * pointScale : 1.0;
  if (strokes) cost += length * pointScale * std::max(1.0, penWidth);
  plain = false;
  if (entry.left >= entry.right) return cost;
  const double columns = double(entry.right - entry.left) * deviceScale,
               height = double(entry.bottom - entry.top) * deviceScale;
  const auto outline = [&](const FillWork& work) {
    const bool tooCostly = AntialiasedFillTooCostly(work);
    plain = plain || tooCostly;
    cost += work.edges * kPaintWorkPerFilledEdge + work.crossings * kPaintWorkPerCrossing +
            (tooCostly ? 0 : work.PlacedCells() * kPaintWorkPerPlacedCell);
  };
  const double shownRows = std::clamp(height, 1.0, std::max(1.0, visible.height())),
               shownColumns = std::clamp(columns, 1.0, std::max(1.0, visible.width()));
  if (fills) {
    cost += std::min(visibleArea, columns * height);
    outline(FillWork{edges, rows, shownRows, shownColumns});
  }
  // A wide stroke's outline runs down both sides of every line and around every join.
  if (strokes && penWidth > 1) outline(FillWork{4 * edges, 2 * rows + edges * penWidth, shownRows, shownColumns});
  return cost;
}

// A glyph costs the area its em square covers in output pixels, which is what a glyph drawn as an
// outline costs, and a little however small it is.
double GlyphCost(const TextOp& op, const QTransform& toTarget, double visibleArea) {
  const double em = (op.font.pixelSize() > 0 ? op.font.pixelSize() : std::max(1.0, op.font.pointSizeF())) *
                    std::sqrt(std::abs(toTarget.determinant()));
  return kPaintWorkPerGlyph + std::min(visibleArea, em * em);
}

double BackgroundCost(const TextOp& op, const QTransform& toTarget, double visibleArea) {
  const QRectF background = toTarget.mapRect(op.background);
  return std::min(visibleArea, background.width() * background.height());
}

// A bitmap costs the output pixels it covers, each filtered from the pixels around it, and its
// own pixels to read.
double ImageCost(const ImageOp& op, const QTransform& toTarget, double visibleArea) {
  const QRectF covered = toTarget.mapRect(op.source);
  return std::min(visibleArea, covered.width() * covered.height()) * kPaintWorkPerImagePixel +
         op.source.width() * op.source.height() / 4;
}

// Antialiasing left off while one figure is drawn (AntialiasedFillTooCostly), however its
// drawing ends.
class AntialiasingOff {
 public:
  AntialiasingOff(QPainter& painter, bool off) : painter_(painter), off_(off) {
    if (off_) painter_.setRenderHint(QPainter::Antialiasing, false);
  }
  ~AntialiasingOff() {
    if (off_) painter_.setRenderHint(QPainter::Antialiasing, true);
  }
  AntialiasingOff(const AntialiasingOff&) = delete;
  AntialiasingOff& operator=(const AntialiasingOff&) = delete;

 private:
  QPainter& painter_;
  bool off_;
};

// Painter state that consecutive operations share is set only when it changes.
struct FigureState {
  std::uint32_t style = UINT32_MAX;
  std::uint32_t transform = UINT32_MAX;
  int composition = -1;
  bool transformSet = false;
  QTransform toTarget;
  QPen pen;
  QBrush brush;
  std::optional<LinePen> linePen;  // when the line rasteriser strokes with pen
};
}  // namespace

double PaintDisplayList(const DisplayList& list, QPainter& painter, const QRectF& target, const std::atomic<bool>* stop,
                        double maxPaintedPixels) {
  if (list.frame.width() <= 0 || list.frame.height() <= 0 || target.isEmpty()) return 0;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  const QTransform outer = painter.transform();
  const QTransform frameToTarget(target.width() / list.frame.width(), 0, 0, target.height() / list.frame.height(),
                                 target.left() - list.frame.left() * target.width() / list.frame.width(),
                                 target.top() - list.frame.top() * target.height() / list.frame.height());
  const QTransform base = frameToTarget * outer;
  painter.setClipRect(target, Qt::IntersectClip);
  const QRectF visible = VisiblePart(painter, frameToTarget);
  const QPainterPath targetClip = [&] {
    QPainterPath path;
    path.addRect(target);
    return path;
  }();
  const double visibleArea = [&] {
    const QRectF shown = outer.mapRect(target);
    return shown.width() * shown.height();
  }();
  const QSizeF visibleSize = outer.mapRect(target).size();
  WorkBudget work(maxPaintedPixels);
  const DrawOps& ops = list.ops;
  std::uint32_t currentClip = 0;
  FigureState figure;
  PolylineBatch batch;
  FastStrokes fast(painter);
  fast.StartClip(painter);
  std::size_t index = 0;
  for (const DrawOps::Entry& entry : ops.Entries()) {
    // Looked at before every long figure too: Qt's filler cannot be stopped inside one, and
    // one that crosses itself thousands of times takes it seconds.
    if (stop && ((++index & 63) == 0 || entry.count >= kLongFigurePoints) && stop->load(std::memory_order_relaxed))
      break;
    if (!visible.isEmpty() && !entry.DrawsWithin(visible)) continue;
    // Alike polylines share style and transform, so their pen is the same: batchable or not.
    const bool joinsBatch = entry.kind == DrawOps::Kind::Polyline && batch.Accepts(entry) &&
                            entry.composition == QPainter::CompositionMode_SourceOver;
    if (!batch.Empty() && !joinsBatch) batch.Flush(painter);
    if (entry.clip != currentClip) {
      currentClip = entry.clip;
      painter.setTransform(outer);
      painter.setClipPath(targetClip, Qt::ReplaceClip);
      const QRegion* region = ops.ClipOf(entry);
      if (region) {
        painter.setTransform(base);
        painter.setClipRegion(*region, Qt::IntersectClip);
      }
      fast.ReplacedClip(outer, target, region != nullptr);
      figure.transformSet = false;
    }
    switch (entry.kind) {
      case DrawOps::Kind::Polyline:
      case DrawOps::Kind::Polygon:
      case DrawOps::Kind::Ellipse:
      case DrawOps::Kind::Path: {
        if (entry.transform != figure.transform) {
          figure.transform = entry.transform;
          figure.toTarget = ops.TransformOf(entry) * base;
          figure.transformSet = false;
          figure.style = UINT32_MAX;  // the pen's width in output pixels follows the transform
        }
        if (!figure.transformSet) {
          painter.setTransform(figure.toTarget);
          figure.transformSet = true;
        }
        if (entry.composition != figure.composition) {
          figure.composition = entry.composition;
          painter.setCompositionMode(QPainter::CompositionMode(entry.composition));
        }
        const DrawOps::Style& style = ops.StyleOf(entry);
        if (entry.style != figure.style) {
          figure.style = entry.style;
          figure.pen = AtLeastOnePixel(style.pen, figure.toTarget);
          figure.brush = style.patternInPathUnits ? style.brush : PatternInOutputPixels(style.brush, figure.toTarget);
          figure.linePen = LineRasteriser::PenFor(figure.pen, figure.toTarget);
        }
        bool plainFill = false;
        if (!work.Charge(FigureCost(ops, entry, ScaleOf(figure.toTarget), ScaleOf(base), figure.toTarget, figure.pen,
                                    entry.kind != DrawOps::Kind::Polyline && figure.brush.style() != Qt::NoBrush,
                                    visibleSize, plainFill)))
          break;  // out of the switch, then out of the loop below
        const AntialiasingOff plain(painter, plainFill);
        if (style.hatchBackground.isValid() && style.brush.style() != Qt::NoBrush) {
          painter.setPen(Qt::NoPen);
          painter.setBrush(style.hatchBackground);
          DrawFigure(painter, ops, entry);
        }
        if (figure.linePen && fast.Usable() && entry.composition == QPainter::CompositionMode_SourceOver &&
            entry.kind != DrawOps::Kind::Path) {
          if (figure.brush.style() != Qt::NoBrush && entry.kind != DrawOps::Kind::Polyline) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(figure.brush);
            DrawFigure(painter, ops, entry);
          }
          if (fast.Stroke(ops, entry, figure.toTarget, *figure.linePen)) break;
          painter.setBrush(Qt::NoBrush);  // filled already: what is left is Qt's own dot
          painter.setPen(figure.pen);
          DrawFigure(painter, ops, entry);
          break;
        }
        painter.setPen(figure.pen);
        painter.setBrush(figure.brush);
        // Thin lines only: a wide stroke of many figures at once costs more than it saves.
        const bool batchable = entry.kind == DrawOps::Kind::Polyline &&
                               entry.composition == QPainter::CompositionMode_SourceOver && figure.pen.isCosmetic() &&
                               figure.pen.style() == Qt::SolidLine && figure.pen.color().alpha() == 255;
        if (batchable)
          batch.Add(ops, entry);
        else
          DrawFigure(painter, ops, entry);
        break;
      }
      case DrawOps::Kind::Text: {
        const TextOp& text = ops.TextOf(entry);
        const QTransform toTarget = text.placement * base;
        DrawText(painter, text, toTarget, GlyphCost(text, toTarget, visibleArea),
                 BackgroundCost(text, toTarget, visibleArea), work);
        figure = FigureState{};
        break;
      }
      case DrawOps::Kind::Image: {
        const ImageOp& image = ops.ImageOf(entry);
        const QTransform toTarget = image.transform * base;
        if (!work.Charge(ImageCost(image, toTarget, visibleArea))) break;
        DrawImage(painter, image, toTarget);
        figure = FigureState{};
        break;
      }
    }
    if (work.Spent()) break;
  }
  batch.Flush(painter);
  painter.restore();
  return work.Used();
}

}  // namespace korvel::metafile
