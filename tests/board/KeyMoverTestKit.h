#pragma once
// The keyboard mouse's tests: the sprite tests' scene (a 2 x 2 puzzle, the
// main board and a mirror board side by side, the injected clock) with the
// keyboard mouse on, a pointer that the pointer seam moves, the keyboard's
// modifiers put in by the test, and the focus on a board.
//
//   keymovertest::Rig rig;
//   rig.Key(Qt::Key_Right, true);
//   rig.At(150);                       // the pointer 150 ms later

#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "board/animation/AnimationDriver.h"
#include "board/input/KeyMover.h"
#include "tests/board/SpriteTestKit.h"

namespace keymovertest {

struct Rig {
  explicit Rig(const Point& pointerOnBoard = Point(400, 300))
      : input(Point(), 0), priorWarp(WPuz::warpPointer), priorFocus(KeyMover::focusOnBoard) {
    current = this;
    desktest::Shared()->User().mouseByKeyboard.SetValue(Value(1));
    desktest::Shared()->UpdateKeyMover();
    WPuz::warpPointer = [](const Point& to) {
      current->input.pointer = to;
      ++current->warps;
    };
    KeyMover::focusOnBoard = [] { return current->focus; };
    origin = scene.main->ScreenRect().TopLeft();
    input.pointer = origin + pointerOnBoard;
  }
  ~Rig() {
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->FinishAll(nullptr);
    desktest::Shared()->User().mouseByKeyboard.SetValue(Value(0));
    desktest::Shared()->User().disableMultiSPuzs.SetValue(Value(0));
    desktest::Shared()->UpdateKeyMover();
    WPuz::warpPointer = priorWarp;
    KeyMover::focusOnBoard = priorFocus;
    current = nullptr;
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  KeyMover& Mover() { return *desktest::Shared()->GetKeyMover(); }
  WPuz& Board() { return *scene.main; }

  // A key going down (or up) on the main board, with the modifiers held
  // now; the answer of the keyboard mouse.
  bool Key(int code, bool down, int modifiers = 0) {
    input.modifiers = modifiers;
    EvnKey key;
    key.action = down ? UsrKeyPress : UsrKeyRelease;
    key.modifiers = modifiers;
    key.code = code;
    return Mover().OnKey(Board(), key);
  }
  // A timer tick ms after the rig's start.
  Point At(qint64 ms) {
    scene.clock.Advance(ms - elapsed);
    elapsed = ms;
    Mover().Step();
    return Pointer();
  }
  // The pointer glides (a jump or a hop) to its end.
  Point AfterGlide() {
    scene.clock.Advance(KeyMover::kGlideMs);
    elapsed += KeyMover::kGlideMs;
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->StepAll(false);
    return Pointer();
  }
  // The pointer in the main board's coordinates.
  Point Pointer() const { return input.pointer - origin; }

  spritetest::Scene scene;
  desktest::InputScope input;
  Point origin;
  qint64 elapsed = 0;
  int warps = 0;
  bool focus = true;

 private:
  static inline Rig* current = nullptr;
  void (*priorWarp)(const Point&);
  bool (*priorFocus)();
};

}  // namespace keymovertest
