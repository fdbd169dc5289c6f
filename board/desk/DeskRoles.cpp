/*
 * Makes the desk's role objects, handing the desk to those that keep a reference to it, and
 * gathers their addresses for installing.
 */
#include "board/desk/DeskRoles.h"

#include "board/windows/BoardWindows.h"

DeskRoles::DeskRoles(KwAppDesk& desk)
    : repaint(desk),
      geometry(desk),
      sprite(desk),
      trays(desk),
      controls(desk),
      sounds(desk),
      animations(desk),
      game(desk),
      play(desk) {}

// The set points into this object, so it must not be used after DeskRoles is gone.
BoardRoleSet DeskRoles::Set() {
  BoardRoleSet set;
  set.repaint = &repaint;
  set.geometry = &geometry;
  set.layoutRecord = &layoutRecord;
  set.sprite = &sprite;
  set.trays = &trays;
  set.trayTexts = &trayTexts;
  set.controls = &controls;
  set.score = &score;
  set.sounds = &sounds;
  set.animations = &animations;
  set.game = &game;
  set.play = &play;
  set.colours = &colours;
  return set;
}

WPuz* DeskRoles::MainBoardWindow() { return PuzWindowOf(WinId(WinId::kMainBoard)); }
