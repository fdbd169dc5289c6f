/*
 * Runs a small Thread subclass to its end and checks what it leaves behind: its posted events, its
 * end notice, the released semaphore and what it saw of itself while working. The tests read the
 * queue without dispatching it, so the order of posting stays visible. The end notifier and its
 * target are shared by all tests here, so init() and cleanup() reset them and drain the queue
 * around each one.
 */
#include <QtTest/QtTest>
#include <atomic>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Thread.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

namespace {
// Where the end notices go; the application plays this part in the program.
std::atomic<Object*> endTarget{nullptr};
// Loads the target once, so the null check and the post use the same pointer. With no target set,
// the notice is dropped.
void PostEndTo(Thread* thread) {
  if (Object* target = endTarget.load()) PostEvn(new EvnThreadEnded(thread), target);
}

// Reports its results only by posting them, and notes what it saw of
// itself while its work ran.
class Reporter : public Thread {
 public:
  explicit Reporter(Object* results) : Thread("Reporter"), results(results) {}
  // The worker thread writes these three and the test thread reads them, hence the atomics.
  std::atomic<bool> runningDuringWork{false};
  std::atomic<Thread*> recordThread{nullptr};
  std::atomic<bool> recordEmpty{false};

 protected:
  void Do() override {
    runningDuringWork = IsRunning();
    // Without a record both results keep their initial values, so the checks on them fail as well.
    if (ThreadInfo* info = CurrentThreadInfo()) {
      recordThread = info->thread;
      recordEmpty = info->second == nullptr && info->dbConnections == nullptr;
    }
    PostEvn(new TestEvn, results);
    PostEvn(new TestEvn, results);
  }

 private:
  Object* results;
};

// What is queued for the target, in queue order: 'r' a result, 'e' an end
// notice of the thread, '?' anything else.
QString QueuedFor(const Object* target, const Thread* thread) {
  // Held for the whole walk, because the count and the indexes hold only while no other thread
  // changes the queue.
  MutexLocker lock(QueueLock());
  QString kinds;
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (record->target != target || !record->event) continue;
    if (dynamic_cast<TestEvn*>(record->event))
      kinds += 'r';
    else if (auto* ended = dynamic_cast<EvnThreadEnded*>(record->event))
      kinds += ended->thread == thread ? 'e' : '?';
    else
      kinds += '?';
  }
  return kinds;
}
}  // namespace

class TestThreadBody : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    DrainQueue();
    Thread::SetEndNotifier(&PostEndTo);
  }
  void cleanup() {
    Thread::SetEndNotifier(nullptr);
    endTarget = nullptr;
    DrainQueue();
  }

  void bodyReportsByPostingAndEndsWithItsNotice_data() {
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QString>("queued");
    QTest::newRow("announces its end") << true << "rre";
    QTest::newRow("stays silent") << false << "rr";
  }
  void bodyReportsByPostingAndEndsWithItsNotice() {
    QFETCH(bool, notify);
    QFETCH(QString, queued);
    Receiver main;
    endTarget = &main;
    QSemaphore ended;
    Reporter worker(&main);
    worker.SetNotifyEnd(notify);
    worker.SetSemaphore(&ended);
    worker.Start();
    // The body must have ended before the queue is read, or its posts could still be on their way.
    QVERIFY(worker.Wait(-1));

    // "rre" also fixes the order: the notice comes after both results.
    QCOMPARE(QueuedFor(&main, &worker), queued);
    // Nothing reached the receiver directly: everything waits in the queue.
    QCOMPARE(main.got.size(), 0);
    QVERIFY(worker.runningDuringWork);
    QVERIFY(!worker.IsRunning());
    QCOMPARE(worker.recordThread.load(), static_cast<Thread*>(&worker));
    QVERIFY(worker.recordEmpty);
    QCOMPARE(ended.available(), 1);
  }

  void stopAndWaitOnAnEndedBody_data() {
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("wait") << false;
    QTest::newRow("wait and delete") << true;
  }
  void stopAndWaitOnAnEndedBody() {
    QFETCH(bool, deleteIt);
    Receiver main;
    auto* worker = new Reporter(&main);
    worker->Start();
    QVERIFY(worker->StopAndWait(deleteIt));
    // StopAndWait(true) has already deleted the worker, so it may be touched and deleted here only
    // in the other case.
    if (!deleteIt) {
      QVERIFY(!worker->IsRunning());
      delete worker;
    }
    // An end notice would add a third letter, so "rr" also shows that none was queued.
    QCOMPARE(QueuedFor(&main, nullptr), QString("rr"));
  }
};

ZE4_TEST(TestThreadBody)
#include "test_ThreadBody.moc"
