#pragma once
// The size of an average piece of the current game: the play picture's
// width over the columns and height over the rows, and the mean side of
// the two in whole pixels. Zero without a picture or a grid.

#include "Ze4/sys/tPoint.h"

class Puzzle;

struct MeanPieceSize {
  explicit MeanPieceSize(const Puzzle& puzzle);

  float width = 0;
  float height = 0;
  // (width / columns + height / rows) / 2, each in integers.
  int side = 0;
};
