#pragma once
// The name under which the one viewer of a display and user can be found.
#include <QString>

namespace korvel::rules {

// From the X display (DISPLAY): the screen number is dropped (":0.1" and ":0" are one
// server, one viewer), and every character a file name must not carry becomes "_".
// An empty display names the viewer of no display.
QString InstanceName(const QString& display);

}  // namespace korvel::rules
