#include "Ze4/obj/PlayEventListener.h"

PlayEventListenerList& PlayEventListeners() {
  // Built on first use, so listeners that are themselves static objects find
  // it whatever the order of static construction.
  static PlayEventListenerList listeners;
  return listeners;
}

NotifyPlayEvents::NotifyPlayEvents() { PlayEventListeners().Add(this); }

NotifyPlayEvents::~NotifyPlayEvents() {
  PlayEventListenerList& listeners = PlayEventListeners();
  MutexLocker lock(listeners.Mutex());
  const int index = listeners.IndexOfItem(this);
  if (index >= 0) listeners.Remove(index);
}
