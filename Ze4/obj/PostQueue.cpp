#include "Ze4/obj/PostQueue.h"

#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"

namespace {

struct Queue {
  QMutex lock{QMutex::Recursive};
  QueueArray records;

  // Records left at exit have nobody else to free them.
  ~Queue() {
    for (int i = 0; i < records.Count(); ++i) delete records.At(i);
    records.Clear();
  }
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Made at load time, so that the first posts from several threads find it.
const bool queueReady = (TheQueue(), true);

}  // namespace

qint64 Ticks::NowMs() { return qint64(System::ElapsedNs() / 1000000); }

QMutex* QueueLock() { return &TheQueue().lock; }

int QueueCount() {
  MutexLocker lock(QueueLock(), "QueueCount");
  return TheQueue().records.Count();
}

QueueRecord* QueueRecordAt(int index) {
  MutexLocker lock(QueueLock(), "QueueRecordAt");
  QueueArray& records = TheQueue().records;
  return index >= 0 && index < records.Count() ? records.At(index) : nullptr;
}

int QueueIndexOf(const QueueRecord* record) {
  MutexLocker lock(QueueLock(), "QueueIndexOf");
  return TheQueue().records.IndexOfItem(record);
}

void QueueRemoveAt(int index) {
  MutexLocker lock(QueueLock(), "QueueRemoveAt");
  QueueArray& records = TheQueue().records;
  if (index < 0 || index >= records.Count()) return;
  QueueRecord* record = records.At(index);
  records.Remove(index);
  delete record;
}

void ForgetQueuedTarget(Object* target) {
  if (!target) return;
  MutexLocker lock(QueueLock(), "ForgetQueuedTarget");
  QueueArray& records = TheQueue().records;
  for (int i = 0; i < records.Count(); ++i)
    if (records.At(i)->target == target) records.At(i)->target = nullptr;
}

void ForgetQueuedEvent(Evn* event) {
  if (!event) return;
  MutexLocker lock(QueueLock(), "ForgetQueuedEvent");
  QueueArray& records = TheQueue().records;
  for (int i = 0; i < records.Count(); ++i) {
    QueueRecord* record = records.At(i);
    if (record->event == event) {
      record->event = nullptr;
      record->target = nullptr;
    }
  }
}

void RemoveQueuedEvent(Evn* event) {
  if (!event) return;
  MutexLocker lock(QueueLock(), "RemoveQueuedEvent");
  QueueArray& records = TheQueue().records;
  for (int i = records.Count() - 1; i >= 0; --i)
    if (records.At(i)->event == event) {
      delete records.At(i);
      records.Remove(i);
    }
}
