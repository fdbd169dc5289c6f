// The rectangular tabs of the "steps" and "square" shapes, one per right or
// bottom edge at most. Square tabs sit anywhere along their edge; steps tabs
// sit flush with one end, and one that ends at the far end is continued on
// the same side of the next cell, so the cut runs across the corner like a
// staircase. The draws, those of border sides included, fix the shapes of
// every stored game of these types, so their order and bounds are kept
// exactly; a bound that comes out negative goes to the generator as it is.

#include <QtCore/QVector>
#include <cmath>

#include "Ze4/sys/RandomGen.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/model/Puzzle.h"

namespace {

// After this many overlapping tries a steps side gives up its flush places
// and a square side with trimmed candidates settles for the best of them.
constexpr int kTriesBeforeFallback = 15;
constexpr int kTriesBeforeGivingUp = 80;
// From this try on the size ranges shrink by a tenth each try.
constexpr int kShrinkFrom = 8;

struct Candidate {
  Rect rect;
  int dir = 0;
};

// Among the trimmed rectangles, the one nearest to a square and largest;
// the first wins a tie.
const Candidate* BestCandidate(const QVector<Candidate>& candidates) {
  qint64 largest = 0;
  for (const Candidate& c : candidates) largest = qMax(largest, c.rect.Area());
  const Candidate* best = nullptr;
  float bestScore = 0.0f;
  for (const Candidate& c : candidates) {
    const float shape = float(qMin(c.rect.width, c.rect.height)) / float(qMax(c.rect.width, c.rect.height));
    const float score = shape + float(c.rect.Area()) / float(largest);
    if (score > bestScore) {
      bestScore = score;
      best = &c;
    }
  }
  return best;
}

}  // namespace

bool ClearTab(const CellGrid& grid, int index, int side, int dir, Rect& rect, bool steps) {
  const GridCell* cell = grid.Cell(index);
  if (!cell) return false;
  const GridCell* holders[2] = {cell, cell->Neighbour(side)};
  const int wideGap = qMax((grid.cellWidth + grid.cellHeight / 2) / 8, 2);
  // The edge that lies on the cell boundary is never moved.
  const bool keepLeft = (side == 2 && dir > 0) || (side == 0 && dir < 0);
  const bool keepRight = (side == 2 && dir < 0) || (side == 0 && dir > 0);
  const bool keepTop = (side == 3 && dir > 0) || (side == 1 && dir < 0);
  const bool keepBottom = (side == 3 && dir < 0) || (side == 1 && dir > 0);
  bool met = false;
  for (int h = 0; h < 2; ++h) {
    if (!holders[h]) continue;
    for (int s = 0; s < 4; ++s) {
      int direction = 0;
      const Rect* tab = holders[h]->GetSide(s, &direction);
      if (!tab) continue;
      // Square tabs may come close to a tab of the other direction in the
      // same cell: a knob beside a hole leaves the piece whole.
      const int g = (!steps && h == 0 && direction != dir) ? 2 : wideGap;
      const Rect grown(tab->x - g, tab->y - g, tab->width + 2 * g, tab->height + 2 * g);
      if (!rect.Intersects(grown)) continue;
      met = true;

      int left = rect.x;
      int top = rect.y;
      int right = rect.Right();
      int bottom = rect.Bottom();
      if (!keepLeft && grown.SpansX(left)) left = grown.Right() + 1;
      if (!keepRight && grown.SpansX(right)) right = grown.x - 1;
      if (!keepTop && grown.SpansY(top)) top = grown.Bottom() + 1;
      if (!keepBottom && grown.SpansY(bottom)) bottom = grown.y - 1;

      Rect winner;
      if (right - left > 0) {
        const Rect narrowed(Point(left, rect.y), Point(right, rect.Bottom()));
        if (!narrowed.Intersects(grown)) winner = narrowed;
      }
      if (bottom - top > 0) {
        const Rect lowered(Point(rect.x, top), Point(rect.Right(), bottom));
        if (!lowered.Intersects(grown) && lowered.Area() > winner.Area()) winner = lowered;
      }
      if (winner.IsNull()) {
        rect = Rect();
        return true;
      }
      rect = winner;
    }
  }
  return met;
}

