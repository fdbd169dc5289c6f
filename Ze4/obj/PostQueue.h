#pragma once
// The posted-event queue: deliveries handed over now and made later, on the
// main thread, by the dispatcher. Any thread may post; only the main thread
// delivers.
//
// Lock order: whoever needs both the registry lock and the queue lock takes
// the registry lock first.

#include <QtCore/QMutex>
#include <QtCore/QVector>
#include <limits>

#include "Ze4/sys/Array.h"

class Evn;
class Object;
class ObjectParms;

// A 32-bit millisecond count, the form delays take in code.
struct Ms {
  qint32 value = 0;
  void Set(qint32 ms) { value = ms; }
};

// Milliseconds, for delays and for due times on the program clock. The due
// time of the largest value stands for "now" and is never waited for.
struct Ticks {
  qint64 value = 0;

  Ticks() = default;
  explicit Ticks(qint64 ms) : value(ms) {}
  void Zero() { value = 0; }
  void FromLong(qint64 ms) { value = ms; }
  void Copy(const Ticks& other) { value = other.value; }
  void FromMs(const Ms& ms) { value = qint64(ms.value); }
  bool IsZero() const { return value == 0; }
  bool IsNow() const { return value == std::numeric_limits<qint64>::max(); }
  qint64 Value() const { return value; }

  // The dispatcher's tests of a record's due time against the clock.
  static bool IsDue(const Ticks& due, const Ticks& now) { return now.value >= due.value; }
  static bool IsAlwaysDue(const Ticks& due) { return due.IsNow(); }

  // The program clock in 64-bit milliseconds, so due times do not wrap.
  static qint64 NowMs();
};

// One posted delivery. A record without a target or without an event is
// dropped by the dispatcher.
struct QueueRecord {
  Object* target = nullptr;
  Evn* event = nullptr;
  Ticks due;

  // Marks the event as queued.
  QueueRecord(Object* target, Evn* event, const Ticks& due);
};

// The queue does not own its records: whoever removes one frees it.
using QueueArray = gArrayP<QVector<QueueRecord*>, QueueRecord>;

// Recursive; held around every read or change of the queue, never while an
// event is delivered.
QMutex* QueueLock();

// Direct access for the dispatcher and diagnostics, each under the queue lock.
int QueueCount();
QueueRecord* QueueRecordAt(int index);  // null past the end
int QueueIndexOf(const QueueRecord* record);
void QueueRemoveAt(int index);  // frees the record
// Marks the record's event queued and appends the record; any thread.
void QueueAppend(QueueRecord* record);
// Finds the record again after handlers may have posted or removed records.
// Other threads only append, so it is at position or before it. Sets
// position to its index and answers true; leaves position alone and answers
// false when the record is gone. With lock false the caller holds the lock.
bool QueueRefind(const QueueRecord* record, int& position, bool lock = true);
// How many queued records hold the event.
int QueueHolders(const Evn* event);
// Takes the event and the target from a queued record; the dispatcher drops
// the emptied record. The one way besides removal to take a record's event.
void QueueClearRecord(QueueRecord* record);
// Removes every record and frees each event they held once, for when nothing
// can be delivered any more (the end of the run, a test's end).
void DiscardQueue();

// Queues one delivery of the event to the target after the delay. A null
// target makes a record that the dispatcher drops.
void PostEvn(Evn* event, Object* target, const Ticks& delay = Ticks());
// Queues the event for whichever object answers its probe when it falls due.
void PostEvnToHandler(Evn* event, const Ticks& delay = Ticks());
// Queues the event for every registered object but the except one, each
// delivery delayed by the delay plus a random part of the jitter.
void PostEvnToAll(Evn* event, const Ticks& delay, int jitter, Object* except = nullptr);
// Called by a receiver while the event is being delivered: keeps its record
// queued, now for the given target and, when the delay is not 0, due again
// after the delay.
Evn* SetKeepPosted(Evn* event, Object* target, const Ticks& delay = Ticks());
// Withdraws every queued event of the kind.
void CancelPostedOfKind(quint32 kind);

// The stand-in target of events whose real target is found at delivery.
Object* PostPlaceholder();
// The real target of a find-target event: every registered object not in
// the options' list is probed; one of those that take the probe is chosen
// at random, among the preferred ones when any set the prefer bit. With the
// options' all flag every registered object is a candidate. Null when there
// is no candidate. The event's flags come back as they were whenever a
// target is found. Main thread; holds the registry lock while it probes.
Object* ResolveTarget(Evn* event, const ObjectParms& options);

// The search pattern of FindQueueRecord.
struct QueueFilter {
  quint32 kind;  // the any-kind matches every event
  Evn* event = nullptr;
  Object* target = nullptr;
  quint32 required = 0;  // when not 0, the event must have one of these flags
  quint32 excluded = 0;  // when not 0, the event must have none of these flags
  int last = -1;
  quint16 next = 0;  // bit 0: the next search starts after last

  enum : quint16 { NextAfterLast = 0x1 };

  QueueFilter(quint32 kind, Object* target = nullptr, quint32 required = 0, quint32 excluded = 0)
      : kind(kind), target(target), required(required), excluded(excluded) {}
};

// The index of the next record that matches, or -1; stored in filter.last.
int FindQueueRecord(QueueFilter& filter, bool locked = false);

// For the destructors of objects and events.
// Clears the target of every record that targets the object.
void ForgetQueuedTarget(Object* target);
// Clears the event and the target of every record that holds the event.
void ForgetQueuedEvent(Evn* event);
// Removes and frees every record that holds the event.
void RemoveQueuedEvent(Evn* event);
