#include "Ze4/obj/Object.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <atomic>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/Mutex.h"

EvnKind EvnDestroyed::evnKind;

thread_local int Object::forwardMarker = 0;

// ---- ObjectList

int ObjectList::Add(Object* object) {
  return gArrayP<QVector<Object*>, Object>::Add(object);
}

int ObjectList::IndexOf(const Object* object) const {
  MutexLocker lock(Mutex(), "ObjectList");
  return IndexOfItem(object);
}

int ObjectList::Count() const {
  MutexLocker lock(Mutex(), "ObjectList");
  return size();
}

Object* ObjectList::At(int index) const {
  MutexLocker lock(Mutex(), "ObjectList");
  return at(index);
}

void ObjectList::RemoveAt(int index, int count) { Remove(index, count); }

int ObjectList::RemoveAll(const Object* object) {
  MutexLocker lock(Mutex(), "ObjectList");
  int removed = 0;
  for (int i = size() - 1; i >= 0; --i)
    if (at(i) == object) {
      Remove(i);
      ++removed;
    }
  return removed;
}

// ---- Registry

ObjectList& Object::Registry() {
  static ObjectList registry;
  return registry;
}

QMutex* Object::RegistryLock() {
  static QMutex lock(QMutex::Recursive);
  return &lock;
}

namespace {

// The registry's members again, for a quick membership test; changed only
// together with the registry, under the registry list's own mutex, which is
// the innermost lock (nothing else is taken while it is held).
QSet<const Object*>& LiveObjects() {
  static QSet<const Object*> live;
  return live;
}

// Adds to or removes from the registry and the set as one step.
void Enlist(Object* object) {
  ObjectList& registry = Object::Registry();
  MutexLocker lock(registry.Mutex(), "Object::Enlist");
  registry.Add(object);
  LiveObjects().insert(object);
}

void Delist(Object* object) {
  ObjectList& registry = Object::Registry();
  MutexLocker lock(registry.Mutex(), "Object::Delist");
  if (!LiveObjects().remove(object)) return;
  // Short-lived objects die first, so the search starts at the young end.
  const int index = registry.lastIndexOf(object);
  if (index >= 0) registry.RemoveAt(index);
}

// Each thread runs its own handler chains, so each has its own guard list.
// The pointer has no destructor: an object that dies after the owner below
// (a static object at the end of the program) is given a fresh list.
thread_local ObjectList* chainGuards = nullptr;

struct ChainGuardsOwner {
  ~ChainGuardsOwner() {
    delete chainGuards;
    chainGuards = nullptr;
  }
};

// Windows, the application object and its pre-handlers belong to the thread
// that made the application; the pre-handler list is changed there unlocked.
bool OnMainThread() {
  if (const CmdLine* record = CmdLine::Current()) return record->IsMainThread();
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || application->thread() == QThread::currentThread();
}

}  // namespace

ObjectList& Object::ChainGuards() {
  if (!chainGuards) {
    static thread_local ChainGuardsOwner owner;
    chainGuards = new ObjectList;
  }
  return *chainGuards;
}

int ObjectClassMarker() { return 1; }

Object::Object() : dealer(this) {
  // The globals that the destructor uses are built before the first object,
  // so they are destroyed after the last one.
  PendingDeletions();
  QueueLock();
  DeleteGuard::ForgetPointer(nullptr);
  LiveObjects();
  MutexLocker lock(RegistryLock(), "Object::Object");
  Enlist(this);
}

Object::~Object() {
  {
    // The derived parts are gone by now, so this reaches Object's own Event.
    EvnDestroyed destroyed(this);
    SendEvn(destroyed, this);
  }
  MutexLocker registryLock(RegistryLock(), "Object::~Object");
  {
    // Records for this object are cleared whatever the application's state:
    // during termination the queue is still drained, and a record pointing
    // here would be delivered to freed memory.
    MutexLocker queueLock(QueueLock(), "Object::~Object");
    ForgetQueuedTarget(this);
  }
  Delist(this);
  DeleteGuard::ForgetPointer(this);
  PendingDeletions().RemoveAll(this);

  // A dying object leaves every list it stands in as a handler, and the
  // objects attached to it forget that they were.
  const QVector<Object*> owners = attachedTo;
  for (Object* owner : owners) owner->handlers.RemoveAll(this);
  const QVector<Object*> attached = handlers;
  for (Object* handler : attached)
    if (handler != this) handler->attachedTo.RemoveAll(this);
  if (ObjectList* preHandlers = AppLink::preHandlers.load()) preHandlers->RemoveAll(this);
}

const void* Object::ClassTag() const { return reinterpret_cast<const void*>(&ObjectClassMarker); }

IdNum Object::GetId() const { return IdNum(0); }

void Object::HandlerEvent(Evn& event) {
  Q_UNUSED(event);
  forwardMarker = 1;
}

namespace {
// Read by every thread that sends; set once at start.
std::atomic<Object::DefaultAnswer> defaultAnswer{nullptr};
}  // namespace

void Object::SetDefaultAnswer(DefaultAnswer answer) { defaultAnswer.store(answer); }

