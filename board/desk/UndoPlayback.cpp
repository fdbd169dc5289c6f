/*
 * Creates the piece-move animation for its caller, or null without a current AnimatorList.
 */
#include "board/DeskBoardSide.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/PieceAnimators.h"

MoveAnimation* DeskBoardSide::NewMoveAnimation() {
  if (!AnimatorList::Current()) return nullptr;
  return new AniMovePieces;
}
