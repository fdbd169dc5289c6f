// Links between neighbours and the connect test of one piece, which decides
// after a drop which neighbours it joins; and the nail bookkeeping that
// linking keeps up.

#include <cmath>

#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Invalidater.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Raises the puzzle's connect-test depth for one test, on every way out.
class NestingScope {
 public:
  explicit NestingScope(qint32& counter) : counter(counter) { ++counter; }
  ~NestingScope() { --counter; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  qint32& counter;
};

void ChangeBit(Piece& piece, int position, bool open) {
  const quint16 bit = quint16(1u << position);
  const quint16 mask = quint16(piece.linkMask);
  piece.linkMask = qint16(open ? quint16(mask & ~bit) : quint16(mask | bit));
  if (!open) piece.SetFlag(Piece::kLinkedInDrop, true);
}

// A piece whose first link just closed (or whose last but one just opened)
// gets its pictures rebuilt for its new state.
void RebuildIfFirstLink(Piece& piece) {
  if (piece.CountLinks() != 1) return;
  KwParms parms;
  parms.Set(KwParms::kNoBevel);
  parms.angle = Degree(piece.GetRotation(), true);
  parms.window = piece.GetWindow();
  parms.point = PointF(piece.GetPos());
  piece.Rotate(parms).MarkSeen();
  piece.InvalidateRect();
}

// The vector turned clockwise on the screen by the rotation. Quarter turns
// are exact: the nailed-group rule asks whether a distance is exactly 0,
// which the sine of a float pi would never give.
PointF TurnedBy(const PointF& d, int degrees) {
  switch (((degrees % 360) + 360) % 360) {
    case 0:
      return d;
    case 90:
      return PointF(-d.y, d.x);
    case 180:
      return PointF(-d.x, -d.y);
    case 270:
      return PointF(d.y, -d.x);
    default:
      return RotateAround(d, PointF(), Degree(degrees, true));
  }
}

}  // namespace

int Piece::SetLink(int position, bool open) {
  Piece* other = owner ? owner->GetPiece(GetNeighbour(position)) : nullptr;
  // A position outside the list, or a list entry that names no piece,
  // changes nothing: there is no pair whose two sides could be kept equal.
  if (!other || position >= kMaxNeighbours) return 0;
  ChangeBit(*this, position, open);
  const int back = other->IndexOfNeighbour(this);
  if (back >= 0 && back < kMaxNeighbours) ChangeBit(*other, back, open);
  if (other->IsNailed()) SetNailed(true, true);
  RebuildIfFirstLink(*this);
  RebuildIfFirstLink(*other);
  // Inside a connect test the test colours the pieces in itself.
  if (owner->level.IsBlackWhite() && owner->connectNesting == 0) {
    ColourIn();
    other->ColourIn();
  }
  return 2;
}

float Piece::DistanceTo(const Piece& other, const PointF& offset) const {
  const PointF homeA = homeRect.CenterF();
  const PointF homeB = other.homeRect.CenterF();
  const PointF centreA = rect.CenterF();
  const PointF centreB = other.rect.CenterF() + offset;
  const PointF fit = centreA + TurnedBy(homeB - homeA, other.rotation);
  const double dx = double(fit.x) - centreB.x;
  const double dy = double(fit.y) - centreB.y;
  return float(std::sqrt(dx * dx + dy * dy));
}

bool Piece::IsBuried() const {
  const Rect cell = GetRotatedCellRect();
  const double area = double(cell.Area());
  const bool proper = cell.width > 0 && cell.height > 0;
  int count = 0;
  for (int i = 0; i < owner->CountPieces(); ++i) {
    const Piece* above = owner->GetPiece(i);
    // Rectangles of another window are in other coordinates: a piece in a
    // tray never covers one on the board.
    if (above == this || above->orderSlot > orderSlot || above->window != window) continue;
    const Rect over = above->GetRotatedCellRect();
    // Most pieces lie apart: two proper rectangles that share no pixel share
    // no area, which no cell's fraction exceeds.
    if (proper && over.width > 0 && over.height > 0 &&
        (over.x > cell.Right() || over.Right() < cell.x || over.y > cell.Bottom() || over.Bottom() < cell.y))
      continue;
    if (double(cell.Intersection(over).Area()) > 0.8 * area && ++count >= 2) return true;
  }
  return false;
}

