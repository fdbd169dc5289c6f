/*
 * Works on the desk's list of running animators for the model: starts piece highlights, and
 * shortens or looks for animations by kind. Without a list nothing is started or changed.
 */
#include "board/AniSprite.h"
#include "board/Animator.h"
#include "board/DeskBoardSide.h"
#include "board/KwAppDesk.h"
#include "board/PieceAnimators.h"
#include "puzzle/GameEvents.h"
#include "puzzle/Piece.h"

void DeskBoardSide::HighlightPiece(const Piece& piece, const KwParms& parms) {
  if (!desk.RunningAnimators()) return;
  StartHilite(const_cast<Piece&>(piece), parms);
}

void DeskBoardSide::CutFirstAnimation(int ms) {
  AnimatorList* list = desk.RunningAnimators();
  if (!list || list->IsEmpty()) return;
  // Only the head of the list is looked at; a highlight waiting behind another animator is left
  // alone.
  Animator* first = list->At(0);
  if (first->Kind == Animator::kHilitePiece && first->Running) first->FastForward(ms);
}

void DeskBoardSide::HurryAnimations(int ms, int sparedKind) {
  if (AnimatorList* list = desk.RunningAnimators()) FinishAnimators(*list, ms, {sparedKind});
}

// An empty list, or one holding only the given kind, gives false.
bool DeskBoardSide::HasAnimationOtherThan(int kind) {
  AnimatorList* list = desk.RunningAnimators();
  if (!list) return false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->At(i)->Kind != kind) return true;
  return false;
}
