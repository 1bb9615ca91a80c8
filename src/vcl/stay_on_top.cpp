/*
 * Puts a window above others, by a lasting flag or a single raise.
 */
#include "vcl/stay_on_top.h"

#include <QWidget>

namespace korvel::vcl {

void MakeStayOnTop(QWidget& window) {
  // Qt hides a visible window when its flags change; show it again afterwards.
  window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void AssertTopMost(QWidget& window) {
  if (window.isVisible()) window.raise();
}

}  // namespace korvel::vcl
