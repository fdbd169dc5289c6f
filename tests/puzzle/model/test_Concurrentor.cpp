#include <QtTest/QtTest>

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QSemaphore>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <atomic>
#include <thread>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <vector>

#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/TsanAnnotations.h"
#include "puzzle/model/Concurrentor.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/ProcessorKit.h"

namespace {

// What the items of a run did, shared by every worker's copy of the job.
struct Log {
  explicit Log(int items) : done(size_t(items)) {
    for (std::atomic<int>& count : done) count = 0;
  }
  QMutex mutex;
  // "first+count" per worker, and whether it ran on the calling thread.
  QStringList ranges;
  bool onCaller = false;
  // The threads the items ran on, and whether each ran on its job's own
  // thread (a run with a given group starts one per worker).
  QSet<QThread*> threads;
  bool onOwnThread = false;
  std::vector<std::atomic<int>> done;
  // Items that wait for the gate before they finish.
  int gatedItem = -1;
  QSemaphore gate;
  // Items that fail, and whether they raise the stop counter.
  QVector<int> failing;
  bool stopOnFailure = false;
  QSemaphore failed;
};

class LogJob : public ConcurrentJob<LogJob> {
 public:
  explicit LogJob(Log* log) : log(log) {}

  void DoItem(qint32 index) override {
    if (index == FirstIndex()) {
      MutexLocker lock(&log->mutex);
      log->ranges << QString("%1+%2").arg(FirstIndex()).arg(ItemCount());
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) log->onCaller = true;
      if (QThread::currentThread() == this) log->onOwnThread = true;
    }
    {
      MutexLocker lock(&log->mutex);
      log->threads.insert(QThread::currentThread());
    }
    if (index == log->gatedItem) log->gate.tryAcquire(1, 10000);
    if (log->failing.contains(index)) {
      SetResult(Error(700 + index, String(QString("pool/%1").arg(index))));
      if (log->stopOnFailure) RaiseStop();
      log->failed.release();
    }
    ++log->done[size_t(index)];
  }

  Log* log;
};

// The waiting callback: counts its calls and opens the gate on the first.
class Pulse : public Functor {
 public:
  explicit Pulse(Log* log) : log(log) {}
  void Do(bool) override {
    if (calls++ == 0) log->gate.release();
  }
  Log* log;
  int calls = 0;
};

// Counts its items; item 0 of the outer run runs a whole inner run.
class NestingJob : public ConcurrentJob<NestingJob> {
 public:
  NestingJob(std::vector<std::atomic<int>>* done, bool outer) : done(done), outer(outer) {}
  void DoItem(qint32 index) override {
    if (outer && index == 0) {
      Error inner = Concurrentor::RunJobs(NestingJob(done, false), int(done->size()), 2);
      if (!inner.IsOk()) SetResult(inner);
    }
    if (!outer) ++(*done)[size_t(index)];
  }
  std::vector<std::atomic<int>>* done;
  bool outer;
};

std::atomic<int> reports{0};
void CountReport(ErrorData& record, const String&) {
  ++reports;
  record.SetFlag(ErrorData::Reported);
}

QString Done(const Log& log) {
  QStringList list;
  for (size_t i = 0; i < log.done.size(); ++i) list << QString::number(log.done[i].load());
  return list.join(',');
}

// Counts the pulses of the puzzle's waiting callback; the first opens the
// gate of the log.
struct Pulses : public ProgressReceiver {
  explicit Pulses(Log* log) : log(log) {}
  void Refresh() override {
    if (pulses++ == 0) log->gate.release();
  }
  Log* log;
  int pulses = 0;
};

}  // namespace

