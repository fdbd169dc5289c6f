#include "Ze4/obj/DeferredDelete.h"

#include "Ze4/obj/Object.h"

ObjectList& PendingDeletions() {
  static ObjectList pending;
  return pending;
}

void DeletePendingObjects() {
  ObjectList& pending = PendingDeletions();
  // The count is read again each time: a destructor may enter more objects.
  for (;;) {
    Object* object;
    {
      MutexLocker lock(pending.Mutex(), "DeletePendingObjects");
      if (pending.Count() == 0) return;
      object = pending.At(0);
      pending.RemoveAt(0);
    }
    if (object && Object::Exists(object)) delete object;
  }
}
