// Step and square edges of shape types 2 and 5.

#include "puzzle/CellGrid.h"
#include "puzzle/Puzzle.h"

void CellGrid::MakeStepEdges(Puzzle& puzzle, bool square) {
  Q_UNUSED(puzzle);
  Q_UNUSED(square);
}
