#include "rendering/work_pools.h"

#include "rendering/parallel_bands.h"

#include <QDeadlineTimer>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace korvel::widgets {

namespace {
constexpr int kReadAheadNice = 10;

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
  static QThreadPool* const pool = NewPool(1, QThread::InheritPriority);
  return *pool;
}

void RunAtReadAheadPriority() {
#ifdef Q_OS_LINUX
  // Linux keeps a nice value per thread; Qt's priorities change nothing under SCHED_OTHER.
  static thread_local bool lowered = false;
  if (!lowered) lowered = setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kReadAheadNice) == 0;
#endif
}

bool WorkersFinishedWithin(std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  return ReadAheadPool().waitForDone(int(deadline.remainingTime())) &&
         LoadPool().waitForDone(int(deadline.remainingTime())) &&
         ShownPicturePool().waitForDone(int(deadline.remainingTime()));
}

}  // namespace korvel::widgets
