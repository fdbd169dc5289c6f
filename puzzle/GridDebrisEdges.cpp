// Debris edges of shape type 3.

#include "puzzle/CellGrid.h"
#include "puzzle/Puzzle.h"

void CellGrid::MakeDebrisEdges(Puzzle& puzzle) { Q_UNUSED(puzzle); }
