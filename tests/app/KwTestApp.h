#pragma once
// The application object of the game's tests: the game's application with
// the desk's operations left empty, one per process, made by the test main
// and kept for the whole run. A FreshKwApp scope gives one test the
// application as it was built.

#include <functional>

#include "Ze4/win/shell/Application.h"
#include <QtGui/QCursor>
#include <QtWidgets/QLabel>

#include "app/KwApp.h"
#include "app/graphics/Palette.h"
#include "image/Image.h"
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
  // The gallery window a test puts in; none by default.
  Window* GetGallery() override { return gallery; }
  Error DeskStatus() override { return Error(); }

  // Counts the command checks, so that a test sees which handlers a command
  // reached: the application's own handler asks once, the framework's once
  // more.
  bool IsAllowed(IdNum command, quint16 flags) override {
    ++checks;
    return KwApp::IsAllowed(command, flags);
  }

  // The start's command-line passes and desk window as a test sets them;
  // empty: the application's own.
  using KwApp::ReadCommandLine;
  CommandLineResult ReadCommandLine(bool firstPass) override {
    return commandLine ? commandLine(firstPass) : KwApp::ReadCommandLine(firstPass);
  }
  bool CreateDeskWindow() override { return deskWindow ? deskWindow() : KwApp::CreateDeskWindow(); }
  std::function<CommandLineResult(bool firstPass)> commandLine;
  std::function<bool()> deskWindow;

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
    makeTask.Clear();
    checks = 0;
    commandLine = nullptr;
    deskWindow = nullptr;
    statusWindow.reset();
    palette.reset();
    pinPicture.reset();
    loupePicture.reset();
    coverCursor.reset();
    forbiddenCursor.reset();
    closedHandCursor.reset();
    ownAddOns.reset();
    soundSlots.Load(nullptr);
    soundSlots.Muted.RemoveAll();
    cloudMade = false;
    soundsMade = false;
    giftFile = String();
    scoreTickMark = kNoTickMark;
    desk = nullptr;
    board = nullptr;
    gallery = nullptr;
  }

  int checks = 0;
  Object* desk = nullptr;
  AWindow* board = nullptr;
  Window* gallery = nullptr;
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

// For one test: the application's roles as the test sets them; the ones
// before again when the scope ends.
class RolesScope {
 public:
  explicit RolesScope(const AppRoleSet& roles = AppRoleSet()) : old(AppRoles::Installed()) { AppRoles::Install(roles); }
  ~RolesScope() { AppRoles::Install(old); }
  RolesScope(const RolesScope&) = delete;
  RolesScope& operator=(const RolesScope&) = delete;

 private:
  AppRoleSet old;
};

}  // namespace kwtest
