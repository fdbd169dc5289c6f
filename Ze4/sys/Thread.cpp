#include "Ze4/sys/Thread.h"
#include "Ze4/sys/TsanAnnotations.h"

#include <QtCore/QThreadStorage>

namespace {

// QThread::wait meets the ending thread inside Qt, which is not built with
// ThreadSanitizer, so the tool cannot see that everything run() did comes
// before what the waiter does next (destroying the object among it). run()
// releases on the thread's address as its last step; each wait that saw
// the end acquires it.
#if defined(ZE4_TELL_TSAN)
void TellEnded(const Thread* thread) { __tsan_release(const_cast<Thread*>(thread)); }
bool TellJoined(const Thread* thread, bool finished) {
  if (finished) __tsan_acquire(const_cast<Thread*>(thread));
  return finished;
}
#else
void TellEnded(const Thread*) {}
bool TellJoined(const Thread*, bool finished) { return finished; }
#endif

// QThreadStorage deletes each thread's ThreadInfo when that thread ends.
QThreadStorage<ThreadInfo*>& InfoStorage() {
  static QThreadStorage<ThreadInfo*> storage;
  return storage;
}

std::atomic<Thread::EndNotifier> endNotifier{nullptr};

}  // namespace

void CallFunctor(Functor* functor) {
  if (!functor) return;
  functor->Do(false);
  if (!functor->IsKept()) delete functor;
}

void Thread::SetEndNotifier(EndNotifier notifier) { endNotifier.store(notifier); }

Thread::Thread(LockTag tag) : QThread(nullptr), name(tag) {}

Thread::Thread(const Thread& other) : QThread(nullptr), name(other.name), semaphore(other.semaphore) {}

Thread::~Thread() {
  Stop(false);
  // The last guard: the running flag drops before run() has released the
  // semaphore and returned, so wait for the thread itself. A subclass is
  // already destroyed here, which is why owners stop and wait first.
  if (QThread::currentThread() != this) TellJoined(this, QThread::wait());
}

void Thread::Start(QThread::Priority priority) {
  stopRequests.store(0);
  running.store(1);
  QThread::start(priority);
}

void Thread::Stop(bool waitAndDelete) {
  stopRequests.fetch_add(1);
  if (!waitAndDelete) return;
  // Deleting runs the subclass's destructor first; if Do() were still
  // running it would run on a half-destroyed object. So wait for the thread
  // itself, however long its work takes to notice the request.
  if (QThread::currentThread() != this) TellJoined(this, QThread::wait());
  delete this;
}

bool Thread::StopAndWait(bool waitAndDelete) {
  Stop(waitAndDelete);
  if (waitAndDelete) return true;
  return TellJoined(this, QThread::wait(10000));
}

bool Thread::Wait(int ms) {
  return TellJoined(this, ms < 0 ? QThread::wait() : QThread::wait(static_cast<unsigned long>(ms)));
}

void Thread::MSleep(int ms) { ::MSleep(ms); }

void Thread::run() {
  info = new ThreadInfo;
  info->thread = this;
  InfoStorage().setLocalData(info);
  running.store(1);
  Do();
  if (notifyEnd.load() != 0) {
    if (EndNotifier notifier = endNotifier.load()) notifier(this);
  }
  // QThreadStorage frees the info when this thread ends.
  info = nullptr;
  running.store(0);
  if (semaphore) semaphore->release();
  TellEnded(this);
}

ThreadInfo* CurrentThreadInfo() {
  QThreadStorage<ThreadInfo*>& storage = InfoStorage();
  return storage.hasLocalData() ? storage.localData() : nullptr;
}

String CurrentThreadName() {
  ThreadInfo* threadInfo = CurrentThreadInfo();
  return threadInfo && threadInfo->thread ? threadInfo->thread->Name() : String("th?");
}

void MSleep(int ms) {
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

ThreadGroup::~ThreadGroup() { DeleteAll(); }

int ThreadGroup::Add(Thread* thread) { return ArrayP<Thread>::Add(thread); }

void ThreadGroup::WaitAll(Functor* progress, int intervalMs) {
  const int count = Count();
  if (progress) {
    while (semaphore.available() < count) {
      CallFunctor(progress);
      MSleep(intervalMs);
    }
  }
  // Taking the permits also when a functor was polled leaves the semaphore at
  // 0, ready for the next batch of workers.
  semaphore.acquire(count);
  for (int i = 0; i < Count();) {
    if (At(i)->isFinished()) {
      ++i;
      continue;
    }
    MSleep(1);
    i = 0;
  }
  DeleteAll();
}

void ThreadGroup::DeleteAll() {
  MutexLocker lock(Mutex());
  if (!OwnsItemsFlag()) {
    Clear();
    return;
  }
  while (Count() > 0) {
    Thread* thread = takeLast();
    // Waiting before the delete keeps Do() off a half-destroyed object.
    thread->Wait(-1);
    delete thread;
  }
}
