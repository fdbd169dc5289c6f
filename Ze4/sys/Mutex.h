#pragma once
// The one way the framework takes a mutex, and the recursive mutex that every
// framework container carries.

#include <QtCore/QMutex>

// Names a lock site or a lock's owner; no behaviour depends on it.
using LockTag = const char*;

// A time-out of 0 or more is one tryLock for that long. A negative time-out
// retries a one-second tryLock until it succeeds and never gives up.
bool LockMutex(QMutex* mutex, LockTag tag, int timeoutMs);

class MutexLocker {
 public:
  MutexLocker(QMutex* mutex, LockTag tag = "", bool lockNow = true, int timeoutMs = -1);
  MutexLocker(QMutex* mutex, int timeoutMs);
  ~MutexLocker();
  MutexLocker(const MutexLocker&) = delete;
  MutexLocker& operator=(const MutexLocker&) = delete;

  // Callers that lock with a time-out of 0 or more must look at this.
  bool IsLocked() const { return locked; }

 private:
  QMutex* mutex;
  bool locked;
};

class HasMutex {
 public:
  HasMutex() : mutex(QMutex::Recursive) {}
  HasMutex(const HasMutex&) : mutex(QMutex::Recursive) {}
  HasMutex& operator=(const HasMutex&) { return *this; }
  QMutex* Mutex() const { return &mutex; }

 private:
  mutable QMutex mutex;
};
