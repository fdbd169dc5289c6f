/*
 * Starts, shortens and waits for the animations that the puzzle model asks for. All of them live
 * in the current animator list; without one, nothing is started or waited for. A group move is
 * known to the caller by a number, which StartGroupMove returns and PlayGroupMoveToEnd takes.
 */
#include "app/graphics/Tray.h"
#include "board/DeskBoardSide.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/windows/AniSprite.h"
#include "board/windows/PieceAnimators.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"

// The animators join the current list, which is the desk's while it lives.
void DeskBoardSide::HighlightPiece(const Piece& piece, const KwParms& parms) {
  if (!AnimatorList::Current()) return;
  StartHilite(const_cast<Piece&>(piece), parms);
}

void DeskBoardSide::CutFirstAnimation(int ms) {
  AnimatorList* list = AnimatorList::Current();
  if (!list || list->IsEmpty()) return;
  Animator* first = list->At(0);
  // Only a running highlight at the head of the list is moved forward; a highlight further back,
  // behind another kind of animation, is left alone.
  if (first->Kind == Animator::kHilitePiece && first->Running) first->FastForward(ms);
}

void DeskBoardSide::HurryAnimations(int ms, int sparedKind) {
  if (AnimatorList* list = AnimatorList::Current()) FinishAnimators(*list, ms, {sparedKind});
}

bool DeskBoardSide::HasAnimationOtherThan(int kind) {
  AnimatorList* list = AnimatorList::Current();
  // No list counts as no animation.
  if (!list) return false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->At(i)->Kind != kind) return true;
  return false;
}

namespace {

// The numbers of the group moves, never 0.
int lastMoveId = 0;

// The list mixes kinds of animators, so the cast picks out the flights before their numbers are
// compared. Null means that no flight in the list has this number.
AniSprite* FindMove(const AnimatorList& list, int id) {
  for (int i = 0; i < list.Count(); ++i)
    if (auto* flight = dynamic_cast<AniSprite*>(list.At(i)); flight && flight->MoveId == id) return flight;
  return nullptr;
}

}  // namespace

// The model's animated drag: the whole group flies as one picture and is
// dropped and connected where it lands.
int DeskBoardSide::StartGroupMove(const GroupMove& move) {
  // The 0 returned here stands for no move, and PlayGroupMoveToEnd returns at once when it is
  // given 0.
  if (!move.piece || !AnimatorList::Current()) return 0;
  KwAniParms parms;
  parms.values[AniSprite::kParmGroup] = 1;
  parms.durationMs = move.durationMs;
  AniSprite* flight = NewPieceFlight(*move.piece, move.from, move.to, Degree(move.turn), parms);
  // The mask lets only the track hint through; other bits in the move's flags do not reach the
  // flight.
  flight->Flags |= quint16(move.flags & AniSprite::kTrackHint);
  if (move.hiddenTray) flight->ShowAtEnd = move.hiddenTray->GetWindow();
  if (++lastMoveId <= 0) lastMoveId = 1;
  flight->MoveId = lastMoveId;
  return flight->MoveId;
}

void DeskBoardSide::PlayGroupMoveToEnd(int id) {
  AnimatorList* list = AnimatorList::Current();
  if (!list || id == 0) return;
  // A move that has already left the list is not found, so there is no wait for it.
  if (AniSprite* flight = FindMove(*list, id)) WaitForAnimator(*list, flight, 1.0f);
}