long Object::CommonEvent(Object& object, Evn& event) {
  Q_UNUSED(object);
  if (event.kind == CmdDeleteVariantPtr::evnKind) static_cast<CmdDeleteVariantPtr&>(event).Answer();
  return event.IsHandled() ? 1 : 0;
}

// The answers for events that no override took.
long Object::Event(Evn& event) {
  if (const DefaultAnswer answer = defaultAnswer.load()) return answer(*this, event);
  return CommonEvent(*this, event);
}

AWidget* Object::AsWidget() { return nullptr; }

bool Object::SetAniValue(IdNum property, const QVariant& value) {
  Q_UNUSED(property);
  Q_UNUSED(value);
  return false;
}

bool Object::Exists(const Object* object) {
  if (!object) return false;
  MutexLocker lock(Registry().Mutex(), "Object::Exists");
  return LiveObjects().contains(object);
}

void Object::Unregister() {
  MutexLocker lock(RegistryLock(), "Object::Unregister");
  Delist(this);
}

void Object::AddHandler(Object* handler, bool unused) {
  Q_UNUSED(unused);
  if (!handler || handlers.IndexOf(handler) >= 0) return;
  handlers.Add(handler);
  handler->attachedTo.Add(this);
}

void Object::RemoveHandler(Object* handler, bool unused) {
  Q_UNUSED(unused);
  const int index = handlers.IndexOf(handler);
  if (index < 0) return;
  handlers.RemoveAt(index);
  const int back = handler->attachedTo.IndexOf(this);
  if (back >= 0) handler->attachedTo.RemoveAt(back);
}

Object* FindObjectById(IdNum id) {
  MutexLocker lock(Object::RegistryLock(), "FindObjectById");
  ObjectList& registry = Object::Registry();
  for (int i = 0; i < registry.Count(); ++i) {
    Object* object = registry.At(i);
    if (object && object->GetId() == id) return object;
  }
  return nullptr;
}

// ---- Sending

namespace {

// After a handler ran, the walk goes on at the entry after it. A handler that
// left the list (it died or detached itself) is replaced by its successor at
// the same index, which must not be skipped.
int NextIndex(const ObjectList& list, int index, const Object* handler) {
  if (index < list.Count() && list.At(index) == handler) return index + 1;
  return index;
}

}  // namespace

int Object::RunHandlers(Evn& event, Object* target) {
  ObjectList* preHandlers = AppLink::HasApplication() ? AppLink::preHandlers.load() : nullptr;
  // A worker's send reaches only the target's own handlers.
  if (preHandlers && !OnMainThread()) preHandlers = nullptr;
  const bool hasPreHandlers = preHandlers && preHandlers->Count() > 0;
  if (!hasPreHandlers && target->handlers.Count() == 0) return 0;

  event.SetInHandlerChain();
  ObjectList& guards = ChainGuards();
  // Its chain already runs further up the stack: the event goes straight to
  // the target, and no handler sees it twice.
  if (guards.IndexOf(target) >= 0) return 0;
  const int guardIndex = guards.Add(target);
  // A handler may destroy the target; its handler list goes with it.
  DeleteGuard targetAlive(target);

  bool taken = false;
  if (hasPreHandlers)
    for (int i = 0; i < preHandlers->Count();) {
      Object* handler = preHandlers->At(i);
      if (handler) handler->HandlerEvent(event);
      if (event.IsHandled() && !event.IsPassOn()) {
        taken = true;
        break;
      }
      i = handler ? NextIndex(*preHandlers, i, handler) : i + 1;
    }
  if (!taken)
    for (int i = 0; targetAlive.IsAlive(target) && i < target->handlers.Count();) {
      Object* handler = target->handlers.At(i);
      if (handler) {
        forwardMarker = 0;
        handler->HandlerEvent(event);
        // Only Object's own HandlerEvent sets the marker, and it cannot have
        // destroyed the handler.
        if (forwardMarker != 0) handler->Event(event);
      }
      if (event.IsHandled() && !event.IsPassOn()) {
        taken = true;
        break;
      }
      if (!targetAlive.IsAlive(target)) break;
      i = handler ? NextIndex(target->handlers, i, handler) : i + 1;
    }

  event.ClearInHandlerChain();
  // Inner chains have removed their own entries by now, so the index holds,
  // unless an entry before it went for another reason.
  if (guardIndex < guards.Count() && guards.At(guardIndex) == target)
    guards.RemoveAt(guardIndex);
  else if (const int at = guards.IndexOf(target); at >= 0)
    guards.RemoveAt(at);

  // A new object may have been made at the address of a destroyed target, so
  // the guard is asked as well as the registry.
  if (!targetAlive.IsAlive(target) || !Exists(target) || taken) return 1;
  return 0;
}

long SendEvn(Evn& event, Object* target) {
  if (!target) return 0;
  event.ClearHandled();
  if (const int answer = Object::RunHandlers(event, target)) return answer;
  event.ClearHandled();
  return target->Event(event);
}

long SendEvnNoAnswer(Evn& event, Object* target) {
  SendEvn(event, target);
  return 1;
}
