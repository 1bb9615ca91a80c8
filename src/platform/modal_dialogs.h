#pragma once
// A modal dialog cannot be minimised on its own: window managers that offer it anyway
// (openbox and kwin_x11 keep a minimise button for dialogs whatever the hints say) take the
// main window along, and the program is gone from the screen while the taskbar lists only
// the main window, which then shows nothing that can be answered. So a modal dialog that
// becomes minimised is shown again at once, with its owner.
class QApplication;

namespace korvel::platform {

// Call once, after the application object exists.
void KeepModalDialogsShown(QApplication& app);

}  // namespace korvel::platform
