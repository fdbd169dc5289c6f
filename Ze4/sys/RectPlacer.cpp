#include "Ze4/sys/RectPlacer.h"

#include "Ze4/sys/SidePlacement.h"

bool RectPlacer::Place() {
  if (!target) return false;
  SidePlacement placement(target);
  placement.target = anchor;
  placement.bounds = bounds;
  placement.preferredSide = preferredSide;
  const bool inside = placement.Place();
  // Without a preferred side a placement that fits nowhere names no side.
  chosenSide = inside || preferredSide != 0 ? placement.side : 0;
  return inside;
}
