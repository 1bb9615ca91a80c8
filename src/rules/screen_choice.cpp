/*
 * Picks a screen as an index into a list of rectangles, with -1 for none, and decides what the
 * window does when the screens change. PresenterScreen tries the active window, then the pointer,
 * then the primary screen.
 */
#include "rules/screen_choice.h"

namespace korvel::rules {

namespace {

// Widened before multiplying, so that the product cannot overflow int.
qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

int ScreenAt(const QVector<QRect>& screens, const QPoint& point) {
  for (int i = 0; i < screens.size(); ++i)
    if (screens[i].contains(point)) return i;
  return -1;
}

}  // namespace

int ScreenHoldingMost(const QVector<QRect>& screens, const QRect& window) {
  int best = -1;
  qint64 bestArea = 0;
  for (int i = 0; i < screens.size(); ++i) {
    const qint64 area = Area(screens[i] & window);
    // Strictly greater: of two equal shares the earlier screen wins, and a window touching no
    // screen leaves best at -1.
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  // A window of no size (not mapped yet) still has a corner somewhere.
  if (best < 0 && window.isEmpty()) return ScreenAt(screens, window.topLeft());
  return best;
}

int PresenterScreen(const QVector<QRect>& screens, int primary, const std::optional<QRect>& activeWindow,
                    const std::optional<QPoint>& pointer) {
  if (screens.isEmpty()) return -1;
  if (activeWindow) {
    const int screen = ScreenHoldingMost(screens, *activeWindow);
    if (screen >= 0) return screen;
  }
  if (pointer) {
    const int screen = ScreenAt(screens, *pointer);
    if (screen >= 0) return screen;
  }
  // A primary index out of range gives screen 0, which exists because the empty list returned
  // earlier.
  return primary >= 0 && primary < screens.size() ? primary : 0;
}

ScreenChangeAction OnScreensChanged(bool onScreen, bool maximised) {
  // Tested first, so a maximised window that is off screen is moved, not just laid out again.
  if (!onScreen) return ScreenChangeAction::MoveToPresenter;
  return maximised ? ScreenChangeAction::LayOutMaximised : ScreenChangeAction::Stay;
}

}  // namespace korvel::rules
