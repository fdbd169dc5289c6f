#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/TsanAnnotations.h"

namespace {

// Qt is not built with ThreadSanitizer, and its mutexes wait inside Qt, where
// the tool cannot see them: without being told of each lock and unlock, it
// would report everything a framework mutex guards as raced. Every framework
// mutex may be recursive.
#if defined(ZE4_TELL_TSAN)
constexpr unsigned kMutexKind = __tsan_mutex_write_reentrant;

bool TryLock(QMutex* mutex, int timeoutMs) {
  __tsan_mutex_pre_lock(mutex, kMutexKind | __tsan_mutex_try_lock);
  const bool locked = mutex->tryLock(timeoutMs);
  __tsan_mutex_post_lock(mutex,
                         kMutexKind | __tsan_mutex_try_lock | (locked ? 0 : __tsan_mutex_try_lock_failed),
                         0);
  return locked;
}

void Unlock(QMutex* mutex) {
  __tsan_mutex_pre_unlock(mutex, 0);
  mutex->unlock();
  __tsan_mutex_post_unlock(mutex, 0);
}
#else
bool TryLock(QMutex* mutex, int timeoutMs) { return mutex->tryLock(timeoutMs); }
void Unlock(QMutex* mutex) { mutex->unlock(); }
#endif

}  // namespace

bool LockMutex(QMutex* mutex, LockTag, int timeoutMs) {
  if (timeoutMs >= 0) return TryLock(mutex, timeoutMs);
  while (!TryLock(mutex, 1000)) {
  }
  return true;
}

MutexLocker::MutexLocker(QMutex* m, LockTag tag, bool lockNow, int timeoutMs)
    : mutex(m), locked(false) {
  if (lockNow) locked = LockMutex(mutex, tag, timeoutMs);
}

MutexLocker::MutexLocker(QMutex* m, int timeoutMs) : MutexLocker(m, "", true, timeoutMs) {}

MutexLocker::~MutexLocker() {
  if (locked) Unlock(mutex);
  locked = false;
}
