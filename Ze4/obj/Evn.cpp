/*
 * Implements the event base: its construction, its owned payload and the ways it ends. Delete
 * takes the event out of the queue before destroying it, while the destructor covers events
 * destroyed directly and turns to the queue or the guards only when the matching flag is set.
 */
#include "Ze4/obj/Evn.h"

#include <atomic>
#include <cstdio>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"

EvnKind Evn::evnKind;

namespace {

void ReportOnStandardError(const char* text) { std::fprintf(stderr, "%s\n", text); }

std::atomic<Evn::DispatchingDeathReporter> dispatchingDeathReporter{&ReportOnStandardError};

}  // namespace

Evn::Evn(quint32 kind) : kind(kind), flags(0), payload(nullptr) {}

Evn::Evn() : kind(evnKind.Value()), flags(0), payload(nullptr) {}

Evn::Evn(const Evn& other) : kind(other.kind), flags(other.flags), payload(nullptr) {}

Evn::~Evn() {
  if (IsDispatching()) dispatchingDeathReporter.load()("Evn:dtor Dispatching");
  delete payload;
  payload = nullptr;
  if (IsQueued()) {
    MutexLocker lock(QueueLock(), "Evn::~Evn");
    ForgetQueuedEvent(this);
  }
  if (IsGuarded()) DeleteGuard::ForgetPointer(this);
}

void Evn::Delete() {
  {
    MutexLocker lock(QueueLock(), "Evn::Delete");
    RemoveQueuedEvent(this);
    // With the bit cleared, the destructor does not go to the queue a second time.
    ClearQueued();
  }
  delete this;
}

void Evn::OnWaiting(int msLeft, int nowMs) {
  Q_UNUSED(msLeft);
  Q_UNUSED(nowMs);
}

bool Evn::IsGesture() const { return false; }

void Evn::SetPayload(Functor* functor) {
  // Setting the functor already held must not delete it, or payload would dangle.
  if (payload != functor) delete payload;
  payload = functor;
}

Functor* Evn::TakePayload() {
  Functor* taken = payload;
  payload = nullptr;
  return taken;
}

void Evn::SetDispatchingDeathReporter(DispatchingDeathReporter reporter) {
  dispatchingDeathReporter = reporter ? reporter : &ReportOnStandardError;
}
