/*
 * Picks the route for moving pieces between board windows and works out where they land.
 * MoveToWindow passes a set that is exactly one joined group to SendToWindow and leaves other sets
 * to the model. SendToWindow fills a grid with the obstacles before it searches, turns the slot
 * found into a position for the given piece, limits it to the target's area, and then either moves
 * the piece at once or starts a flight.
 */
#include "board/desk/GroupSender.h"

#include "Ze4/sys/System.h"
#include "app/graphics/Tray.h"
#include "board/animation/Animator.h"
#include "board/desk/DeskScatter.h"
#include "board/desk/KwAppDesk.h"
#include "board/desk/MeanPieceSize.h"
#include "board/input/Sprite.h"
#include "board/windows/AniSprite.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/OccupancyGrid.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr int kLargestCell = 8;
constexpr int kFinishMs = 100;

// The current board's play area in the main board's coordinates; empty
// without a board.
Rect PlayArea() {
  const WPuz* board = PuzWindowOf(WinId(WinId::kCurrentBoard));
  return board ? board->solutionFrame : Rect();
}

// Both rectangles are compared in screen coordinates, because the piece may lie in another window
// than the play area. A null area, a piece outside the board windows or a missing board gives
// false.
bool LiesWhollyIn(const Piece& piece, const Rect& area) {
  if (area.IsNull() || !piece.window.IsBoard()) return false;
  const WPuz* board = PuzWindowOf(WinId(WinId::kCurrentBoard));
  if (!board) return false;
  const Rect onScreen = piece.window.GetWindow() ? piece.window.RectToScreen(piece.rect) : piece.rect;
  return RectContains(board->GetWinId().RectToScreen(area), onScreen);
}

}  // namespace

int GroupSender::CellSide(const Puzzle& puzzle) {
  const MeanPieceSize mean(puzzle);
  // Mean sizes of 50 by 40 give min(8, 36) = 8, 12 by 9 gives 5, and 4 by 4 gives 0, raised to 1.
  return qMax(1, qMin(kLargestCell, int(qMin(mean.width, mean.height)) - 4));
}

void GroupSender::SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate) {
  if (piece.window == target) return;
  if (animate) FinishAnimators(kFinishMs);
  puzzle.SetModified(true);

  Rect area = target.LocalRect(true);
  const int side = CellSide(puzzle);
  OccupancyGrid grid(Size(area.width, area.height), Size(side, side));
  ScatterParms parms;
  parms.window = target;
  parms.Set(ScatterParms::kAllStay, true);
  const bool currentBoard = target.IsCurrentBoard();
  if (!currentBoard) {
    parms.Set(ScatterParms::kOffMiniImage, true);
    parms.Set(ScatterParms::kOffPuzzleArea, true);
  } else if (LiesWhollyIn(piece, PlayArea())) {
    return;
  }
  DeskScatter::CollectObstacles(puzzle, grid, parms, nullptr);

  Pieces group(&puzzle, &piece);
  group.UpdateBounds();
  const Rect bounds = group.Bounds();
  const Size full(bounds.width, bounds.height);
  Point place(OccupancyGrid::kNoPlace, OccupancyGrid::kNoPlace);
  Size tried = full;
  double scale = 1.0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // The scale applies to the full size, so rounding does not add up: 200 by 100 is followed by
    // 190 by 95, then 180 by 90.
    tried = Size(int(full.x * scale), int(full.y * scale));
    place = grid.FindFreePlace(tried, Size(), attempt > 0);
    if (place.x != OccupancyGrid::kNoPlace) break;
    scale *= kShrink;
  }

  if (currentBoard) {
    // The search counts from the play area's corner, while the move needs main board coordinates.
    const Point corner = PlayArea().TopLeft();
    place = Point(place.x + corner.x, place.y + corner.y);
    target = WinId(WinId::kMainBoard);
    area = target.LocalRect(false);
  }
  // The full-size group is centred on the smaller slot.
  place = Point(place.x - (full.x - tried.x) / 2, place.y - (full.y - tried.y) / 2);
  // The slot is for the group's bounds, but the move takes the piece's own position. With bounds
  // at (100, 50) and the piece at (130, 50), the piece goes 30 to the right of the slot's corner.
  const Point offset = piece.GetPos() - bounds.TopLeft();
  place = place + offset;

  if (place.x < 0) place.x = 0;
  if (place.y < 0) place.y = 0;
  const int right = area.x + area.width - 1;
  const int bottom = area.y + area.height - 1;
  if (place.x + full.x > right) place.x = right - full.x < 1 ? 0 : right - full.x;
  if (place.y + full.y > bottom) place.y = bottom - full.y < 1 ? 0 : bottom - full.y;
  if (place.x + full.x > area.width) place.x = area.width - full.x < 1 ? 0 : area.width - full.x;
  if (place.y + full.y > area.height) place.y = area.height - full.y < 1 ? 0 : area.height - full.y;

  const PosInWin to(place, target);
  if (!animate || !AnimatorList::Current()) {
    // Read before the move, since the window left behind needs its mini image cover updated too.
    const WinId from = piece.window;
    piece.MoveTo(to);
    piece.ArrangePosConnecteds(nullptr, 0, nullptr);
    WTray::RefitOpenTray(target);
    BoardRoles::Repaint().UpdateMiniImageCover(target);
    if (from != target) BoardRoles::Repaint().UpdateMiniImageCover(from);
  } else {
    KwAniParms flightParms;
    flightParms.values[AniSprite::kParmGroup] = 1;
    flightParms.durationMs = 400 + Random(200);
    if (AniSprite* flight = NewPieceFlight(piece, piece.GetPosInWin(), to, Degree(0), flightParms))
      flight->Flags |= AniSprite::kMoveAtEnd;
  }
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->PlaceTrays();
}

void GroupSender::MoveToWindow(Pieces& set, WinId target, bool finishFirst) {
  Puzzle* puzzle = set.Owner();
  Piece* first = set.Count() > 0 ? set.GetPiece(0) : nullptr;
  if (puzzle && first) {
    Pieces group(puzzle, first);
    bool oneGroup = group.Count() == set.Count();
    // Equal counts are not enough: with A joined to C, the set of A and B also has two pieces, but
    // B is not in A's group.
    for (int i = 0; oneGroup && i < set.Count(); ++i) oneGroup = group.Contains(set.GetPiece(i));
    if (oneGroup) {
      SendToWindow(*puzzle, *first, target, finishFirst);
      return;
    }
  }
  if (finishFirst) FinishAnimators(kFinishMs);
  set.SendToWindow(target, 0);
}
