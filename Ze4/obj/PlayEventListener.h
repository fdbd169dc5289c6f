#pragma once
// Listeners to the events of a running game. Every object of a class derived
// from NotifyPlayEvents is on PlayEventListeners for exactly its lifetime; the
// list never owns them.

#include "Ze4/sys/Array.h"

class NotifyPlayEvents {
 public:
  NotifyPlayEvents();
  NotifyPlayEvents(const NotifyPlayEvents&) = delete;
  NotifyPlayEvents& operator=(const NotifyPlayEvents&) = delete;
  virtual ~NotifyPlayEvents();

  virtual void PlayStarted() = 0;
  virtual void PlayPaused(bool paused) = 0;
  virtual void PlayEnded() = 0;
};

using PlayEventListenerList = gArrayP<QVector<NotifyPlayEvents*>, NotifyPlayEvents>;

// Changed only under its own mutex, so listeners may come and go on any
// thread; a walker holds Mutex() around the walk.
PlayEventListenerList& PlayEventListeners();
