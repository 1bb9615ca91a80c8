#pragma once
// The screens as the window system has them now, and the screen the presenter works on.
// The choices themselves are rules (rules/screen_choice.h); this reads their inputs.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QScreen;
class QTimer;
class QWidget;

namespace korvel::platform {

// The screen of the active window (another program's, on X11), else the pointer's, else
// the primary. Null only when there is no screen.
QScreen* PresenterScreen();

// The screen that holds most of the window's frame; the window's own when it lies on none.
QScreen* ScreenOf(const QWidget& window);

// Tells `window` when the screens change: one call a moment after a burst of screens
// added, removed or resized. `onScreen` is false when the screen the window was on has gone.
class ScreenWatch : public QObject {
 public:
  ScreenWatch(QWidget& window, std::function<void(bool onScreen)> changed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QScreen* screen);
  void NoteWindowScreen();
  void Report();

  QWidget& window_;
  std::function<void(bool)> changed_;
  QString windowScreen_;  // name of the screen the window was last seen on
  QTimer* pending_ = nullptr;
};

}  // namespace korvel::platform