Piece* Piece::TryConnect(KwParms& parms, const Pieces* dragged) {
  Puzzle* puzzle = owner;
  NestingScope nesting(puzzle->connectNesting);
  const bool testOnly = parms.IsTestOnly();
  const bool blackWhite = puzzle->level.IsBlackWhite();
  const PointF offset(float(-std::lround(parms.offset.x)), float(-std::lround(parms.offset.y)));
  const float tolerance = float(GetTolerance());

  QVector<Piece*> candidates;
  qint32 best = 99999;
  int bestPos = -1;
  for (int i = 0; i < CountNeighbours(); ++i) {
    Piece* other = puzzle->GetPiece(GetNeighbour(i));
    if (!other || IsLinked(i) || !IsSameRotation(*other) || other->window != window || !other->IsVisible())
      continue;
    if (dragged && dragged->Contains(this) && dragged->Contains(other)) continue;
    const float dist = DistanceTo(*other, offset);
    if (!(dist < tolerance) || other->IsBuried()) continue;
    candidates.append(other);
    // Kept whole: a later candidate wins only below the best's whole pixels.
    if (dist < float(best)) {
      best = qint32(dist);
      bestPos = candidates.size() - 1;
    }
  }

  int linked = 0;
  int total = 0;
  Piece* first = nullptr;
  const int count = candidates.size();
  for (int k = 0; k < count; ++k) {
    Piece* candidate = candidates.at((k + bestPos) % count);
    if (candidate->IsNailed() && first) {
      // A second nailed group joins only when it fits exactly.
      Pieces group(puzzle, first);
      if (!group.Contains(candidate) && DistanceTo(*candidate, PointF()) > 0) continue;
    }
    const int position = IndexOfNeighbour(candidate);
    if (IsLinked(position)) continue;
    if (!testOnly) {
      total += SetLink(position, false);
      if (blackWhite) candidate->ColourIn();
    }
    ++linked;
    if (!first) first = candidate;
  }
  if (linked > 0 && blackWhite) ColourIn();

  // Earlier pieces of the same drop may now meet each other through this one.
  if (Pieces* partners = parms.Partners()) {
    for (int s = 1; s < partners->Count(); ++s) {
      Piece* partner = partners->GetPiece(s);
      if (!partner) continue;
      if (blackWhite) partner->ColourIn();
      for (int m = 0; m < partner->CountNeighbours(); ++m) {
        if (partner->IsLinked(m)) continue;
        Piece* other = puzzle->GetPiece(partner->GetNeighbour(m));
        if (!other || !partners->Contains(other)) continue;
        if (!testOnly) {
          partner->SetLink(m, false);
          if (blackWhite) other->ColourIn();
        }
        ++linked;
      }
    }
  }

  if (!testOnly) {
    if (IsNailed()) GetNailHolder()->SetNailed(true, false);
    if (linked > 0) puzzle->CheckCompleted(false);
    parms.linkCount += linked;
    parms.connectionTotal += total;
  }
  return first;
}

void Piece::GetNeighbourBySide(int sides[4]) const {
  for (int side = 0; side < 4; ++side) sides[side] = -1;
  for (int i = 0; i < CountNeighbours(); ++i) {
    const IdxPiece other = GetNeighbour(i);
    int side;
    if (other == index + 1)
      side = 1;
    else if (other == index - 1)
      side = 3;
    else
      side = other > index ? 2 : 0;
    sides[side] = i;
  }
}

Piece* Piece::GetNailHolder() {
  Pieces group(owner, this);
  for (int i = 0; i < group.Count(); ++i) {
    Piece* member = group.GetPiece(i);
    if (member && (member->flags & (kNailed | kNailHolder)) == (kNailed | kNailHolder)) return member;
  }
  return this;
}

void Piece::SetNailed(bool set, bool keepHolders) {
  Pieces group(owner, this);
  for (int i = 0; i < group.Count(); ++i) {
    Piece* member = group.GetPiece(i);
    if (!member) continue;
    const bool wasHolder = member->HasFlag(kNailHolder);
    member->SetFlag(kNailed, set);
    if (wasHolder && (!set || (!keepHolders && member != this))) {
      member->SetFlag(kNailHolder, false);
      member->Invalidate();
    }
  }
  if (set && !keepHolders) {
    SetFlag(kNailHolder, true);
    // While linked pieces are being arranged the order stays as it is.
    if (owner->arrangingNesting == 0) MoveInOrder(0, &group);
  }
  Invalidate();
}

void Piece::Invalidate() const {
  // A worker must not look up windows: the repaint goes to the main thread
  // as it is, and a window that is not shown there takes nothing from it.
  if (!Invalidater::OnMainThread()) {
    InvalidateRect();
    return;
  }
  if (window.GetWindow()) InvalidateRect();
}
