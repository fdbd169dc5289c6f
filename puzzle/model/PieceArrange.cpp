// Linked pieces lie exactly against each other: after a drop a place within
// the tolerance becomes the exact one, and at a load every group of a saved
// game gets its layout back.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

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
// Places and sizes below this many pixels keep a fit's float steps within a
// few hundredths of a pixel.
constexpr int kUprightReach = 1 << 15;

// std::lround of a float, half away from zero, without the library call that
// a large group's arranging makes several times per piece. Below 2^23 a
// float's whole part and its fraction are exact, so the fraction's test
// decides as lround does; beyond that every float is whole.
int RoundAway(float value) {
  constexpr float kWholeFrom = 8388608.0f;
  if (!(value > -kWholeFrom && value < kWholeFrom)) return int(std::lround(value));
  const float magnitude = value < 0 ? -value : value;
  int whole = int(magnitude);
  if (magnitude - float(whole) >= 0.5f) ++whole;
  return value < 0 ? -whole : whole;
}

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

// A piece's key of the upright layout below, false when it is turned or out
// of the range where the fit is exact.
bool UprightKey(const Piece& piece, qint64& keyX, qint64& keyY) {
  const Rect r = piece.GetRect();
  const Rect home = piece.GetRectInImage();
  const auto small = [](qint64 v) { return v > -kUprightReach && v < kUprightReach; };
  const auto size = [](int v) { return v > 0 && v < kUprightReach; };
  if (piece.GetRotation() != 0 || !small(r.x) || !small(r.y) || !small(home.x) || !small(home.y) ||
      !size(r.width) || !size(r.height) || !size(home.width) || !size(home.height))
    return false;
  keyX = 2 * (qint64(r.x) - home.x) + (r.width - home.width);
  keyY = 2 * (qint64(r.y) - home.y) + (r.height - home.height);
  return true;
}

// Whether pieces lie as linked upright pieces fit one another: each fits
// its neighbour at the home offset and half the sizes' differences (see
// GetFitPos), so they all do when twice their place less their home place,
// plus the size over the home size, is one value across them, with the
// sizes' differences of one parity (no half pixel) and every number in the
// range where that fit is exact. A walk over such pieces moves none.
class UprightLayout {
 public:
  void Take(const Piece& piece) {
    if (!holds) return;
    qint64 keyX = 0, keyY = 0;
    if (!UprightKey(piece, keyX, keyY)) {
      holds = false;
      return;
    }
    if (!taken) {
      taken = true;
      window = piece.GetWindow();
      x = keyX;
      y = keyY;
      return;
    }
    holds = piece.GetWindow() == window && keyX == x && keyY == y;
  }
  // Equal keys also share their parities.
  bool Holds() const { return holds && taken; }

 private:
  bool holds = true;
  bool taken = false;
  WinId window;
  qint64 x = 0;
  qint64 y = 0;
};

// A whole group as its walk found it, from its first member, all upright:
// every other member is moved from one before it, which by then lies as it
// fits the first, so each ends where it fits the first, in the first's
// window, whichever way the walk reached it. One look at each member and a
// move of those that lie otherwise do the same. False, with nothing moved,
// when a member is turned, of the other parity (a half pixel), out of the
// range or done before the walk (it would stay, and place others from where
// it lies).
bool LayUprightGroup(Pieces& set, PendProcPieces& done) {
  const int count = set.Count();
  const Piece* first = set.GetPiece(0);
  qint64 firstX = 0, firstY = 0;
  if (!first || !UprightKey(*first, firstX, firstY)) return false;
  // Where a member fits the first: its key made the first's.
  const auto target = [firstX, firstY](const Piece& piece, Point& at) {
    const Rect r = piece.GetRect();
    const Rect home = piece.GetRectInImage();
    const qint64 x = home.x + (firstX - (r.width - home.width)) / 2;
    const qint64 y = home.y + (firstY - (r.height - home.height)) / 2;
    if (!(x > -kUprightReach && x < kUprightReach && y > -kUprightReach && y < kUprightReach)) return false;
    at = Point(int(x), int(y));
    return true;
  };
  for (int k = 1; k < count; ++k) {
    const Piece* member = set.GetPiece(k);
    qint64 keyX = 0, keyY = 0;
    Point at;
    if (!member || done.IsVisited(member->GetIndex()) || !UprightKey(*member, keyX, keyY) ||
        ((keyX ^ firstX) & 1) != 0 || ((keyY ^ firstY) & 1) != 0 || !target(*member, at))
      return false;
  }
  const WinId window = first->GetWindow();
  for (int k = 1; k < count; ++k) {
    Piece* member = set.GetPiece(k);
    Point at;
    target(*member, at);
    member->MoveTo(PosInWin(at, window));
  }
  for (int k = 0; k < count; ++k) done.SetVisited(set.GetPiece(k)->GetIndex());
  return true;
}

