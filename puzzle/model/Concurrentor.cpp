#include "puzzle/model/Concurrentor.h"

#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QSemaphore>

#if defined(__linux__)
#include <malloc.h>
#include <sched.h>
#endif
#if defined(Q_OS_UNIX)
#include <pthread.h>
#endif

#include "Ze4/sys/TsanAnnotations.h"
#include "app/graphics/WinId.h"

namespace {

// The processors the calling thread may run on: a program held to some of
// the machine's (taskset, a container's share) gains nothing from more
// workers than it has processors, and each one more costs its start.
int UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  return QThread::idealThreadCount();
}

// Starts each worker of a run on a processor of its own. A new thread
// inherits its creator's processors: while a worker is started, the caller
// is held to the worker's processor, and the worker lets itself run on all
// of them again first thing (Concurrentor::Do). Left to the system, a run
// of a few milliseconds can find its workers queued behind each other on
// one processor while another one idles, and end no sooner than on one.
class SpreadStarts {
 public:
  SpreadStarts() {
#if defined(__linux__)
    CPU_ZERO(&caller);
    held = sched_getaffinity(0, sizeof(caller), &caller) == 0 && CPU_COUNT(&caller) > 1;
    // The first worker goes where the caller is, which costs the caller no
    // move; the others follow round the set.
    const int here = sched_getcpu();
    for (int cpu = 0; held && here >= 0 && cpu < here && cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &caller)) ++first;
#endif
  }
  ~SpreadStarts() { Restore(); }
  SpreadStarts(const SpreadStarts&) = delete;
  SpreadStarts& operator=(const SpreadStarts&) = delete;

  // Before the k-th worker is started: the caller on the k-th of its
  // processors from its own, round the set. Null when the workers are not
  // spread.
  const void* Before(int k) {
#if defined(__linux__)
    if (!held) return nullptr;
    const int n = CPU_COUNT(&caller);
    for (int cpu = 0, seen = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &caller)) continue;
      if (seen++ != (first + k) % n) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      if (sched_setaffinity(0, sizeof(one), &one) != 0) return nullptr;
      moved = true;
      return &caller;
    }
#else
    (void)k;
#endif
    return nullptr;
  }
  // The caller back on all of its processors.
  void Restore() {
#if defined(__linux__)
    if (moved) sched_setaffinity(0, sizeof(caller), &caller);
#endif
    moved = false;
  }

 private:
#if defined(__linux__)
  cpu_set_t caller;
#endif
  bool held = false;
  bool moved = false;
  // The caller's processor, counted among the set's.
  int first = 0;
};

// Qt's semaphores order their waits where ThreadSanitizer cannot see; a
// build with the tool is told of each hand-over through them.
void TellHandedOver(void* at) {
#if defined(ZE4_TELL_TSAN)
  __tsan_release(at);
#else
  (void)at;
#endif
}
void TellTakenOver(void* at) {
#if defined(ZE4_TELL_TSAN)
  __tsan_acquire(at);
#else
  (void)at;
#endif
}

