// Where a piece lies in a window, which pieces the board draws there, and
// the point of its cut picture under a point of the window.

#include <QtWidgets/QWidget>
#include <atomic>
#include <cmath>

#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"
#include "image/Image.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

// Mirror boards carry negative ids, so a mirror board paired with the main board or a tray gives
// false.
bool Piece::BothMirrored(WinId a, WinId b) { return a.Value() < 0 && b.Value() < 0; }

Rect Piece::RectIn(WinId target) const {
  if (target == window) return rect;
  // Only the corner is converted between windows; the size is carried over unchanged.
  return Rect(PosInWin(rect.TopLeft(), window).ToWin(target), rect.GetSize());
}

Rect Piece::CellRectIn(WinId target) const {
  const Rect cell = GetRotatedCellRect();
  if (target == window) return cell;
  return Rect(PosInWin(cell.TopLeft(), window).ToWin(target), cell.GetSize());
}

Point Piece::ToCutPicture(const Point& point) const {
  const int width = cutImage ? cutImage->Width() : 0;
  const int height = cutImage ? cutImage->Height() : 0;
  switch (rotation) {
    case 90:
      // With a cut picture 100 wide and 60 high, the point (10, 20) of the piece turned by 90
      // degrees comes from (20, 50) in the unturned picture.
      return Point(point.y, height - point.x);
    case 180:
      return Point(width - point.x, height - point.y);
    case 270:
      return Point(width - point.y, point.x);
    default:
      return point;
  }
}

bool Piece::IsDrawnIn(WinId target, bool& hidden) const {
  // It becomes true only when visibility alone keeps the piece out; a wrong window, dragging or
  // highlighting leaves it false.
  hidden = false;
  if (window != target && !BothMirrored(window, target)) return false;
  if (HasFlag(kDragged) || HasFlag(kHighlighted)) return false;
  if (!IsVisible()) {
    hidden = true;
    return false;
  }
  return true;
}

bool Piece::IsMostlyInside(const RectF& area, float fraction) const {
  if (fraction == 0) fraction = 0.6f;
  const RectF cell(CellRectIn(window));
  const float left = qMax(cell.x, area.x);
  const float top = qMax(cell.y, area.y);
  const float right = qMin(cell.x + cell.width, area.x + area.width);
  const float bottom = qMin(cell.y + cell.height, area.y + area.height);
  // Both sides are tested because two negative differences would multiply to a positive area.
  const double inside = (right > left && bottom > top) ? double(right - left) * double(bottom - top) : 0.0;
  // At 0.6 a cell of 100 by 50 needs more than 3000 of its 5000 units inside; an empty cell never
  // passes.
  return inside > double(fraction) * double(cell.width) * double(cell.height);
}

// ---- Touch and keyboard moves

