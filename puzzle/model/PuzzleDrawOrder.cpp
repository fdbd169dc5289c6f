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
