#pragma once
// The application object of the game's whole-program tests: the desk
// application as the program makes it, answering from the current game,
// with only its timer stopped so that posted events wait for the test.

#include "board/desk/KwAppDesk.h"
#include "tests/SystemHolder.h"

namespace gametest {

class GameTestApp : private ze4test::SystemHolder, public KwAppDesk {
 public:
  GameTestApp() { StopTimer(); }
};

inline GameTestApp* Shared() { return static_cast<GameTestApp*>(Application::Slot()); }

}  // namespace gametest
