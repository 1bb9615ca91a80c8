#pragma once
// The window manager maximises and restores a window itself; the main window wants those
// requests as system commands, before it handles the resize that follows them.
#include <optional>

class QWidget;

namespace korvel::platform {

constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_RESTORE = 0xF120;

// Turns the window's observed maximised state into the system command that led to it.
class SystemCommandTracker {
 public:
  // nullopt when the maximised state has not changed since the last call.
  std::optional<unsigned> Observe(bool maximizedNow) {
    if (maximizedNow == maximized_) return std::nullopt;
    maximized_ = maximizedNow;
    return maximizedNow ? SC_MAXIMIZE : SC_RESTORE;
  }

 private:
  bool maximized_ = false;
};

}  // namespace korvel::platform
