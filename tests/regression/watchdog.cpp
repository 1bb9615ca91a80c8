/*
 * Ends a hung test process from a second thread and reads the process's memory and processor time.
 * The memory figures come from Linux's /proc.
 */
#include "watchdog.h"

#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace korvel::regression {

// The thread uses the other members at once, so thread_ must stay declared last in the class. The
// predicate covers a case that finishes before the wait begins. _Exit runs no destructors, which
// could block on the hung work.
Watchdog::Watchdog(std::string what, std::chrono::seconds limit)
    : thread_([this, what = std::move(what), limit] {
        std::unique_lock lock(mutex_);
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
          std::fprintf(stderr, "HANG: %s still running after %lld s\n", what.c_str(), (long long)limit.count());
          std::_Exit(3);
        }
      }) {}

Watchdog::~Watchdog() {
  {
    // Setting the flag under the lock keeps the wake-up from being lost.
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  thread_.join();
}

void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to the current resident size
}

namespace {

// The value follows the label in kB; a missing field gives 0.
double StatusFieldMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      std::istringstream fields(line.substr(field.size()));
      double kib = 0;
      fields >> kib;
      return kib / 1024.0;
    }
  }
  return 0;
}

}  // namespace

double ResidentMemoryMiB() { return StatusFieldMiB("VmRSS:"); }
double PeakMemoryMiB() { return StatusFieldMiB("VmHWM:"); }

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace korvel::regression
