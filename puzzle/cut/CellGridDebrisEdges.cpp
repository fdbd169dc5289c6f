// Debris (shape type 3): right-angled shards half a cell deep that run on
// across the grid lines, then a full-length tooth in the middle of every
// edge still free. Every draw below is part of the saved-game format: a
// stored seed must rebuild the same shards, so draws whose values are not
// used stay where they are.

#include <array>
#include <vector>

#include "puzzle/cut/CellGrid.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr int kLeft = GridCell::kLeft;
constexpr int kTop = GridCell::kTop;
constexpr int kRight = GridCell::kRight;
constexpr int kBottom = GridCell::kBottom;

// Corners as TabRect's anchor codes.
constexpr int kTopLeft = RectF::kTopLeft;
constexpr int kTopRight = RectF::kTopRight;
constexpr int kBottomRight = RectF::kBottomRight;
constexpr int kBottomLeft = RectF::kBottomLeft;

// LinkSide's flags of the shards and teeth: no sharp teeth.
constexpr int kRightShardFlags = 0;
constexpr int kBottomShardFlags = 4;
constexpr int kToothFlags = 2;

Point Corner(const Rect& r, int corner) {
  switch (corner) {
    case kTopLeft:
      return Point(r.x, r.y);
    case kTopRight:
      return Point(r.Right(), r.y);
    case kBottomRight:
      return Point(r.Right(), r.Bottom());
    case kBottomLeft:
      return Point(r.x, r.Bottom());
    default:
      return Point(0, 0);
  }
}

// The side's tab has the direction and its apex at that corner of its rect.
bool ApexAt(const GridCell& cell, int side, int direction, int corner) {
  return cell.directions[side] == direction &&
         cell.apexes[side] == Corner(cell.tabRects[side], corner);
}
bool HoleAt(const GridCell& cell, int side, int corner) { return ApexAt(cell, side, -1, corner); }
bool KnobAt(const GridCell& cell, int side, int corner) { return ApexAt(cell, side, 1, corner); }

// Cells more than twice as tall as wide narrow a right hole to nothing,
// and cells a pixel or two across leave a tooth no extent: such a tab would
// be stored with a negative size, so the edge is left without it.
bool HasArea(const Rect& r) { return r.width > 0 && r.height > 0; }

struct Shard {
  int direction = 0;  // 0: no shard
  int corner = 0;
};

}  // namespace

