#include "platform/stay_on_top.h"

#include <QWidget>

namespace korvel::platform {

void MakeStayOnTop(QWidget& window) {
  window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void AssertTopMost(QWidget& window) {
  if (window.isVisible()) window.raise();
}

}  // namespace korvel::platform
