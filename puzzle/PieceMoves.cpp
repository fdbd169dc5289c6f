// Putting a piece somewhere else, and its solution place: the near-home
// test, the anchored state and the progress counts of the score window.

#include <cmath>

#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"
#include "app/options/UserOptions.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/ScoreDisplay.h"

namespace {

bool CanAnchor() {
  UserOptions* options = UserOptions::Current();
  return options && options->canAnchor.GetBool();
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

bool Puzzle::IsAnchoringOn() const { return CanAnchor() && !IsCompleted(); }

float Puzzle::GetPercentLinked() const {
  const bool anchoring = CanAnchor();
  qint64 total = 0;
  qint64 done = 0;
  for (int i = 0; i < CountPieces(); ++i) {
    const Piece* piece = GetPiece(i);
    const int n = piece->CountNeighbours();
    total += n;
    // An anchored piece counts as fully linked before it touches a neighbour.
    done += (anchoring && piece->IsAnchored()) ? n : piece->CountLinks();
  }
  if (total <= 0) return 0.0f;
  return float(100.0 * double(done) / double(total));
}

int Puzzle::CountAnchored() const {
  if (!CanAnchor()) return 0;
  int count = 0;
  for (int i = 0; i < CountPieces(); ++i)
    if (GetPiece(i)->IsAnchored()) ++count;
  return count;
}
