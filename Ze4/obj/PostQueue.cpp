#include "Ze4/obj/PostQueue.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <algorithm>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"

namespace {

// The queue's records in order of posting. The dispatcher takes records out
// where its walk stands, mostly at the front, while posts append at the end;
// closing the row up behind every removal would move every record behind it
// each time. The row keeps a gap instead, at the place of the last removal:
// a walk that removes as it goes moves each record it passes once, and a
// removal far from the last one moves only the records in between. The gap
// is given back when it grows larger than the records it separates.
class RecordRow {
 public:
  int Count() const { return int(entries.size() - gapLength); }
  QueueRecord* At(int index) const { return entries[Slot(index)]; }

  void Add(QueueRecord* record) {
    if (gapLength > 0 && gapStart + gapLength == entries.size()) {
      // The gap stands at the end: the new record fills its first slot.
      entries[gapStart++] = record;
      --gapLength;
    } else {
      entries.push_back(record);
    }
  }

  void Remove(int index) {
    MoveGapTo(size_t(index));
    ++gapLength;
    if (Count() == 0) {
      Clear();
    } else if (gapLength > kKeptGap && gapLength > size_t(Count())) {
      MoveGapTo(size_t(Count()));
      entries.resize(gapStart);
      gapLength = 0;
    }
  }

  int IndexOfItem(const QueueRecord* record) const {
    for (int i = 0; i < Count(); ++i)
      if (At(i) == record) return i;
    return -1;
  }

  void Clear() {
    entries.clear();
    gapStart = 0;
    gapLength = 0;
  }

 private:
  // A gap this small stays, so that a queue that empties and fills in turn
  // does not shuffle its records to give it back.
  static constexpr size_t kKeptGap = 64;

  size_t Slot(int index) const {
    const size_t at = size_t(index);
    return at < gapStart ? at : at + gapLength;
  }

  // Moves the records between the gap and the index across it, so that the
  // gap begins at the index.
  void MoveGapTo(size_t index) {
    if (gapLength == 0) {
      gapStart = index;
      return;
    }
    auto first = entries.begin();
    if (index < gapStart)
      std::move_backward(first + index, first + gapStart, first + gapStart + gapLength);
    else if (index > gapStart)
      std::move(first + gapStart + gapLength, first + index + gapLength, first + gapStart);
    gapStart = index;
  }

  std::vector<QueueRecord*> entries;
  size_t gapStart = 0;
  size_t gapLength = 0;
};

struct Queue {
  QMutex lock{QMutex::Recursive};
  RecordRow records;
  // How many queued records hold each event: the last copy of a broadcast
  // is told without a walk over the queue. Every change of a queued
  // record's event goes through Hold and Release.
  QHash<const Evn*, int> holders;

