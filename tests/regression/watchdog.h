#pragma once
// Ends the test process when one case runs far longer than any file should take: a hang
// shows as a named failure instead of a test run that never finishes.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace korvel::regression {

class Watchdog {
 public:
  Watchdog(std::string what, std::chrono::seconds limit);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// Resident memory in MiB (0 where unknown): now, and the peak since the last reset.
void ResetPeakMemory();
double ResidentMemoryMiB();
double PeakMemoryMiB();
// Processor time the process has taken, all its threads together, in seconds.
double ProcessCpuSeconds();

}  // namespace korvel::regression
