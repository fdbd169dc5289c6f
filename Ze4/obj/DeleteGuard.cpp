/*
 * Keeps a process-wide list of live guards, each holding the pointers it watches. A guard enters
 * the list on construction and leaves it on destruction. ForgetPointer strikes a dying pointer
 * from every guard, and from then on IsAlive answers false for it. One mutex covers the list and
 * the watch arrays.
 */
#include "Ze4/obj/DeleteGuard.h"

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/Mutex.h"

namespace {

struct GuardRegistry {
  QMutex mutex{QMutex::Recursive};
  QVector<DeleteGuard*> guards;
};

GuardRegistry& Guards() {
  static GuardRegistry registry;
  return registry;
}

}  // namespace

DeleteGuard::DeleteGuard(Object* object) {
  Enter();
  Add(object);
}

DeleteGuard::DeleteGuard(Evn* event) {
  Enter();
  Add(event);
}

DeleteGuard::~DeleteGuard() {
  GuardRegistry& registry = Guards();
  MutexLocker lock(&registry.mutex, "DeleteGuard");
  registry.guards.removeAll(this);
}

void DeleteGuard::Enter() {
  GuardRegistry& registry = Guards();
  MutexLocker lock(&registry.mutex, "DeleteGuard");
  registry.guards.append(this);
}

void DeleteGuard::Add(Object* object) {
  if (!object) return;
  MutexLocker lock(&Guards().mutex, "DeleteGuard");
  watched.Add(object);
}

void DeleteGuard::Add(Evn* event) {
  if (!event) return;
  MutexLocker lock(&Guards().mutex, "DeleteGuard");
  // Without this flag the event's destructor skips ForgetPointer, and the guard would go on
  // reporting a dead event as alive.
  event->SetGuarded();
  watched.Add(event);
}

bool DeleteGuard::IsAlive(const void* pointer) const {
  if (!pointer) return false;
  MutexLocker lock(&Guards().mutex, "DeleteGuard");
  for (int i = 0; i < watched.Count(); ++i)
    if (watched.At(i) == pointer) return true;
  return false;
}

void DeleteGuard::ForgetPointer(const void* pointer) {
  // Called with null by every Object constructor, so that the registry is
  // built before, and so outlives, any object.
  GuardRegistry& registry = Guards();
  if (!pointer) return;
  MutexLocker lock(&registry.mutex, "DeleteGuard");
  for (DeleteGuard* guard : registry.guards)
    for (int i = guard->watched.Count() - 1; i >= 0; --i)
      if (guard->watched.At(i) == pointer) {
        // Walking down from the end keeps the positions still to be visited valid after a removal.
        guard->watched.Remove(i);
        ++guard->changeCount;
      }
}
