/*
 * Runs the grouping of pieces by colour on a SelColor worker thread. The worker is started for a
 * puzzle, asked whether it is ready, then used to order the clusters and the pieces, and deleted
 * at the end.
 */
#include "board/desk/DeskRoles.h"

#include "board/desk/SelColor.h"

SelColor* DeskColourGrouping::StartColourWorker(Puzzle& puzzle) {
  auto* worker = new SelColor(nullptr);
  // The puzzle is set before the start, since the thread may run at once.
  worker->SetPuzzle(&puzzle);
  worker->Start(QThread::InheritPriority);
  return worker;
}

void DeskColourGrouping::StopColourWorker(SelColor* worker) { delete worker; }

// Ready means that the thread has ended.
bool DeskColourGrouping::IsColourGroupingReady(SelColor& worker) { return !worker.IsRunning(); }

void DeskColourGrouping::GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) {
  (void)list;
  worker.OrderClusters(progress);
}

void DeskColourGrouping::OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) {
  worker.PiecesInColorOrder(list, ordered);
}

void DeskColourGrouping::ApplyColourChoice(SelColor& worker) { worker.ApplyChoice(); }

void DeskColourGrouping::PauseForColourWorker(int ms) { shared.PauseForColourWorker(ms); }

void DeskColourGrouping::PicturesChanging(SelColor& worker) { worker.ForgetPieceColours(); }
