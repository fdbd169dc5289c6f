// Cutting one piece's images out of the working picture through the colour
// map, and the colours the cells are painted in on that map.

#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

Color Puzzle::PieceMaskColour(int row, int column) {
  // Pure primaries and their pairs, so that the cut can tell a piece's own
  // channels from a blend with a neighbour's; black is the background.
  static const Color kColours[3][2] = {
      {Color(0, 255, 0, 255), Color(255, 0, 0, 255)},
      {Color(255, 255, 0, 255), Color(0, 0, 255, 255)},
      {Color(255, 0, 255, 255), Color(0, 255, 255, 255)},
  };
  const int r = row % 3;
  const int k = (column / 2) % 2;
  return kColours[r < 0 ? r + 3 : r][k < 0 ? k + 2 : k];
}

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
