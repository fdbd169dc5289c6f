/*
 * Works out where one side of a grid piece starts and which pieces lie across it. Sides run
 * clockwise from the top, 0 to 3, each starting at the corner where the one before ends.
 */
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

void Piece::GetSide(GridSide& record, int side) const {
  const int rows = owner->GetRows(-1);
  const int cols = owner->GetCols(-1);
  const int r = GetRow();
  const int c = GetCol();
  const Image* working = owner->workingPicture.get();
  // Float division keeps the fraction, so a picture 1000 wide in 3 columns puts column 2 at about
  // 666.67, not 666.
  const float cellW = cols > 0 && working ? float(working->Width()) / float(cols) : 0.0f;
  const float cellH = rows > 0 && working ? float(working->Height()) / float(rows) : 0.0f;
  const int lastRow = rows - 1;
  const int lastCol = cols - 1;

  // Only this field is reset; the others are written just where they apply, so the caller's values
  // remain elsewhere.
  record.neighbour = -1;
  switch (side) {
    case 0:
      record.start = PointF(float(c) * cellW, float(r) * cellH);
      if (r > 0) {
        record.neighbour = owner->IndexAt(r - 1, c);
        // The shared edge is the neighbour's opposite side, (side + 2) % 4.
        record.neighbourSide = 2;
        if (c > 0) record.firstDiagonal = owner->IndexAt(r - 1, c - 1);
        if (c < lastCol) record.secondDiagonal = owner->IndexAt(r - 1, c + 1);
      } else {
        record.border = 1;
      }
      if (c == lastCol) record.endCornerMark = 1;
      break;
    case 1:
      record.start = PointF(float(c + 1) * cellW, float(r) * cellH);
      if (c + 1 < cols) {
        record.neighbour = owner->IndexAt(r, c + 1);
        record.neighbourSide = 3;
        if (r > 0) record.firstDiagonal = owner->IndexAt(r - 1, c + 1);
      } else {
        record.border = 1;
      }
      if (r == lastRow) record.endCornerMark = 1;
      break;
    case 2:
      record.start = PointF(float(c + 1) * cellW, float(r + 1) * cellH);
      if (r < lastRow) {
        record.neighbour = owner->IndexAt(r + 1, c);
        record.neighbourSide = 0;
      } else {
        record.border = 1;
      }
      if (c == 0) record.endCornerMark = 1;
      break;
    case 3:
      record.start = PointF(float(c) * cellW, float(r + 1) * cellH);
      if (c > 0) {
        record.neighbour = owner->IndexAt(r, c - 1);
        record.neighbourSide = 1;
        // Side 3 runs upwards, so the piece up and to the left touches its end, hence the second
        // diagonal.
        if (r > 0) record.secondDiagonal = owner->IndexAt(r - 1, c - 1);
      } else {
        record.border = 1;
      }
      break;
    default:
      break;
  }
}
