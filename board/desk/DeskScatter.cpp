#include "board/desk/DeskScatter.h"

#include <algorithm>

#include "Ze4/sys/System.h"
#include "Ze4/win/window/BusyCursor.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/Tray.h"
#include "app/options/UserOptions.h"
#include "board/animation/Animator.h"
#include "board/desk/MeanPieceSize.h"
#include "board/desk/SelColor.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/OccupancyGrid.h"
#include "board/windows/PieceAnimators.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PuzHistory.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The scatter's grid cells are squares of this side (the free-place grid
// it shares with the sending of pieces).
constexpr int kGridCell = 8;
// A piece with more than this share of its rectangle in the play area
// counts as placed by the player.
constexpr double kPlayAreaShare = 0.2;
// A please-wait box shows once the run takes longer than this.
constexpr int kPleaseWaitMs = 500;

bool UserOn(Option UserOptions::*option) {
  UserOptions* user = UserOptions::Current();
  return user && (user->*option).GetBool();
}

// The current board's play area on the screen; empty without a board.
Rect PlayAreaOnScreen() {
  const WPuz* board = PuzWindowOf(WinId(WinId::kCurrentBoard));
  if (!board || board->solutionFrame.IsNull()) return Rect();
  return board->GetWinId().RectToScreen(board->solutionFrame);
}

// The rectangle of a piece on the screen; its own when its window is gone.
Rect OnScreen(const Piece& piece) {
  return piece.window.GetWindow() ? piece.window.RectToScreen(piece.rect) : piece.rect;
}

bool IsMinimisedTray(WinId window) {
  const Tray* tray = window.IsTray() ? window.GetTray() : nullptr;
  return tray && tray->IsMinimized();
}

ObstacleFlags FlagsOf(const ScatterParms& parms) {
  ObstacleFlags flags;
  flags.frame = parms.Is(ScatterParms::kOffPuzzleArea);
  flags.growFrame = parms.Is(ScatterParms::kWideMargin);
  flags.openTrays = parms.Is(ScatterParms::kOffTrays);
  flags.miniImage = parms.Is(ScatterParms::kOffMiniImage);
  flags.selection = parms.Is(ScatterParms::kOffTrackRect);
  return flags;
}

Rect Rounded(const RectF& rect) { return Rect(qRound(rect.x), qRound(rect.y), qRound(rect.width), qRound(rect.height)); }

bool MeetsAny(const Rect& candidate, const std::vector<Rect>& rects) {
  for (const Rect& rect : rects)
    if (candidate.Intersects(rect)) return true;
  return false;
}

}  // namespace

// ---- The merged cells

void ScatterCells::Add(std::vector<Rect>& list, const Rect& cell) {
  if (list.empty()) {
    list.push_back(cell);
    return;
  }
  Rect& last = list.back();
  if (last.y == cell.y && last.height == cell.height && cell.x >= last.Right()) {
    last.Unite(cell);
  } else if (last.x == cell.x && last.width == cell.width && cell.y >= last.Bottom()) {
    last.Unite(cell);
  } else {
    list.push_back(cell);
  }
}

// ---- Which pieces move, and what stays clear

bool DeskScatter::ScattersPiece(const Puzzle& puzzle, const Piece& piece, const ScatterParms& parms) {
  (void)puzzle;
  if (piece.IsNailed() || piece.IsAnchored() || piece.CountLinks() > 0) return false;
  if (piece.window != parms.window) return false;
  if (!parms.window.IsTray()) {
    if (parms.Is(ScatterParms::kKeepMoved) && piece.HasFlag(Piece::kPutDown)) return false;
    if (parms.Is(ScatterParms::kKeepInPuzzleArea)) {
      const Rect area = PlayAreaOnScreen();
      const Rect rect = OnScreen(piece);
      if (!area.IsNull() && rect.Intersects(area) &&
          double(rect.Intersection(area).Area()) > kPlayAreaShare * double(rect.Area()))
        return false;
    }
  }
  if (parms.Is(ScatterParms::kKeepTracked))
    if (const WPuz* window = PuzWindowOf(piece.window); window && window->trackRect)
      if (piece.rect.Intersects(Rect(*window->trackRect))) return false;
  if (parms.Is(ScatterParms::kMarkedOnly) && !piece.HasFlag(Piece::kSelected)) return false;
  return true;
}

