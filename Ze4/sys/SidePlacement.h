#pragma once
// Places an own rectangle on one side of a target rectangle inside bounds:
// a pointer arrow beside what it points at, a pop-up beside its field. The
// sides are tried in order (below, above, right, left unless a list is
// given); each try is put against the target, turned a quarter turn above
// and below when asked, centred along the target's edge when asked, and slid
// back into the bounds along that edge. The first try inside the bounds is
// the choice, and the preferred side wins whenever it fits or nothing fitted
// before it.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class SidePlacement {
 public:
  enum Side : int { kLeft = 6, kAbove = 7, kRight = 8, kBelow = 9 };

  // The result is written into the own rectangle, whose size is placed.
  explicit SidePlacement(RectF* own = nullptr) : own(own) {}

  // True when the result lies inside the bounds. When no side fits, the
  // preferred side's try is taken, else the first one.
  bool Place();

  RectF* own;
  RectF target;
  // Centre the own rectangle along the target's edge.
  bool centreAlong = false;
  // Turn the own rectangle a quarter turn about its centre above and below.
  bool rotateVertical = false;
  RectF bounds;
  int preferredSide = 0;
  // The distance kept from the target, across its edge.
  PointF gap;
  // The sides in trying order; empty: below, above, right, left.
  ArrayR<int> sides;
  // After placing: the side taken.
  int side = 0;
};

// The opposite of an anchor or side code: 2 and 4, 3 and 5, 6 and 8, 7 and 9,
// 10 and 12, 11 and 13; any other code is its own.
int OppositeSide(int code);
