// Putting a piece somewhere else, and its solution place: the near-home
// test, the anchored state and the undo of one journal record.

#include <cmath>

#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"
#include "app/options/UserOptions.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/ScoreDisplay.h"

namespace {

// Only windows that are there now: the board, a mirror board of a screen
// that exists, a tray that exists.
bool WindowExists(WinId id) {
  if (id.Value() == WinId::kMainBoard) return true;
  if (id.Value() < WinId::kMainBoard) {
    const int screens = System::Get() ? System::Get()->ScreenList().Count() : 0;
    return -id.Value() <= screens;
  }
  return id.IsTray() && id.GetTray();
}

}  // namespace

void Piece::MoveTo(const PosInWin& position, bool quiet) {
  if (rect.x == position.point.x && rect.y == position.point.y && window == position.id) return;
  ReleaseAnchoredImage();
  SetFlag(kCoversOthers | kPlaceCache, false);

  // Only a change of window touches the tray counts: moves inside one tray,
  // or between the board and a mirror board, leave them alone.
  const bool changed = position.id != window;
  if (changed)
    if (Tray* tray = window.GetTray()) tray->AddCount(-1);
  if (!quiet) InvalidateInWindow(rect);
  rect.SetTopLeft(position.point);
  window = position.id;
  if (changed)
    if (Tray* tray = window.GetTray()) tray->AddCount(+1);
  if (!quiet) InvalidateRect();
}

Point Piece::GetHomePos() const {
  const Point area = BoardRoles::Geometry().PuzzleAreaTopLeft();
  const double margin = 2.0 * double(BoardRoles::Geometry().ScaleFactor());
  return Point(int(std::lround(area.x + margin + homeRect.x)),
               int(std::lround(area.y + margin + homeRect.y)));
}

bool Piece::IsNearHome(const Point& offset) const {
  if (window != WinId(WinId::kMainBoard)) return false;
  if (rotation != 0) return false;
  const Point home = GetHomePos();
  const Point at(rect.x + offset.x, rect.y + offset.y);
  // The solution place pulls from half as far again as a neighbour does.
  return 1.5 * GetTolerance() > double(home.Distance(at));
}

void Piece::SetAnchored(bool on) {
  if (IsAnchored() == on) return;
  ReleaseAnchoredImage();
  SetFlag(kAnchored, on);
  // The anchored picture has a margin beyond the piece's rectangle.
  Rect around = rect;
  around.ScaleAboutCentre(Rect::kInflateCentre, 1.1f, 1.1f);
  InvalidateInWindow(around);
  if (on) MoveInOrder(owner->CountPieces() - 1, nullptr);
  BoardRoles::Score().RefreshMiniScore();
  // The desk's title counts the pieces in place as well.
  BoardRoles::Score().RefreshScoreLine();
}

Error Piece::ApplyHistoryRecord(Puzzle& puzzle, const HistoryRecord& record) {
  Piece* piece = record.IsMarker() ? nullptr : puzzle.GetPiece(record.index);
  if (!piece || !WindowExists(WinId(record.window)))
    return Error(ErrBadHistoryRecord, String(QString("history:%1").arg(record.index)));
  const int angle = record.rotation * 15;
  if (angle != piece->rotation) piece->InvalidateRect();
  const Rect home = piece->GetRectInImage();
  const PosInWin pivot(Point(home.x + home.width / 2, home.y + home.height / 2), piece->window);
  if (turner) {
    turner(*piece, angle, pivot, false);
  } else {
    piece->SetRotation(angle);
  }
  piece->SetAnchored(false);
  piece->MoveTo(PosInWin(Point(record.x, record.y), WinId(record.window)));
  return Error();
}
