/*
 * Makes no sprite: it deletes the set it is handed and returns null.
 */
#include "puzzle/model/CarriedSprite.h"

#include "puzzle/model/Pieces.h"

KwSprite* NullCarriedSprite::MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet) {
  (void)angle, (void)detached, (void)grabPoint, (void)asSet;
  delete set;
  return nullptr;
}
