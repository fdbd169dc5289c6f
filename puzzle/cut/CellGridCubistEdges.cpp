// Cubist (shape type 6): one tab on every right and bottom edge, an ellipse,
// a rectangle or a triangle, the kinds the cell lacks first. A tab that
// would run into a hole already cut into the cell is drawn again, and over
// the last quarter of the tries the sizes shrink so that crowded edges still
// find room. Every draw is part of the saved-game format, used or not.

#include <algorithm>

#include "puzzle/cut/CellGrid.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr int kRight = GridCell::kRight;
constexpr int kBottom = GridCell::kBottom;
constexpr int kTries = 1000;
// Past these tries the sizes change: from the half the middle ones, from
// the last quarter the shrinking ones.
constexpr int kMiddleTries = kTries / 2;
constexpr int kLastQuarter = kTries * 3 / 4;

// The choices a try draws from.
constexpr int kChooseTriangle = 0;
constexpr int kChooseRectangle = 1;
constexpr int kChooseEllipse = 2;

float Fraction(RandomGen& random) { return float(random.Int(32000)) / 32000.0f; }

// Rectangles that share a pixel or only touch.
bool MeetOrTouch(const Rect& a, const Rect& b) {
  return a.x <= b.Right() + 1 && b.x <= a.Right() + 1 && a.y <= b.Bottom() + 1 &&
         b.y <= a.Bottom() + 1;
}

}  // namespace

void CellGrid::MakeCubistEdges(Puzzle& puzzle) {
  RandomGen& random = puzzle.random;
  const int grow = std::max((cellWidth + cellHeight / 2) / 8, 2);

  for (int i = 0; i < CellCount(); ++i) {
    GridCell& cell = *Cell(i);
    const Rect& box = cell.cellRect;
    for (int s : {kRight, kBottom}) {
      if (cell.neighbours[s] < 0) continue;

      bool present[4] = {false, false, false, false};
      for (int k = 0; k < 4; ++k)
        if (cell.kinds[k] >= kTabEllipse && cell.kinds[k] <= kTabTriangle)
          present[cell.kinds[k]] = true;
      int pool[3];
      int poolSize = 0;
      if (!present[kTabTriangle]) pool[poolSize++] = kChooseTriangle;
      if (!present[kTabRectangle]) pool[poolSize++] = kChooseRectangle;
      if (!present[kTabEllipse]) pool[poolSize++] = kChooseEllipse;
      if (poolSize == 0 || poolSize == 3) {
        poolSize = 3;
        pool[0] = kChooseTriangle;
        pool[1] = kChooseRectangle;
        pool[2] = kChooseEllipse;
      }

      const bool right = s == kRight;
      const int along = right ? box.height : box.width;
      const int across = right ? box.width : box.height;
      const int start = right ? box.y : box.x;
      const int line = right ? box.Right() : box.Bottom();
      // A cell of no length along the edge (a picture narrower than its
      // grid) has no aspect to speak of.
      const float aspect = along > 0 ? float(across) / float(along) : 0.0f;

      for (int t = 0; t < kTries; ++t) {
        const int dir = random.Int(100) < 50 ? 1 : -1;
        float base = 0.25f;
        float spread = 0.25f;
        float depthFactor = 1.0f;
        bool centred = false;
        int tabMode = 0;
        int apexMode = 0;
        int kind = 0;
        float low = 0.5f;
        float high = 0.75f;
        int margin = std::max(along / 14, 2);

        int choice = pool[random.Int(poolSize)];
        if (t > kLastQuarter) choice = random.Int(3);
        // What is left of the last quarter, 1 at its start down toward 0.
        const float q = float(kTries - t) / (0.25f * float(kTries));

        if (choice == kChooseRectangle) {
          kind = kTabRectangle;
          if (random.Int(2) == 0) {
            if (t > kLastQuarter) {
              base = 0.1f + 0.23f * q;
              spread = 0;
            } else {
              base = 0.4f;
              spread = 0.1f;
            }
          } else {
            base = 0.5f;
            spread = 0.25f;
            depthFactor = 0.5f;
            centred = true;
            if (t > kLastQuarter) {
              base = 0.1f + 0.23f * q;
              spread = 0;
            } else if (t > kMiddleTries) {
              base = 0.33f;
              centred = false;
            }
          }
        } else if (choice == kChooseEllipse) {
          kind = kTabEllipse;
          base = 0.45f;
          spread = 0.1f;
          depthFactor = 1.0f;
          if (t > kLastQuarter)
            base = 0.15f + 0.17f * q;
          else if (t > kMiddleTries)
            base = 0.33f;
        } else {
          kind = kTabTriangle;
          tabMode = kTabHalfDisc;
          apexMode = kApexMiddle;
          margin = 0;
          const int m = random.Int(6);
          if (m < 3) {
            if (t > kLastQuarter) {
              tabMode = kTabSquare;
              low = high = 0.1f + 0.35f * q;
            } else if (t > kMiddleTries) {
              tabMode = kTabSquare;
              low = 0.37f;
              high = 0.64f;
            }
          } else if (m == 3) {
            low = high = 1;
            if (random.Int(3) == 0) {
              tabMode = kTabSquare;
              low = high = std::min(0.75f * aspect, 0.75f);
            }
          } else {
            tabMode = kTabTruncSquare;
            apexMode = kApexNearerEnd;
            if (t > kLastQuarter) {
              const float p = 0.4f + 0.35f * q;
              low = 0.25f;
              high = std::min(p, aspect * p);
            } else {
              high = std::min(aspect * 0.75f, 0.75f);
            }
          }
        }

        int size = int(float(along) * (base + Fraction(random) * spread));
        int pos =
            centred
                ? start + (along - size) / 2
                : int(float(start + margin) + Fraction(random) * float(along - size - 2 * margin));
        int depth = int(float(size) * depthFactor);
        if (kind == kTabEllipse) {
          if (depth % 2 == 0) ++depth;
          if (size % 2 == 0) ++size;
        }

        Rect rect;
        Point apex(0, 0);
        if (kind == kTabTriangle) {
          rect = TabRect(box, puzzle, s, dir, tabMode, low, high, 0, margin, false);
          apex = TabApex(box, puzzle, rect, s, dir, apexMode);
        } else {
          int a = line - 1;
          if (dir < 0)
            a = kind == kTabEllipse ? line - depth + std::max(depth / 10, 4) : line + 3 - depth;
          rect = right ? Rect(a, pos, depth, size) : Rect(pos, a, size, depth);
        }

        Rect grown = rect;
        grown.Inflate(grow, grow, Rect::kInflateCentre);
        bool overlap = false;
        if (dir < 0) {
          for (int k = 0; k < s && !overlap; ++k)
            overlap = cell.directions[k] < 0 && MeetOrTouch(grown, cell.tabRects[k]);
        } else if (const GridCell* next = cell.Neighbour(kRight)) {
          // The right neighbour's top for the bottom side too: which draws
          // follow depends on this test, so every stored cubist game does.
          overlap = next->directions[GridCell::kTop] < 0 &&
                    MeetOrTouch(grown, next->tabRects[GridCell::kTop]);
        }
        if (overlap) continue;
        if (!rect.IsNull()) LinkSide(puzzle, cell, s, dir, rect, apex, kind, tabMode);
        break;
      }
    }
  }
}
