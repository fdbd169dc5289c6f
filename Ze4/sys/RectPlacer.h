#pragma once
// Places a pop-up rectangle beside the thing it points at (the anchor) within
// an area (the bounds): it tries the anchor's sides in order, slides each try
// along the anchor's edge to stay inside, and takes the first that fits, a
// preferred side winning whenever it fits or nothing fitted before it.
// One RectPlacer serves one placement.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/tRect.h"

class RectPlacer {
 public:
  enum Side { kLeft = 6, kAbove = 7, kRight = 8, kBelow = 9 };

  // The target's size is what is placed; the result is written back into it.
  explicit RectPlacer(RectF* target) : target(target) {}

  void SetAnchor(const RectF& r) { anchor = r; }
  void SetBounds(const RectF& r) { bounds = r; }
  // 0 for none, else a side code.
  void SetPreferredSide(int side) { preferredSide = side; }

  // True when the target ends up wholly inside the bounds.
  bool Place();
  // The side the target was put on; 0 when no side fitted and none was preferred.
  int ChosenSide() const { return chosenSide; }

 private:
  RectF* target;
  RectF anchor;
  RectF bounds;
  int preferredSide = 0;
  int chosenSide = 0;
};
