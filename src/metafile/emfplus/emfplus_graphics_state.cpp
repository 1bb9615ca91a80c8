/*
 * Holds the transform and clip that drawing goes through, in one State that is copied whole when
 * kept and copied back when restored. The device matrix is worked out on demand from world, page
 * and resolution. Clip paths go through the matrix of the moment and are stored as device regions,
 * so a later change of world or page leaves the clip where it is. Code that changes the clip must
 * end in ClipChanged, or the shared copy goes stale.
 */
#include "metafile/emfplus/emfplus_graphics_state.h"

#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"
#include "metafile/gdi/device_region.h"

#include <cmath>
#include <iterator>
#include <memory>

namespace korvel::metafile::emfplus {

namespace {
// Page units in inches; 0 for world/pixel/display units, which are device pixels here.
double UnitInches(int unit) {
  switch (unit) {
    case UnitPoint: return 1.0 / 72;
    case UnitInch: return 1.0;
    case UnitDocument: return 1.0 / 300;
    case UnitMillimeter: return 1.0 / 25.4;
    default: return 0;
  }
}
}  // namespace

void GraphicsState::SetPage(int unit, double scale) {
  state_.pageUnit = unit;
  state_.pageScale = scale;
  if (!std::isfinite(state_.pageScale) || state_.pageScale == 0) state_.pageScale = 1;
}

QTransform GraphicsState::ToDevice() const {
  const double inches = UnitInches(state_.pageUnit);
  // With inches at 96 dpi, a page scale of 2 and a device pixel of 1, one page unit becomes 192
  // device units.
  const double sx = (inches > 0 ? inches * dpi_.width() : 1) * devicePixel_;
  const double sy = (inches > 0 ? inches * dpi_.height() : 1) * devicePixel_;
  return state_.world * QTransform::fromScale(sx * state_.pageScale, sy * state_.pageScale);
}

double GraphicsState::PixelsPerWorld() const {
  const double inches = UnitInches(state_.pageUnit);
  return (inches > 0 ? inches * dpi_.width() : 1) * state_.pageScale;
}

double GraphicsState::EmInWorld(double emSize, int unit) const {
  const double unitInches = UnitInches(unit);
  if (unitInches <= 0) return emSize;
  // At 96 dpi, 12 points are 16 pixels; on a pixel page scaled by 2 that is 8 world units, which
  // the page brings back to 16.
  return emSize * unitInches * dpi_.height() / PixelsPerWorld();
}

void GraphicsState::Keep(uint32_t id) {
  // When full, the oldest entry gives way, and a later Restore of it finds nothing.
  if (kept_.size() >= kMaxEmfPlusSavedStates) kept_.erase(kept_.begin());
  kept_.emplace_back(id, state_);
}

void GraphicsState::EnterContainer() {
  state_.containerWorld = state_.world;
  state_.containerClip = state_.clip;
}

void GraphicsState::BeginContainer(uint32_t id) {
  Keep(id);
  EnterContainer();
}

void GraphicsState::BeginContainer(uint32_t id, const QTransform& sourceOnto) {
  Keep(id);
  // This must come before EnterContainer, which records the world as the one ResetWorld returns
  // to.
  state_.world = sourceOnto * state_.world;
  EnterContainer();
}

void GraphicsState::Restore(uint32_t id) {
  // The search runs from the newest entry, so a reused id brings back its latest state.
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
    if (it->first == id) {
      state_ = it->second;
      kept_.erase(std::prev(it.base()), kept_.end());
      ClipChanged();
      break;
    }
}

void GraphicsState::ResetClip() {
  state_.clip = state_.containerClip;
  ClipChanged();
}

void GraphicsState::CombineClip(const QPainterPath& area, CombineMode mode) {
  CombineDeviceClip(PathRegion(ToDevice().map(area)), mode);
}

void GraphicsState::CombineDeviceClip(const QRegion& area, CombineMode mode) {
  // No clip counts as the whole plane, so that Exclude has something to cut from.
  const QRegion current = state_.clip ? *state_.clip : UniverseRegion();
  // The cost is charged before the region work; when refused, the clip stays as it was.
  if (!FileWork().Charge(double(current.rectCount() + area.rectCount()) * kLoadWorkPerRegionRect)) return;
  switch (mode) {
    case CombineMode::Intersect: state_.clip = current.intersected(area); break;
    case CombineMode::Union: state_.clip = current.united(area); break;
    case CombineMode::Xor: state_.clip = current.xored(area); break;
    case CombineMode::Exclude: state_.clip = current.subtracted(area); break;
    case CombineMode::Complement: state_.clip = area.subtracted(current); break;
    default: state_.clip = area; break;  // Replace, and modes with no meaning
  }
  // A container's clip bounds whatever is set inside it.
  if (state_.containerClip) state_.clip = state_.clip->intersected(*state_.containerClip);
  ClipChanged();
}

void GraphicsState::OffsetClip(QPointF offset) {
  if (!state_.clip) return;
  const QTransform device = ToDevice();
  // Subtracting the mapped origin removes the translation. With a world moved by 100 and a page
  // scale of 2, an offset of 5 gives 210 - 200 = 10.
  const QPointF d = device.map(offset) - device.map(QPointF(0, 0));
  state_.clip = TranslatedRegion(*state_.clip, d);
  ClipChanged();
}

// A new region is made each time, so operations holding the former one keep the clip they were
// recorded with.
void GraphicsState::ClipChanged() { shared_ = state_.clip ? std::make_shared<const QRegion>(*state_.clip) : nullptr; }

}  // namespace korvel::metafile::emfplus
