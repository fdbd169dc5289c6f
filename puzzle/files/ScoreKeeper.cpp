/*
 * Passes pausing and counting to the puzzle's score record, and the making, showing and refreshing
 * of the mini score window to the board's score role.
 */
#include "puzzle/files/ScoreKeeper.h"

#include "app/KwApp.h"
#include "puzzle/files/ScoreRecord.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/ScoreDisplay.h"

namespace {
// The values of the "showScore" option.
enum : int { kScoreNever = 0, kScoreWhenCompleted = 1, kScoreAlways = 2 };
}  // namespace

void ScoreKeeper::StartGame() {
  ScoreRecord& score = puzzle.score;
  score.Start(&puzzle);
  // A record started again may still hold the last game's view; its pointer is cleared before that
  // view is deleted, so it never dangles.
  if (ScoreView* old = score.MiniScore()) {
    score.SetMiniScore(nullptr);
    BoardRoles::Score().DeleteMiniScore(old);
  }
  score.SetMiniScore(BoardRoles::Score().CreateMiniScore(puzzle));
  // The player's score display holds from the game's first moment.
  ShowMiniScoreAsChosen();
}

void ScoreKeeper::Pause(int n) { puzzle.score.Pause(n); }

void ScoreKeeper::Resume(int n) { puzzle.score.Resume(n); }

void ScoreKeeper::TogglePause() {
  if (puzzle.score.IsPaused())
    puzzle.score.Resume(1);
  else
    puzzle.score.Pause(1);
}

void ScoreKeeper::Refresh() {
  puzzle.score.Update(ScoreParms());
  BoardRoles::Score().RefreshMiniScore();
}

// With no application the mode falls back to never; mode 1 turns true only once the puzzle is
// completed.
bool ScoreKeeper::MiniScoreChosen() const {
  KwApp* app = KwApp::Get();
  const int mode = app ? app->User().showScore.GetInt() : kScoreNever;
  return mode == kScoreAlways || (mode == kScoreWhenCompleted && puzzle.IsCompleted());
}

void ScoreKeeper::UpdateMiniScore() {
  if (!puzzle.score.MiniScore()) return;
  const bool shown = MiniScoreChosen();
  BoardRoles::Score().ShowMiniScore(shown);
  // A hidden window ends the work here, without the score update marked as changed.
  if (!shown) return;
  ScoreParms now;
  now.changed = true;
  puzzle.score.Update(now);
}

void ScoreKeeper::ShowMiniScoreAsChosen() { BoardRoles::Score().ShowMiniScore(MiniScoreChosen()); }
