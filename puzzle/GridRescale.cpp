// Rescaling the grid to a resized picture without drawing.

#include "puzzle/CellGrid.h"
#include "puzzle/Puzzle.h"

Error CellGrid::Rescale(Puzzle& owner, int shapeType, float scale) {
  Q_UNUSED(shapeType);
  Q_UNUSED(scale);
  puzzle = &owner;
  return Error();
}
