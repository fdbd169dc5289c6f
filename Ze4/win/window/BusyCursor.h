#pragma once
// The busy cursor of long operations. An OPleaseWait made around the
// operation raises the application's wait cursor once the operation has run
// longer than the wait's delay; it has no timer of its own, so the cursor
// changes at the first Refresh (a setter, Pulse or Step) after the delay.
// Nested waits share the one override cursor and the last one to end takes
// it away. An OPleaseWaitPauser takes the cursor away while a modal dialog
// is up and gives it back afterwards. Main thread only; the counts have no
// lock.

#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/ProgressReceiver.h"

class OPleaseWait : public ProgressReceiver, public Incrementable {
 public:
  // A negative delay waits for a Step or a Start; with a delay of 0 or more
  // and startNow the wait starts at once.
  explicit OPleaseWait(int delayMs, bool startNow = true);
  virtual ~OPleaseWait();
  OPleaseWait(const OPleaseWait&) = delete;
  OPleaseWait& operator=(const OPleaseWait&) = delete;

  // Raises the cursor when the wait has started, has run for its delay and
  // no one holds the cursors back.
  void Refresh() override;
  // Below 1 ends the wait; otherwise starts it when it has not started, and
  // refreshes.
  virtual void Step(int n);
  // A scoped Incrementer on a wait starts it when it adds and ends it when
  // it takes back.
  void Step(int amount, const String& name) override { Step(amount); }

  // Starts counting the delay anew, not started. A wait that shows the
  // cursor ends first, so its cursor goes back.
  void Restart(int delayMs);
  void Start();
  // Takes this wait's part of the cursor back; the wait is no longer started.
  void End();

  bool IsStarted() const { return started; }
  bool IsShown() const { return shown; }

  // The waits that show the cursor now.
  static int ShownCount() { return shownCount; }
  // While above 0 no wait raises the cursor (raise it with an Incrementer);
  // a wait already shown stays shown.
  static int* SuppressionCount() { return &suppressionCount; }
  // The live pausers.
  static int PauseCount() { return pauseCount; }

 protected:
  // Sets or restores the override cursor as the counts say; a cursor is
  // restored only when it was set here.
  static void UpdateCursor(bool ending);
  static void RaiseCursor();
  // Takes the wait cursor out of Qt's override stack; the cursors that
  // others put above it stay where they are.
  static void LowerCursor();

  static int shownCount;
  static int suppressionCount;
  static int pauseCount;
  // The wait cursor that this code put up and has not taken away yet.
  static bool cursorUp;

 private:
  int delay = 0;
  TimeMark startMark;
  bool started = false;
  bool shown = false;
  Incrementer shownGuard;
};

// Lives on the stack while a modal dialog is up: the busy cursor goes while
// any pauser lives and comes back when the last one goes, if a wait still
// shows it.
class OPleaseWaitPauser : public OPleaseWait {
 public:
  OPleaseWaitPauser();
  ~OPleaseWaitPauser() override;
};