// The threads the runs without a group of their caller's work on. They are
// made as the runs first need them and then kept: a run of a few
// milliseconds, such as the set-up of a thousand pieces, would otherwise
// spend a large share of its time starting threads, each on a processor
// that the system must first wake. Between runs a kept thread sleeps on
// its own semaphore and costs nothing.
class WorkerPool {
 public:
  static WorkerPool& Get() {
    static WorkerPool pool;
    return pool;
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs each job's range on a kept thread of its own; `done` gets one
  // release per job once its range has run and the job is no longer used.
  void Run(const std::vector<Concurrentor*>& jobs, QSemaphore* done, QThread::Priority priority) {
    std::vector<Worker*> workers;
    {
      std::lock_guard<std::mutex> lock(mutex);
      while (!idle.empty() && workers.size() < jobs.size()) {
        workers.push_back(idle.back());
        idle.pop_back();
      }
    }
    // The missing ones are started on processors of their own; from then
    // on the system keeps each where it last ran.
    if (workers.size() < jobs.size()) {
      SpreadStarts spread;
      for (size_t k = workers.size(); k < jobs.size(); ++k) {
        Worker* worker = new Worker(*this);
        worker->TakeBack(spread.Before(int(k)));
        worker->Start(priority);
        worker->priority = priority;
        {
          std::lock_guard<std::mutex> lock(mutex);
          all.push_back(worker);
        }
        workers.push_back(worker);
      }
    }
    for (size_t k = 0; k < jobs.size(); ++k) {
      if (workers[k]->priority != priority) {
        workers[k]->setPriority(priority);
        workers[k]->priority = priority;
      }
      workers[k]->Hand(jobs[k], done);
    }
  }

 private:
  class Worker : public Thread {
   public:
    explicit Worker(WorkerPool& pool) : Thread("pool"), pool(pool) {}
    ~Worker() override = default;

    void Hand(Concurrentor* next, QSemaphore* whenDone) {
      job = next;
      done = whenDone;
      // The release publishes the job to the worker's acquire.
      TellHandedOver(&wake);
      wake.release();
    }
    void Quit() {
      Stop(false);
      TellHandedOver(&wake);
      wake.release();
    }

    // The processors the worker takes back once it runs (see SpreadStarts):
    // its own copy, as it may start after the caller's set has gone.
    void TakeBack(const void* processors) {
#if defined(__linux__)
      if (processors) {
        callerSet = *static_cast<const cpu_set_t*>(processors);
        takeBack = true;
      }
#else
      (void)processors;
#endif
    }
    QThread::Priority priority = QThread::InheritPriority;

   protected:
    void Do() override {
#if defined(__linux__)
      if (takeBack) sched_setaffinity(0, sizeof(callerSet), &callerSet);
#endif
      for (;;) {
        wake.acquire();
        TellTakenOver(&wake);
        if (StopRequested()) return;
        Concurrentor* running = job;
        QSemaphore* whenDone = done;
        job = nullptr;
        done = nullptr;
        running->DoRange();
        // Idle again before the caller hears of the end, so that the
        // caller's next run finds this thread free.
        pool.GiveBack(this);
        TellHandedOver(whenDone);
        whenDone->release();
      }
    }

   private:
    WorkerPool& pool;
#if defined(__linux__)
    cpu_set_t callerSet;
    bool takeBack = false;
#endif
    QSemaphore wake{0};
    Concurrentor* job = nullptr;
    QSemaphore* done = nullptr;
  };

  WorkerPool() {
    Concurrentor::PrepareHeap();
    // The threads' own bookkeeping lives in statics that must outlast the
    // pool, which stops its threads when the program ends.
    (void)CurrentThreadInfo();
#if defined(Q_OS_UNIX)
    // A child made by fork() has none of the pool's threads: it must not
    // hand them work, nor wait for them at its end.
    pthread_atfork([] { Get().mutex.lock(); }, [] { Get().mutex.unlock(); },
                   [] {
                     WorkerPool& pool = Get();
                     pool.all.clear();
                     pool.idle.clear();
                     pool.mutex.unlock();
                   });
#endif
  }
  ~WorkerPool() {
    std::vector<Worker*> workers;
    {
      std::lock_guard<std::mutex> lock(mutex);
      workers.swap(all);
      idle.clear();
    }
    for (Worker* worker : workers) worker->Quit();
    for (Worker* worker : workers) {
      worker->Wait(-1);
      delete worker;
    }
  }

  void GiveBack(Worker* worker) {
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(worker);
  }

  std::mutex mutex;
  std::vector<Worker*> all;
  std::vector<Worker*> idle;
};

}  // namespace

void Concurrentor::Do() {
#if defined(__linux__)
  if (callerProcessors) sched_setaffinity(0, sizeof(cpu_set_t), static_cast<const cpu_set_t*>(callerProcessors));
#endif
  DoRange();
}

Concurrentor::Concurrentor(LockTag name) : Thread(name) { SetKeep(true); }

int Concurrentor::Processors() { return UsableProcessors(); }

void Concurrentor::PrepareHeap() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    // Each worker allocates from a heap of its own, which the C library
    // grows 128 KiB at a time; every growth takes the address space's lock
    // for writing and holds up the page faults of every other thread. At
    // 10,000 pieces the cut's passes after the decode took half again as
    // long for it. Grown 16 MiB at a time, the untouched part costs no
    // memory. Setting the step fixes the size from which blocks are mapped
    // on their own, which otherwise rises with use up to 32 MiB: fixed
    // there, the blocks of megabytes that a drop makes and frees stay in
    // the heap instead of being mapped and faulted in anew at every drop.
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
  });
#endif
}