namespace {

// One right or bottom side; a border side makes its draws and stores
// nothing.
void MakeStepSide(CellGrid& grid, Puzzle& puzzle, int index, int side, bool steps) {
  RandomGen& random = puzzle.random;
  const auto R = [&random](int n) { return random.Int(n); };
  GridCell& cell = *grid.Cell(index);
  const Rect& r = cell.cellRect;
  const int length = side == GridCell::kRight ? r.height : r.width;
  int lo = qMax(length / 4, 3);
  int hi = length / 2;
  const int elo = qMax(length / 4, 3);
  int ehi = int(std::floor(double(length) / 1.5));
  const int margin = qMax(length / 10, 3);
  bool forcedEnds = steps;
  int v = 1;
  int t = 0;
  QVector<Candidate> candidates;

  Rect chosen;
  int chosenDir = 0;
  bool forced = false;
  bool top = false;
  for (;;) {
    const int depth = lo + R(hi - lo);
    const int extent = elo + R(ehi - elo);
    forced = false;
    top = false;
    if (forcedEnds) v = 0;
    const int o = R((forcedEnds ? 2 : 0) + v);
    int offset = 0;
    if (!forcedEnds) {
      offset = margin + R(length - extent - 2 * margin);
    } else {
      forced = true;
      // The start end of a side that has a cell before it along the line is
      // left to that cell's run across the corner.
      const bool before = cell.Neighbour(side == GridCell::kRight ? GridCell::kTop : GridCell::kLeft) != nullptr;
      if (o == 1 || before) {
        offset = length - extent;
      } else {
        offset = 0;
        top = true;
      }
    }
    if (forced) v = 0;
    const int dir = R(2) != 0 ? 1 : -1;

    // A hole reaches one pixel past the cell's edge; a knob starts on the
    // cell's last column (row).
    const Rect rect = side == GridCell::kRight ? Rect(dir == -1 ? r.Right() - depth + 2 : r.Right(), r.y + offset, depth, extent)
                                : Rect(r.x + offset, dir == -1 ? r.Bottom() - depth + 2 : r.Bottom(), extent, depth);
    Rect trimmed = rect;
    if (!ClearTab(grid, index, side, dir, trimmed, steps)) {
      chosen = rect;
      chosenDir = dir;
      break;
    }
    ++t;
    if (trimmed.width > 0 && trimmed.height > 0) candidates.append({trimmed, dir});
    if (forced && t > kTriesBeforeFallback) {
      forcedEnds = false;
      v = 1;
      t = 0;
      continue;
    }
    if (t > kTriesBeforeGivingUp) return;
    if (!steps && t > kTriesBeforeFallback && !candidates.isEmpty()) {
      const Candidate* best = BestCandidate(candidates);
      if (best) {
        chosen = best->rect;
        chosenDir = best->dir;
        break;
      }
    }
    if (t >= kShrinkFrom) {
      hi -= (hi - lo) / 10;
      ehi -= (ehi - elo) / 10;
    }
  }

  if (!chosen.IsNull()) grid.LinkSide(puzzle, cell, side, chosenDir, chosen, Point(0, 0), kTabRectangle, 0);
  if (forced && !top) {
    GridCell* next = cell.Neighbour(side == GridCell::kRight ? GridCell::kBottom : GridCell::kRight);
    if (next) {
      Rect moved = chosen;
      if (side == GridCell::kRight)
        moved.y = chosen.Bottom() + 1;
      else
        moved.x = chosen.Right() + 1;
      grid.LinkSide(puzzle, *next, side, chosenDir, moved, Point(0, 0), kTabRectangle, 0);
    }
  }
}

}  // namespace

void CellGrid::MakeStepEdges(Puzzle& puzzle, bool square) {
  for (int i = 0; i < CellCount(); ++i) {
    // Odd cells take their right side first, even cells their bottom side.
    const int first = i % 2 == 1 ? GridCell::kRight : GridCell::kBottom;
    for (const int side : {first, GridCell::kRight + GridCell::kBottom - first})
      if (!Cell(i)->HasSide(side)) MakeStepSide(*this, puzzle, i, side, !square);
  }
}