void CellGrid::MakeDebrisEdges(Puzzle& puzzle) {
  RandomGen& random = puzzle.random;
  const int count = CellCount();
  // The codes a right edge passes to the cell below; the last slot takes
  // the codes of the bottom row, which nobody reads.
  std::vector<int> codes(size_t(count) + 1, 0);
  const int spare = count;
  int carry = 0;

  for (int i = 0; i < count; ++i) {
    GridCell& cell = *Cell(i);
    const Rect& box = cell.cellRect;

    if (cell.neighbours[kRight] >= 0) {
      const int below = cell.neighbours[kBottom] >= 0 ? cell.neighbours[kBottom] : spare;
      if (HoleAt(cell, kTop, kBottomRight)) {
        // The shard from above ends at this edge's top: the edge stays free.
        codes[size_t(below)] = 2;
      } else {
        int c1 = codes[size_t(i)];
        if (c1 == 0) c1 = random.Int(3) + 1;
        int c2 = 2;
        if (c1 == 2) c2 = (carry == 0 || carry == 2) ? random.Int(3) + 1 : random.Int(2) + 2;
        Shard shard;
        int passed = 2;
        if (c1 == 1) {
          shard = {-1, kTopLeft};
        } else if (c1 == 3) {
          shard = {1, kTopRight};
        } else if (c2 == 1) {
          shard = {-1, kBottomLeft};
          passed = 1;
        } else if (c2 == 3) {
          shard = {1, kBottomRight};
          passed = 3;
        }
        codes[size_t(below)] = passed;
        if (shard.direction != 0) {
          Rect rect =
              TabRect(box, puzzle, kRight, shard.direction, kTabHalveDepth, 0, 0, -1, -1, false);
          // Two holes meeting in a narrow cell would overlap: the new one
          // starts past the one from the left and is shortened so that its
          // slope keeps clear of the other's.
          if (shard.direction < 0) {
            const int leftCorner = shard.corner == kTopLeft ? kTopRight : kBottomRight;
            const Rect& left = cell.tabRects[kLeft];
            if (HoleAt(cell, kLeft, leftCorner) && rect.x <= left.Right()) {
              const int e = left.Right() - rect.x + 1;
              rect.SetLeft(left.Right() + 1);
              if (shard.corner == kTopLeft)
                rect.height -= 2 * e;
              else
                rect.SetTop(rect.y + 2 * e);
            }
          }
          if (HasArea(rect))
            LinkSide(puzzle, cell, kRight, shard.direction, rect, Corner(rect, shard.corner),
                     kTabTriangle, kRightShardFlags);
        }
      }
    }

    const bool blocked = HoleAt(cell, kLeft, kBottomRight) || HoleAt(cell, kRight, kBottomLeft);
    bool free = cell.directions[kLeft] == -1 && !HoleAt(cell, kLeft, kBottomRight);
    int c3 = carry;
    if (carry == 0) {
      if (KnobAt(cell, kLeft, kBottomLeft))
        c3 = 2;
      else
        c3 = free ? random.Int(2) + 2 : random.Int(3) + 1;
    }
    if (c3 == 2 && cell.HasSide(kRight)) free = true;
    if (!blocked && cell.neighbours[kBottom] >= 0) {
      int c4 = 2;
      if (c3 == 2 && !KnobAt(cell, kRight, kBottomRight)) {
        if (free) {
          c4 = random.Int(2) + 2;
        } else if (random.Int(2) == 0) {
          c4 = random.Int(3) + 1;
        } else {
          c4 = random.Int(2) != 0 ? 1 : 3;
        }
      }
      Shard shard;
      int nextCarry = 2;
      if (c3 == 1) {
        shard = {-1, kTopLeft};
      } else if (c3 == 3) {
        shard = {1, kBottomLeft};
      } else if (c4 == 1) {
        shard = {-1, kTopRight};
        nextCarry = 1;
      } else if (c4 == 3) {
        shard = {1, kBottomRight};
        nextCarry = 3;
      }
      carry = nextCarry;
      if (shard.direction != 0) {
        const Rect rect = TabRect(box, puzzle, kBottom, shard.direction, kTabHalveDepth, 0, 0,
                                  shard.corner, -1, false);
        if (HasArea(rect))
          LinkSide(puzzle, cell, kBottom, shard.direction, rect, Corner(rect, shard.corner),
                   kTabTriangle, kBottomShardFlags);
      }
      if (cell.neighbours[kRight] < 0) carry = 0;
    }
  }

  // Phase 2: a tooth on each edge left free. The marks remember the
  // direction every tooth has on each cell, so that a cell does not end
  // up with holes on all its sides.
  std::vector<std::array<qint8, 4>> marks(size_t(count), std::array<qint8, 4>{});
  for (int i = 0; i < count; ++i) {
    GridCell& cell = *Cell(i);
    random.Int(10);
    for (int s : {kRight, kBottom}) {
      const int across = cell.neighbours[s];
      if (cell.HasSide(s) || across < 0) continue;
      const bool skip =
          s == kRight ? HoleAt(cell, kTop, kBottomRight) || HoleAt(cell, kBottom, kTopRight)
                      : HoleAt(cell, kLeft, kBottomRight) || HoleAt(cell, kRight, kBottomLeft);
      if (skip) continue;
      const auto& mine = marks[size_t(i)];
      int dir = random.Int(2) != 0 ? -1 : 1;
      bool passed = false;
      for (int check = 0; check < 2 && !passed; ++check) {
        bool fails;
        if (s == kRight)
          fails =
              dir > 0 ? marks[size_t(across)][kTop] == -1 : mine[kTop] == -1 || mine[kLeft] == -1;
        else
          fails = dir < 0 && (mine[kLeft] == -1 || mine[kTop] == -1 || mine[kRight] == -1);
        if (fails)
          dir = -dir;
        else
          passed = true;
      }
      if (!passed) continue;
      random.Int(2);
      random.Int(2);
      const Rect rect = TabRect(cell.cellRect, puzzle, s, dir, kTabHalfDisc, -1, -1, -1, -1, false);
      marks[size_t(i)][size_t(s)] = qint8(dir);
      marks[size_t(across)][size_t(OppositeSide(s))] = qint8(-dir);
      const Point apex = TabApex(cell.cellRect, puzzle, rect, s, dir, kApexMiddle);
      if (HasArea(rect)) LinkSide(puzzle, cell, s, dir, rect, apex, kTabTriangle, kToothFlags);
    }
  }
}
