#pragma once
// The start-up's bevel of every piece on the worker pool: one item per piece.
// An item touches only its own piece's display picture and outline; what it
// reads of the puzzle and the options is one snapshot taken before the
// workers start.

#include <atomic>

#include "puzzle/cut/PieceImages.h"
#include "puzzle/model/Concurrentor.h"

class Puzzle;

// Each worker takes the next piece not yet bevelled until none is left, so
// a worker the system holds back leaves its share to the others.
class BevelJob : public ConcurrentJob<BevelJob> {
 public:
  BevelJob(Puzzle* puzzle, const BevelSettings* settings, std::atomic<int>* next)
      : ConcurrentJob("bevel"), puzzle(puzzle), settings(settings), next(next) {}
  BevelJob(const BevelJob& other) = default;

  // Bevels the display pictures of the pieces it takes, in place; a failure
  // of the image operations becomes the run's result, and that picture stays
  // as it was.
  void DoItem(qint32) override;

 private:
  Puzzle* puzzle;
  const BevelSettings* settings;
  std::atomic<int>* next;
};
