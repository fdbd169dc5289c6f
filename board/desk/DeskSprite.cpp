// The desk's side of the dragged group: it makes, ends and frees the
// puzzle's sprite for the model.

#include "board/DeskBoardSide.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"

PosInWin DeskBoardSide::SpritePos(const KwSprite& sprite) { return sprite.pos; }

void DeskBoardSide::FreeSprite(KwSprite* sprite) { delete sprite; }

Pieces* DeskBoardSide::SpriteGroup(KwSprite& sprite) { return sprite.pieces; }

void DeskBoardSide::EndSprite(KwSprite& sprite) {
  sprite.Hide();
  sprite.End(nullptr);
}

// A null or empty set gives null, and the set is deleted on that path, so the caller must not
// touch it after a null return.
KwSprite* DeskBoardSide::MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet) {
  Piece* first = set ? set->GetPiece(0) : nullptr;
  if (!first) {
    delete set;
    return nullptr;
  }
  // The first piece decides the window for the whole group.
  auto* window = dynamic_cast<WPuz*>(first->GetWindow().GetWindow());
  auto* sprite = new KwSprite(window, set, Degree(angle, true), detached, false);
  // The first piece's own drag offset shifts the grab point: (10, 5) with an offset of (3, -2)
  // gives (13, 3).
  sprite->grabOffset = grabPoint + first->dragOffset;
  if (asSet) sprite->groupFlags |= KwSprite::kPickedAsSet;
  if (angle == 0) Sprite::RepaintOnBoards(Sprite::WithLoupe(sprite->ScreenRect(true)), false);
  return sprite;
}
