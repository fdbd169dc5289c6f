#include "puzzle/cut/BevelJobs.h"

#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

void BevelJob::DoItem(qint32) {
  const int count = puzzle->CountPieces();
  for (int index = next->fetch_add(1, std::memory_order_relaxed); index < count;
       index = next->fetch_add(1, std::memory_order_relaxed)) {
    Piece* piece = puzzle->GetPiece(index);
    if (!piece || !piece->dispImage) continue;
    Error error = piece->BevelImage(*piece->dispImage, Point(0, 0), BevelRecipe::kNoLight, *settings);
    if (!error.IsOk()) SetResult(error);
  }
}

Error Puzzle::DoBevelPieces(int threads) {
  const BevelSettings settings = BevelSettings::Of(*this);
  Error result;
  const int count = CountPieces();
  if (count == 0) return result;
  std::atomic<int> next{0};
  const BevelJob job(this, &settings, &next);
  // One item per worker; each takes pieces until all are done.
  const int workers = threads > 0 ? threads : qMax(1, QThread::idealThreadCount());
  Concurrentor::Run(result, job, qMin(count, workers), threads);
  return result;
}
