#pragma once
// The cut of a level into its pieces, pass by pass: the pieces made, their
// outlines built over a checkerboard of cells, and every image cut through
// one colour map (CutPasses.cpp says how the passes share the map).
//
// The outlines of the Bezier families need no pixels, only the working
// picture's size, so they are a pass of their own before any painting: the
// first cells generate theirs one after the other, in the order of the
// puzzle's generator's draws (the draws of a side depend on the tabs around
// it, so no first cell can start before the one before it has ended), and
// the second cells then copy their shared sides on the worker pool, each
// reading only first cells and writing only itself.

#include "Ze4/sys/Error.h"

class Puzzle;

class CutPasses {
 public:
  explicit CutPasses(Puzzle& puzzle) : puzzle(puzzle) {}

  // Creates every piece of the current level's grid and, for the Bezier
  // shape types, builds their outlines and cuts their images. While
  // resizing the pieces are kept and their outlines rescaled by scale.
  Error Run(float scale);

  // The outline pass of a level whose pieces exist and are all PieceBz:
  // the first cells generate (or, with a scale above 0, rescale) their
  // outlines in the pass's order on the calling thread, then the second
  // cells finish theirs on up to workers threads of the pool (0 or less:
  // one per processor; 1: on the calling thread). The first failure is
  // returned. The result does not depend on the workers.
  Error BuildOutlines(int shapeType, float scale, int workers = 0);

 private:
  Puzzle& puzzle;
};
