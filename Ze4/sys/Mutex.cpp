#include "Ze4/sys/Mutex.h"

bool LockMutex(QMutex* mutex, LockTag, int timeoutMs) {
  if (timeoutMs >= 0) return mutex->tryLock(timeoutMs);
  while (!mutex->tryLock(1000)) {
  }
  return true;
}

MutexLocker::MutexLocker(QMutex* m, LockTag tag, bool lockNow, int timeoutMs)
    : mutex(m), locked(false) {
  if (lockNow) locked = LockMutex(mutex, tag, timeoutMs);
}

MutexLocker::MutexLocker(QMutex* m, int timeoutMs) : MutexLocker(m, "", true, timeoutMs) {}

MutexLocker::~MutexLocker() {
  if (locked) mutex->unlock();
  locked = false;
}
