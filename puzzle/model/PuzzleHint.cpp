// The hint: one join shown to the player by carrying a group to a neighbour
// it is not yet linked to, or, before anything is linked, the top-left piece
// to its solution place. The desk runs the animations; their ends make the
// links through the ordinary drop. Main thread only.

#include <cmath>

#include "Ze4/sys/Angle.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The desk's animation kinds: the highlight of a piece, and the kind that a
// hurry leaves running.
enum : int { kAniHighlight = 1, kAniUnhurried = 6 };
enum : int { kHurryMs = 200 };
// Set on every animation of a hint; the sprite follows its path by it.
enum : quint32 { kHintAnimation = 0x20 };
// Piece 0 closer than this to its place is left for the pair search.
constexpr double kFirstMoveSlack = 5.0;

bool IsFixed(const Piece& piece) { return piece.IsAnchored() || piece.IsNailed(); }

bool IsOnBoard(const Piece& piece) { return piece.GetWindow().IsBoard(); }

int NormalisedTurn(int degrees) { return ((degrees % 360) + 360) % 360; }

Point Rounded(const PointF& point) { return Point(int(std::lround(point.x)), int(std::lround(point.y))); }

int GroupSize(Piece& piece) {
  Pieces group(piece.GetOwner(), &piece);
  return group.Count();
}

// Where B's centre belongs beside A, as the connect test expects it.
PointF ExpectedCentre(const Piece& a, const Piece& b) {
  const PointF d = b.GetRectInImage().CenterF() - a.GetRectInImage().CenterF();
  return a.GetRect().CenterF() + RotateAround(d, PointF(), Degree(a.GetRotation(), true));
}

// Starts the hint's drag of the piece's group; playToEnd steps the
// animations until it has ended.
void MoveGroup(Piece& piece, const PosInWin& from, const PosInWin& to, int turn, bool playToEnd) {
  GroupMove move;
  move.piece = &piece;
  move.from = from;
  move.to = to;
  move.turn = NormalisedTurn(turn);
  move.flags = kHintAnimation;
  move.distanceTimed = true;
  const int id = BoardRoles::Animations().StartGroupMove(move);
  if (playToEnd && id != 0) BoardRoles::Animations().PlayGroupMoveToEnd(id);
}

// The piece's home rectangle placed at its solution place on the board.
Rect HomeRectOnBoard(const Piece& piece) {
  Rect home = piece.GetRectInImage();
  home.SetTopLeft(piece.GetHomePos());
  return home;
}

}  // namespace

void Puzzle::ShowHint() {
  if (!IsPlaying()) return;
  if (!CanUseHelps(true)) return;
  BoardRoles::Animations().HurryAnimations(kHurryMs, kAniUnhurried);
  if (BoardRoles::Animations().HasAnimationOtherThan(kAniHighlight) || sprite) return;

  // The first open link between two visible board pieces, from the top of
  // the drawing order down; linked counts the linked pieces passed on the way.
  Piece* a = nullptr;
  Piece* b = nullptr;
  int linked = 0;
  for (int slot = 0; slot < order.Count() && !a; ++slot) {
    Piece* p = GetPiece(order.At(slot));
    if (!p) continue;
    if (p->CountLinks() > 0) ++linked;
    if (!IsOnBoard(*p) || !p->IsVisible()) continue;
    for (int i = 0; i < p->CountNeighbours(); ++i) {
      Piece* n = GetPiece(p->GetNeighbour(i));
      if (!n || p->IsLinked(i) || !IsOnBoard(*n) || !n->IsVisible()) continue;
      a = n;
      b = p;
      break;
    }
  }
  if (CountPieces() == 0) return;

  Piece* z = GetPiece(0);
  if (linked == 0 && z && z->CountLinks() == 0 && !IsFixed(*z) && IsOnBoard(*z)) {
    Rect target = HomeRectOnBoard(*z);
    BoardRoles::Geometry().FitRectInView(target, z->GetWindow());
    const PointF at = z->GetRect().CenterF();
    const PointF home = target.CenterF();
    if (std::hypot(double(home.x) - at.x, double(home.y) - at.y) > kFirstMoveSlack) {
      MoveGroup(*z, PosInWin(Rounded(at), z->GetWindow()), PosInWin(Rounded(home), z->GetWindow()),
                -z->GetRotation(), false);
      // A hint costs like a help, and the game has changed since its save.
      score.AddHelp(0);
      SetModified(true);
      return;
    }
  }
  if (!a) return;

  // A stays and B travels: a fixed piece never moves, so two fixed pieces
  // cannot be brought together at all.
  if (IsFixed(*a) && IsFixed(*b)) return;
  if (IsFixed(*b)) std::swap(a, b);
  int nA = GroupSize(*a);
  if (!IsFixed(*a)) {
    int nB = GroupSize(*b);
    if (nA < nB) {
      std::swap(a, b);
      std::swap(nA, nB);
    }
    if (nA == nB) {
      const Point corner = BoardRoles::Geometry().PuzzleAreaTopLeft();
      if (corner.Distance(b->GetPos()) < corner.Distance(a->GetPos())) std::swap(a, b);
    }
  }
  const bool aFixed = IsFixed(*a);

  // Room for the joined result in the visible part of the window: A's group
  // is shifted first when it would stick out.
  {
    Pieces group(this, a);
    Rect fitted = b->GetRectInImage();
    fitted.SetTopLeft(b->GetFitPos(*a));
    const Rect joined = group.Bounds().Union(fitted);
    Rect shown = joined;
    if (BoardRoles::Geometry().FitRectInView(shown, b->GetWindow()) && !aFixed) {
      const Point shift(shown.x - joined.x, shown.y - joined.y);
      const Point from = Rounded(a->GetRect().CenterF());
      MoveGroup(*a, PosInWin(from, a->GetWindow()), PosInWin(from + shift, a->GetWindow()), 0, true);
      a->ArrangePosConnecteds();
    }
  }

  int targetTurn = a->GetRotation();
  if (!aFixed && a->GetRotation() != 0 && nA <= 1) targetTurn = 0;

  score.AddHelp(0);
  SetModified(true);

  if (nA == 1 && !aFixed && !IsAnchoringOn()) {
    Rect home = HomeRectOnBoard(*a);
    BoardRoles::Geometry().FitRectInView(home, WinId(WinId::kMainBoard));
    MoveGroup(*a, PosInWin(Rounded(a->GetRect().CenterF()), a->GetWindow()),
              PosInWin(Rounded(home.CenterF()), a->GetWindow()), targetTurn - a->GetRotation(), true);
  }

  MoveGroup(*b, PosInWin(Rounded(b->GetRect().CenterF()), b->GetWindow()),
            PosInWin(Rounded(ExpectedCentre(*a, *b)), a->GetWindow()), a->GetRotation() - b->GetRotation(),
            false);
}
