/*
 * Derives a puzzle's average piece size by dividing its picture, preferably the working one, by
 * the column and row counts.
 */
#include "board/desk/MeanPieceSize.h"

#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

MeanPieceSize::MeanPieceSize(const Puzzle& puzzle) {
  const Image* picture = puzzle.workingPicture ? puzzle.workingPicture.get() : puzzle.Picture();
  const int cols = puzzle.GetCols(-1);
  const int rows = puzzle.GetRows(-1);
  if (!picture || cols <= 0 || rows <= 0) return;
  width = float(picture->Width()) / float(cols);
  height = float(picture->Height()) / float(rows);
  // Integer division drops fractions at each step: 1000 by 700 pixels in 3 by 3 pieces gives (333
  // + 233) / 2 = 283.
  side = (picture->Width() / cols + picture->Height() / rows) / 2;
}
