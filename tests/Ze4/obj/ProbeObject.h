#pragma once
// A test object that records what reaches it and runs optional actions when
// it is sent an event or asked as a handler.

#include <QtCore/QVector>
#include <functional>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"

class ProbeObject : public Object {
 public:
  explicit ProbeObject(int id = 0, QVector<int>* log = nullptr) : id(id), log(log) {}

  IdNum GetId() const override { return IdNum(id); }

  long Event(Evn& event) override {
    ++events;
    handledOnEntry = event.IsHandled();
    if (log) log->append(id);
    if (onEvent) return onEvent(event);
    return answer;
  }

  int id;
  QVector<int>* log;
  int events = 0;
  bool handledOnEntry = false;
  long answer = 0;
  std::function<long(Evn&)> onEvent;
};

// A handler that answers the chain itself instead of being forwarded.
class ProbeHandler : public ProbeObject {
 public:
  using ProbeObject::ProbeObject;

  void HandlerEvent(Evn& event) override {
    ++handlerCalls;
    if (log) log->append(-id);
    if (onHandler) onHandler(event);
  }

  int handlerCalls = 0;
  std::function<void(Evn&)> onHandler;
};

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"

// Empties the posted-event queue between tests: deletes the events the queue
// owns and frees every record.
inline void DrainQueue() {
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    QueueRecord* record = QueueRecordAt(i);
    if (record->event && record->event->IsQueueOwned()) delete record->event;
  }
  while (QueueCount() > 0) QueueRemoveAt(0);
}
