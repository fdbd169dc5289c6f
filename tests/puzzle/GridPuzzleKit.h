#pragma once
// A puzzle of rows x columns stand-in grid pieces for the puzzle-model
// tests: on level 0, over a working picture whose pixel at (x, y) has red x,
// green y and alpha 0 (so a cut that makes the cell opaque shows), with
// every piece's outline built.
//
//   gridtest::GridPuzzle puzzle(3, 3);         // cells of 40 x 30 pixels
//   Piece* centre = puzzle.GetPiece(4);

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include "image/Image.h"
#include "puzzle/GridPiece.h"
#include "puzzle/Puzzle.h"

namespace gridtest {

class GridPuzzle : public Puzzle {
 public:
  GridPuzzle(int gridRows, int gridCols, int cellWidth = 40, int cellHeight = 30) {
    rows[0] = gridRows;
    cols[0] = gridCols;
    level.levelIndex = 0;
    level.shape = 5;
    workingPicture = std::make_unique<Image>(ImgGeometry(gridCols * cellWidth, gridRows * cellHeight, 4));
    for (int y = 0; y < workingPicture->Height(); ++y)
      for (int x = 0; x < workingPicture->Width(); ++x)
        workingPicture->SetPixel(x, y, Color(x & 0xFF, y & 0xFF, 0, 0));
    workingPicture->FillChannel(Channel::Alpha, 0).MarkSeen();
    status = CreatePieces();
    status.MarkSeen();
    for (int i = 0; i < CountPieces(); ++i) GetPiece(i)->BuildOutline(level.shape, 0).MarkSeen();
  }

  // The drawing order, slot 0 first, as "i,j,...".
  QString OrderText() const {
    QStringList list;
    for (int k = 0; k < order.Count(); ++k) list << QString::number(order.At(k));
    return list.join(',');
  }
  // Every piece is named once in the order, at its own slot.
  bool OrderHolds() const {
    if (order.Count() != CountPieces()) return false;
    for (int k = 0; k < order.Count(); ++k) {
      const Piece* piece = GetPiece(order.At(k));
      if (!piece || piece->orderSlot != k) return false;
    }
    return true;
  }

  // The outcome of CreatePieces.
  Error status;
};

}  // namespace gridtest
