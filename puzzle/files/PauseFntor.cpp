/*
 * Pauses the current game's score clock, then moves that pause's start back by the animation's
 * length; the order matters.
 */
#include "puzzle/files/PauseFntor.h"

#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "puzzle/model/Puzzle.h"

void pauseFntor::Do(bool) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || puzzle->IsCompleted()) return;
  KwApp* app = KwApp::Get();
  if (!app || !app->User().pauseWhenInactive.GetBool()) return;
  puzzle->score.Pause(1);
  puzzle->score.ShiftPauseStart(-qint64(amount));
}
