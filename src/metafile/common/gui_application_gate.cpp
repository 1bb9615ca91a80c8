#include "metafile/metafile.h"

#include <QGuiApplication>
#include <condition_variable>
#include <mutex>

namespace korvel::metafile {
namespace {

// The application is one for the whole process, and so is the wait for it.
struct Gate {
  std::mutex mutex;
  std::condition_variable ready;
  bool expected = false;
};

Gate& TheGate() {
  static Gate gate;
  return gate;
}

}  // namespace

void ExpectGuiApplication() {
  Gate& gate = TheGate();
  const std::lock_guard lock(gate.mutex);
  gate.expected = true;
}

void GuiApplicationReady() {
  Gate& gate = TheGate();
  {
    const std::lock_guard lock(gate.mutex);
    gate.expected = false;
  }
  gate.ready.notify_all();
}

bool GuiApplicationAvailable() {
  Gate& gate = TheGate();
  std::unique_lock lock(gate.mutex);
  gate.ready.wait(lock, [&] { return !gate.expected; });
  return QGuiApplication::instance() != nullptr;
}

}  // namespace korvel::metafile
