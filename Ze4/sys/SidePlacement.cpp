/*
 * Tries a rectangle on the listed sides of a target in turn and settles on one place for it. Place
 * gets one try per side from AgainstTarget, which aligns, turns, centres and slides a copy, and
 * writes the winner into own and side only after the loop, so that every try starts from the same
 * rectangle.
 */
#include "Ze4/sys/SidePlacement.h"

#include <utility>

namespace {

// The own rectangle against the target on the side, before it is kept inside.
RectF AgainstTarget(const SidePlacement& p, int side) {
  RectF c(*p.own);
  const bool vertical = side == SidePlacement::kAbove || side == SidePlacement::kBelow;
  if (vertical && p.rotateVertical) {
    const PointF centre = c.Center();
    std::swap(c.width, c.height);
    c.CentreAt(centre);
  }
  switch (side) {
    case SidePlacement::kLeft: c.AlignTo(RectF::kTopRight, p.target, RectF::kTopLeft, PointF(-p.gap.x, 0)); break;
    case SidePlacement::kAbove: c.AlignTo(RectF::kMidBottom, p.target, RectF::kMidTop, PointF(0, -p.gap.y)); break;
    case SidePlacement::kRight: c.AlignTo(RectF::kTopLeft, p.target, RectF::kTopRight, PointF(p.gap.x, 0)); break;
    case SidePlacement::kBelow: c.AlignTo(RectF::kMidTop, p.target, RectF::kMidBottom, PointF(0, p.gap.y)); break;
    default: break;
  }
  if (p.centreAlong) {
    if (vertical)
      c.CenterH(p.target);
    else
      c.CenterV(p.target);
  }
  if (!p.bounds.Contains(c)) {
    // Slid along the target's edge only; across it the try stays beside the
    // target. The near edge goes first, so one longer than the bounds
    // sticks out at the near side.
    const bool alongY = !vertical;
    if (c.AxisPos(alongY) < p.bounds.AxisPos(alongY)) c.SetAxisPos(alongY, p.bounds.AxisPos(alongY));
    if (c.AxisFar(alongY) >= p.bounds.AxisFar(alongY)) c.MoveAxisFarTo(alongY, p.bounds.AxisFar(alongY));
  }
  return c;
}

}  // namespace

bool SidePlacement::Place() {
  if (!own) return false;
  // The default order is stored in the member, so later calls find it there.
  if (sides.Count() == 0) sides << kBelow << kAbove << kRight << kLeft;
  bool chosen = false;
  RectF choice;
  int chosenSide = 0;
  RectF first;
  for (int i = 0; i < sides.Count(); ++i) {
    const int s = sides.At(i);
    const RectF c = AgainstTarget(*this, s);
    if (i == 0) first = c;
    const bool fits = bounds.Contains(c);
    if (fits && !chosen) {
      choice = c;
      chosenSide = s;
      chosen = true;
    }
    // With the default order and kRight preferred, a right try that fits beats a fitting below;
    // one that does not fit is taken only if below and above failed too, and left is then not
    // tried.
    if (s == preferredSide && (fits || !chosen)) {
      choice = c;
      chosenSide = s;
      chosen = true;
      break;
    }
  }
  if (!chosen) {
    choice = first;
    chosenSide = sides.At(0);
  }
  *own = choice;
  side = chosenSide;
  return bounds.Contains(choice);
}

// Partners lie two apart within 2..5, 6..9 and 10..13, so applying it twice gives the code back.
int OppositeSide(int code) {
  switch (code) {
    case 2: return 4;
    case 4: return 2;
    case 3: return 5;
    case 5: return 3;
    case 6: return 8;
    case 8: return 6;
    case 7: return 9;
    case 9: return 7;
    case 10: return 12;
    case 12: return 10;
    case 11: return 13;
    case 13: return 11;
    default: return code;
  }
}
