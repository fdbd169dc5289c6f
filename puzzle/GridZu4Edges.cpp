// Elliptic edges of shape type 0 ("ZU4").

#include "puzzle/CellGrid.h"
#include "puzzle/Puzzle.h"

void CellGrid::MakeZu4Edges(Puzzle& puzzle) { Q_UNUSED(puzzle); }
