#pragma once
// The window manager's side of a top-level window's geometry: it places a new window itself,
// tells the frame's size late, may drop a size request, and reports a maximise as a resize
// and a state change in either order. This class absorbs those quirks and calls the window
// back, so the window's own handlers see plain requests and events in a fixed order.
#include "platform/system_commands.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QTimer;
class QWidget;

namespace korvel::platform {

class WindowPlacement : public QObject {
 public:
  struct Callbacks {
    // Where the frame's top-left corner belongs for a frame of the given outer size.
    std::function<QPoint(QSize outerSize)> framePosition;
    // SC_MAXIMIZE or SC_RESTORE, when the maximised state changed; runs before resized.
    std::function<void(unsigned command)> systemCommand;
    // The window's size changed, or it was maximised or restored; once for a burst of changes.
    std::function<void()> resized;
  };

  WindowPlacement(QWidget& window, Callbacks callbacks);

  // Moves the frame to its place now, and keeps it there while the window manager settles.
  void PlaceFrame();
  // The first showing: the window manager places the window on mapping, so check again.
  void WindowShown();
  // Asks for a client size, and asks again if the window manager drops the request.
  void RequestSize(QSize size);
  // From the window's resize and state-change events: handled together a moment later.
  void WindowChanged();

 private:
  QPoint TargetFramePosition() const;
  bool FrameKnown() const;
  void CheckPlacement();
  void CheckSizeTaken();
  void Sync();

  QWidget& window_;
  Callbacks callbacks_;
  SystemCommandTracker systemCommands_;
  QTimer* placementTimer_ = nullptr;
  int placementChecks_ = 0;
  QTimer* sizeCheckTimer_ = nullptr;
  QSize lastReportedSize_;
  QSize syncedSize_;  // the size the window had when `resized` last ran
  int sizeRetries_ = 0;
  bool syncPending_ = false;
};

}  // namespace korvel::platform
