// The pick of a group into the puzzle's sprite and the post of its drop.

#include "puzzle/BoardSide.h"
#include "puzzle/Pieces.h"
#include "puzzle/Puzzle.h"

KwSprite* BoardSide::MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint) {
  (void)angle, (void)detached, (void)grabPoint;
  delete set;
  return nullptr;
}
