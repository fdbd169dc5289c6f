// The drawing order: one list over all pieces, slot 0 painted last (on top)
// and hit-tested first. Every piece keeps its own slot; for every slot k the
// piece named there has slot k, and each index occurs once.

#include <QtCore/QVector>

#include "puzzle/model/Invalidater.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

void Puzzle::SetOrderSlot(IdxPiece index, int slot) {
  Piece* piece = GetPiece(index);
  if (!piece || slot < 0 || slot >= order.Count()) return;
  piece->orderSlot = slot;
  piece->ClearCoverCache();
  order.At(slot) = index;
}

Piece* Puzzle::GetPieceInOrder(int slot) const {
  if (slot < 0 || slot >= order.Count()) return nullptr;
  return GetPiece(order.At(slot));
}

void Piece::MoveInOrder(int slot, Pieces* set) {
  Puzzle* puzzle = owner;
  const int n = puzzle->order.Count();
  if (n == 0 || slot == orderSlot) return;
  if (slot >= n) slot = n - 1;
  if (slot < 0) slot = 0;

  if (set) {
    for (int i = 0; i < set->Count(); ++i) {
      Piece* member = set->GetPiece(i);
      if (member && member != this && member->orderSlot == slot) {
        const int mine = orderSlot;
        puzzle->SetOrderSlot(member->index, mine);
        puzzle->SetOrderSlot(index, slot);
        return;
      }
    }
  }

  Pieces* own = nullptr;
  if (!set) set = own = new Pieces(puzzle, this);
  const Rect before = set->Bounds();
  Rect dirty;

  // A slot is free once its piece has a place in the new list. Members whose
  // slot was already taken (a set that names a piece twice) are placed once.
  QVector<bool> freed(n, false);
  QVector<Piece*> members;
  members.reserve(set->Count());
  for (int i = 0; i < set->Count(); ++i) {
    Piece* member = set->GetPiece(i);
    if (!member || member->orderSlot < 0 || member->orderSlot >= n || freed[member->orderSlot])
      continue;
    freed[member->orderSlot] = true;
    members.append(member);
  }

  QVector<IdxPiece> fresh;
  fresh.reserve(n);
  const int limit = (members.size() + slot - 1 >= n - 1) ? n : slot;
  for (int old = 0; old < limit && fresh.size() < slot; ++old) {
    if (freed[old]) continue;
    Piece* piece = puzzle->GetPiece(puzzle->order.At(old));
    piece->orderSlot = fresh.size();
    piece->ClearCoverCache();
    dirty.Unite(piece->GetRect());
    freed[old] = true;
    fresh.append(piece->index);
  }
  for (Piece* member : members) {
    member->orderSlot = fresh.size();
    member->ClearCoverCache();
    if (slot == n - 1) dirty.Unite(member->GetRect());
    fresh.append(member->index);
  }
  for (int old = 0; old < n; ++old) {
    if (freed[old]) continue;
    Piece* piece = puzzle->GetPiece(puzzle->order.At(old));
    const int now = fresh.size();
    // A piece that went further back may now lie under the moved block.
    if (piece->GetRect().Intersects(before) && piece->orderSlot < now)
      dirty.Unite(piece->GetRect());
    piece->orderSlot = now;
    piece->ClearCoverCache();
    fresh.append(piece->index);
  }
  for (int k = 0; k < n; ++k) puzzle->order.At(k) = fresh.at(k);
  delete own;

  if (!dirty.IsNull()) Invalidater().SetPiece(this).SetRect(dirty);
}
