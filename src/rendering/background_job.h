#pragma once
// One piece of work run on a pool thread for the interface thread, which never blocks on it
// for longer than it chooses: it may look whether the result is there, wait a bounded time,
// take it, or let go of it. Letting go asks the work to stop and never waits; the work goes on
// holding only what it was given, and its result is thrown away. The finished signal of
// Watcher() reaches the interface thread once the work is done; a handler looks at Ready(),
// as the signal of work let go of may still arrive.
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>

namespace korvel::widgets {

template <class Result>
class BackgroundJob {
 public:
  using Work = std::function<Result(const std::atomic<bool>& cancel)>;

  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  ~BackgroundJob() { Drop(); }

  // Lets go of any earlier work and starts work on pool. An exception the work throws is kept
  // and thrown again by Take.
  void Start(QThreadPool& pool, Work work) {
    Drop();
    shared_ = std::make_shared<Shared>();
    result_ = shared_->result.get_future();
    shared_->done.start();
    watcher_.setFuture(shared_->done.future());
    pool.start([shared = shared_, work = std::move(work)] {
      try {
        shared->result.set_value(work(shared->cancel));
      } catch (...) {
        shared->result.set_exception(std::current_exception());
      }
      shared->done.finish();
    });
  }

  bool Started() const { return result_.valid(); }
  bool Ready() const { return Started() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  // Waits at most timeout for the result; true when it is there.
  bool WaitFor(std::chrono::milliseconds timeout) const {
    return Started() && result_.wait_for(timeout) == std::future_status::ready;
  }
  // The result of finished work (only when Ready()), given out once.
  Result Take() {
    Result result = result_.get();
    Forget();
    return result;
  }
  // Asks the work to stop and lets go of it without waiting.
  void Drop() {
    if (shared_) shared_->cancel = true;
    Forget();
  }
  // Asks the work to stop, keeping it: its result, maybe partial, is still taken.
  void Cancel() {
    if (shared_) shared_->cancel = true;
  }

  // Signals finished() on the interface thread when the work is done.
  QFutureWatcher<void>& Watcher() { return watcher_; }

 private:
  // Held by the worker too, so that either side may let go first.
  struct Shared {
    std::atomic<bool> cancel{false};
    std::promise<Result> result;
    QPromise<void> done;
  };

  // The watcher keeps the old future: its finished signal may still come, and finds nothing
  // started (an empty future would signal at once).
  void Forget() {
    shared_.reset();
    result_ = {};
  }

  std::shared_ptr<Shared> shared_;
  std::future<Result> result_;
  QFutureWatcher<void> watcher_;
};

}  // namespace korvel::widgets
