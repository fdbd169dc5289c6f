#pragma once
// The application object: the one framework object that carries the
// program-wide services. This holds what sending and the dispatcher need of
// it: the application-wide handlers, the dispatch lock, the terminating and
// slow-dispatch flags.

#include <atomic>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/DebugLog.h"
#include "Ze4/win/VersionNumber.h"

class cUi;

class Application : public Object {
 public:
  // Publishes itself to the object layer and as the application pointer.
  Application();
  ~Application() override;

  // The live application, or null.
  static Application* Get();

  // Set once the Qt event loop has returned or start-up failed.
  static bool IsTerminating();
  void SetTerminating(bool on = true);

  // Objects that see every sent event before its target and its handlers.
  ObjectList& PreHandlers() { return preHandlers; }

  // While the dispatch lock is above 0 nothing is dispatched (open error
  // boxes raise it).
  int DispatchLock() const { return dispatchLock; }
  void LockDispatch() { ++dispatchLock; }
  void UnlockDispatch() {
    if (dispatchLock > 0) --dispatchLock;
  }

  // Set when one dispatch took more than 15 seconds; never cleared.
  bool IsSlowDispatch() const { return slowDispatch; }
  void SetSlowDispatch() { slowDispatch = true; }

  // --- Input state that the input events read and write ---
  DragState& Drag() { return drag; }
  // The wheel delta of one wheel step.
  int WheelStep() const { return wheelStep; }
  void SetWheelStep(int delta) { wheelStep = delta; }
  quint16 StateWord() const { return stateWord; }

  // --- Widget-base services ---
  // The user-interface metrics object that published itself last, or null.
  cUi* Ui() const { return ui; }
  void SetUi(cUi* metrics) { ui = metrics; }

  // --- Debug log and product name ---
  DebugLog& Log() { return debugLog; }
  // The application name, with number followed by a blank and the program's
  // major version ("Tesselmarquin 5"); empty without an application.
  static String AppName(const Application* application, bool withNumber);
  // Filled by the game's product definition while it constructs.
  String appName;
  String titleSuffix;  // written after the name in version texts
  VersionNumber version;

 private:
  static std::atomic<Application*> app;

  int dispatchLock = 0;
  std::atomic<bool> slowDispatch{false};
  ObjectList preHandlers;
  DragState drag;
  int wheelStep = 120;
  quint16 stateWord = 0;
  cUi* ui = nullptr;
  DebugLog debugLog;
};

// A scoped registration in the application's pre-handler list.
class GlobalPreHandler {
 public:
  explicit GlobalPreHandler(Object* object);
  ~GlobalPreHandler();
  GlobalPreHandler(const GlobalPreHandler&) = delete;
  GlobalPreHandler& operator=(const GlobalPreHandler&) = delete;

 private:
  Object* object;
};