void DeskScatter::CollectObstacles(const Puzzle& puzzle, OccupancyGrid& grid, const ScatterParms& parms,
                                   std::vector<Rect>* list) {
  auto mark = [&](const Rect& rect) {
    grid.MarkRect(rect);
    if (list) list->push_back(rect);
  };
  const bool currentBoard = parms.window.IsCurrentBoard();
  const Rect playArea = PlayAreaOnScreen();
  const bool allStay = parms.Is(ScatterParms::kAllStay);
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    const Piece* piece = puzzle.GetPiece(i);
    if (!piece) continue;
    if (currentBoard) {
      if (!piece->window.IsBoard() || playArea.IsNull()) continue;
      const Rect rect = OnScreen(*piece);
      if (!rect.Intersects(playArea)) continue;
      Rect part = rect.Intersection(playArea);
      part.MoveTo(part.x - playArea.x, part.y - playArea.y);
      mark(part);
    } else if (piece->window == parms.window && (allStay || !ScattersPiece(puzzle, *piece, parms))) {
      mark(piece->rect);
    }
  }
  if (const WPuz* window = PuzWindowOf(parms.window)) {
    if (currentBoard) {
      // The board's own obstacles, in the play area's coordinates.
      OccupancyGrid scratch(Size(1, 1), Size(1, 1));
      std::vector<Rect> own;
      window->MarkObstacles(scratch, FlagsOf(parms), &own);
      const Point corner = window->solutionFrame.TopLeft();
      for (Rect rect : own) {
        rect.MoveTo(rect.x - corner.x, rect.y - corner.y);
        mark(rect);
      }
    } else {
      window->MarkObstacles(grid, FlagsOf(parms), list);
    }
  }
  if (parms.extraObstacles)
    for (int i = 0; i < parms.extraObstacles->Count(); ++i) mark(parms.extraObstacles->At(i));
}

int DeskScatter::StartCellSide(const Puzzle& puzzle) { return 2 * MeanPieceSize(puzzle).side + 1; }

// ---- The scatter

