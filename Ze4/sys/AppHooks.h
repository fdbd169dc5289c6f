#pragma once
// Two process-wide facts about the application object that the core library
// reads but cannot own: the application lives in a higher layer, which sets
// them from its constructor and destructor.

#include <atomic>

struct AppHooks {
  // Set once the first application object has been constructed; never cleared.
  static std::atomic<bool> everConstructed;
  // True while an application object exists.
  static std::atomic<bool> alive;

  static void ApplicationConstructed() {
    everConstructed = true;
    alive = true;
  }
  static void ApplicationDestroyed() { alive = false; }

  // Before any application, and while one lives, dying errors may still be
  // shown; after shut-down there is nobody left to show them to.
  static bool MayReportDyingErrors() { return !everConstructed || alive; }
};
