#pragma once
// The application object of the game's tests: the game's application with
// the desk's operations left empty, one per process, made by the test main
// and kept for the whole run. A FreshKwApp scope gives one test the
// application as it was built.

#include "Ze4/win/shell/Application.h"
#include "app/KwApp.h"
#include "tests/Ze4/win/TestApp.h"

namespace kwtest {

class KwTestApp : public KwApp {
 public:
  KwTestApp() {
    // Posted events are delivered only when a test asks for it.
    StopTimer();
  }

  QWidget* DialogParent() override { return nullptr; }
  // The desk window and the board a test puts in; none by default.
  Object* DeskWindowObject() override { return desk; }
  AWindow* HelpParent() override { return board; }
  Error DeskStatus() override { return Error(); }

  // Counts the command checks, so that a test sees which handlers a command
  // reached: the application's own handler asks once, the framework's once
  // more.
  bool IsAllowed(IdNum command, quint16 flags) override {
    ++checks;
    return KwApp::IsAllowed(command, flags);
  }

  using Application::Publish;
  using Application::Unpublish;

  void Refresh() {
    SetTerminating(false);
    while (DispatchLock() > 0) UnlockDispatch();
    Log().SetLogging(false);
    stateWord = 0;
    active = false;
    StopTimer();
    static_cast<KwAppMode&>(*this) = KwAppMode();
    pauseCount = 0;
    clipboardHold = 0;
    animationsSuspended = 0;
    saveMacro.children.Clear();
    serverMessages.RemoveAll();
    serverSearchStart = 0;
    game = nullptr;
    addOns = nullptr;
    makeTask.task = String();
    checks = 0;
    desk = nullptr;
    board = nullptr;
  }

  int checks = 0;
  Object* desk = nullptr;
  AWindow* board = nullptr;
};

inline KwTestApp* Shared() { return static_cast<KwTestApp*>(Application::Slot()); }

using FreshKwApp = testapp::FreshOf<KwTestApp>;

// For one test: the application's seams as the test sets them; empty again
// when the scope ends.
class ServicesScope {
 public:
  explicit ServicesScope(const KwAppServices& services = KwAppServices()) : old(KwApp::Services()) {
    KwApp::SetServices(services);
  }
  ~ServicesScope() { KwApp::SetServices(old); }
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

 private:
  KwAppServices old;
};

}  // namespace kwtest
