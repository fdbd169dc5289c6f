#include "Ze4/win/shell/Dispatcher.h"

#include <limits>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"

namespace {

// Touched by the main thread only. Level 1 is the outermost dispatch.
int nestingLevel = 0;
TimeMark dispatchStart(0);

constexpr qint64 kSlowDispatchMs = 15000;

bool IsRegistered(Object* object) {
  if (!object) return false;
  MutexLocker lock(Object::RegistryLock(), "Dispatch");
  return Object::Exists(object);
}

Object* TargetOf(QueueRecord* record) {
  MutexLocker lock(QueueLock(), "Dispatch");
  return record->target;
}

void SetTargetOf(QueueRecord* record, Object* target) {
  MutexLocker lock(QueueLock(), "Dispatch");
  record->target = target;
}

// Returns false when the record is no longer in the queue.
bool RemoveRecord(QueueRecord* record, int position) {
  MutexLocker lock(QueueLock(), "Dispatch");
  if (!QueueRefind(record, position, false)) return false;
  QueueRemoveAt(position);
  return true;
}

// The record is queued and holds the event, so any further holder is
// another copy.
bool HasOtherRecord(Evn* event, QueueRecord* record) {
  MutexLocker lock(QueueLock(), "Dispatch");
  return QueueHolders(event) > (record->event == event ? 1 : 0);
}

void DeleteUnlessKeptAlive(Evn* event) {
  if (!event->IsKeepAlive()) delete event;
}

// The last copy of a broadcast that nobody handled goes to every object once more.
void SendToEveryone(Evn* event) {
  MutexLocker lock(Object::RegistryLock(), "Dispatch");
  ObjectList& registry = Object::Registry();
  int handled = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    Object* object = registry.At(i);
    if (!object) continue;
    SendEvn(*event, object);
    if (event->IsHandled()) ++handled;
  }
  if (handled > 0) event->SetHandled();
}

struct Walk {
  Application* application;
  bool force;
  int level;
  int n = 0;
  int v = 0;
  int p = 0;

  void Deliver(QueueRecord* record, Evn* event);
};

void Walk::Deliver(QueueRecord* record, Evn* event) {
  bool lastCopy = false;
  bool vanished = false;
  const bool terminating = application && Application::IsTerminating();

  if (event->IsFindTarget()) {
    if (force && terminating) {
      QueueClearRecord(record);
      DeleteUnlessKeptAlive(event);
      RemoveRecord(record, p);
      ++v;
      return;
    }
    MutexLocker lock(Object::RegistryLock(), "Dispatch");
    SetTargetOf(record, ResolveTarget(event));
  }

  Object* target = TargetOf(record);
  bool registered = IsRegistered(target);
  // A dead target leaves its records without one, so a record without a
  // target is dropped like one whose target vanished.
  if (!registered && !event->IsBroadcast()) vanished = true;

  if (!vanished) {
    if (event->IsBroadcast() && !HasOtherRecord(event, record)) {
      event->ClearBroadcast();
      event->SetQueueOwned();
      lastCopy = true;
    }
    if (terminating && !registered) SetTargetOf(record, nullptr);

    if (registered) {
      event->SetDispatching();
      if (terminating) {
        SendEvnNoAnswer(*event, target);
      } else {
        const bool wasHandled = event->IsHandled();
        SendEvn(*event, target);
        if (wasHandled) event->SetHandled();
        if (Functor* payload = event->TakePayload()) {
          payload->Do(false);
          if (!payload->IsKept()) delete payload;
        }
      }
      event->ClearDispatching();
    }

    // Receivers may have dispatched again or removed records: the record
    // may have moved toward the front. Looking at p first makes this cheap.
    int at = p;
    if (!QueueRefind(record, at)) {
      // Removed during its delivery; nothing is left to keep or free.
      p = qMin(p, QueueCount());
      ++v;
      return;
    }
    p = at;
  }

  const bool keep =
      !vanished && !event->IsBroadcast() && (event->IsKeepPosted() || !event->IsQueueOwned());
  if (keep) {
    event->ClearKeepPosted();
    ++p;
  } else {
    if (event->IsQueueOwned()) {
      if (lastCopy && event->IsNotHandled()) SendToEveryone(event);
      QueueClearRecord(record);
      event->SetDelivered();
      DeleteUnlessKeptAlive(event);
    }
    RemoveRecord(record, p);
  }
  ++v;
}

}  // namespace

void DispatchPosted(Application* application, bool force) {
  if (application && application->DispatchLock() > 0) return;

  Walk walk{application, force, ++nestingLevel};
  dispatchStart = TimeMark();

  walk.n = QueueCount();
  while (walk.v < walk.n && walk.p < QueueCount()) {
    QueueRecord* record;
    Evn* event;
    qint64 due;
    {
      MutexLocker lock(QueueLock(), "Dispatch");
      record = QueueRecordAt(walk.p);
      event = record->event;
      due = record->due.value;
    }

    if (!event) {
      if (walk.level == 1) {
        QueueRemoveAt(walk.p);
        --walk.n;
      } else {
        ++walk.v;
        ++walk.p;
      }
      continue;
    }

    if (event->IsDispatching()) {
      ++walk.v;
      ++walk.p;
      continue;
    }

    const qint64 now = Ticks::NowMs();
    if (!force && now < due && due != std::numeric_limits<qint64>::max()) {
      event->OnWaiting(int(qMin<qint64>(due - now, std::numeric_limits<int>::max())), int(now));
      if (event->IsStopped() && !event->IsKeepAlive()) {
        QueueClearRecord(record);
        event->SetDelivered();
        delete event;
        RemoveRecord(record, walk.p);
        --walk.n;
      } else {
        ++walk.p;
      }
      ++walk.v;
      continue;
    }

    walk.Deliver(record, event);
  }

  --nestingLevel;
  DeletePendingObjects();
  if (application && dispatchStart.Elapsed() > kSlowDispatchMs) application->SetSlowDispatch();
}

Object* ResolveTarget(Evn* event) { return ResolveTarget(event, ObjectParms()); }
