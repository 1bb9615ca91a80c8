#pragma once
// GDI's page transform: mapping mode, window and viewport origin and extent.
#include <QPointF>
#include <QTransform>
#include <cmath>

namespace korvel::metafile {

struct Mapping {
  int mode = 1;  // MM_TEXT
  QPointF windowOrg{0, 0};
  QPointF windowExt{1, 1};
  QPointF viewportOrg{0, 0};
  QPointF viewportExt{1, 1};
};

// GDI refuses a window or viewport extent with a zero side (set, or scaled to it in its
// whole numbers): the call fails and the extents in force stay.
inline bool UsableExtent(QPointF extent) { return std::abs(extent.x()) >= 1 && std::abs(extent.y()) >= 1; }

// SetMapMode: MM_TEXT sets both extents to 1 x 1 and a fixed mode to its own scale; the
// isotropic and anisotropic modes keep the extents in force, so that a file turning to them
// without setting extents draws at the scale of the mode before, as GDI does.
Mapping WithMapMode(Mapping mapping, int mode, QPointF devicePerMm);

// Page space -> device space. devicePerMm is the device's resolution in device units per
// millimetre, used by the fixed metric and English modes.
QTransform PageTransform(const Mapping& mapping, QPointF devicePerMm);

}  // namespace korvel::metafile
