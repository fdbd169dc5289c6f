#include "puzzle/Concurrentor.h"

#include <memory>

#if defined(__linux__)
#include <sched.h>
#endif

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

}  // namespace

void Concurrentor::Do() {
#if defined(__linux__)
  if (callerProcessors) sched_setaffinity(0, sizeof(cpu_set_t), static_cast<const cpu_set_t*>(callerProcessors));
#endif
  DoRange();
}

Concurrentor::Concurrentor(LockTag name) : Thread(name) { SetKeep(true); }

int Concurrentor::Processors() { return UsableProcessors(); }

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

  ThreadGroup own;
  ThreadGroup* group = external ? external : &own;
  // The caller is put back before it waits, so that the waiting runs on
  // all of its processors; the set the workers take back outlives them.
  SpreadStarts spread;
  const int w = items < n ? items : n;
  const int share = items / w;
  const int extra = items % w;
  int next = 0;
  for (int k = 0; k < w; ++k) {
    Concurrentor* worker = prototype.Copy();
    worker->first = next;
    worker->count = share + (k < extra ? 1 : 0);
    next += worker->count;
    worker->group = group;
    worker->mutex = &mutex;
    worker->result = &result;
    worker->stopCounter = &stopCounter;
    worker->SetSemaphore(group->Semaphore());
    {
      MutexLocker lock(group->Mutex(), "pool group");
      group->Add(worker);
    }
    worker->callerProcessors = spread.Before(k);
    worker->Start(priority);
  }
  spread.Restore();
  // The waiting callback runs at every interval while the workers run; the
  // wait itself ends as soon as the last of them has released the group's
  // semaphore, not at the next interval, which for a short job would cost
  // more than the job.
  if (prototype.waiting) {
    QSemaphore* done = group->Semaphore();
    const int running = group->Count();
    while (!done->tryAcquire(running, qMax(1, int(prototype.waitingMs)))) CallFunctor(prototype.waiting);
    done->release(running);
  }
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
