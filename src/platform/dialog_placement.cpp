#include "platform/dialog_placement.h"

#include "rules/geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace korvel::platform {

namespace {

constexpr int kCheckIntervalMs = 20;
constexpr int kMaxChecks = 100;    // two seconds for the window manager to frame it
constexpr int kSettledChecks = 3;  // the frame stayed where it was put

class FirstShowingPlacement : public QObject {
 public:
  explicit FirstShowingPlacement(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    timer_.setInterval(kCheckIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &FirstShowingPlacement::Check);
    dialog_->installEventFilter(this);
    Place();  // by the client size until the frame is known
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show && !timer_.isActive() && checks_ == 0) {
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

  QPoint Target() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return dialog_->pos();
    const QRect area = screen->geometry();
    const QMargins frame = Frame();
    const rules::WindowPosition at =
        rules::DialogPosition(area.width(), area.height(), dialog_->width() + frame.left() + frame.right(),
                              dialog_->height() + frame.top() + frame.bottom());
    return area.topLeft() + QPoint(at.left, at.top);
  }

  // A top-level widget's position is its frame's.
  void Place() { dialog_->move(Target()); }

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

  // Placed for good: from now on the window stays where it is moved.
  void Finish() {
    timer_.stop();
    dialog_->removeEventFilter(this);
    deleteLater();
  }

  QWidget* dialog_;
  QTimer timer_;
  int checks_ = 0;
  int settled_ = 0;
};

}  // namespace

void PlaceDialogOnFirstShowing(QWidget* dialog) { new FirstShowingPlacement(dialog); }

}  // namespace korvel::platform
