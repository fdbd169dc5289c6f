#pragma once
// For the tests of the running operations: the clock stands still until the
// test moves it, one 1600 x 1000 screen, the game's application, and at the
// end no operation, window or arrow left for the next test.

#include <QtCore/QPointer>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "board/animation/AnimationDriver.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/app/KwTestApp.h"
#include "windows/install/Doing.h"
#include "windows/install/WDoing.h"

namespace doingtest {

// The queued commands of the number to the target: their delays from now.
inline QList<qint64> Queued(Object* target, int command) {
  QList<qint64> delays;
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (!record || record->target != target || !record->event || record->event->kind != EvnCommand::evnKind)
      continue;
    if (static_cast<const EvnCommand*>(record->event)->cmd.Get() != command) continue;
    delays << (record->due.IsNow() ? 0 : record->due.Value() - Ticks::NowMs());
  }
  return delays;
}

// Delivers what the queue holds now and steps the animations once.
inline void Settle() {
  if (Application* application = Application::Get()) DispatchPosted(application, true);
  if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->StepAll(false);
}

class DoingWorld {
 public:
  DoingWorld() : screens(Rect(0, 0, 1600, 1000), 0.25f) {}
  ~DoingWorld() {
    if (arrDoing* list = arrDoing::Get()) {
      list->RemoveAll();
      if (WDoing* window = list->Window()) delete window;
    }
    // Windows told to close fade out, and go with the arrows' fades.
    if (Application* application = Application::Get()) DispatchPosted(application, true);
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->StepAll(true);
    DiscardQueue();
  }
  DoingWorld(const DoingWorld&) = delete;
  DoingWorld& operator=(const DoingWorld&) = delete;

  // Moves the clock and lets the window's timer tick once.
  void Tick(qint64 ms) {
    clock.Advance(ms);
    if (WDoing* window = arrDoing::Get() ? arrDoing::Get()->Window() : nullptr) {
      EvnTimer timer;
      SendEvn(timer, window);
    }
  }

  testclock::ClockScope clock;
  testscreen::ScreenScope screens;
  kwtest::FreshKwApp fresh;
};

}  // namespace doingtest
