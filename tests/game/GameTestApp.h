#pragma once
// The application object of the game's whole-program tests: the desk
// application as the program makes it, answering from the current game,
// with only its timer stopped so that posted events wait for the test.

#include <memory>

#include "Ze4/sys/System.h"
#include "board/KwAppDesk.h"

namespace gametest {

// The system object, made before the application and ended after it, as
// the program entry does: what lives as long as the application (the
// graphic menus' animation groups) keeps reading a clock that lives as long.
struct SystemHolder {
  SystemHolder() {
    if (!System::Get()) system = std::make_unique<System>();
  }
  std::unique_ptr<System> system;
};

class GameTestApp : private SystemHolder, public KwAppDesk {
 public:
  GameTestApp() { StopTimer(); }
};

inline GameTestApp* Shared() { return static_cast<GameTestApp*>(Application::Slot()); }

}  // namespace gametest
