#include "rendering/work_pools.h"

#include <QDeadlineTimer>

namespace korvel::widgets {

QThreadPool& ShownPicturePool() { return *QThreadPool::globalInstance(); }

QThreadPool& ReadAheadPool() {
  // Never destroyed: a pool's destructor waits for its work, which must not hold up the exit.
  static QThreadPool* const pool = [] {
    auto* created = new QThreadPool;
    created->setMaxThreadCount(1);
    created->setThreadPriority(QThread::IdlePriority);  // SCHED_IDLE on Linux
    return created;
  }();
  return *pool;
}

bool WorkersFinishedWithin(std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  return ReadAheadPool().waitForDone(int(deadline.remainingTime())) &&
         ShownPicturePool().waitForDone(int(deadline.remainingTime()));
}

}  // namespace korvel::widgets
