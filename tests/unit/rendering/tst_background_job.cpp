// Work for the interface thread on a pool thread: letting go never waits, the result arrives
// with the finished signal, an exception comes out of Take, and work let go of never reaches
// the interface thread.
#include "rendering/background_job.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>
#include <stdexcept>

using korvel::widgets::BackgroundJob;

class BackgroundJobTest : public QObject {
  Q_OBJECT

 private slots:
  void resultArrivesWithTheFinishedSignal() {
    QThreadPool pool;
    BackgroundJob<int> job;
    QSignalSpy finished(&job.Watcher(), &QFutureWatcher<void>::finished);
    job.Start(pool, [](const std::atomic<bool>&) { return 42; });
    QVERIFY(finished.wait());
    QVERIFY(job.Ready());
    QCOMPARE(job.Take(), 42);
    QVERIFY(!job.Started());  // given out once
  }

  void exceptionComesOutOfTake() {
    QThreadPool pool;
    BackgroundJob<int> job;
    job.Start(pool, [](const std::atomic<bool>&) -> int { throw std::runtime_error("damaged"); });
    QVERIFY(job.WaitFor(std::chrono::seconds(5)));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, job.Take());
  }

  // Work that runs until told to stop: dropping it returns at once and tells it; the job is
  // free for new work, whose result alone is taken.
  void droppingNeverWaitsAndTellsTheWorkToStop() {
    QThreadPool pool;
    std::atomic<bool> started = false, toldToStop = false;
    BackgroundJob<int> job;
    job.Start(pool, [&](const std::atomic<bool>& cancel) {
      started = true;
      for (int i = 0; i < 3000 && !cancel; ++i) QThread::msleep(10);
      toldToStop = cancel.load();
      return 1;
    });
    QTRY_VERIFY(started.load());
    job.Drop();
    QVERIFY(!job.Started());
    QVERIFY(!job.Ready());
    job.Start(pool, [](const std::atomic<bool>&) { return 2; });
    QVERIFY(job.WaitFor(std::chrono::seconds(5)));
    QCOMPARE(job.Take(), 2);
    QTRY_VERIFY(toldToStop.load());
    pool.waitForDone();
  }
};

QTEST_MAIN(BackgroundJobTest)
#include "tst_background_job.moc"