int DeskScatter::Scatter(Puzzle& puzzle, const ScatterParms& given) {
  ScatterParms parms = given;
  const WinId window = parms.window;
  if (!parms.IsAtStart()) ++puzzle.scatterCount;
  if (IsMinimisedTray(window)) return 0;
  // Every repaint of the run reaches the mirror boards once, at its end.
  SecoMonsUpdateLock lock(0);

  Rect area = window.LocalRect(false);
  const bool areaGiven = parms.area.width != 0 || parms.area.height != 0;
  if (areaGiven) {
    area = Rounded(parms.area);
    for (int option : {ScatterParms::kOffTrackRect, ScatterParms::kOffPuzzleArea, ScatterParms::kOffMiniImage,
                       ScatterParms::kOffTrays, ScatterParms::kKeepMoved})
      parms.Set(option, false);
  }

  ArrayR<IdxPiece> moving;
  for (int i = 0; i < puzzle.CountPieces(); ++i)
    if (const Piece* piece = puzzle.GetPiece(i); piece && ScattersPiece(puzzle, *piece, parms)) moving.Add(piece->index);
  const int count = moving.Count();
  if (count == 0) return 1;

  const bool animate = !UserOn(&UserOptions::scatterNoAnim) && AnimatorList::Current();
  OPleaseWait wait(kPleaseWaitMs);
  const bool undoable = parms.Is(ScatterParms::kUndoable);
  if (undoable) {
    puzzle.BeginHistory(PuzHistory::KindScatter);
    for (int i = 0; i < count; ++i) puzzle.RecordMove(*puzzle.GetPiece(moving.At(i)));
  }

  const Rect windowArea = window.LocalRect(false);
  OccupancyGrid grid(Size(windowArea.width, windowArea.height), Size(kGridCell, kGridCell));
  std::vector<Rect> obstacles;
  CollectObstacles(puzzle, grid, parms, &obstacles);

  // A cell holds a piece wholly when the largest of the pieces, put at the
  // cell's corner, lies in the area and off every obstacle. The largest
  // cells that are enough are taken; where the area's edges and obstacles
  // leave too few whole places, cells down to half that side
  // are tried before the cells alone count (a piece larger than its cell
  // then reaches past it).
  Size largest(0, 0);
  for (int i = 0; i < count; ++i) {
    const Rect& rect = puzzle.GetPiece(moving.At(i))->rect;
    largest.x = qMax(largest.x, rect.width);
    largest.y = qMax(largest.y, rect.height);
  }
  std::vector<Rect> chosen;
  std::vector<Rect> merged;
  const Point shift = areaGiven ? area.TopLeft() : Point();
  auto choose = [&](int side, bool wholePieces) {
    const int footW = wholePieces ? qMax(side, largest.x) : side;
    const int footH = wholePieces ? qMax(side, largest.y) : side;
    const int rows = area.height / side;
    const int cols = area.width / side;
    chosen.clear();
    merged.clear();
    for (double r = 0; r < rows && int(chosen.size()) < count; r += 0.25) {
      for (double c = 0; c < cols; c += 0.25) {
        if (int(chosen.size()) >= count) break;
        Rect cell(int(c * side), int(r * side), side, side);
        if (cell.x + footW - 1 >= area.width || cell.y + footH - 1 >= area.height) continue;
        cell.MoveTo(cell.x + shift.x, cell.y + shift.y);
        if (MeetsAny(Rect(cell.TopLeft(), Size(footW, footH)), obstacles) || MeetsAny(cell, merged)) continue;
        chosen.push_back(cell);
        ScatterCells::Add(merged, cell);
      }
    }
    return int(chosen.size()) >= count;
  };
  bool found = false;
  int looseSide = 0;
  for (int side = StartCellSide(puzzle) - 1; side > 0 && !found; --side) {
    if (qint64(area.height / side) * qint64(area.width / side) < count) continue;
    if (choose(side, true)) {
      found = true;
    } else {
      if (looseSide == 0 && choose(side, false)) looseSide = side;
      if (looseSide != 0 && side <= looseSide / 2) break;
    }
  }
  if (!found && looseSide != 0) found = choose(looseSide, false);
  if (!found) {
    // The step keeps the places it recorded, but its bracket closes, so
    // that later moves are not taken into it.
    if (undoable) puzzle.EndHistory(PuzHistory::KindScatter);
    return 0;
  }

  std::stable_sort(chosen.begin(), chosen.end(), [](const Rect& a, const Rect& b) {
    return qint64(a.x) * 10000 + a.y < qint64(b.x) * 10000 + b.y;
  });
  if (!puzzle.OrderByColour(moving, &wait)) ShuffleIndices(moving);

  AniMovePieces* flight = animate ? new AniMovePieces() : nullptr;
  const int right = area.x + area.width - 1;
  const int bottom = area.y + area.height - 1;
  for (int i = 0; i < count; ++i) {
    Piece* piece = puzzle.GetPiece(moving.At(i));
    Point to = chosen[size_t(i)].TopLeft();
    if (to.x + piece->rect.width - 1 > right) to.x = right - piece->rect.width - 1;
    if (to.y + piece->rect.height - 1 > bottom) to.y = bottom - piece->rect.height - 1;
    if (flight)
      flight->Add(piece->index, piece->GetPos(), to);
    else
      piece->MoveTo(PosInWin(to, window));
  }
  if (flight) {
    flight->RestartOnFirstStep = true;
    if (parms.IsAtStart()) {
      flight->FlyIn = true;
      flight->Run(window, 1000 + Random(400));
    } else {
      flight->Run(window, 900 + Random(200));
    }
  }
  if (undoable) puzzle.EndHistory(PuzHistory::KindScatter);
  if (!flight) BoardRoles::Repaint().UpdateMiniImageCover(window);
  WTray::RefitOpenTray(window);
  puzzle.SetModified(true);
  return 1;
}
