#pragma once
// Places a dialog's outer frame at its first showing: centred horizontally and 50 pixels
// above the middle of the screen its owner, the main window, is on. The frame is the window
// manager's and its size is known only some time after the window is first mapped, so the
// place is computed again, by the frame, as soon as the frame is there. Later showings keep
// wherever the presenter moved the window, unless the main window is on another screen by
// then: the dialog is placed there again.
class QWidget;

namespace korvel::platform {

// Call once, before the dialog's first showing; the dialog owns what this sets up.
void PlaceDialogOnOwnersScreen(QWidget* dialog);

}  // namespace korvel::platform
