/*
 * Makes an empty AniMovePieces, or returns null while no animator list is current.
 */
#include "board/DeskBoardSide.h"
#include "board/KwAppDesk.h"
#include "board/PieceAnimators.h"

MoveAnimation* DeskBoardSide::NewMoveAnimation() {
  if (!AnimatorList::Current()) return nullptr;
  return new AniMovePieces;
}