Concurrentor::Concurrentor(const Concurrentor& other)
    : Functor(other),
      Thread(other),
      GetsMutex(other),
      result(other.result),
      group(other.group),
      first(other.first),
      count(other.count),
      stopCounter(other.stopCounter),
      mutex(other.mutex),
      waiting(other.waiting),
      waitingMs(other.waitingMs),
      callerProcessors(other.callerProcessors) {}

Concurrentor::~Concurrentor() = default;

void Concurrentor::SetProgress(Functor* callback, int intervalMs) {
  waiting = callback;
  waitingMs = intervalMs;
  if (waiting) waiting->SetKeep(true);
}

void Concurrentor::SetResult(Error error) {
  if (!result || !mutex) {
    // Outside a run there is nobody to hand the failure to.
    error.MarkSeen();
    return;
  }
  MutexLocker lock(mutex, "pool result");
  if (result->IsOk()) {
    *result = error;
  } else {
    error.MarkSeen();
  }
}

void Concurrentor::DoRange() {
  const qint32 end = first + count;
  for (qint32 index = first; index < end;) {
    DoItem(index);
    ++index;
    if (stopCounter && stopCounter->load() != 0) break;
  }
}

void Concurrentor::Run(Error& result, const Concurrentor& prototype, int items, int workers,
                       QThread::Priority priority, ThreadGroup* external) {
  result = Error();
  if (items <= 0) return;

  QMutex mutex;
  std::atomic<qint32> stopCounter{0};
  int n = workers > 0 ? workers : UsableProcessors();

  if (n < 2 || items < 2) {
    std::unique_ptr<Concurrentor> worker(prototype.Copy());
    worker->first = 0;
    worker->count = items;
    worker->group = nullptr;
    worker->mutex = &mutex;
    worker->result = &result;
    worker->stopCounter = &stopCounter;
    worker->DoRange();
    return;
  }

  const int w = items < n ? items : n;
  const int share = items / w;
  const int extra = items % w;
  std::vector<std::unique_ptr<Concurrentor>> jobs;
  int next = 0;
  for (int k = 0; k < w; ++k) {
    Concurrentor* worker = prototype.Copy();
    jobs.emplace_back(worker);
    worker->first = next;
    worker->count = share + (k < extra ? 1 : 0);
    next += worker->count;
    worker->mutex = &mutex;
    worker->result = &result;
    worker->stopCounter = &stopCounter;
  }

  // The waiting callback runs at every interval while the workers run; the
  // wait itself ends as soon as the last of them has released the
  // semaphore, not at the next interval, which for a short job would cost
  // more than the job.
  const auto waitFor = [&prototype](QSemaphore* done, int running) {
    if (prototype.waiting) {
      while (!done->tryAcquire(running, qMax(1, int(prototype.waitingMs)))) CallFunctor(prototype.waiting);
    } else {
      done->acquire(running);
    }
  };

  if (!external) {
    QSemaphore done;
    std::vector<Concurrentor*> handed;
    for (const std::unique_ptr<Concurrentor>& job : jobs) handed.push_back(job.get());
    WorkerPool::Get().Run(handed, &done, priority);
    waitFor(&done, w);
    TellTakenOver(&done);
    return;
  }

  // A caller's group gets threads of its own, started for this run.
  ThreadGroup* group = external;
  // The caller is put back before it waits, so that the waiting runs on
  // all of its processors; the set the workers take back outlives them.
  SpreadStarts spread;
  for (int k = 0; k < w; ++k) {
    Concurrentor* worker = jobs[size_t(k)].release();
    worker->group = group;
    worker->SetSemaphore(group->Semaphore());
    {
      MutexLocker lock(group->Mutex(), "pool group");
      group->Add(worker);
    }
    worker->callerProcessors = spread.Before(k);
    worker->Start(priority);
  }
  spread.Restore();
  QSemaphore* done = group->Semaphore();
  const int running = group->Count();
  waitFor(done, running);
  done->release(running);
  // Each worker ends right after its release: joining it wakes at its end,
  // where the group's check for ended threads would sleep a millisecond.
  for (int k = 0; k < group->Count(); ++k) group->At(k)->wait();
  // Waits for every worker, then deletes them (under the group's mutex).
  group->WaitAll(nullptr, 0);
}

void PuzzleWaiting::Do(bool) {
  if (progress) progress->Pulse();
  StepAnimationsIfDue();
}
