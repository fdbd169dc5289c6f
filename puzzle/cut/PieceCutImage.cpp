// Cutting one piece's images out of the working picture through the colour
// map, and the colours the cells are painted in on that map.

#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

Error Piece::CutImage(const Image& colourMap, const Color& colour) {
  delete cutImage;
  cutImage = nullptr;
  cutCopy = nullptr;
  const Image* picture = owner ? owner->workingPicture.get() : nullptr;
  if (!picture) return Error(ErrBuild, "Pc:build");
  // A rectangle inside the picture and the map has every pixel written by
  // the cut below, so its image is made without a clear; one reaching
  // outside keeps zeros (transparent) where nothing is copied.
  const ImgGeometry geometry(homeRect.width, homeRect.height, 4);
  const bool whole = homeRect.x >= 0 && homeRect.y >= 0 &&
                     homeRect.x + homeRect.width <= qMin(picture->Width(), colourMap.Width()) &&
                     homeRect.y + homeRect.height <= qMin(picture->Height(), colourMap.Height());
  auto* cut = whole ? new Image(geometry, Image::Uncleared()) : new Image(geometry);
  if (!cut->IsValid()) {
    delete cut;
    return Error(ErrBuild, "Pc:build");
  }
  cutImage = cut;
  Error error = cut->CopyRgbAndAlphaFrom(*picture, homeRect, colourMap, homeRect, colour);
  if (!error.IsOk()) return error;

  delete dispImage;
  dispImage = cut->Clone();
  if (!dispImage || !dispImage->IsValid()) {
    delete dispImage;
    dispImage = nullptr;
    return Error(ErrBuild, "Pc:build");
  }
  // The board draws the piece at its rectangle's size, from the picture's origin.
  rect.width = homeRect.width;
  rect.height = homeRect.height;
  dispOffset = Point(0, 0);
  cutCopy = dispImage;
  return Error();
}
