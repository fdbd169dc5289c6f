#include "Ze4/obj/Broadcast.h"

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"

unsigned BroadcastEvn(Evn& event, Object* except) {
  {
    // Wait until no other thread is changing the queue.
    MutexLocker lock(QueueLock(), "BroadcastEvn");
  }
  event.SetBroadcast();
  unsigned count = 0;
  // The registry lock is recursive, so receivers on this thread may still
  // create and destroy objects; the count is read again before each step for
  // that reason. Other threads wait until the walk is done.
  MutexLocker registryLock(Object::RegistryLock(), "BroadcastEvn");
  ObjectList& registry = Object::Registry();
  for (int i = 0; i < registry.Count(); ++i) {
    Object* object = registry.At(i);
    if (!object || object == except) continue;
    event.ClearHandled();
    SendEvn(event, object);
    if (event.IsHandled()) ++count;
    if (event.IsStopped()) break;
  }
  event.ClearBroadcast();
  return count;
}
