// Cubist edges of shape type 6.

#include "puzzle/CellGrid.h"
#include "puzzle/Puzzle.h"

void CellGrid::MakeCubistEdges(Puzzle& puzzle) { Q_UNUSED(puzzle); }
