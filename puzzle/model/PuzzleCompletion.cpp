// The end of a game: every piece has all its links closed.

#include "Ze4/obj/EvnCommand.h"
#include "app/options/UserOptions.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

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

int Puzzle::CountBorderPieces() const {
  const int rows = GetRows(-1);
  const int columns = GetCols(-1);
  if (rows <= 0 || columns <= 0) return 0;
  if (rows == 1 || columns == 1) return rows * columns;
  return 2 * rows + 2 * columns - 4;
}

bool Puzzle::IsFrameDone() const {
  Piece* first = GetPiece(0);
  if (!first) return false;
  Pieces group(const_cast<Puzzle*>(this), first);
  // A puzzle of one row or one column is all frame; the ring formula would
  // count its pieces twice and never call the frame done.
  const int border = CountBorderPieces();
  if (group.Count() < border) return false;
  int count = 0;
  for (int i = 0; i < group.Count(); ++i)
    if (group.GetPiece(i)->IsBorderPiece()) ++count;
  return count >= border;
}