class TestConcurrentor : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    previous = SetErrorReporter(CountReport);
    alive = AppHooks::alive;
    AppHooks::alive = true;
    reports = 0;
  }
  void cleanup() {
    SetErrorReporter(previous);
    AppHooks::alive = alive;
  }

  // The items are split once into consecutive ranges, the first ones one
  // item longer; one worker or one item runs on the calling thread.
  void splitsTheItems_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("workers");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<bool>("onCaller");
    QTest::newRow("10 on 4") << 10 << 4 << "0+3 3+3 6+2 8+2" << false;
    QTest::newRow("3 on 8") << 3 << 8 << "0+1 1+1 2+1" << false;
    QTest::newRow("8 on 2") << 8 << 2 << "0+4 4+4" << false;
    QTest::newRow("1 on 8") << 1 << 8 << "0+1" << true;
    QTest::newRow("one worker asked") << 6 << 1 << "0+6" << true;
  }
  void splitsTheItems() {
    QFETCH(int, items);
    QFETCH(int, workers);
    QFETCH(QString, ranges);
    QFETCH(bool, onCaller);
    Log log(items);
    LogJob job(&log);
    Error result;
    Concurrentor::Run(result, job, items, workers);
    QVERIFY(result.Check());
    log.ranges.sort();
    QStringList expected = ranges.split(' ');
    expected.sort();
    QCOMPARE(log.ranges, expected);
    QCOMPARE(log.onCaller, onCaller);
    QCOMPARE(Done(log), QStringList(QVector<QString>(items, "1").toList()).join(','));
    // The prototype itself never ran.
    QCOMPARE(job.ItemCount(), 0);
    QVERIFY(!job.Stopped());
  }

  // Without a number of workers the run takes one per processor the caller
  // may use: a caller held to one runs every item itself.
  void oneWorkerPerUsableProcessor() {
    {
      proctest::OneProcessor one;
      QVERIFY(one.held);
      Log log(4);
      QVERIFY(Concurrentor::RunJobs(LogJob(&log), 4).Check());
      QCOMPARE(log.ranges, QStringList{"0+4"});
      QVERIFY(log.onCaller);
    }
    if (proctest::OneProcessor::Usable() < 2) QSKIP("one processor: every run is the caller's");
    Log log(4);
    QVERIFY(Concurrentor::RunJobs(LogJob(&log), 4).Check());
    QVERIFY(!log.onCaller);
    QCOMPARE(Done(log), QString("1,1,1,1"));
  }

  // The threads of a run are kept for the next one, which starts none of
  // its own; a run with a given group starts threads of its own for it and
  // leaves the group empty.
  void theThreadsAreKeptBetweenRuns() {
    Log first(4);
    QVERIFY(Concurrentor::RunJobs(LogJob(&first), 4, 4).Check());
    QCOMPARE(first.threads.size(), 4);
    QVERIFY(!first.onOwnThread);
    Log second(4);
    QVERIFY(Concurrentor::RunJobs(LogJob(&second), 4, 4).Check());
    QCOMPARE(second.threads, first.threads);
    QCOMPARE(Done(second), QString("1,1,1,1"));

    Log grouped(4);
    ThreadGroup group;
    QVERIFY(Concurrentor::RunJobs(LogJob(&grouped), 4, 2, QThread::HighestPriority, &group).Check());
    QCOMPARE(grouped.ranges.size(), 2);
    QVERIFY(grouped.onOwnThread);
    QVERIFY(!grouped.onCaller);
    QCOMPARE(Done(grouped), QString("1,1,1,1"));
    QCOMPARE(group.Count(), 0);
  }

  // A run inside a worker's item, and runs from two threads at once, each
  // get threads that are free: every item runs once and nothing waits for
  // a thread another run holds.
  void runsInsideAndBesideEachOther() {
    std::vector<std::atomic<int>> inner(6);
    for (std::atomic<int>& count : inner) count = 0;
    QVERIFY(Concurrentor::RunJobs(NestingJob(&inner, true), 3, 3).Check());
    for (const std::atomic<int>& count : inner) QCOMPARE(count.load(), 1);

    Log left(50), right(50);
    Error leftResult, rightResult;
    std::thread other([&] { Concurrentor::Run(rightResult, LogJob(&right), 50, 3); });
    Concurrentor::Run(leftResult, LogJob(&left), 50, 3);
    other.join();
    QVERIFY(leftResult.Check());
    QVERIFY(rightResult.Check());
    QCOMPARE(Done(left), QStringList(QVector<QString>(50, "1").toList()).join(','));
    QCOMPARE(Done(right), QStringList(QVector<QString>(50, "1").toList()).join(','));
  }

