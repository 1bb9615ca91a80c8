/*
 * Holds a device context's transforms, clip, saved states and path bracket, and hands finished
 * operations to the display list. Logical points pass through the world transform, then the page
 * transform, then the refinement scale; the product is cached in toDevice_, which must be rebuilt
 * whenever mapping or world changes. The clip and the bracket's path are kept in device units, so
 * a later change of mapping leaves them where they are. Push gives an operation the clip in force
 * at that moment.
 */
#include "metafile/gdi/device_context.h"

#include "metafile/gdi/device_region.h"
#include "metafile/gdi/palette.h"
#include "metafile/common/work_budget.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvel::metafile {

namespace {
constexpr size_t kMaxSavedStates = 4096;
}  // namespace

DeviceContext::DeviceContext(DisplayList& out, QPointF devicePerMm, double deviceScale)
    : out_(out), devicePerMm_(devicePerMm), refine_(QTransform::fromScale(deviceScale, deviceScale)) {
  // Run through the setter so that toDevice_ is valid before the first figure arrives.
  SetMapping(state_.mapping);
}

void DeviceContext::SetMapping(const Mapping& mapping) {
  state_.mapping = mapping;
  // Qt applies the left factor first, so the order here is world, page, refinement; swapping
  // factors would scale the offsets wrongly.
  toDevice_ = state_.world * PageTransform(state_.mapping, devicePerMm_) * refine_;
}

void DeviceContext::SetWorld(const QTransform& world) {
  state_.world = world;
  toDevice_ = state_.world * PageTransform(state_.mapping, devicePerMm_) * refine_;
}

QTransform DeviceContext::WorldToDevice() const { return PageTransform(state_.mapping, devicePerMm_) * refine_; }

const Palette& DeviceContext::SelectedPalette() const { return state_.palette ? *state_.palette : DefaultPalette(); }

template <class PenOrBrush>
void DeviceContext::ResolvePaletteIndex(PenOrBrush& object) const {
  // The index stays in the object beside the colour, so the colour can be looked up again when
  // another palette is selected.
  if (object.paletteIndex) object.color = PaletteColor(SelectedPalette(), *object.paletteIndex);
}

void DeviceContext::SelectPalette(const Palette& palette) {
  // Stored before the two lookups below, which read it back through SelectedPalette.
  state_.palette = std::make_shared<const Palette>(palette);
  ResolvePaletteIndex(state_.pen);
  ResolvePaletteIndex(state_.brush);
}

QColor DeviceContext::ColorOf(uint32_t colorRef) const {
  const std::optional<uint16_t> index = PaletteIndexOf(colorRef);
  return index ? PaletteColor(SelectedPalette(), *index) : ColorFromRef(colorRef);
}

void DeviceContext::Select(const GdiObject& object) {
  if (const auto* pen = std::get_if<Pen>(&object)) {
    state_.pen = *pen;
    ResolvePaletteIndex(state_.pen);
  } else if (const auto* brush = std::get_if<Brush>(&object)) {
    state_.brush = *brush;
    ResolvePaletteIndex(state_.brush);
  } else if (const auto* font = std::get_if<Font>(&object))
    state_.font = *font;
  else if (const auto* region = std::get_if<Region>(&object)) {
    // Selecting a region replaces the clip, placed by the transform in force now.
    CombineClip(PathRegion(toDevice_.map(region->path)), gdi::RGN_COPY);
  }
}

void DeviceContext::Save() {
  if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
}

// With three states saved, -1 restores saved_[2] and keeps two, while 1 restores saved_[0] and
// keeps none. Zero, or a level that was not saved, changes nothing.
void DeviceContext::Restore(int relative) {
  if (saved_.empty()) return;
  size_t keep;  // how many saved states remain after restoring
  if (relative < 0) {
    // Widened before negating, since the lowest int has no positive counterpart.
    const size_t back = size_t(-int64_t(relative));
    if (back > saved_.size()) return;
    keep = saved_.size() - back;
  } else if (relative > 0) {
    if (size_t(relative) > saved_.size()) return;
    keep = size_t(relative) - 1;
  } else {
    return;
  }
  state_ = saved_[keep];
  saved_.resize(keep);
  // toDevice_ is not part of DcState, so it is rebuilt here from the restored mapping and world.
  SetMapping(state_.mapping);
}

// A missing clip counts as the universe region. If the work budget refuses the charge, the clip
// stays as it was.
void DeviceContext::CombineClip(const QRegion& area, int mode) {
  const QRegion current = state_.clip ? *state_.clip : UniverseRegion();
  if (!FileWork().Charge(double(current.rectCount() + area.rectCount()) * kLoadWorkPerRegionRect)) return;
  QRegion result;
  switch (mode) {
    case gdi::RGN_AND: result = current.intersected(area); break;
    case gdi::RGN_OR: result = state_.clip ? current.united(area) : current; break;
    case gdi::RGN_XOR: result = current.xored(area); break;
    case gdi::RGN_DIFF: result = current.subtracted(area); break;
    default: result = area; break;
  }
  // A new region rather than a change in place: saved states and pushed operations may share the
  // old one.
  state_.clip = std::make_shared<const QRegion>(result);
}

