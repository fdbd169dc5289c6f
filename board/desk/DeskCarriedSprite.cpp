/*
 * Handles the group of pieces carried on the pointer: makes its sprite, gives access to its
 * position and pieces, and cleans up the boards after the drop. The sprites are plain heap
 * objects, created in MakeSprite and deleted in FreeSprite.
 */
#include "board/desk/DeskRoles.h"

#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/PieceAnimators.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"

// The animators join the current list, which is the desk's while it lives.
void DeskCarriedSprite::HighlightPiece(const Piece& piece, const KwParms& parms) {
  if (!AnimatorList::Current()) return;
  StartHilite(const_cast<Piece&>(piece), parms);
}

void DeskCarriedSprite::FinishDrop(WinId window) {
  if (WPuz* board = PuzWindowOf(window)) {
    board->RepaintNow();
    // Only this board's own grab is released; a grab that another widget holds stays.
    if (QWidget::mouseGrabber() == board) board->releaseMouse();
  }
  // The carried group hid the pointer on whichever board it crossed.
  for (int i = 0; i < desk.SecoMonList.Count(); ++i) {
    WPuz* mirror = desk.SecoMonList.At(i);
    if (mirror && mirror->IsFurtherBoard()) mirror->UpdateCursor(0, false);
  }
}

PosInWin DeskCarriedSprite::SpritePos(const KwSprite& sprite) { return sprite.pos; }

void DeskCarriedSprite::FreeSprite(KwSprite* sprite) { delete sprite; }

Pieces* DeskCarriedSprite::SpriteGroup(KwSprite& sprite) { return sprite.pieces; }

void DeskCarriedSprite::EndSprite(KwSprite& sprite) {
  sprite.Hide();
  sprite.End(nullptr);
}

KwSprite* DeskCarriedSprite::MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet) {
  Piece* first = set ? set->GetPiece(0) : nullptr;
  if (!first) {
    // An empty set is deleted here, so after a null result the caller must not touch it again.
    delete set;
    return nullptr;
  }
  auto* window = dynamic_cast<WPuz*>(first->GetWindow().GetWindow());
  auto* sprite = new KwSprite(window, set, Degree(angle, true), detached, false);
  // The grab point is shifted by the first piece's own offset: a grab at (10, 5) with a drag
  // offset of (3, 2) gives (13, 7).
  sprite->grabOffset = grabPoint + first->dragOffset;
  if (asSet) sprite->groupFlags |= KwSprite::kPickedAsSet;
  // Only an unturned sprite asks for this repaint, which covers its screen rectangle widened for
  // the loupe.
  if (angle == 0) Sprite::RepaintOnBoards(Sprite::WithLoupe(sprite->ScreenRect(true)), false);
  return sprite;
}