// The arranging walk moves a piece each time a member before it links to
// it, and a place depends only on the member it comes from, never on where
// the piece lay: the last such member decides. For a set that takes in no
// piece beyond it, each piece is moved once, from that member, in the
// walk's order, so that the member's own place is already its last; a large
// group then costs one fit per piece instead of one per link. False, with
// nothing moved, for a set the walk would grow or that links a piece to
// itself.
// A set that holds every piece linked to its members (a group as its walk
// found it) is laid without following its links when it is upright.
// laidUpright tells whether the group was laid so, every member then fitting
// the first exactly.
bool PlaceFromLastReacher(Puzzle* puzzle, Pieces& set, bool wholeGroup, const PendProcPieces& reached,
                          PendProcPieces& done, FitTurns& turns, bool& laidUpright) {
  laidUpright = false;
  const int pieces = puzzle ? puzzle->CountPieces() : 0;
  const int count = set.Count();
  if (!puzzle || count == 0) return count == 0;
  if (wholeGroup && LayUprightGroup(set, done)) {
    laidUpright = true;
    return true;
  }
  // Where each piece is first in the set: beyond every member when it is
  // not in it at all.
  constexpr int kAbsent = std::numeric_limits<int>::max();
  std::vector<int> firstAt(size_t(pieces), kAbsent);
  for (int k = count - 1; k >= 0; --k)
    if (const Piece* member = set.GetPiece(k)) firstAt[size_t(member->GetIndex())] = k;
  // The set position of the member each piece is moved from last.
  std::vector<int> from(static_cast<size_t>(pieces), -1);
  // Linked pieces the walk reaches but does not take in, moved after it.
  std::vector<IdxPiece> outside;
  UprightLayout layout;
  for (int k = 0; k < count; ++k) {
    const Piece* member = set.GetPiece(k);
    if (!member) continue;
    layout.Take(*member);
    for (int i = 0; i < member->CountNeighbours(); ++i) {
      if (!member->IsLinked(i)) continue;
      const Piece* neighbour = puzzle->GetPiece(member->GetNeighbour(i));
      if (!neighbour) continue;
      const IdxPiece n = neighbour->GetIndex();
      if (neighbour == member || !reached.IsVisited(n)) return false;
      // Done before the walk began, or already walked as a member.
      if (done.IsVisited(n) || firstAt[size_t(n)] < k) continue;
      if (firstAt[size_t(n)] == kAbsent && from[size_t(n)] < 0) outside.push_back(n);
      from[size_t(n)] = k;
    }
  }
  // Every piece the walk would move, a member, already lies where it would
  // go; none moves.
  if (layout.Holds()) outside.clear();
  // A member's last mover comes before it in the set, so in the set's order
  // every mover has its own last place when it passes it on.
  const auto place = [&](Piece* piece) {
    const int last = from[size_t(piece->GetIndex())];
    if (last < 0) return;
    const Piece* mover = set.GetPiece(last);
    piece->MoveTo(PosInWin(piece->GetFitPos(*mover, turns), mover->GetWindow()));
  };
  for (int k = 0; k < count && !layout.Holds(); ++k) {
    Piece* member = set.GetPiece(k);
    if (member && firstAt[size_t(member->GetIndex())] == k) place(member);
  }
  for (const IdxPiece n : outside) place(puzzle->GetPiece(n));
  for (int k = 0; k < count; ++k)
    if (const Piece* member = set.GetPiece(k)) done.SetVisited(member->GetIndex());
  return true;
}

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
  // Two upright pieces: a turn by nothing moves no point here by a hundredth
  // of a pixel, so the place is the linked piece's shifted by the home
  // offset and half the sizes' differences. When those differences add up
  // even the place is whole, away from any rounding's edge, and the steps
  // below come to it exactly; an odd sum leaves a half that their rounding
  // errors decide, and small places keep the errors small.
  if (rotation == 0 && linked.rotation == 0) {
    const Rect& at = linked.rect;
    const Rect& from = linked.homeRect;
    const int spanX = at.width + homeRect.width - from.width - rect.width;
    const int spanY = at.height + homeRect.height - from.height - rect.height;
    const auto small = [](int v) { return v > -kUprightReach && v < kUprightReach; };
    if (spanX % 2 == 0 && spanY % 2 == 0 && small(at.x) && small(at.y) && small(from.x) && small(from.y) &&
        small(homeRect.x) && small(homeRect.y) && rect.width > 0 && rect.height > 0 && rect.width < kUprightReach &&
        rect.height < kUprightReach && at.width > 0 && at.height > 0 && at.width < kUprightReach &&
        at.height < kUprightReach && from.width > 0 && from.height > 0 && from.width < kUprightReach &&
        from.height < kUprightReach && homeRect.width > 0 && homeRect.height > 0 &&
        homeRect.width < kUprightReach && homeRect.height < kUprightReach)
      return Point(at.x + homeRect.x - from.x + spanX / 2, at.y + homeRect.y - from.y + spanY / 2);
  }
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

bool Piece::ArrangeWalkedGroup(Pieces& group, PendProcPieces& reached, FitTurns& turns) {
  return ArrangeSet(group, false, reached, nullptr, &turns);
}

bool Piece::ArrangeSet(Pieces& members, bool given, PendProcPieces& reached, PendProcPieces* givenDone,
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
  bool laidUpright = false;
  {
    ArrangingScope arranging(puzzle, window);
    // A set that cannot grow has each piece placed once, from the member
    // that the walk below would place it from last; the walk itself is for
    // a set that takes in linked pieces beyond it.
    if (!PlaceFromLastReacher(puzzle, *set, !given, reached, *done, turns, laidUpright)) {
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
  return laidUpright;
}
