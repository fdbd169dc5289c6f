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
#include "puzzle/cut/GridPiece.h"
#include "puzzle/model/Puzzle.h"

namespace gridtest {

// The stand-in pieces of the current level's grid: rectangular cells,
// neighbours listed clockwise from the top, border sides marked; the callers
// cut the pictures themselves. While resizing the pieces stay and only their
// cells are rescaled.
inline Error CreateStandIns(Puzzle& puzzle, float scale = 0.0f) {
  const int rows = puzzle.GetRows(-1), cols = puzzle.GetCols(-1);
  if (puzzle.IsResizing()) {
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Error error = puzzle.GetPiece(i)->BuildOutline(puzzle.level.shape, scale);
      if (!error.IsOk()) return error;
    }
    return Error();
  }
  puzzle.pieces.Clear();
  puzzle.order.RemoveAll();

  const Image* picture = puzzle.workingPicture.get();
  const float cellW = picture ? float(picture->Width()) / float(cols) : 0.0f;
  const float cellH = picture ? float(picture->Height()) / float(rows) : 0.0f;
  const int n = rows * cols;
  for (int i = 0; i < n; ++i) {
    auto* piece = new GridPiece(&puzzle, i);
    const int r = i / cols;
    const int c = i % cols;
    // Clockwise from the top, the order of the sides.
    if (r > 0)
      piece->neighbours.Add(puzzle.IndexAt(r - 1, c));
    else
      piece->sideBits |= 0x1;
    if (c + 1 < cols)
      piece->neighbours.Add(puzzle.IndexAt(r, c + 1));
    else
      piece->sideBits |= 0x2;
    if (r + 1 < rows)
      piece->neighbours.Add(puzzle.IndexAt(r + 1, c));
    else
      piece->sideBits |= 0x4;
    if (c > 0)
      piece->neighbours.Add(puzzle.IndexAt(r, c - 1));
    else
      piece->sideBits |= 0x8;
    const int x0 = int(float(c) * cellW);
    const int y0 = int(float(r) * cellH);
    piece->cellRect = Rect(x0, y0, int(float(c + 1) * cellW) - x0, int(float(r + 1) * cellH) - y0);
    puzzle.pieces.Add(piece);
  }
  return Error();
}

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
    status = CreateStandIns(*this);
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
