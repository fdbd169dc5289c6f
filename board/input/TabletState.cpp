/*
 * Keeps one tablet-mode record, built on first use, and closes the rotation menu when the mode
 * goes off.
 */
#include "board/input/TabletState.h"

#include "board/input/BoardPointer.h"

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
  CloseTabletMenu();
}

void TabletState::UpdateMenu() { UpdateTabletMenu(); }