#if defined(Q_OS_UNIX)
  // A child made by fork() has none of its parent's kept threads: its runs
  // start threads of their own instead of waiting for ones that are not
  // there.
  void aForkedChildRunsOnThreadsOfItsOwn() {
#if defined(ZE4_TELL_TSAN)
    QSKIP("ThreadSanitizer cannot start threads in the child of a process that has threads");
#endif
    Log warm(2);
    QVERIFY(Concurrentor::RunJobs(LogJob(&warm), 2, 2).Check());
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // A child that waited for its parent's threads would never end.
      alarm(20);
      Log log(4);
      const bool ok = Concurrentor::RunJobs(LogJob(&log), 4, 2).IsOk() && Done(log) == "1,1,1,1";
      _exit(ok ? 0 : 1);
    }
    int status = -1;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
  }
#endif

  void noItemsIsSuccessAtOnce() {
    Log log(0);
    LogJob job(&log);
    Error result(1, "stale");
    result.MarkSeen();
    Concurrentor::Run(result, job, 0, 4);
    QVERIFY(result.Check());
    QVERIFY(log.ranges.isEmpty());
  }

  // The caller keeps its progress going while it waits; a run on the calling
  // thread never calls back. The callback stays the caller's.
  void waitingCallback_data() {
    QTest::addColumn<int>("workers");
    QTest::addColumn<bool>("called");
    QTest::newRow("two workers") << 2 << true;
    QTest::newRow("calling thread") << 1 << false;
  }
  void waitingCallback() {
    QFETCH(int, workers);
    QFETCH(bool, called);
    Log log(2);
    // A worker's item finishes only once the caller has called back.
    if (called) log.gatedItem = 1;
    LogJob job(&log);
    Pulse pulse(&log);
    job.SetProgress(&pulse, Concurrentor::ProgressIntervalMs);
    QVERIFY(pulse.IsKept());
    Error result;
    Concurrentor::Run(result, job, 2, workers);
    QVERIFY(result.Check());
    QCOMPARE(pulse.calls > 0, called);
    QCOMPARE(Done(log), QString("1,1"));
  }

  // The puzzle's waiting callback pulses the progress while the workers
  // work.
  void thePuzzleKeepsItsProgressGoing() {
    Log log(2);
    log.gatedItem = 1;
    Pulses progress(&log);
    PuzzleWaiting waiting(&progress);
    LogJob job(&log);
    job.SetProgress(&waiting);
    Error result;
    Concurrentor::Run(result, job, 2, 2);
    QVERIFY(result.Check());
    QVERIFY(progress.pulses > 0);
    QCOMPARE(Done(log), QString("1,1"));
  }

  // Two items fail at the same time: one failure is the result, the other
  // is never shown.
  void theFirstFailureWins() {
    Log log(2);
    log.failing = {0, 1};
    LogJob job(&log);
    Error result;
    Concurrentor::Run(result, job, 2, 2);
    QVERIFY(!result.IsOk());
    QVERIFY(result.IsCode(700) || result.IsCode(701));
    result.MarkSeen();
    QCOMPARE(reports.load(), 0);
    QCOMPARE(Done(log), QString("1,1"));
  }

  // A failure that raises the stop counter ends every worker after its
  // current item; without the raise every other item still runs.
  void aFailureStopsTheOthersWhenItSaysSo_data() {
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("done");
    QTest::newRow("stop") << true << "1,0,0,0,1,0,0,0";
    QTest::newRow("go on") << false << "1,1,1,1,1,1,1,1";
  }
  void aFailureStopsTheOthersWhenItSaysSo() {
    QFETCH(bool, stop);
    QFETCH(QString, done);
    Log log(8);
    log.failing = {0};
    log.stopOnFailure = stop;
    // The second worker's first item ends only after item 0 has failed.
    log.gatedItem = 4;
    LogJob job(&log);
    struct Opener : public Functor {
      explicit Opener(Log* log) : log(log) {}
      void Do(bool) override {
        if (!opened && log->failed.tryAcquire(1, 0)) {
          log->gate.release();
          opened = true;
        }
      }
      Log* log;
      bool opened = false;
    } opener(&log);
    job.SetProgress(&opener, 1);
    Error result;
    Concurrentor::Run(result, job, 8, 2);
    QVERIFY(result.IsCode(700));
    result.MarkSeen();
    QCOMPARE(Done(log), done);
  }

 private:
  ReportErrorFn previous = nullptr;
  bool alive = false;
};

ZE4_TEST(TestConcurrentor)
#include "test_Concurrentor.moc"
