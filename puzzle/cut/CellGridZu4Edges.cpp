// The elliptic knobs of the "ZU4" shape: every inner edge gets at most one
// oval whose rectangle straddles the edge, most of it on the side that
// receives the knob. The draws below, the unused ones included, fix the
// shapes of every stored game of this type, so their order and bounds are
// kept exactly; a bound that comes out negative goes to the generator as it
// is.

#include "Ze4/sys/RandomGen.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Eight tries a phase: the first phase lets either cell own the knob, the
// second makes this cell own it, placed from the middle of the edge.
constexpr int kTriesPerPhase = 8;

// What one edge looks like to the procedure: a right edge runs down the
// cell's last column, a bottom edge along its last row.
struct OvalEdge {
  int side = GridCell::kRight;
  int leastDepth = 0;    // the depth drawn afresh never falls below it
  int leastBreadth = 0;
  int redrawBelow = 0;   // a shrunken depth under this is drawn afresh
  int across = 0;        // the cell's extent across the edge
  int along = 0;         // and along it
  int nominalAlong = 0;  // the grid's nominal cell size along the edge
  int start = 0;         // first and last pixel along the edge
  int end = 0;
  int line = 0;          // the cell's last column (row) at the edge
};

OvalEdge EdgeOf(const Rect& cell, int cellWidth, int cellHeight, int side) {
  OvalEdge e;
  e.side = side;
  if (side == GridCell::kRight) {
    e.leastDepth = qMax(cellWidth / 4, 6);
    e.leastBreadth = qMax(cellHeight / 5, 5);
    e.redrawBelow = e.leastBreadth;
    e.across = cell.width;
    e.along = cell.height;
    e.nominalAlong = cellHeight;
    e.start = cell.y;
    e.end = cell.Bottom();
    e.line = cell.Right();
  } else {
    e.leastDepth = qMax(cellHeight / 4, 6);
    e.leastBreadth = qMax(cellWidth / 5, 5);
    e.redrawBelow = e.leastDepth;
    e.across = cell.height;
    e.along = cell.width;
    e.nominalAlong = cellWidth;
    e.start = cell.x;
    e.end = cell.Right();
    e.line = cell.Bottom();
  }
  return e;
}

// Knobs that reach into the same cell must keep a pixel apart; the grown
// rectangle is tested against the cell's holes, touching included.
bool MeetsHole(const GridCell& cell, const Rect& grown) {
  for (int s = 0; s < 4; ++s) {
    int direction = 0;
    const Rect* tab = cell.GetSide(s, &direction);
    if (tab && direction < 0 && grown.Intersects(*tab)) return true;
  }
  return false;
}

// One edge between the cell and the neighbour across its right (bottom)
// side; an edge where no try finds room stays straight.
void PlaceOval(RandomGen& random, GridCell& cell, GridCell& across, const OvalEdge& e) {
  const auto R = [&random](int n) { return random.Int(n); };
  int k = 0;  // depth, kept from try to try
  int phase = 0;
  int t = 0;
  for (;;) {
    if (++t > kTriesPerPhase) {
      if (phase == 1) return;
      t = 1;
      phase = 1;
    }
    // From the fourth try the depth shrinks to a third, a sixth, nothing and
    // then below; a depth that falls too low is drawn afresh.
    if (t >= 4) k = int(double(k) * (1.0 - double(t) / 6.0));
    if (t < 4 || k < e.redrawBelow)
      k = int(0.5 + (10 * e.leastDepth + R(qMax(0, 5 * e.across - 10 * e.leastDepth))) / 10);

    bool narrow = t > 4;
    if (!narrow && k >= e.leastDepth) narrow = R(100) < 50;
    int l = narrow ? int(0.5 + (8 * k + R(int(1.9 * k))) / 10)
                   : int(0.5 + (int(10.3 * k) + R(int(1.5 * k))) / 10);
    l = qMax(e.leastBreadth, l);
    l = int(qMin(0.6 * double(e.nominalAlong), double(l)));
    if (k < 1 || l < 1) continue;

    int dir = 1;
    if (t < 7) dir = R(100) < 50 ? 1 : -1;
    if (phase == 1) dir = 1;

    // How far the rectangle reaches back over the edge into the owner.
    const int least = qMax(k / 10, 3);
    int o = R(k / 4) + least;
    if (o > 0.26 * k) o = int(0.26 * k);
    if (dir == -1) o = qMin(k - o, k - 3);

    int c = e.start + e.along / 2;
    const int shift = R((e.along - l) / 2 - 2);
    if (R(100) < 50)
      c += shift;
    else
      c -= shift;
    if (phase == 1) c = e.start + e.along / 2 + l / 2;
    int s = c - l / 2;
    if (s < e.start + 2) s = e.start + 2;
    if (s + l - 1 > e.end - 2) s -= (s + l - 1) - (e.end - 2);

    const int from = e.line - o;
    if (k % 2 == 0) ++k;
    if (l % 2 == 0) ++l;
    const Rect tab = e.side == GridCell::kRight ? Rect(from, s, k, l) : Rect(s, from, l, k);
    const Rect grown(tab.x - 1, tab.y - 1, tab.width + 2, tab.height + 2);
    if (MeetsHole(dir < 0 ? cell : across, grown)) continue;

    cell.SetSide(tab, e.side, dir, Point(0, 0), kTabEllipse);
    across.SetSide(tab, CellGrid::OppositeSide(e.side), -dir, Point(0, 0), kTabEllipse);
    return;
  }
}

}  // namespace

void CellGrid::MakeZu4Edges(Puzzle& puzzle) {
  for (int i = 0; i < CellCount(); ++i) {
    GridCell& cell = *Cell(i);
    for (const int side : {GridCell::kRight, GridCell::kBottom}) {
      GridCell* across = cell.Neighbour(side);
      if (across) PlaceOval(puzzle.random, cell, *across, EdgeOf(cell.cellRect, cellWidth, cellHeight, side));
    }
  }
}
