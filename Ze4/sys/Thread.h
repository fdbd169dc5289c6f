#pragma once
// Worker threads. A Thread's work is Do(); it polls StopRequested() and
// returns when asked. The owner asks with Stop() and waits for the thread
// itself (Wait, StopAndWait, Stop(true)) before the object goes: a subclass's
// destructor runs before Thread's, so Do() must have returned by then. The
// base destructor waits too, as a last guard for run()'s final steps.

#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <atomic>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/String.h"

class Thread;

// One per running framework thread, found through CurrentThreadInfo().
struct ThreadInfo {
  Thread* thread = nullptr;
  void* second = nullptr;
  // The database layer keeps the thread's own connections here.
  void* dbConnections = nullptr;
};

class Thread : public QThread {
 public:
  // Called on the ending thread, after Do() returned, for a thread whose
  // notify-end flag is set. The application installs one that posts the
  // end notice to itself; without one, nothing is announced.
  using EndNotifier = void (*)(Thread* thread);
  static void SetEndNotifier(EndNotifier notifier);

  explicit Thread(LockTag name = "");
  // A fresh, stopped thread that releases the same semaphore as the other.
  Thread(const Thread& other);
  Thread& operator=(const Thread&) = delete;
  ~Thread() override;

  virtual void Start(QThread::Priority priority = QThread::InheritPriority);

  // One more stop request. With waitAndDelete, waits until the thread has
  // ended and then deletes it; the caller must not touch it afterwards.
  void Stop(bool waitAndDelete = false);
  // Stop, then: true when the thread was deleted (waitAndDelete), else
  // whether it finished within 10 s.
  bool StopAndWait(bool waitAndDelete = false);
  // -1 waits without limit. True when the thread has finished.
  bool Wait(int ms);

  bool IsRunning() const { return running.load() != 0; }
  bool StopRequested() const { return stopRequests.load() != 0; }
  // The stop-request counter, for loops of other classes that run on the
  // thread (FileFinder::SetStopFlag).
  const std::atomic<int>* StopCounter() const { return &stopRequests; }
  void SetNotifyEnd(bool on) { notifyEnd.store(on ? 1 : 0); }
  bool NotifiesEnd() const { return notifyEnd.load() != 0; }
  void SetSemaphore(QSemaphore* s) { semaphore = s; }
  const String& Name() const { return name; }
  IdNum Id() const { return id; }
  ThreadInfo* Info() const { return info; }

  static void MSleep(int ms);

 protected:
  void run() override;
  // The work. Returns when StopRequested() turns true.
  virtual void Do() = 0;

  IdNum id = 0;

 private:
  std::atomic<int> running{0};
  std::atomic<int> stopRequests{0};
  std::atomic<int> notifyEnd{0};
  String name;
  ThreadInfo* info = nullptr;
  QSemaphore* semaphore = nullptr;
};

// The ThreadInfo of the calling thread, null on threads the framework did
// not make (the main thread among them).
ThreadInfo* CurrentThreadInfo();
// The name of the framework Thread running the caller, else "th?".
String CurrentThreadName();
// Sleeps the calling thread; nothing for 0 or less.
void MSleep(int ms);

// Workers that run together and are waited for together. The group owns
// them; each worker's semaphore must point at Semaphore().
class ThreadGroup : public ArrayP<Thread> {
 public:
  ThreadGroup() = default;
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  ~ThreadGroup();

  int Add(Thread* thread);
  QSemaphore* Semaphore() { return &semaphore; }

  // Waits until every worker has ended, then deletes them. With a progress
  // functor (which must be kept), calls it every interval while waiting.
  void WaitAll(Functor* progress = nullptr, int intervalMs = 100);
  void DeleteAll();

 private:
  QSemaphore semaphore{0};
};
