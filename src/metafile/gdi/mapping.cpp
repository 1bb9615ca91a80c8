/*
 * Turns a mapping mode, origins and extents into a matrix that scales and translates. WithMapMode
 * stores extents for the fixed modes, yet PageTransform reads extents only in the isotropic and
 * anisotropic modes and works out a fixed scale from the mode itself. The stored extents therefore
 * matter once a later mode change keeps them, and both calculations must agree.
 */
#include "metafile/gdi/mapping.h"

#include "metafile/common/gdi_objects.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

namespace {
double MillimetresPerUnit(int mode) {
  switch (mode) {
    case gdi::MM_LOMETRIC: return 0.1;
    case gdi::MM_HIMETRIC: return 0.01;
    case gdi::MM_LOENGLISH: return 0.254;
    case gdi::MM_HIENGLISH: return 0.0254;
    case gdi::MM_TWIPS: return 25.4 / 1440.0;
    default: return 0;
  }
}

double Ratio(double num, double den) { return den == 0 ? 1.0 : num / den; }
}  // namespace

Mapping WithMapMode(Mapping m, int mode, QPointF devicePerMm) {
  m.mode = mode;
  if (mode == gdi::MM_TEXT) {
    m.windowExt = m.viewportExt = QPointF(1, 1);
  } else if (const double mm = MillimetresPerUnit(mode); mm > 0) {
    // A thousand units on the device's scale, y upwards.
    m.windowExt = QPointF(1000, 1000);
    // With 0.1 mm per unit and 4 device units per mm this is (400, -400); over 1000 that is 0.4,
    // the scale PageTransform gets.
    m.viewportExt = QPointF(1000 * mm * devicePerMm.x(), -1000 * mm * devicePerMm.y());
  }
  return m;
}

QTransform PageTransform(const Mapping& m, QPointF devicePerMm) {
  double sx = 1, sy = 1;
  switch (m.mode) {
    case gdi::MM_ISOTROPIC:
    case gdi::MM_ANISOTROPIC:
      sx = Ratio(m.viewportExt.x(), m.windowExt.x());
      sy = Ratio(m.viewportExt.y(), m.windowExt.y());
      if (m.mode == gdi::MM_ISOTROPIC) {
        // The smaller scale wins on both axes; signs stay.
        const double k = std::min(std::abs(sx), std::abs(sy));
        // Scales of 2 and -0.5 become 0.5 and -0.5.
        sx = std::copysign(k, sx);
        sy = std::copysign(k, sy);
      }
      break;
    default:
      if (const double mm = MillimetresPerUnit(m.mode); mm > 0) {
        sx = mm * devicePerMm.x();
        sy = -mm * devicePerMm.y();  // y grows upwards in the fixed modes
      }
      break;
  }
  // A zero scale would make the matrix impossible to invert.
  if (!std::isfinite(sx) || sx == 0) sx = 1;
  if (!std::isfinite(sy) || sy == 0) sy = 1;
  // Puts the window origin on the viewport origin: with origins 100 and 10 and scale 2 the offset
  // is -190, and 100 * 2 - 190 = 10.
  return QTransform(sx, 0, 0, sy, m.viewportOrg.x() - m.windowOrg.x() * sx, m.viewportOrg.y() - m.windowOrg.y() * sy);
}

}  // namespace korvel::metafile
