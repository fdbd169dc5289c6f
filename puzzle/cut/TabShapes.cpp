// The rectangles and apexes of tabs shared by the starry, debris and cubist
// generators. Both draw from the puzzle's generator only where noted, in
// this order: the draws fix the shapes of a seed.

#include <cmath>

#include "Ze4/sys/Numeric.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The odd value at or below v.
int Odd(int v) { return v % 2 == 0 ? v - 1 : v; }

int Rounded(float v) { return int(RoundTo(double(v), 1)); }

}  // namespace

Rect TabRect(const Rect& cellRect, Puzzle& puzzle, int side, int direction, int mode, float lowFactor,
             float highFactor, int corner, int margin, bool fixed) {
  const int x = cellRect.x, y = cellRect.y, W = cellRect.width, H = cellRect.height;
  const int right = x + W - 1, bottom = y + H - 1;
  // Left and right tabs are depthH wide and extentV tall, offY below the
  // top; top and bottom ones extentH wide and depthV tall, offX from the left.
  int extentV = H, depthH = W / 2, extentH = W, depthV = H / 2, offX = 0, offY = 0;

  float f = lowFactor;
  int shrink = 0;
  if ((mode & (kTabHalfDisc | kTabSquare | kTabTruncSquare)) != 0) {
    if ((mode & kTabHalfDisc) != 0 && lowFactor < 0) {
      // A negative factor asks for the whole side less twice its size.
      f = 1.0f;
      shrink = int(-2.0f * lowFactor);
    } else if (lowFactor != highFactor) {
      // The hundredths are a real fraction: a truncated one would pin the
      // factor to its low end.
      f = lowFactor + float(puzzle.random.Int(int((highFactor - lowFactor) * 100.0f))) / 100.0f;
    }
  }
  if ((mode & kTabHalfDisc) != 0) {
    extentV = Odd(Rounded(float(H) * f) - shrink);
    depthH = extentV / 2 + 1;
    offY = int((H - extentV) / 2.0);
    extentH = Odd(Rounded(float(W) * f) - shrink);
    depthV = extentH / 2 + 1;
    offX = int((W - extentH) / 2.0);
  } else if ((mode & kTabSquare) != 0) {
    extentV = Odd(Rounded(float(H) * f));
    depthH = extentV;
    offY = int((H - extentV) / 2.0);
    extentH = Odd(Rounded(float(W) * f));
    depthV = extentH;
    offX = int((W - extentH) / 2.0);
  } else if ((mode & kTabTruncSquare) != 0) {
    extentV = Odd(int(float(H) * f));
    depthH = extentV;
    extentH = Odd(int(float(W) * f));
    depthV = extentH;
  }
  if ((mode & kTabHalveDepth) != 0) {
    depthH = (extentV + 1) / 2;
    depthV = (extentH + 1) / 2;
    if (depthV > H / 2) {
      // Too deep for the cell: narrowed, keeping the end the corner names.
      const int e = depthV - H / 2;
      extentH -= 2 * e;
      depthV = H / 2;
      offX = (corner == RectF::kTopLeft || corner == RectF::kBottomLeft) ? 0 : 2 * e;
    }
  }
  if (fixed) {
    offX = offY = margin;
  } else if (margin >= 0) {
    const int r1 = puzzle.random.Int(32000);
    const int r2 = puzzle.random.Int(32000);
    offY = int(margin + r1 / 32000.0 * (H - extentV - 2 * margin));
    offX = int(margin + r2 / 32000.0 * (W - extentH - 2 * margin));
  }

  const bool hole = direction < 0;
  switch (side) {
    case GridCell::kLeft: return Rect(hole ? x : x - depthH + 1, y + offY, depthH, extentV);
    case GridCell::kTop: return Rect(x + offX, hole ? y : y - depthV + 1, extentH, depthV);
    case GridCell::kRight: return Rect(hole ? right - depthH + 1 : right, y + offY, depthH, extentV);
    case GridCell::kBottom: return Rect(x + offX, hole ? bottom - depthV + 1 : bottom, extentH, depthV);
    default: return Rect();
  }
}

Point TabApex(const Rect& cellRect, Puzzle& puzzle, const Rect& tabRect, int side, int direction, int mode) {
  // The far edge of the tab rect from the cell that owns the tab.
  const int q = direction * (side + 1);
  bool vertical;
  int edge;
  if (q == 1 || q == -3) {
    vertical = true;
    edge = tabRect.x;
  } else if (q == 3 || q == -1) {
    vertical = true;
    edge = tabRect.x + tabRect.width - 1;
  } else if (q == 2 || q == -4) {
    vertical = false;
    edge = tabRect.y;
  } else if (q == 4 || q == -2) {
    vertical = false;
    edge = tabRect.y + tabRect.height - 1;
  } else {
    return Point();
  }
  const int first = vertical ? tabRect.y : tabRect.x;
  const int last = vertical ? tabRect.y + tabRect.height - 1 : tabRect.x + tabRect.width - 1;
  const auto at = [&](int along) { return vertical ? Point(edge, along) : Point(along, edge); };
  if ((mode & kApexRandomEnd) != 0) return at(puzzle.random.Int(2) != 0 ? first : last);
  if ((mode & kApexNearerEnd) != 0) {
    const int centre = vertical ? cellRect.y + cellRect.height / 2 : cellRect.x + cellRect.width / 2;
    return at(std::abs(centre - first) < std::abs(centre - last) ? first : last);
  }
  if ((mode & kApexMiddle) != 0)
    return at(vertical ? tabRect.y + tabRect.height / 2 : tabRect.x + tabRect.width / 2);
  return Point();
}
