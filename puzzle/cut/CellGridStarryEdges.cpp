// The triangles of the "starry" shape. First some inner cells become stars,
// a large point on each of their four sides, each kept two cells away from
// any other tab; then every edge still free gets a smaller tooth. The
// draws, unused ones included, fix the shapes of every stored game of this
// type, so their order is kept exactly.

#include <QtCore/QVector>

#include "Ze4/sys/RandomGen.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

bool HasTab(const GridCell* cell) { return cell && cell->HasAnySide(); }

// A star needs all four neighbours, and neither they nor their own
// neighbours may carry a tab yet.
bool CanBeStar(const GridCell& cell) {
  if (cell.HasAnySide()) return false;
  for (int s = 0; s < 4; ++s) {
    const GridCell* next = cell.Neighbour(s);
    if (!next || next->HasAnySide()) return false;
  }
  for (int s = 0; s < 4; ++s) {
    const GridCell* next = cell.Neighbour(s);
    for (int n = 0; n < 4; ++n)
      if (HasTab(next->Neighbour(n))) return false;
  }
  return true;
}

bool IsStar(const QVector<bool>& stars, const GridCell* cell) { return cell && stars.at(cell->index); }

}  // namespace

void CellGrid::MakeStarryEdges(Puzzle& puzzle) {
  RandomGen& random = puzzle.random;
  const int count = CellCount();
  QVector<bool> stars(count, false);

  // One draw per cell, whether or not the cell drawn becomes a star.
  QVector<int> pool(count);
  for (int i = 0; i < count; ++i) pool[i] = i;
  while (!pool.isEmpty()) {
    const int p = random.Int(pool.size());
    GridCell& cell = *Cell(pool.at(p));
    if (CanBeStar(cell)) {
      stars[cell.index] = true;
      for (int s = 0; s < 4; ++s) {
        const float f = s == GridCell::kTop ? 0.5f : (s == GridCell::kBottom ? 0.7f : 0.4f);
        const Rect rect = TabRect(cell.cellRect, puzzle, s, 1, kTabSquare, f, f, -1, -1, false);
        const Point apex = TabApex(cell.cellRect, puzzle, rect, s, 1, kApexMiddle);
        // The size mode goes along as the tab flags: the square star points are
        // not sharp teeth, the half-disc teeth below are.
        LinkSide(puzzle, cell, s, 1, rect, apex, kTabTriangle, kTabSquare);
      }
    }
    pool.remove(p);
  }

  for (int i = 0; i < count; ++i) {
    GridCell& cell = *Cell(i);
    for (const int s : {GridCell::kRight, GridCell::kBottom}) {
      GridCell* across = cell.Neighbour(s);
      if (cell.HasSide(s) || !across) continue;
      int dir = random.Int(2) != 0 ? -1 : 1;
      // The cells beside a star's lower points take knobs to balance their
      // holes.
      if (s == GridCell::kRight && IsStar(stars, across->Neighbour(GridCell::kTop))) dir = -1;
      if (IsStar(stars, cell.Neighbour(GridCell::kTop))) dir = 1;
      random.Int(2);
      random.Int(2);
      const Rect rect = TabRect(cell.cellRect, puzzle, s, dir, kTabHalfDisc, 0.35f, 0.75f, -1, -1, false);
      const Point apex = TabApex(cell.cellRect, puzzle, rect, s, dir, kApexMiddle);
      LinkSide(puzzle, cell, s, dir, rect, apex, kTabTriangle, kTabHalfDisc);
    }
    if (stars.at(i))
      if (Piece* piece = cell.GetPiece(puzzle)) piece->SetStarCell(true);
  }
}
