#include "Ze4/win/controls/GenericGesture.h"

EvnKind EvnGGesture::evnKind;
EvnKind EvnTouch::evnKind;

PointF GenericGesture::Movement() const { return steps.Count() > 0 ? steps.At(0) : PointF(); }

PointF GenericGesture::MovementSinceStart() const {
  if (points.Count() == 0 || startPoints.Count() == 0) return PointF();
  return points.At(0) - startPoints.At(0);
}
