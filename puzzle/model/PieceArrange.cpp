// Linked pieces lie exactly against each other: after a drop a place within
// the tolerance becomes the exact one, and at a load every group of a saved
// game gets its layout back.

#include <cmath>
#include <cstring>
#include <memory>

#include "Ze4/sys/Angle.h"
#include "app/graphics/WinId.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Concurrentor.h"
#include "puzzle/model/FitTurns.h"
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

FitTurns::FitTurns(int pieces) {
  int bits = 6;
  while (bits < 15 && (1 << bits) < 2 * pieces) ++bits;
  Size(offsets, bits);
  Size(corners, 8);
}

void FitTurns::Size(Table& table, int bits) {
  table.turns.assign(size_t(1) << bits, Turn());
  table.shift = 64 - bits;
}

float FitTurns::Radians(int degrees) {
  for (int k = 0; k < 2; ++k)
    if (lastKnown[k] && lastDegrees[k] == degrees) return lastRadians[k];
  lastKnown[1] = lastKnown[0];
  lastDegrees[1] = lastDegrees[0];
  lastRadians[1] = lastRadians[0];
  lastKnown[0] = true;
  lastDegrees[0] = degrees;
  lastRadians[0] = Degree(double(degrees)).Value(false);
  return lastRadians[0];
}

PointF FitTurns::Around(const PointF& p, const PointF& centre, float radians, Table& table) {
  // As RotateAround: the offset in double, the length and the direction in
  // float, the turned offset added to the centre in float.
  const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
  quint32 angleBits;
  std::memcpy(&angleBits, &radians, sizeof angleBits);
  quint64 dxBits, dyBits;
  std::memcpy(&dxBits, &dx, sizeof dxBits);
  std::memcpy(&dyBits, &dy, sizeof dyBits);
  const size_t slot = size_t((dxBits * 0x9E3779B97F4A7C15ull) ^ (dyBits * 0xC2B2AE3D27D4EB4Full) ^
                             (quint64(angleBits) * 0x165667B19E3779F9ull)) >>
                      table.shift;
  Turn& turn = table.turns[slot];
  quint32 keptBits;
  std::memcpy(&keptBits, &turn.radians, sizeof keptBits);
  if (!turn.known || !(turn.dx == dx) || !(turn.dy == dy) || keptBits != angleBits) {
    const float r = float(std::sqrt(dx * dx + dy * dy));
    const float t = float(std::atan2(dy, dx)) + radians;
    turn.dx = dx;
    turn.dy = dy;
    turn.radians = radians;
    turn.known = true;
    turn.x = r * std::cos(t);
    turn.y = r * std::sin(t);
  }
  return PointF(centre.x + turn.x, centre.y + turn.y);
}

Point Piece::GetFitPos(const Piece& linked, FitTurns& turns) const {
  // GetFitPos step by step, each RotateAround through the kept turns.
  const PointF hP = linked.GetRectInImage().CenterF();
  const PointF hN = GetRectInImage().CenterF();
  const PointF d = turns.Around(hN, hP, turns.Radians(linked.GetRotation())) - hP;
  const PointF c = linked.GetRect().CenterF() + d;
  Rect moved = GetRect();
  moved.x = RoundAway(c.x) - moved.width / 2;
  moved.y = RoundAway(c.y) - moved.height / 2;
  // Rect::TurnAbout about the moved rectangle's centre.
  const float radians = turns.Radians(linked.GetRotation() - GetRotation());
  const PointF about(float(moved.x + moved.width / 2), float(moved.y + moved.height / 2));
  const PointF a = turns.CornerAround(PointF(float(moved.x), float(moved.y)), about, radians);
  const PointF b = turns.CornerAround(PointF(float(moved.Right()), float(moved.Bottom())), about, radians);
  Rect turned;
  turned.SetCorners(Point(RoundAway(a.x), RoundAway(a.y)), Point(RoundAway(b.x), RoundAway(b.y)));
  if (turned.width < 0) {
    turned.width = -turned.width;
    turned.x = turned.x - turned.width + 1;
  }
  if (turned.height < 0) {
    turned.height = -turned.height;
    turned.y = turned.y - turned.height + 1;
  }
  const PointF centre = turned.CenterF();
  return Point(RoundAway(c.x - (centre.x - turned.x)), RoundAway(c.y - (centre.y - turned.y)));
}

void Piece::ArrangePosConnecteds(Pieces* given, int unused, PendProcPieces* givenDone) {
  (void)unused;
  Puzzle* puzzle = owner;
  PendProcPieces reached(puzzle);
  if (!given) {
    Pieces made(puzzle, this, &reached);
    ArrangeSet(made, false, reached, givenDone, nullptr);
    return;
  }
  // The given members are marked at once, so a large group's walk never
  // searches the set for them.
  for (int k = 0; k < given->Count(); ++k)
    if (const Piece* member = given->GetPiece(k)) reached.SetVisited(member->index);
  ArrangeSet(*given, true, reached, givenDone, nullptr);
}

void Piece::ArrangeWalkedGroup(Pieces& group, PendProcPieces& reached, FitTurns& turns) {
  ArrangeSet(group, false, reached, nullptr, &turns);
}

void Piece::ArrangeSet(Pieces& members, bool given, PendProcPieces& reached, PendProcPieces* givenDone,
                       FitTurns* givenTurns) {
  Puzzle* puzzle = owner;
  Pieces* set = &members;
  std::unique_ptr<PendProcPieces> madeDone;
  PendProcPieces* done = givenDone;
  if (!done) {
    madeDone = std::make_unique<PendProcPieces>(puzzle);
    done = madeDone.get();
  }
  std::unique_ptr<FitTurns> madeTurns;
  if (!givenTurns) madeTurns = std::make_unique<FitTurns>(set->Count());
  FitTurns& turns = givenTurns ? *givenTurns : *madeTurns;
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
          neighbour->MoveTo(PosInWin(neighbour->GetFitPos(*member, turns), member->window));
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
