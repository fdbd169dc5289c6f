#pragma once
// The worker pool: one operation run over the items 0 .. n-1 (as a rule the
// pieces of the puzzle) on several framework threads at once, split once
// into equal consecutive ranges. The caller waits until every item is done,
// keeping the progress display alive through a waiting callback, and gets
// back the first failure. The threads are kept between runs: a run takes
// idle ones and starts more only when it needs more than have been made.
//
// A job derives from ConcurrentJob<itself> and supplies DoItem(). The caller
// builds one job on its stack, the prototype, and hands it to Run(); each
// worker runs on a copy of it, so a job's own fields are copied, not shared.
// DoItem() of different items runs at the same time on different threads:
// it touches only what belongs to its own item, never a widget or a window,
// and reports failure through SetResult() (and RaiseStop() to end the run early).

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <atomic>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/Thread.h"

class GetsMutex {
 public:
  virtual ~GetsMutex() = default;
  // The mutex that guards the object's shared state.
  virtual QMutex* GetMutex() = 0;
};

class Concurrentor : public Functor, public Thread, public GetsMutex {
 public:
  // Every waiting callback of the puzzle polls at this interval.
  enum : int { ProgressIntervalMs = 10 };

  explicit Concurrentor(LockTag name = "pool");
  // A fresh, unstarted thread with the prototype's fields; the run gives it
  // its range, group, mutex, result and stop counter.
  Concurrentor(const Concurrentor& other);
  Concurrentor& operator=(const Concurrentor&) = delete;
  ~Concurrentor() override;

  // Runs DoItem for 0 .. items-1 and returns with `result` holding the first
  // failure, or success. workers <= 0 means one per processor. With one
  // worker, or one item, everything runs on the calling thread and the
  // waiting callback is never called. Without a group the ranges run on the
  // kept threads. A given group gets threads of its own, started for the
  // run and registered in it; the run still waits for them, so no worker
  // outlives the call.
  static void Run(Error& result, const Concurrentor& prototype, int items, int workers = -1,
                  QThread::Priority priority = QThread::HighestPriority, ThreadGroup* group = nullptr);

  // The processors the caller may run on: the workers a run of -1 makes.
  static int Processors();

  // Once per program, before threads that allocate in large amounts start
  // (the pool's, a picture's decoder): lets their heaps grow in large steps.
  static void PrepareHeap();

  // Run with the result handed back.
  static Error RunJobs(const Concurrentor& prototype, int count, int threads = -1,
                       QThread::Priority priority = QThread::HighestPriority, ThreadGroup* group = nullptr) {
    Error result;
    Run(result, prototype, count, threads, priority, group);
    return result;
  }

  // The waiting callback, called every intervalMs while the caller waits for
  // the workers. It stays the caller's: it is marked kept, never deleted.
  void SetProgress(Functor* callback, int intervalMs = ProgressIntervalMs);

  // Any worker: records a failure. The first failure of the run wins; later
  // ones are marked seen and dropped, so the player sees one message.
  virtual void SetResult(Error error);
  // The work for one item.
  virtual void DoItem(qint32 index) = 0;
  // The run's mutex; it guards the result only.
  QMutex* GetMutex() override { return mutex; }
  // A worker's body: its range, stopping after the item on which the stop
  // counter was found raised.
  virtual void DoRange();

  // Asks every worker of the run to stop after its current item.
  void RaiseStop() {
    if (stopCounter) stopCounter->fetch_add(1);
  }
  bool Stopped() const { return stopCounter && stopCounter->load() != 0; }

  // The range of this worker (for a job that wants to know it).
  qint32 FirstIndex() const { return first; }
  qint32 ItemCount() const { return count; }

  // The waiting loop's entry of the Functor part: runs the range.
  void Do(bool) override { DoRange(); }

 protected:
  // A heap copy of the job, as the pool's workers need it.
  virtual Concurrentor* Copy() const = 0;

  // A worker's thread: first lets itself run on all of the caller's
  // processors again (see Run), then runs its range.
  void Do() override;

 private:
  // The caller's result Error of the run (null on the prototype).
  Error* result = nullptr;
  ThreadGroup* group = nullptr;
  qint32 first = 0;
  qint32 count = 0;
  std::atomic<qint32>* stopCounter = nullptr;
  QMutex* mutex = nullptr;
  Functor* waiting = nullptr;
  qint32 waitingMs = 0;
  // The processors the caller may run on (a cpu_set_t where the system has
  // them), which a worker that was started on one of them takes back.
  const void* callerProcessors = nullptr;
};

// The base of a job: supplies the copy the workers run on.
template <class Job>
class ConcurrentJob : public Concurrentor {
 public:
  using Concurrentor::Concurrentor;

 protected:
  Concurrentor* Copy() const override { return new Job(static_cast<const Job&>(*this)); }
};

// The waiting callback of the puzzle's runs: keeps the progress display and
// the animations going while the caller waits for the workers.
class PuzzleWaiting : public Functor {
 public:
  explicit PuzzleWaiting(ProgressReceiver* progress = nullptr) : progress(progress) {}
  void Do(bool) override;

 private:
  ProgressReceiver* progress;
};
