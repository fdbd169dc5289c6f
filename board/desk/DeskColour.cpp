// The desk's side of the colour grouping: the puzzle reaches its SelColor
// only through these, as the puzzle model sits below the board.

#include "board/DeskBoardSide.h"
#include "board/desk/SelColor.h"

SelColor* DeskBoardSide::StartColourWorker(Puzzle& puzzle) {
  auto* worker = new SelColor(nullptr);
  worker->SetPuzzle(&puzzle);
  worker->Start(QThread::InheritPriority);
  return worker;
}

void DeskBoardSide::StopColourWorker(SelColor* worker) { delete worker; }

bool DeskBoardSide::IsColourGroupingReady(SelColor& worker) { return !worker.IsRunning(); }

void DeskBoardSide::GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) {
  (void)list;
  worker.OrderClusters(progress);
}

void DeskBoardSide::OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) {
  worker.PiecesInColorOrder(list, ordered);
}
