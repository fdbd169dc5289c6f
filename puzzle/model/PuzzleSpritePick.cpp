// The pick of a group into the puzzle's sprite and the post of its drop.
// The desk makes the sprite itself (CarriedSprite::MakeSprite); the model only
// prepares the pieces and says where the pointer holds them.

#include "Ze4/obj/PostQueue.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The pointer relative to the piece, in the piece's window.
Point GrabPoint(const Piece& piece, const PosInWin& pointer) {
  return pointer.ToWin(piece.GetWindow()) - piece.GetPos();
}

}  // namespace

void Puzzle::PickPiece(IdxPiece pieceIndex, const PosInWin& pointer, double angle, bool detached) {
  Piece* piece = GetPiece(pieceIndex);
  if (!piece) return;
  piece->SetAnchored(false);
  Pieces* set = new Pieces(this);
  piece->GetConnecteds(*set);
  // Slot 0 is drawn on top: the group goes there in set order.
  piece->MoveInOrder(0, set);
  for (int i = 0; i < set->Count(); ++i)
    if (Piece* member = set->GetPiece(i)) member->SetAnchored(false);
  const Point grab = GrabPoint(*piece, pointer);
  if (sprite) {
    KwSprite* old = sprite;
    sprite = nullptr;
    BoardRoles::Sprite().FreeSprite(old);
  }
  sprite = BoardRoles::Sprite().MakeSprite(set, angle, detached, grab, false);
  spritePicked = TimeMark();
}

void Puzzle::PickPieces(Pieces* set, const PosInWin& pointer) {
  if (!set) return;
  Piece* first = set->GetPiece(0);
  if (sprite || !first) {
    delete set;
    return;
  }
  for (int i = 0; i < set->Count(); ++i)
    if (Piece* member = set->GetPiece(i)) member->SetAnchored(false);
  first->MoveInOrder(0, set);
  const Point grab = GrabPoint(*first, pointer);
  sprite = BoardRoles::Sprite().MakeSprite(set, 0, false, grab, true);
  spritePicked = TimeMark();
}

void Puzzle::PostDrop() {
  if (!sprite) return;
  KwParms parms;
  parms.window = BoardRoles::Sprite().SpritePos(*sprite).id;
  PostEvnToAll(new EvnKwDropPiece(parms), Ticks(), 0);
}
