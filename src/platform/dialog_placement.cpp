#include "platform/dialog_placement.h"

#include "platform/screens.h"
#include "rules/geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace korvel::platform {

namespace {

constexpr int kCheckIntervalMs = 20;
constexpr int kMaxChecks = 100;    // two seconds for the window manager to frame it
constexpr int kSettledChecks = 3;  // the frame stayed where it was put

class DialogPlacement : public QObject {
 public:
  explicit DialogPlacement(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    timer_.setInterval(kCheckIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &DialogPlacement::Check);
    dialog_->installEventFilter(this);
    Place();  // by the client size until the frame is known
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show && !timer_.isActive() &&
        (checks_ == 0 || OwnersScreen() != placedOn_)) {
      checks_ = settled_ = 0;
      Place();
      timer_.start();
    }
    return false;
  }

 private:
  QMargins Frame() const {
    const QWindow* window = dialog_->windowHandle();
    return window ? window->frameMargins() : QMargins();
  }

  // The main window's: the presenter works there. Without an owner, the primary.
  QScreen* OwnersScreen() const {
    const QWidget* owner = dialog_->parentWidget();
    return owner ? ScreenOf(*owner->window()) : QGuiApplication::primaryScreen();
  }

  QPoint Target() const {
    const QScreen* screen = OwnersScreen();
    if (!screen) return dialog_->pos();
    const QRect area = screen->geometry();
    const QMargins frame = Frame();
    const rules::WindowPosition at =
        rules::DialogPosition(area.width(), area.height(), dialog_->width() + frame.left() + frame.right(),
                              dialog_->height() + frame.top() + frame.bottom());
    return area.topLeft() + QPoint(at.left, at.top);
  }

  // A top-level widget's position is its frame's.
  void Place() {
    placedOn_ = OwnersScreen();
    dialog_->move(Target());
  }

  void Check() {
    ++checks_;
    const bool frameKnown = !Frame().isNull();
    if (frameKnown && dialog_->frameGeometry().topLeft() != Target()) {
      Place();
      settled_ = 0;
    } else if (frameKnown) {
      ++settled_;
    }
    if (settled_ >= kSettledChecks || checks_ >= kMaxChecks) Finish();
  }

  // Placed: from now on the window stays where it is moved, until the main window is on
  // another screen at a showing.
  void Finish() { timer_.stop(); }

  QWidget* dialog_;
  QTimer timer_;
  int checks_ = 0;
  int settled_ = 0;
  QPointer<QScreen> placedOn_;
};

}  // namespace

void PlaceDialogOnOwnersScreen(QWidget* dialog) { new DialogPlacement(dialog); }

}  // namespace korvel::platform