void DeviceContext::IntersectClipRect(const QRectF& logical) {
  CombineClip(PolygonRegion(toDevice_.map(QPolygonF(logical.normalized()))), gdi::RGN_AND);
}

void DeviceContext::ExcludeClipRect(const QRectF& logical) {
  CombineClip(PolygonRegion(toDevice_.map(QPolygonF(logical.normalized()))), gdi::RGN_DIFF);
}

void DeviceContext::SelectClipRegion(const QRegion* deviceRegion, int mode) {
  if (!deviceRegion) {
    if (mode == gdi::RGN_COPY) state_.clip.reset();
    return;
  }
  CombineClip(Refined(*deviceRegion), mode);
}

QRegion DeviceContext::Refined(const QRegion& fileDevice) const {
  if (refine_.isIdentity()) return fileDevice;
  const int k = int(std::lround(refine_.m11()));
  // Scaling by a whole factor keeps the rectangles' bands in order.
  std::vector<QRect> rects;
  rects.reserve(size_t(fileDevice.rectCount()));
  // A region from a damaged file can reach far past any screen; the scaled edges are kept
  // where every width still fits an int.
  static constexpr qint64 kLimit = qint64(1) << 28;
  // Works in 64 bits on edges, not widths, so rectangles that touch still touch after clamping.
  // With k = 4, x = 10 and width 5 give edges 40 and 60.
  const auto scaled = [k](qint64 v) { return int(std::clamp(v * k, -kLimit, kLimit)); };
  for (const QRect& r : fileDevice) {
    const int left = scaled(r.x()), top = scaled(r.y());
    const int right = scaled(qint64(r.x()) + r.width()), bottom = scaled(qint64(r.y()) + r.height());
    // A rectangle wholly past the limit has both edges clamped to the same value and is dropped.
    if (right > left && bottom > top) rects.emplace_back(left, top, right - left, bottom - top);
  }
  QRegion out;
  out.setRects(rects.data(), int(rects.size()));
  return out;
}

void DeviceContext::OffsetClip(QPointF logicalOffset) {
  if (!state_.clip) return;
  // Subtracting the mapped origin removes the translation and leaves only the scaled or rotated
  // offset.
  const QPointF d = toDevice_.map(logicalOffset) - toDevice_.map(QPointF(0, 0));
  state_.clip = std::make_shared<const QRegion>(TranslatedRegion(*state_.clip, d));
}

void DeviceContext::BeginPath() {
  inPath_ = true;
  path_ = QPainterPath();
}

void DeviceContext::EndPath() { inPath_ = false; }

void DeviceContext::AbortPath() {
  inPath_ = false;
  path_ = QPainterPath();
}

void DeviceContext::CloseFigure() {
  if (inPath_) path_.closeSubpath();
}

// Mapped as it is added, so each figure keeps the transform it was drawn under.
void DeviceContext::AddToPath(const QPainterPath& logicalPath) { path_.addPath(toDevice_.map(logicalPath)); }

namespace {
// The bracket's path back in logical units, so the pen scales as the figure does.
bool ToLogical(const QTransform& toDevice, const QPainterPath& device, QPainterPath& logical) {
  bool invertible = false;
  const QTransform inverse = toDevice.inverted(&invertible);
  if (!invertible) return false;
  logical = inverse.map(device);
  return true;
}
}  // namespace

void DeviceContext::FillPath() {
  QPainterPath logical;
  inPath_ = false;
  // EmitFigure applies toDevice_ again, hence the way back to logical units. If the transform has
  // no inverse nothing is drawn, but the path is still discarded.
  if (ToLogical(toDevice_, path_, logical)) EmitFigure(logical, true, false);
  path_ = QPainterPath();
}

void DeviceContext::StrokePath() {
  QPainterPath logical;
  inPath_ = false;
  if (ToLogical(toDevice_, path_, logical)) EmitFigure(logical, false, true);
  path_ = QPainterPath();
}

void DeviceContext::StrokeAndFillPath() {
  QPainterPath logical;
  inPath_ = false;
  if (ToLogical(toDevice_, path_, logical)) EmitFigure(logical, true, true);
  path_ = QPainterPath();
}

void DeviceContext::SelectClipPath(int mode) {
  inPath_ = false;
  // The figures together under the alternate rule, as GDI makes a clip path a region.
  QPainterPath figures = path_;
  figures.setFillRule(Qt::OddEvenFill);
  CombineClip(PathRegion(figures), mode);
  path_ = QPainterPath();
}

void DeviceContext::Push(DrawOp op) {
  op.clip = state_.clip;
  // An empty clip differs from a null one, which means no clipping at all.
  if (op.clip && op.clip->isEmpty()) return;  // everything clipped away
  out_.ops.push_back(std::move(op));
}

}  // namespace korvel::metafile
