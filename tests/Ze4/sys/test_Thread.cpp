/*
 * Tests the life of a framework thread: start, stop request, wait, deletion, end notice, and the
 * group that waits for several threads. Helper threads either loop until told to stop or block on
 * a semaphore, so the cases control the timing without sleeping. Flags that live outside the
 * helpers record their destruction and can be read after the object is gone. State written by a
 * worker is read only after a semaphore or a wait has ordered the two threads.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Thread.h"
#include "tests/TestRegistry.h"

namespace {

// Works until asked to stop. It tells the test when its work has begun and
// whether an old stop request was still pending at that moment.
class Worker : public Thread {
 public:
  explicit Worker(LockTag name = "Worker", bool* destroyed = nullptr) : Thread(name), destroyed(destroyed) {}
  // A semaphore and atomics cannot be copied, so the copy starts with fresh ones. It gets no
  // destroyed flag, which leaves that report to the original.
  Worker(const Worker& other) : Thread(other), destroyed(nullptr) {}
  ~Worker() override {
    if (destroyed) *destroyed = true;
  }
  // Gains one permit per run, once Do has been entered; acquiring it proves that the work has
  // begun.
  QSemaphore begun;
  std::atomic<bool> stopSeenAtStart{false};
  // Set before Start, it lets the loop end without a stop request.
  std::atomic<bool> stopOnItsOwn{false};

 protected:
  void Do() override {
    // Must come before the release: once the test is let go it may call Stop, and the flag would
    // then show the new request instead of an old one.
    stopSeenAtStart = StopRequested();
    begun.release();
    while (!StopRequested() && !stopOnItsOwn) QThread::yieldCurrentThread();
  }

 private:
  bool* destroyed;
};

// Ends on its own at once.
class QuickWorker : public Thread {
 public:
  QuickWorker(bool* destroyed) : Thread("Quick"), destroyed(destroyed) {}
  ~QuickWorker() override { *destroyed = true; }
  // When null, the work ends at once. Otherwise it blocks until a permit arrives and does not look
  // at stop requests, so Stop alone cannot end it.
  QSemaphore* go = nullptr;

 protected:
  void Do() override {
    if (go) go->acquire();
  }

 private:
  bool* destroyed;
};

// The notifier is a plain function without a context argument, so its findings go into globals,
// which the cases read after Wait.
Thread* endedThread = nullptr;
String endedOnThreadNamed;
void RecordEnd(Thread* thread) {
  endedThread = thread;
  endedOnThreadNamed = CurrentThreadName();
}

class ReleaseOnCall : public Functor {
 public:
  ReleaseOnCall(QSemaphore* go, int permits, bool* destroyed) : go(go), permits(permits), destroyed(destroyed) {}
  ~ReleaseOnCall() override { *destroyed = true; }
  void Do(bool) override {
    if (permits > 0) go->release(permits);
    // Clearing the count makes later calls do nothing, so repeated progress calls hand out the
    // permits only once.
    permits = 0;
  }

 private:
  QSemaphore* go;
  int permits;
  bool* destroyed;
};

}  // namespace

class TestThread : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    // The notifier is static, so it would stay active for later cases that expect none.
    Thread::SetEndNotifier(nullptr);
    endedThread = nullptr;
    endedOnThreadNamed.clear();
  }

  void neverStartedThreadIsDestroyedAtOnce() {
    bool destroyed = false;
    { Worker worker("W", &destroyed); }
    QVERIFY(destroyed);
  }

  void runsUntilAskedToStop() {
    Worker worker("ThSave");
    worker.Start();
    QVERIFY(worker.IsRunning());  // already set when Start returns
    worker.begun.acquire();
    // The worker loops until asked to stop, so a wait of zero must report that it has not ended.
    QVERIFY(!worker.Wait(0));
    worker.Stop();  // returns at once; the work ends when it sees the request
    QVERIFY(worker.Wait(-1));
    QVERIFY(!worker.IsRunning());
    QCOMPARE(worker.Name(), String("ThSave"));
  }

  void stopAndWaitReportsTheEnd() {
    Worker worker;
    worker.Start();
    worker.begun.acquire();
    // The worker lives on the stack, so deletion must not be asked for here.
    QVERIFY(worker.StopAndWait(false));
    QVERIFY(worker.isFinished());
  }

  void stopWithDeleteDeletesTheThread() {
    bool destroyed = false;
    Worker* worker = new Worker("W", &destroyed);
    worker->Start();
    worker->begun.acquire();
    QVERIFY(worker->StopAndWait(true));
    // The worker pointer is dangling by now; only the outside flag may be read.
    QVERIFY(destroyed);
  }

  void secondStartClearsOldStopRequests() {
    Worker worker;
    worker.Start();
    worker.begun.acquire();
    worker.Stop();
    QVERIFY(worker.Wait(-1));
    worker.Stop();  // a stale request between the runs
    worker.Start();
    // The first run's permit was taken above, so this one can come only from the second run, and
    // the flag read next belongs to that run.
    worker.begun.acquire();
    QVERIFY(!worker.stopSeenAtStart);
    worker.Stop();
    QVERIFY(worker.Wait(-1));
  }

  void stopAndDeleteWaitsUntilRunHasReturned() {
    // The semaphore is released as the very last step of the run, after the
    // running flag dropped; the deletion must wait for the thread itself.
    QSemaphore done(0);
    QSemaphore go(0);
    bool destroyed = false;
    auto* worker = new QuickWorker(&destroyed);
    worker->go = &go;
    worker->SetSemaphore(&done);
    worker->Start();
    // Without this permit the worker would stay blocked in Do, and the deleting Stop below would
    // wait for ever.
    go.release();
    worker->Stop(true);
    QVERIFY(destroyed);
    // A try with no waiting time shows that the permit was already there when Stop returned.
    QVERIFY(done.tryAcquire(1, 0));
  }

  void endNoticeRunsOnTheEndingThreadWhenAsked() {
    Thread::SetEndNotifier(&RecordEnd);
    Worker quiet("Quiet");
    quiet.stopOnItsOwn = true;
    quiet.Start();
    QVERIFY(quiet.Wait(-1));
    // A notifier alone is not enough: a thread that has not asked for the notice ends silently.
    QCOMPARE(endedThread, nullptr);

    Worker loud("Loud");
    loud.stopOnItsOwn = true;
    loud.SetNotifyEnd(true);
    loud.Start();
    QVERIFY(loud.Wait(-1));
    QCOMPARE(endedThread, static_cast<Thread*>(&loud));
    // The name was read inside the callback, so it proves that the callback ran on the ending
    // thread and not on the waiting one.
    QCOMPARE(endedOnThreadNamed, String("Loud"));
  }

  void endNoticeWithoutNotifierDoesNothing() {
    Worker worker;
    worker.stopOnItsOwn = true;
    worker.SetNotifyEnd(true);
    worker.Start();
    QVERIFY(worker.Wait(-1));
    QCOMPARE(endedThread, nullptr);
  }

  void currentThreadNameOutsideFrameworkThreads() {
    // The test's own thread was not started through Thread, so it gets the placeholder name and
    // has no info record.
    QCOMPARE(CurrentThreadName(), String("th?"));
    QCOMPARE(CurrentThreadInfo(), nullptr);
  }

  void copyReleasesTheSameSemaphore() {
    QSemaphore done(0);
    Worker original;
    original.SetSemaphore(&done);
    Worker copy(original);
    copy.stopOnItsOwn = true;
    copy.Start();
    QVERIFY(copy.Wait(-1));
    // Only the copy was started, so this permit shows that it took over the semaphore pointer of
    // the original.
    QVERIFY(done.tryAcquire(1, 0));
  }

  void emptyGroupWaitsForNothing() {
    ThreadGroup group;
    group.WaitAll(nullptr, 0);
    QCOMPARE(group.Count(), 0);
  }

  void groupWaitsForAllAndDeletesThem() {
    ThreadGroup group;
    bool destroyed[3] = {false, false, false};
    for (bool& flag : destroyed) {
      auto* worker = new QuickWorker(&flag);
      worker->SetSemaphore(group.Semaphore());
      // Add returns the index of the new member; the pointer difference gives the same 0, 1 and 2.
      QCOMPARE(group.Add(worker), int(&flag - destroyed));
    }
    for (int i = 0; i < group.Count(); ++i) group.At(i)->Start();
    group.WaitAll(nullptr, 0);
    QCOMPARE(group.Count(), 0);
    QVERIFY(destroyed[0] && destroyed[1] && destroyed[2]);
    // Each worker releases one permit here as it ends. None left over means that the wait consumed
    // all three, so the group's semaphore is back at its starting count.
    QCOMPARE(group.Semaphore()->available(), 0);
  }

  void groupCallsProgressWhileWaiting() {
    // The workers wait for the progress call, so it must come while they run.
    ThreadGroup group;
    QSemaphore go(0);
    bool destroyed[2] = {false, false};
    for (bool& flag : destroyed) {
      auto* worker = new QuickWorker(&flag);
      worker->go = &go;
      worker->SetSemaphore(group.Semaphore());
      group.Add(worker);
    }
    bool progressDestroyed = false;
    // Two permits, one for each worker. Both stay blocked until the progress call releases them,
    // so a wait that skipped the call would not end.
    auto* progress = new ReleaseOnCall(&go, 2, &progressDestroyed);
    // Keeps WaitAll from deleting the functor, which the test still checks and then deletes
    // itself.
    progress->SetKeep(true);
    for (int i = 0; i < group.Count(); ++i) group.At(i)->Start();
    group.WaitAll(progress, 1);
    QVERIFY(destroyed[0] && destroyed[1]);
    QVERIFY(!progressDestroyed);
    QCOMPARE(group.Semaphore()->available(), 0);
    delete progress;
  }

  void callFunctorDeletesUnlessKept() {
    QSemaphore unused;
    bool destroyed = false;
    // With zero permits the call does not touch the semaphore, so only the question of deletion is
    // tested.
    auto* kept = new ReleaseOnCall(&unused, 0, &destroyed);
    kept->SetKeep(true);
    CallFunctor(kept);
    QVERIFY(!destroyed);
    kept->SetKeep(false);
    // Without the keep mark the call deletes the functor, so the pointer must not be used
    // afterwards.
    CallFunctor(kept);
    QVERIFY(destroyed);
  }
};

ZE4_TEST(TestThread)
#include "test_Thread.moc"
