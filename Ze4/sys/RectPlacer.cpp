#include "Ze4/sys/RectPlacer.h"

bool RectPlacer::Place() {
  if (!target) return false;
  if (sides.Count() == 0) sides << kBelow << kAbove << kRight << kLeft;

  for (int i = 0; i < sides.Count(); ++i) {
    const int side = sides.At(i);
    RectF c(*target);
    switch (side) {
      case kLeft: c.AlignTo(RectF::kTopRight, anchor, RectF::kTopLeft); break;
      case kAbove: c.AlignTo(RectF::kMidBottom, anchor, RectF::kMidTop); break;
      case kRight: c.AlignTo(RectF::kTopLeft, anchor, RectF::kTopRight); break;
      case kBelow: c.AlignTo(RectF::kMidTop, anchor, RectF::kMidBottom); break;
      default: break;
    }
    if (!bounds.Contains(c)) {
      // Slide along the anchor's edge only; across it the candidate stays
      // beside the anchor. The near edge goes first, so one longer than the
      // bounds sticks out at the near side.
      const bool vertical = side == kLeft || side == kRight;
      if (c.AxisPos(vertical) < bounds.AxisPos(vertical)) c.SetAxisPos(vertical, bounds.AxisPos(vertical));
      if (c.AxisFar(vertical) >= bounds.AxisFar(vertical)) c.MoveAxisFarTo(vertical, bounds.AxisFar(vertical));
    }
    candidates << c;
  }

  target->Set(0, 0, 0, 0);
  for (int k = 0; k < candidates.Count(); ++k) {
    const RectF& c = candidates.At(k);
    const bool fits = bounds.Contains(c);
    if (fits && target->IsNull()) {
      *target = c;
      chosenSide = sides.At(k);
    }
    if (sides.At(k) == preferredSide && (fits || target->IsNull())) {
      *target = c;
      chosenSide = sides.At(k);
      break;
    }
  }
  if (!target->IsNull()) return bounds.Contains(*target);

  *target = candidates.At(0);
  return false;
}
