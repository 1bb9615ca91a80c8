#include "rendering/parallel_bands.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace korvel::widgets {
namespace {

// Held by every helper, so that one the pool starts only after the caller has finished
// everything finds nothing left and touches nothing of the caller's.
struct Parts {
  std::function<void(int)> part;
  int count = 0;
  std::atomic<int> next{0};
  int done = 0;
  std::mutex mutex;
  std::condition_variable allDone;

  void TakeUntilNoneLeft() {
    for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      part(i);
      std::lock_guard lock(mutex);
      if (++done == count) allDone.notify_all();
    }
  }
};

}  // namespace

void RunParts(int count, int threads, const std::function<void(int)>& part) {
  if (count <= 0) return;
  auto parts = std::make_shared<Parts>();
  parts->part = part;
  parts->count = count;
  const int helpers = std::min(count, std::max(threads, 1)) - 1;
  for (int i = 0; i < helpers; ++i) QThreadPool::globalInstance()->start([parts] { parts->TakeUntilNoneLeft(); });
  parts->TakeUntilNoneLeft();
  std::unique_lock lock(parts->mutex);
  parts->allDone.wait(lock, [&] { return parts->done == parts->count; });
}

int RenderingThreads() { return std::max(1, QThread::idealThreadCount()); }

}  // namespace korvel::widgets
