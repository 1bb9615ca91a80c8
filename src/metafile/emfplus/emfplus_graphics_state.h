#pragma once
// The state EMF+ records draw in, beside GDI's DeviceContext: the world transform, the page's
// unit and scale, the clip, and the saved states and containers that bring them back. A
// container starts a world and a clip of its own: "no world transform" and "no clip" inside it
// mean the ones it was entered with, and what is clipped inside stays within its clip.
#include "metafile/display_list/display_list.h"
#include "metafile/emfplus/emfplus_types.h"

#include <QPainterPath>
#include <QRegion>
#include <QSizeF>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvel::metafile::emfplus {

class GraphicsState {
 public:
  // devicePixel: units of the display list's device space per pixel of the reference device.
  explicit GraphicsState(double devicePixel) : devicePixel_(devicePixel) {}

  // The header's resolution, which turns physical units into the reference device's pixels.
  void SetResolution(QSizeF dpi) { dpi_ = dpi; }
  double DevicePixel() const { return devicePixel_; }

  void SetWorld(const QTransform& m) { state_.world = m * state_.containerWorld; }
  void ResetWorld() { state_.world = state_.containerWorld; }
  // m after the world (append) or before it.
  void CombineWorld(const QTransform& m, bool append) { state_.world = append ? state_.world * m : m * state_.world; }
  // scale: 0 or not finite is taken as 1.
  void SetPage(int unit, double scale);

  // World to the display list's device space. EMF+ pixels are the reference device's pixels,
  // those of the GDI records.
  QTransform ToDevice() const;
  // Reference-device pixels per unit of the page (world) space.
  double PixelsPerWorld() const;
  // A font's em in world units: sizes in pixels scale with the page, as world units do;
  // physical sizes keep their size.
  double EmInWorld(double emSize, int unit) const;

  // Save and BeginContainer keep the state under id; Restore and EndContainer bring back the
  // one kept under id and drop those kept after it (an unknown id changes nothing).
  void Save(uint32_t id) { Keep(id); }
  void BeginContainer(uint32_t id);
  // With the source rectangle's map onto the destination, which the world then starts with.
  void BeginContainer(uint32_t id, const QTransform& sourceOnto);
  void Restore(uint32_t id);

  void ResetClip();
  // area in world units.
  void CombineClip(const QPainterPath& area, CombineMode mode);
  void CombineDeviceClip(const QRegion& area, CombineMode mode);
  // offset in world units.
  void OffsetClip(QPointF offset);
  // nullopt: no clip.
  const std::optional<QRegion>& ClipArea() const { return state_.clip; }
  // The clip as the display list's operations share it (nullptr: none).
  const Clip& SharedClip() const { return shared_; }

 private:
  // What Save and BeginContainer keep, and Restore and EndContainer bring back.
  struct State {
    QTransform world;           // world to page units
    QTransform containerWorld;  // what "no world transform" means inside the current container
    std::optional<QRegion> clip;
    std::optional<QRegion> containerClip;  // what "no clipping" means inside the current container
    int pageUnit = UnitPixel;
    double pageScale = 1;
  };

  void Keep(uint32_t id);
  void EnterContainer();
  void ClipChanged();

  double devicePixel_;  // display-list units per pixel of the reference device
  QSizeF dpi_{96, 96};
  State state_;
  Clip shared_;
  std::vector<std::pair<uint32_t, State>> kept_;
};

}  // namespace korvel::metafile::emfplus
