/*
 * Holds the one tablet state and the one hook table, each built on first use and shared by all
 * callers. The pointer and key steps clear the handled mark, so a caller testing it lets the event
 * go on.
 */
#include "board/BoardPointer.h"

#include "Ze4/obj/EvnInput.h"
#include "board/BoardWindows.h"

bool (*TabletState::menuOpen)(int which) = nullptr;
void (*TabletState::closeMenu)(int which, int flags) = nullptr;
void (*TabletState::showRotateButtons)(WPuz& window, Piece& piece) = nullptr;

TabletState& TabletState::Get() {
  static TabletState state;
  return state;
}

void TabletState::SetActive(bool on) {
  TabletState& state = Get();
  state.active = on;
  if (on) return;
  // fingerDown, menuStates and pressPoint keep their values when the mode goes off.
  state.tapStarted = false;
  if (closeMenu) closeMenu(0, 0);
}

void TabletState::UpdateMenu() {}

BoardPointerHooks& PointerHooks() {
  static BoardPointerHooks hooks;
  return hooks;
}

long OnPointer(WPuz& window, EvnMou& mou) {
  (void)window;
  mou.ClearHandled();
  return 0;
}

long OnBoardKey(WPuz& window, EvnKey& key) {
  (void)window;
  key.ClearHandled();
  return 0;
}
