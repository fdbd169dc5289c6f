#pragma once
// A grid test puzzle whose working picture is opaque and patterned and
// whose pieces are cut from it, for the picture tests.

#include <memory>

#include "image/Image.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace picturetest {

class PicturedGrid : public gridtest::GridPuzzle {
 public:
  PicturedGrid(int gridRows, int gridCols, int cellWidth = 40, int cellHeight = 30)
      : GridPuzzle(gridRows, gridCols, cellWidth, cellHeight) {
    workingPicture = ze4test::MakeImage(workingPicture->Width(), workingPicture->Height(), 4, 5);
    workingPicture->FillChannel(Channel::Alpha, 255).MarkSeen();
    for (int i = 0; i < CountPieces(); ++i) GetPiece(i)->CutPicture(*workingPicture).MarkSeen();
  }

  // Closes the link between two neighbours on both of them.
  void Link(IdxPiece a, IdxPiece b) {
    Piece* first = GetPiece(a);
    Piece* second = GetPiece(b);
    first->linkMask = qint16(first->linkMask | (1 << first->IndexOfNeighbour(second)));
    second->linkMask = qint16(second->linkMask | (1 << second->IndexOfNeighbour(first)));
  }
};

}  // namespace picturetest
