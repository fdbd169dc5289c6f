// The end of a game: every piece has all its links closed.

#include "Ze4/obj/EvnCommand.h"
#include "app/options/UserOptions.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"

namespace {

enum : int { CmdHideOutlines = 13085 };
// The third and fourth of the puzzle's time marks, which Close unsets.
enum : int { kMarkFrameDone = 2, kMarkCompleted = 3 };

bool HideOutlinesWhenCompleted() {
  UserOptions* options = UserOptions::Current();
  return !options || options->hideOutlinesWhenCompleted.GetBool();
}

}  // namespace

void Puzzle::CheckCompleted(bool atLoad) {
  if (IsCompleted()) return;
  if ((state & StFilterOn) && marks[kMarkFrameDone].IsUnset() && IsFrameDone()) marks[kMarkFrameDone] = TimeMark();
  for (int i = 0; i < CountPieces(); ++i)
    if (!GetPiece(i)->AreAllLinked()) return;

  state |= StCompleted;
  score.Stop();
  if (atLoad) state |= StCompletedAtLoad;
  if (HideOutlinesWhenCompleted())
    PostCommand(this, IdNum(CmdHideOutlines), 0, 0);
  else
    BoardRoles::Repaint().RepaintSolutionFrame();
  if (!atLoad && completedOn.IsNull()) {
    completedOn.SetNow();
    Celebrate();
    SetCelebrated(true);
  }
  marks[kMarkCompleted] = TimeMark();
}
