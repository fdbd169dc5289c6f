/*
 * Bevels display pictures in place, with workers claiming piece indexes from one shared counter.
 */
#include "puzzle/cut/BevelJobs.h"

#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

void BevelJob::DoItem(qint32) {
  const int count = puzzle->CountPieces();
  // The increment is atomic, so even in relaxed order no index is handed out twice.
  for (int index = next->fetch_add(1, std::memory_order_relaxed); index < count;
       index = next->fetch_add(1, std::memory_order_relaxed)) {
    Piece* piece = puzzle->GetPiece(index);
    if (!piece || !piece->dispImage) continue;
    Error error = piece->BevelImage(*piece->dispImage, Point(0, 0), BevelRecipe::kNoLight, *settings);
    // The loop goes on after a failure, so later pieces are still bevelled.
    if (!error.IsOk()) SetResult(error);
  }
}
