// Ordering pieces by colour for the scatter: the colour worker groups the
// pieces, and the caller's list is reordered group by group. Main thread
// only; the worker runs on its own thread and guards its own results.

#include "Ze4/win/window/BusyCursor.h"
#include "app/graphics/WinId.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/ColourGrouping.h"
#include "puzzle/model/Puzzle.h"

bool Puzzle::OrderByColour(ArrayR<IdxPiece>& list, ProgressReceiver* progress) {
  if (state & StTryOut) return false;
  OPleaseWait wait(kColourBusyMs);
  if (!(level.flags & PuzLevel::ScatterByColour) || !colourWorker || level.IsBlackWhite()) return false;
  SelColor& worker = *colourWorker;
  // The worker starts grouping at game start; a scatter soon after waits,
  // keeping the animations moving and the busy cursor up to date.
  while (!BoardRoles::Colours().IsColourGroupingReady(worker)) {
    wait.Refresh();
    StepAnimationsIfDue();
    BoardRoles::Colours().PauseForColourWorker(kColourPollMs);
  }
  BoardRoles::Colours().GroupByColour(worker, list, progress);
  ArrayR<IdxPiece> ordered;
  BoardRoles::Colours().OrderByColourGroups(worker, list, ordered);
  list = ordered;
  return true;
}
