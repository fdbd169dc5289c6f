#pragma once
// The start-up's bevel of every piece: one job per piece, run by worker
// threads. A job touches only its own piece's display picture and outline;
// what it reads of the puzzle and the options is one snapshot taken before
// the workers start.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/Functor.h"
#include "puzzle/PieceImages.h"

class Piece;

class BevelJob : public Functor {
 public:
  BevelJob(Piece* piece, const BevelSettings* settings) : piece(piece), settings(settings) {}

  // Bevels the piece's display picture in place; a failure of the image
  // operations becomes the result, and the picture stays as it was made.
  void Do(bool arg) override;

  Piece* piece;
  const BevelSettings* settings;
  Error result;
};
