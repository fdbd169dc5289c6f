#pragma once
// Shared pieces of the queue, broadcast and dispatcher tests: an event that
// reports its death, a receiver that logs what reaches it, and a queue drain.

#include <QtCore/QVector>
#include <atomic>
#include <functional>
#include <memory>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"

namespace queuetest {

// An event whose destructor leaves its serial number in a log, so tests see
// that the queue freed what it owned, and freed it once. Serials, not
// addresses: the allocator hands the next event the address of the last one
// freed, and a dead event must never be taken for a live one.
class TestEvn : public Evn {
 public:
  inline static EvnKind evnKind;
  static QVector<quint64>& DeadLog() {
    static QVector<quint64> log;
    return log;
  }
  explicit TestEvn(quint32 kind = evnKind.Value()) : Evn(kind), serial(++LastSerial()) {}
  ~TestEvn() override { DeadLog().append(serial); }

  // Unique over the whole run; read it before the queue may free the event.
  const quint64 serial;

  std::function<void(int msLeft, int now)> onWaiting;
  void OnWaiting(int msLeft, int now) override {
    if (onWaiting) onWaiting(msLeft, now);
  }

 private:
  // Events may be made on worker threads.
  static std::atomic<quint64>& LastSerial() {
    static std::atomic<quint64> last{0};
    return last;
  }
};

// Whether the event with this serial was freed, exactly once.
inline bool Died(quint64 serial) { return TestEvn::DeadLog().count(serial) == 1; }

// Logs every event that reaches it outside a probe. With handles set it marks
// events (and probes) handled; action runs on each real delivery.
class Receiver : public Object {
 public:
  bool handles = false;
  bool answersProbe = false;
  bool preferred = false;
  QVector<Evn*> got;
  std::function<void(Evn&)> action;
  // Set when the receiver is destroyed: tests that let the framework delete
  // it look at this, never at its address, which a new object may reuse.
  bool* died = nullptr;

  ~Receiver() override {
    if (died) *died = true;
  }

  long Event(Evn& event) override {
    if (event.IsProbing()) {
      if (answersProbe) {
        event.SetHandled();
        if (preferred) event.SetPreferred();
      }
      return answersProbe;
    }
    got.append(&event);
    if (handles) event.SetHandled();
    if (action) action(event);
    return handles;
  }
};

// Records the queue holds that target the object.
inline int RecordsFor(const Object* target) {
  MutexLocker lock(QueueLock());
  int n = 0;
  for (int i = 0; i < QueueCount(); ++i)
    if (QueueRecordAt(i)->target == target && QueueRecordAt(i)->event) ++n;
  return n;
}

// Records the queue holds for the event.
inline int RecordsOf(const Evn* event) {
  MutexLocker lock(QueueLock());
  int n = 0;
  for (int i = 0; i < QueueCount(); ++i)
    if (QueueRecordAt(i)->event == event) ++n;
  return n;
}

// Frees every record and every event still queued, so each test starts empty.
inline void DrainQueue() { DiscardQueue(); }

// A System whose clock the test sets by hand.
struct ManualClock {
  std::unique_ptr<System> system{new System};
  qint64 nanos = 0;
  ManualClock() {
    system->SetClockSource([this] { return nanos; });
  }
  void SetMs(qint64 ms) { nanos = ms * 1000000; }
  void AddMs(qint64 ms) { nanos += ms * 1000000; }
};

}  // namespace queuetest
