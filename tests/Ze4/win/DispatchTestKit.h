#pragma once
// The set-up the dispatcher tests share: an empty queue and death log, a
// manual clock at 5000 ms and a fresh application, taken down in reverse.

#include <memory>

#include "Ze4/win/shell/Application.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace queuetest {

struct DispatchFixture {
  std::unique_ptr<ManualClock> clock;
  std::unique_ptr<testapp::FreshApp> fresh;
  Application* app = nullptr;

  void SetUpDispatch() {
    DrainQueue();
    TestEvn::DeadLog().clear();
    clock.reset(new ManualClock);
    clock->SetMs(5000);
    fresh.reset(new testapp::FreshApp);
    app = &fresh->App();
  }
  void TearDownDispatch() {
    DrainQueue();
    fresh.reset();
    app = nullptr;
    clock.reset();
  }
};

}  // namespace queuetest
