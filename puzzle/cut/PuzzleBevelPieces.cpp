// The bevel of every piece at the start, spread over the worker pool.

#include "puzzle/cut/BevelJobs.h"

#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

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
