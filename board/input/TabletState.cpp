#include "board/input/TabletState.h"

void (*TabletState::updateMenu)() = nullptr;
void (*TabletState::closeMenu)() = nullptr;

TabletState& TabletState::Get() {
  static TabletState state;
  return state;
}

void TabletState::SetActive(bool on) {
  TabletState& state = Get();
  if (on) {
    state.Set(kActive, true);
    return;
  }
  state.Set(kActive | kTapStarted, false);
  if (closeMenu) closeMenu();
}