  // Records left at exit have nobody else to free them.
  ~Queue() {
    for (int i = 0; i < records.Count(); ++i) delete records.At(i);
    records.Clear();
    holders.clear();
  }
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Both under the queue lock.
void Hold(const Evn* event) {
  if (event) ++TheQueue().holders[event];
}

void Release(const Evn* event) {
  if (!event) return;
  QHash<const Evn*, int>& holders = TheQueue().holders;
  const auto it = holders.find(event);
  if (it == holders.end()) return;
  if (--it.value() <= 0) holders.erase(it);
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
  RecordRow& records = TheQueue().records;
  return index >= 0 && index < records.Count() ? records.At(index) : nullptr;
}

int QueueIndexOf(const QueueRecord* record) {
  MutexLocker lock(QueueLock(), "QueueIndexOf");
  return TheQueue().records.IndexOfItem(record);
}

void QueueRemoveAt(int index) {
  MutexLocker lock(QueueLock(), "QueueRemoveAt");
  RecordRow& records = TheQueue().records;
  if (index < 0 || index >= records.Count()) return;
  QueueRecord* record = records.At(index);
  records.Remove(index);
  Release(record->event);
  delete record;
}

void QueueAppend(QueueRecord* record) {
  if (!record) return;
  MutexLocker lock(QueueLock(), "QueueAppend");
  if (record->event) record->event->SetQueued();
  Hold(record->event);
  TheQueue().records.Add(record);
}

int QueueHolders(const Evn* event) {
  MutexLocker lock(QueueLock(), "QueueHolders");
  return event ? TheQueue().holders.value(event, 0) : 0;
}

void QueueClearRecord(QueueRecord* record) {
  if (!record) return;
  MutexLocker lock(QueueLock(), "QueueClearRecord");
  Release(record->event);
  record->event = nullptr;
  record->target = nullptr;
}

bool QueueRefind(const QueueRecord* record, int& position, bool lock) {
  MutexLocker locker(QueueLock(), "QueueRefind", lock);
  RecordRow& records = TheQueue().records;
  const int count = records.Count();
  // Still in place is the common case.
  if (position >= 0 && position < count && records.At(position) == record) return true;
  for (int i = qMin(position, count) - 1; i >= 0; --i)
    if (records.At(i) == record) {
      position = i;
      return true;
    }
  return false;
}

void ForgetQueuedTarget(Object* target) {
  if (!target) return;
  MutexLocker lock(QueueLock(), "ForgetQueuedTarget");
  RecordRow& records = TheQueue().records;
  for (int i = 0; i < records.Count(); ++i)
    if (records.At(i)->target == target) records.At(i)->target = nullptr;
}

void ForgetQueuedEvent(Evn* event) {
  if (!event) return;
  MutexLocker lock(QueueLock(), "ForgetQueuedEvent");
  // An event keeps its queued mark after its delivery, so nearly every
  // event ends here: the count spares the walk when no record holds it.
  if (!TheQueue().holders.remove(event)) return;
  RecordRow& records = TheQueue().records;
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
  if (!TheQueue().holders.remove(event)) return;
  RecordRow& records = TheQueue().records;
  for (int i = records.Count() - 1; i >= 0; --i)
    if (records.At(i)->event == event) {
      delete records.At(i);
      records.Remove(i);
    }
}

QueueRecord::QueueRecord(Object* target, Evn* event, const Ticks& due)
    : target(target), event(event), due(due) {
  if (event) event->SetQueued();
}

namespace {

qint64 DueAfter(const Ticks& delay) {
  if (delay.IsNow()) return delay.value;
  const qint64 now = Ticks::NowMs();
  if (delay.value > 0 && now > std::numeric_limits<qint64>::max() - delay.value)
    return std::numeric_limits<qint64>::max();
  return now + delay.value;
}

bool Matches(const QueueFilter& filter, const QueueRecord* record) {
  const Evn* event = record->event;
  if (!event) return false;
  if (filter.kind != Evn::evnKind.Value() && filter.kind != event->kind) return false;
  if (filter.event && filter.event != event) return false;
  if (filter.target && filter.target != record->target) return false;
  if (filter.excluded && (event->flags & filter.excluded)) return false;
  if (filter.required && !(event->flags & filter.required)) return false;
  return true;
}

}  // namespace

void PostEvn(Evn* event, Object* target, const Ticks& delay) {
  if (!event) return;
  if (!event->Has(Evn::KeepPosted | Evn::Broadcast)) event->SetQueueOwned();
  event->SetPosted();
  QueueAppend(new QueueRecord(target, event, Ticks(DueAfter(delay))));
}

Object* PostPlaceholder() {
  // The queue must outlive the placeholder, whose destructor clears records.
  TheQueue();
  static Object placeholder;
  return &placeholder;
}

void PostEvnToHandler(Evn* event, const Ticks& delay) {
  if (!event) return;
  event->SetFindTarget();
  PostEvn(event, PostPlaceholder(), delay);
}

Object* ResolveTarget(Evn* event, const ObjectParms& options) {
  if (!event) return nullptr;
  const quint32 saved = event->flags;
  MutexLocker lock(Object::RegistryLock(), "ResolveTarget");
  ObjectList candidates;
  ObjectList preferred;
  ObjectList& registry = Object::Registry();
  // A handler may register or unregister others while it is probed, so
  // the count is read again at every step.
  for (int i = 0; i < registry.Count(); ++i) {
    Object* object = registry.At(i);
    if (!object) continue;
    const bool always = options.all.IsSet();
    if (always) candidates.Add(object);
    if (options.objects.IndexOf(object) >= 0) continue;
    event->SetProbing();
    event->ClearHandled();
    SendEvn(*event, object);
    if (!event->IsHandled()) continue;
    // Listed once, so that taking the probe does not double the chance of
    // an object that is a candidate anyway.
    if (!always) candidates.Add(object);
    if (event->IsPreferred()) {
      preferred.Add(object);
      event->ClearPreferred();
    }
  }
  event->ClearProbing();
  if (candidates.Count() == 0) return nullptr;
  event->flags = saved;
  ObjectList& pool = preferred.Count() > 0 ? preferred : candidates;
  return pool.At(Random(pool.Count()));
}

void PostEvnToAll(Evn* event, const Ticks& delay, int jitter, Object* except) {
  if (!event) return;
  MutexLocker registryLock(Object::RegistryLock(), "PostEvnToAll");
  MutexLocker queueLock(QueueLock(), "PostEvnToAll");
  event->SetBroadcast();
  ObjectList& registry = Object::Registry();
  int posted = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    Object* object = registry.At(i);
    if (!object || object == except) continue;
    // Random(j) lies in 0..|j|-1 and carries the sign of j.
    const int spread = jitter != 0 ? Random(jitter) : 0;
    Ticks delayed(delay.IsNow() ? delay.value : delay.value + spread);
    PostEvn(event, object, delayed);
    ++posted;
  }
  // With no copy queued, nobody would ever delete the event the caller gave up.
  if (posted == 0) {
    event->ClearBroadcast();
    if (!event->IsKeepAlive()) delete event;
  }
}

Evn* SetKeepPosted(Evn* event, Object* target, const Ticks& delay) {
  if (!event || !event->IsDispatching()) qFatal("ASSERT: \"IsDispatching()\" in Ze4/obj, line 711");
  event->SetKeepPostedFlag();
  MutexLocker lock(QueueLock(), "SetKeepPosted");
  RecordRow& records = TheQueue().records;
  int ixHE = -1;
  for (int i = 0; i < records.Count() && ixHE < 0; ++i)
    if (records.At(i)->event == event) ixHE = i;
  if (ixHE < 0) qFatal("ASSERT: \"ixHE>=0\" in Ze4/obj, line 725");
  QueueRecord* record = records.At(ixHE);
  record->target = target;
  if (!delay.IsZero()) record->due = Ticks(DueAfter(delay));
  return event;
}

int FindQueueRecord(QueueFilter& filter, bool locked) {
  MutexLocker lock(QueueLock(), "FindQueueRecord", !locked);
  RecordRow& records = TheQueue().records;
  int found = -1;
  const int from = (filter.next & QueueFilter::NextAfterLast) ? filter.last + 1 : 0;
  for (int i = qMax(from, 0); i < records.Count() && found < 0; ++i)
    if (Matches(filter, records.At(i))) found = i;
  filter.last = found;
  return found;
}

void CancelPostedOfKind(quint32 kind) {
  MutexLocker lock(QueueLock(), "CancelPostedOfKind");
  RecordRow& records = TheQueue().records;
  for (int i = 0; i < records.Count(); ++i) {
    QueueRecord* record = records.At(i);
    Evn* event = record->event;
    if (!event || event->kind != kind) continue;
    if (event->IsDispatching()) {
      // The dispatcher deletes it when its delivery ends.
      event->SetQueueOwned();
      record->target = nullptr;
    } else {
      QueueClearRecord(record);
      // The destructor clears the other records that hold the event.
      delete event;
    }
  }
}

void DiscardQueue() {
  MutexLocker lock(QueueLock(), "DiscardQueue");
  // A broadcast's event sits in many records: free it once.
  QSet<Evn*> events;
  while (QueueCount() > 0) {
    if (Evn* event = QueueRecordAt(0)->event) events.insert(event);
    QueueRemoveAt(0);
  }
  for (Evn* event : events) {
    event->flags &= ~(Evn::Dispatching | Evn::Queued);
    delete event;
  }
}
