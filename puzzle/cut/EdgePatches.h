#pragma once
// Two more side generators of PieceBz. Patches (shape type 12): each side is
// one wavy cubic with no head, leaving every inner corner in line with the
// diagonal piece's curve, so the cuts run like smooth seams. Waves (shape
// type 13): each side is a row of three to seven bumps alternating across
// the edge, between the corners of a jittered lattice shared by all pieces.
// Patches draw from the puzzle's generator in a fixed order; waves draw
// from the program-wide generator and are not reproduced by a saved game.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/tPoint.h"
#include "puzzle/model/Puzzle.h"

class PieceBz;

// The corner points of the waves pieces, (rows + 1) x (columns + 1), row
// by row. The puzzle owns it from the first waves outline until it closes.
class CornerLattice : public ShapeData {
 public:
  explicit CornerLattice(Puzzle& puzzle) : puzzle(puzzle) {}

  // The puzzle's lattice, made and jittered by 0.75 when it has none.
  static CornerLattice& Ensure(Puzzle& puzzle);
  // Every inner corner moves by up to t / 2 of a cell each way; corners on
  // the picture's edge stay on it.
  void Jitter(float t);
  // Where side s of the cell starts (end false) or ends.
  Point CornerOfSide(int s, int row, int col, bool end) const;
  const ArrayR<Point>& Points() const { return points; }

 private:
  Puzzle& puzzle;
  ArrayR<Point> points;
};

// Writes side s of a first cell of the shape types 12 and 13.
void EdgePatches(PieceBz& piece, int s);
void EdgeWaves(PieceBz& piece, int s);
