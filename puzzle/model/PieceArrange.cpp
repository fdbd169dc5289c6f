// Linked pieces lie exactly against each other: after a drop a place within
// the tolerance becomes the exact one, and at a load every group of a saved
// game gets its layout back.

#include <cmath>
#include <memory>

#include "Ze4/sys/Angle.h"
#include "app/graphics/WinId.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Concurrentor.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Half the side of a rectangle that covers any window.
constexpr int kWhole = 1 << 20;

int RoundAway(float value) { return int(std::lround(value)); }

// Renders the set's pictures again, one piece per item, at their turns and
// places. Each item touches only its own piece.
class fn : public ConcurrentJob<fn> {
 public:
  explicit fn(Pieces* set) : set(set) {}
  void DoItem(qint32 index) override {
    Piece* piece = set->GetPiece(index);
    if (!piece || !Piece::turner) return;
    Piece::turner(*piece, piece->GetRotation(), piece->GetPosInWin(), true);
  }

 private:
  Pieces* set;
};

// Raised for the length of an arranging on the board or in a tray.
class ArrangingScope {
 public:
  ArrangingScope(Puzzle* puzzle, WinId window)
      : puzzle(puzzle && (window.IsTray() || window.IsBoard()) ? puzzle : nullptr) {
    if (this->puzzle) ++this->puzzle->arrangingNesting;
  }
  ~ArrangingScope() {
    if (puzzle) --puzzle->arrangingNesting;
  }
  ArrangingScope(const ArrangingScope&) = delete;
  ArrangingScope& operator=(const ArrangingScope&) = delete;

 private:
  Puzzle* puzzle;
};

}  // namespace

Point Piece::GetFitPos(const Piece& linked) const {
  const Degree turn(linked.GetRotation());
  const PointF hP = linked.GetRectInImage().CenterF();
  const PointF hN = GetRectInImage().CenterF();
  const PointF d = RotateAround(hN, hP, turn) - hP;
  const PointF c = linked.GetRect().CenterF() + d;
  Rect moved = GetRect();
  moved.x = RoundAway(c.x) - moved.width / 2;
  moved.y = RoundAway(c.y) - moved.height / 2;
  const Rect turned =
      moved.TurnAbout(Point(moved.x + moved.width / 2, moved.y + moved.height / 2),
                      Degree(linked.GetRotation() - GetRotation()));
  const PointF centre = turned.CenterF();
  return Point(RoundAway(c.x - (centre.x - turned.x)), RoundAway(c.y - (centre.y - turned.y)));
}

void Piece::ArrangePosConnecteds(Pieces* given, int unused, PendProcPieces* givenDone) {
  (void)unused;
  Puzzle* puzzle = owner;
  PendProcPieces reached(puzzle);
  std::unique_ptr<Pieces> made;
  Pieces* set = given;
  if (!set) {
    made = std::make_unique<Pieces>(puzzle, this, &reached);
    set = made.get();
  } else {
    // The given members are marked at once, so a large group's walk never
    // searches the set for them.
    for (int k = 0; k < set->Count(); ++k)
      if (const Piece* member = set->GetPiece(k)) reached.SetVisited(member->index);
  }
  std::unique_ptr<PendProcPieces> madeDone;
  PendProcPieces* done = givenDone;
  if (!done) {
    madeDone = std::make_unique<PendProcPieces>(puzzle);
    done = madeDone.get();
  }
  {
    ArrangingScope arranging(puzzle, window);
    // The set may grow while it is walked: its count is read at every step.
    for (int k = 0; k < set->Count(); ++k) {
      Piece* member = set->GetPiece(k);
      if (!member) continue;
      for (int i = 0; i < member->CountNeighbours(); ++i) {
        if (!member->IsLinked(i)) continue;
        Piece* neighbour = puzzle->GetPiece(member->GetNeighbour(i));
        if (!neighbour) continue;
        if (!done->IsVisited(neighbour->index))
          neighbour->MoveTo(PosInWin(neighbour->GetFitPos(*member), member->window));
        if (!reached.IsVisited(neighbour->index)) {
          set->AddIfAbsent(neighbour);
          reached.SetVisited(neighbour->index);
        }
      }
      done->SetVisited(member->index);
    }
  }
  if (given && set->Count() > 0) {
    set->UpdateBounds();
    if (const Piece* first = set->GetPiece(0)) first->InvalidateInWindow(set->Bounds());
  }
  if (puzzle->level.IsBlackWhite() && set->Count() > 0) {
    if (const Piece* first = set->GetPiece(0)) {
      if (first->window.IsTray())
        BoardRoles::Repaint().Invalidate(first->window, Rect(-kWhole, -kWhole, 2 * kWhole, 2 * kWhole));
      else
        BoardRoles::Repaint().InvalidateBoard();
    }
    Error rendered;
    Concurrentor::Run(rendered, fn(set), set->Count(), -1, QThread::HighestPriority);
    // One piece that could not be drawn again keeps its old picture.
    rendered.MarkSeen();
  }
  set->MergeImages();
}
