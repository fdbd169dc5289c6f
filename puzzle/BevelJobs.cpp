#include "puzzle/BevelJobs.h"

#include "image/Image.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"

void BevelJob::DoItem(qint32 index) {
  Piece* piece = puzzle->GetPiece(index);
  if (!piece || !piece->dispImage) return;
  Error error = piece->BevelImage(*piece->dispImage, Point(0, 0), BevelRecipe::kNoLight, *settings);
  if (!error.IsOk()) SetResult(error);
}

Error Puzzle::DoBevelPieces(int threads) {
  const BevelSettings settings = BevelSettings::Of(*this);
  Error result;
  if (CountPieces() == 0) return result;
  const BevelJob job(this, &settings);
  Concurrentor::Run(result, job, CountPieces(), threads);
  return result;
}
