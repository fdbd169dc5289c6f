/*
 * Turns the working picture grey in place and restores it from colourCopy, the colours cloned
 * before the first greying.
 */
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "image/ImgMaskedMix.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

void Puzzle::SetBlackWhite(bool grey, bool dropCopy) {
  // With the copy gone, grey clones the picture as it now stands, and colour changes nothing.
  if (dropCopy) colourCopy.reset();
  if (!workingPicture) return;
  if (grey) {
    // Turning grey again starts from the colours, not from the grey.
    if (colourCopy)
      colourCopy->Copy(Point(0, 0), *workingPicture).MarkSeen();
    else
      colourCopy.reset(workingPicture->Clone());
    workingPicture->MonoByColor().MarkSeen();
  } else if (colourCopy) {
    colourCopy->Copy(Point(0, 0), *workingPicture).MarkSeen();
    colourCopy.reset();
  }
}

