#include "platform/window_placement.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace korvel::platform {

namespace {

constexpr int kSyncDelayMs = 25;
constexpr int kPlacementCheckMs = 20;
constexpr int kPlacementChecks = 100;  // two seconds
constexpr int kSettledChecks = 3;      // checks that must find the frame in place before stopping
constexpr int kSizeCheckMs = 250;
constexpr int kSizeRetries = 20;  // five seconds of a window manager keeping the same other size

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window, Callbacks callbacks)
    : window_(window), callbacks_(std::move(callbacks)) {
  placementTimer_ = new QTimer(this);
  placementTimer_->setInterval(kPlacementCheckMs);
  connect(placementTimer_, &QTimer::timeout, this, &WindowPlacement::CheckPlacement);
  sizeCheckTimer_ = new QTimer(this);
  sizeCheckTimer_->setSingleShot(true);
  sizeCheckTimer_->setInterval(kSizeCheckMs);
  connect(sizeCheckTimer_, &QTimer::timeout, this, &WindowPlacement::CheckSizeTaken);
}

bool WindowPlacement::FrameKnown() const {
  return window_.windowHandle() && !window_.windowHandle()->frameMargins().isNull();
}

QPoint WindowPlacement::TargetFramePosition() const {
  const QMargins frame = window_.windowHandle() ? window_.windowHandle()->frameMargins() : QMargins();
  const QSize outer(window_.width() + frame.left() + frame.right(), window_.height() + frame.top() + frame.bottom());
  return callbacks_.framePosition(outer);
}

void WindowPlacement::PlaceFrame() {
  window_.move(TargetFramePosition());  // a top-level widget's position is its frame's
  placementChecks_ = 0;
  if (window_.isVisible() && !placementTimer_->isActive()) placementTimer_->start();
}

void WindowPlacement::WindowShown() {
  placementChecks_ = 0;
  placementTimer_->start();
}

// The window manager tells the frame's size only some time after the window is mapped, and
// may place the window itself meanwhile: keep checking for a moment and move the frame to
// its place until it is there.
void WindowPlacement::CheckPlacement() {
  const bool frameKnown = FrameKnown();
  const QPoint target = TargetFramePosition();
  if (frameKnown && window_.frameGeometry().topLeft() != target) window_.move(target);
  const bool settled = frameKnown && window_.frameGeometry().topLeft() == target;
  if ((settled && placementChecks_ >= kSettledChecks) || ++placementChecks_ > kPlacementChecks) placementTimer_->stop();
}

// A window manager in the middle of an interactive resize may drop a size request without a
// word; when the drag then ends without another move, nothing asks again, and the window
// keeps the dragged size while Qt believes the requested one. So each request is checked
// against the size the window manager last reported, and made again.
void WindowPlacement::RequestSize(QSize size) {
  window_.resize(size);
  if (window_.isVisible()) sizeCheckTimer_->start();
}

void WindowPlacement::CheckSizeTaken() {
  const QWindow* handle = window_.windowHandle();
  if (!handle || !window_.isVisible()) return;
  const QSize reported = handle->geometry().size();
  if (reported == window_.size()) {
    sizeRetries_ = 0;
    return;
  }
  if (reported != lastReportedSize_) sizeRetries_ = 0;  // still being dragged: keep watching
  lastReportedSize_ = reported;
  if (sizeRetries_++ >= kSizeRetries) return;  // the window manager insists on its size
  window_.resize(reported);  // what the screen shows; the resize handler asks for the right size again
}

// The window manager reports a maximise as a resize and a state change, resize first.
// Both are handled together a moment later, as the system command first and the resize
// second, which is the order the geometry rules need; a resize request made in between
// would become the size the window is later restored to.
void WindowPlacement::WindowChanged() {
  if (syncPending_) return;
  syncPending_ = true;
  QTimer::singleShot(window_.isVisible() ? kSyncDelayMs : 0, this, &WindowPlacement::Sync);
}

// Only a change of the size is a resize: minimising and restoring keep the size, and with
// it the drawing and the pen.
void WindowPlacement::Sync() {
  syncPending_ = false;
  const auto command = systemCommands_.Observe(window_.windowState() & Qt::WindowMaximized);
  if (command) callbacks_.systemCommand(*command);
  if (!command && syncedSize_ == window_.size()) return;
  syncedSize_ = window_.size();
  callbacks_.resized();
}

}  // namespace korvel::platform
