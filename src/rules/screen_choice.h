#pragma once
// Which screen the viewer belongs on when there are several: the presenter's. Pure
// choices over the screens' rectangles (in Qt's logical desktop coordinates); the
// platform layer reads the rectangles, the active window and the pointer.
#include <QPoint>
#include <QRect>
#include <QVector>
#include <optional>

namespace korvel::rules {

// The screen that holds the larger part of `window`; of two that hold as much, the one
// listed first. -1 when the window lies on no screen at all.
int ScreenHoldingMost(const QVector<QRect>& screens, const QRect& window);

// The screen the presenter works on: the one holding the active window (the slide show
// whose button started the viewer, or whatever program is in front), else the one under
// the pointer, else the primary. -1 only when there is no screen.
int PresenterScreen(const QVector<QRect>& screens, int primary, const std::optional<QRect>& activeWindow,
                    const std::optional<QPoint>& pointer);

// What the window does when the screens change.
enum class ScreenChangeAction {
  Stay,             // nothing moves
  LayOutMaximised,  // the maximised window is laid out again for its screen
  MoveToPresenter,  // its screen went: to the top right of the presenter's screen, same size
};

// `onScreen` says whether the screen the window was on is still there (same name).
ScreenChangeAction OnScreensChanged(bool onScreen, bool maximised);

}  // namespace korvel::rules
