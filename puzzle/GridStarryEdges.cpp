// Starry edges of shape type 1.

#include "puzzle/CellGrid.h"
#include "puzzle/Puzzle.h"

void CellGrid::MakeStarryEdges(Puzzle& puzzle) { Q_UNUSED(puzzle); }
