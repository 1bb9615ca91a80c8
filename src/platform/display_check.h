#pragma once
// Whether Qt will find a display, asked before the application object exists: when its
// platform plugin cannot connect, Qt aborts the program (exit 134), which no caller can catch.
#include <optional>
#include <string>

namespace korvel::platform {

// Why the display cannot be opened ("cannot open the display (DISPLAY is not set)"), or
// nothing when it can, or when Qt's platform needs none (offscreen, minimal, vnc, wayland …).
// argv as main() received it: Qt's own -platform and -display arguments are honoured.
std::optional<std::string> DisplayProblem(int argc, char* argv[]);

// Whether Qt will show the windows on an X display (its xcb platform), by the same arguments
// and environment.
bool UsesX11(int argc, char* argv[]);

}  // namespace korvel::platform
