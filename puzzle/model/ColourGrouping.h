#pragma once
// The worker that groups the pieces by colour on its own thread, and its
// passes over the pieces.
//
// NullColourGrouping answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/Array.h"

class ProgressReceiver;
class Puzzle;
class SelColor;

using IdxPiece = qint32;

class ColourGrouping {
 public:
  virtual ~ColourGrouping() = default;
  // Creates and starts the colour-grouping worker; the puzzle owns it and
  // Close stops it. None without a board.
  virtual SelColor* StartColourWorker(Puzzle& puzzle) = 0;
  // Stops the colour-grouping worker (raising its stop request and waiting
  // until it no longer runs) and frees it.
  virtual void StopColourWorker(SelColor* worker) = 0;
  // The colour worker has its colour groups ready.
  virtual bool IsColourGroupingReady(SelColor& worker) = 0;
  // The worker's grouping pass over the pieces, pulsing the progress.
  virtual void GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) = 0;
  // The worker's ordering pass: the indices of the list, colour group by
  // colour group in the worker's order.
  virtual void OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) = 0;
  // The worker applies the player's choice of colour groups: every piece
  // hidden by colour (hide bit 9), its cached cover answers cleared and
  // repainted, then the pieces of the chosen groups shown again.
  virtual void ApplyColourChoice(SelColor& worker) = 0;
  // Lets the worker run for the time before its ready state is asked again.
  virtual void PauseForColourWorker(int ms) = 0;
  // The pieces' cut pictures are about to change under a worker that has
  // ended: its grouping pass reads them again rather than what it counted.
  virtual void PicturesChanging(SelColor& worker) = 0;
};

class NullColourGrouping : public ColourGrouping {
 public:
  SelColor* StartColourWorker(Puzzle& puzzle) override { return (void)puzzle, nullptr; }
  void StopColourWorker(SelColor* worker) override { (void)worker; }
  bool IsColourGroupingReady(SelColor& worker) override { return (void)worker, true; }
  void GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) override {
    (void)worker, (void)list, (void)progress;
  }
  void OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) override {
    (void)worker;
    ordered = list;
  }
  void ApplyColourChoice(SelColor& worker) override { (void)worker; }
  void PauseForColourWorker(int ms) override;
  void PicturesChanging(SelColor& worker) override { (void)worker; }
};
