#pragma once
// The application-wide facts that objects and events read. The application
// object lives in a higher layer: it fills these in from its constructor and
// clears them in its destructor.

#include <atomic>

class Object;
class ObjectList;

struct AppLink {
  // The application object, or null while none exists.
  static std::atomic<Object*> application;
  // The application's pre-handler list: objects that see every sent event
  // before its receiver. Null while no application exists.
  static std::atomic<ObjectList*> preHandlers;
  // Set once the Qt event loop has returned or start-up failed.
  static std::atomic<bool> terminating;

  static bool HasApplication() { return application.load() != nullptr; }
  static bool IsTerminating() { return terminating.load(); }
};
