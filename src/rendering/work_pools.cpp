#include "rendering/work_pools.h"

#include "rendering/parallel_bands.h"

#include <QDeadlineTimer>

namespace korvel::widgets {

namespace {
// Never destroyed: a pool's destructor waits for its work, which must not hold up the exit.
QThreadPool* NewPool(int threads, QThread::Priority priority) {
  auto* pool = new QThreadPool;
  pool->setMaxThreadCount(threads);
  pool->setThreadPriority(priority);
  return pool;
}
}  // namespace

QThreadPool& ShownPicturePool() {
  static QThreadPool* const pool = [] {
    QThreadPool::globalInstance()->setMaxThreadCount(2 * RenderingThreads());
    return QThreadPool::globalInstance();
  }();
  return *pool;
}

QThreadPool& LoadPool() {
  static QThreadPool* const pool = NewPool(2, QThread::InheritPriority);
  return *pool;
}

QThreadPool& ReadAheadPool() {
  static QThreadPool* const pool = NewPool(1, QThread::IdlePriority);  // SCHED_IDLE on Linux
  return *pool;
}

bool WorkersFinishedWithin(std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  return ReadAheadPool().waitForDone(int(deadline.remainingTime())) &&
         LoadPool().waitForDone(int(deadline.remainingTime())) &&
         ShownPicturePool().waitForDone(int(deadline.remainingTime()));
}

}  // namespace korvel::widgets
