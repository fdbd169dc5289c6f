#pragma once
// The start-up's bevel of every piece on the worker pool: one item per piece.
// An item touches only its own piece's display picture and outline; what it
// reads of the puzzle and the options is one snapshot taken before the
// workers start.

#include "puzzle/Concurrentor.h"
#include "puzzle/PieceImages.h"

class Puzzle;

class BevelJob : public ConcurrentJob<BevelJob> {
 public:
  BevelJob(Puzzle* puzzle, const BevelSettings* settings) : ConcurrentJob("bevel"), puzzle(puzzle), settings(settings) {}
  BevelJob(const BevelJob& other) = default;

  // Bevels the piece's display picture in place; a failure of the image
  // operations becomes the run's result, and the picture stays as it was.
  void DoItem(qint32 index) override;

 private:
  Puzzle* puzzle;
  const BevelSettings* settings;
};
