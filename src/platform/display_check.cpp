#include "platform/display_check.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace korvel::platform {
namespace {

// The value after a Qt argument such as "-platform" (also spelt "--platform"), or nullptr.
const char* QtArgument(int argc, char* argv[], std::string_view name) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (arg == name) return argv[i + 1];
  }
  return nullptr;
}

// Qt tries each platform of a ";"-separated list, each maybe with ":options"; only a list of
// nothing but xcb is sure to need an X server.
bool OnlyX11(std::string_view platforms) {
  while (!platforms.empty()) {
    const auto end = platforms.find(';');
    std::string_view platform = platforms.substr(0, end);
    platform = platform.substr(0, platform.find(':'));
    if (!platform.empty() && platform != "xcb") return false;
    if (end == std::string_view::npos) break;
    platforms.remove_prefix(end + 1);
  }
  return true;
}

// Opens and closes one connection through libxcb, which the X11 platform plugin loads anyway;
// loaded at run time so that the program does not link an X library itself. True when the
// library is missing: Qt then reports that on its own.
bool XServerAnswers(const char* display) {
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!xcb) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  bool answers = true;
  if (connect && hasError && disconnect) {
    void* connection = connect(display, nullptr);
    answers = hasError(connection) == 0;
    disconnect(connection);  // also frees a connection that failed
  }
  dlclose(xcb);
  return answers;
}

}  // namespace

bool UsesX11(int argc, char* argv[]) {
  const char* platform = QtArgument(argc, argv, "-platform");
  if (!platform) platform = std::getenv("QT_QPA_PLATFORM");
  return !platform || OnlyX11(platform);
}

std::optional<std::string> DisplayProblem(int argc, char* argv[]) {
  if (!UsesX11(argc, argv)) return std::nullopt;

  const char* display = QtArgument(argc, argv, "-display");
  if (!display) display = std::getenv("DISPLAY");
  if (!display || !*display) return std::string("cannot open the display (DISPLAY is not set)");
  if (!XServerAnswers(display))
    return "cannot open the display " + std::string(display) + " (no X server accepts a connection there)";
  return std::nullopt;
}

}  // namespace korvel::platform
