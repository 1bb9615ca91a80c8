#pragma once
// Keeping the viewer in front of the program being taught.
//
// Window managers keep "above" windows over normal and maximised ones, but stack a
// focused full-screen window over the "above" layer, so a slide show hides the viewer.
// They do stack a window over the window it is transient for (WM_TRANSIENT_FOR), so while
// a full-screen window of another program is active the viewer declares itself
// transient for it, and drops that again when the active window is no full-screen one.
//
// KWin on Wayland publishes no active window to X11 programs while a native Wayland
// window is active, so there is nothing to be transient for. It does stack a window of the
// critical-notification type over full-screen windows, and reads the type when the window
// is mapped: while a native window is active the viewer maps itself again with that type.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string_view>
#include <vector>

class QWidget;

namespace korvel::platform {

// Asks for the "above" state at creation (the window manager keeps it while mapped).
void MakeStayOnTop(QWidget& window);

// Puts the window back on top of the stack without taking the focus, after another
// program has been activated.
void AssertTopMost(QWidget& window);

// Shows the window in front and active, as a new start of the program would be.
void BringToFront(QWidget& window);

// What the X server says about the active window and the windows it is transient for.
struct ActiveWindowFacts {
  std::uint32_t id = 0;
  bool ours = false;        // one of this program's windows
  bool fullScreen = false;  // _NET_WM_STATE_FULLSCREEN
};

// The window the viewer should be transient for, given the active window followed by the
// chain of windows it is transient for (empty: nothing is active) and the present parent
// (0: none). While the viewer or its dialogs are active nothing changes, so clicking the
// viewer over a slide show neither lowers it nor lets the slide show cover it.
std::uint32_t ChooseTransientParent(const std::vector<ActiveWindowFacts>& activeChain, std::uint32_t present);

// Whether the window manager of this X display is KWin in a Wayland session, where a native
// Wayland window can be active without the X11 side knowing which. Elsewhere the viewer's
// window type never changes.
bool FollowsNativeWaylandWindows(std::string_view sessionType, std::string_view windowManagerName);

// Whether the viewer should carry the critical-notification type, given the active window
// chain as for ChooseTransientParent (empty: no X11 window is active, so a native Wayland
// window or nothing is) and the present choice. While the viewer or its dialogs are active
// nothing changes: remapping the window under the presenter's hand would cost the click.
bool ChooseCriticalNotification(const std::vector<ActiveWindowFacts>& activeChain, bool present);

// Follows the active window of an X11 desktop (XWayland included) and keeps `window` in
// front of it. Does nothing on other platforms, where the "above" state is all there is.
class StayOnTop : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit StayOnTop(QWidget& window);
  ~StayOnTop() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // Re-reads the active window and applies the choice; called on every change.
  void Update();

  // The window the viewer is now transient for (0: none).
  std::uint32_t TransientParent() const { return parent_; }

 private:
  bool IsOurs(std::uint32_t id) const;
  void Watch(std::uint32_t id);
  void ScheduleUpdate();
  void ApplyWindowType();
  void Remap();

  QPointer<QWidget> window_;
  bool active_ = false;        // on an X11 connection
  std::uint32_t parent_ = 0;   // present WM_TRANSIENT_FOR set by us
  std::uint32_t watched_ = 0;  // foreign window whose state changes we listen to
  bool updatePending_ = false;
  bool iconicWhenFollowing_ = false;  // the presenter had minimised the viewer already
  bool lastActiveOurs_ = false;       // the viewer or its dialog was the active window
  bool nativeWayland_ = false;        // KWin on Wayland: the critical-notification type applies
  bool critical_ = false;             // mapped with the critical-notification type
};

}  // namespace korvel::platform
