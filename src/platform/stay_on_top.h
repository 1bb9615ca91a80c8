#pragma once
// Keeping a window in the window manager's "above" band.
class QWidget;

namespace korvel::platform {

// Asks for the "above" state at creation (the window manager keeps it while mapped).
void MakeStayOnTop(QWidget& window);

// Puts the window back on top of the stack without taking the focus, after another
// program has been activated.
void AssertTopMost(QWidget& window);

}  // namespace korvel::platform
