#pragma once
// The application object of the window-layer tests: one per process, made by
// the test main before the first test and kept for the whole run. Tests that
// need "no application" or a fresh one use the scopes below instead of
// building their own.

#include <memory>

#include "Ze4/win/shell/Application.h"

namespace testapp {

class TestApp : public Application {
 public:
  static constexpr const char* Name = "Ze4Test";

  TestApp() : Application(&Define) {
    // Posted events are delivered only when a test asks for it.
    StopTimer();
  }

  static void Define(AppDefinition& definition) { definition.appName = Name; }

  bool Start() override { return true; }
  void End() override {}
  void Step() override { ++gameSteps; }
  // A test can make the application refuse every command for a while.
  bool IsCommandAllowed(IdNum command, quint16 options) override {
    return (void)command, (void)options, !refuseCommands;
  }

  using Application::Publish;
  using Application::Unpublish;

  // Puts back what tests change so that the next one finds the application
  // as it was built.
  void Refresh() {
    SetTerminating(false);
    while (DispatchLock() > 0) UnlockDispatch();
    Log().SetLogging(false);
    appName = Name;
    titleSuffix = String();
    version = VersionNumber();
    wheelStep = 120;
    stateWord = 0;
    active = false;
    clipboardChanges = 0;
    StopTimer();
    dispatchRate = 100;
    qtEventNesting = 0;
    lastDispatch = TimeMark();
    gameSteps = 0;
    refuseCommands = false;
  }

  void SetNesting(int count) { qtEventNesting = count; }

  int gameSteps = 0;
  bool refuseCommands = false;
};

// The application the test main made; also while a NoApp scope hides it.
inline TestApp* Shared() { return static_cast<TestApp*>(Application::Slot()); }

// For one test: the shared application as it was built; left as it was
// built again afterwards. Any test application with a Refresh serves.
template <class T>
class FreshOf {
 public:
  FreshOf() : app(*static_cast<T*>(Application::Slot())) { app.Refresh(); }
  ~FreshOf() { app.Refresh(); }
  FreshOf(const FreshOf&) = delete;
  FreshOf& operator=(const FreshOf&) = delete;

  T& App() { return app; }

 private:
  T& app;
};
using FreshApp = FreshOf<TestApp>;

// For one test: as if no application existed (nothing reaches it); it comes
// back when the scope ends.
class NoApp {
 public:
  NoApp() : app(Shared()) {
    if (app) app->Unpublish();
  }
  ~NoApp() {
    if (app) app->Publish();
  }
  NoApp(const NoApp&) = delete;
  NoApp& operator=(const NoApp&) = delete;

 private:
  TestApp* app;
};

// Inside a NoApp scope: the application is back for a while.
class AppBack {
 public:
  explicit AppBack(TestApp& app) : app(app) { app.Publish(); }
  ~AppBack() { app.Unpublish(); }
  AppBack(const AppBack&) = delete;
  AppBack& operator=(const AppBack&) = delete;

 private:
  TestApp& app;
};

}  // namespace testapp
