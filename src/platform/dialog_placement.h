#pragma once
// Places a dialog's outer frame once: centred horizontally and 50 pixels above the middle
// of the screen. The frame is the window manager's and its size is known only some time
// after the window is first mapped, so the place is computed again, by the frame, as soon
// as the frame is there. Later showings keep wherever the presenter moved the window.
class QWidget;

namespace korvel::platform {

// Call once, before the dialog's first showing; the dialog owns what this sets up.
void PlaceDialogOnFirstShowing(QWidget* dialog);

}  // namespace korvel::platform
