/*
 * Carries out the model's requests to move pieces through the desk's animators. StartGroupMove
 * hands back a number, not a pointer, and PlayGroupMoveToEnd looks that number up in the current
 * list, so a flight that has already left the list is harmless to ask for. Moves into another
 * window are handed to GroupSender.
 */
#include "board/desk/DeskRoles.h"

#include "app/graphics/Tray.h"
#include "board/animation/Animator.h"
#include "board/desk/AutoPlayer.h"
#include "board/desk/GroupSender.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/windows/AniSprite.h"
#include "board/windows/PieceAnimators.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"

namespace {

// The numbers of the group moves, never 0.
int lastMoveId = 0;

// The list mixes kinds of animators, so the cast passes over those that are not AniSprite. Null
// means no listed flight has the number.
AniSprite* FindMove(const AnimatorList& list, int id) {
  for (int i = 0; i < list.Count(); ++i)
    if (auto* flight = dynamic_cast<AniSprite*>(list.At(i)); flight && flight->MoveId == id) return flight;
  return nullptr;
}

}  // namespace

void DeskPieceAnimations::StopPieceAnimations(int ms) {
  if (AnimatorList* list = desk.RunningAnimators()) FinishAnimators(*list, ms);
}

// The leading :: picks the free function; without it the method would call itself without end.
void DeskPieceAnimations::StopAutoPlayer() { ::StopAutoPlayer(); }

// Looks at the head of the list only: a highlight further back, or one not yet running, is left as
// it is.
void DeskPieceAnimations::CutFirstAnimation(int ms) {
  AnimatorList* list = AnimatorList::Current();
  if (!list || list->IsEmpty()) return;
  Animator* first = list->At(0);
  if (first->Kind == Animator::kHilitePiece && first->Running) first->FastForward(ms);
}

void DeskPieceAnimations::HurryAnimations(int ms, int sparedKind) {
  if (AnimatorList* list = AnimatorList::Current()) FinishAnimators(*list, ms, {sparedKind});
}

bool DeskPieceAnimations::HasAnimationOtherThan(int kind) {
  AnimatorList* list = AnimatorList::Current();
  if (!list) return false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->At(i)->Kind != kind) return true;
  return false;
}

// The model's animated drag: the whole group flies as one picture and is
// dropped and connected where it lands.
int DeskPieceAnimations::StartGroupMove(const GroupMove& move) {
  // 0 says that no flight was started; PlayGroupMoveToEnd returns at once for it.
  if (!move.piece || !AnimatorList::Current()) return 0;
  KwAniParms parms;
  parms.values[AniSprite::kParmGroup] = 1;
  parms.durationMs = move.durationMs;
  AniSprite* flight = NewPieceFlight(*move.piece, move.from, move.to, Degree(move.turn), parms);
  // Only the kTrackHint bit is taken over from the caller's flags.
  flight->Flags |= quint16(move.flags & AniSprite::kTrackHint);
  if (move.hiddenTray) flight->ShowAtEnd = move.hiddenTray->GetWindow();
  if (++lastMoveId <= 0) lastMoveId = 1;
  flight->MoveId = lastMoveId;
  return flight->MoveId;
}

void DeskPieceAnimations::PlayGroupMoveToEnd(int id) {
  AnimatorList* list = AnimatorList::Current();
  if (!list || id == 0) return;
  if (AniSprite* flight = FindMove(*list, id)) WaitForAnimator(*list, flight, 1.0f);
}

void DeskPieceAnimations::SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate) {
  GroupSender::SendToWindow(puzzle, piece, target, animate);
}

// GroupSender is given the group's first piece to stand for it. An empty group, or one without an
// owner, is left alone.
void DeskPieceAnimations::PutGroupInWindow(Pieces& group, WinId window) {
  Puzzle* puzzle = group.Owner();
  Piece* lead = group.Count() > 0 ? group.GetPiece(0) : nullptr;
  if (puzzle && lead) GroupSender::SendToWindow(*puzzle, *lead, window, false);
}

bool DeskPieceAnimations::GroupFlightsOn() { return AnimatorList::Current() != nullptr; }

// No MoveId is set or returned here, so the caller cannot wait for this flight through
// PlayGroupMoveToEnd.
void DeskPieceAnimations::FlyGroup(Pieces& group, Piece& lead, const PosInWin& from, const PosInWin& to, int ms) {
  (void)group;
  KwAniParms parms;
  parms.values[AniSprite::kParmGroup] = 1;
  parms.values[AniSprite::kParmKeepGroup] = 1;
  parms.durationMs = ms;
  if (AniSprite* flight = NewPieceFlight(lead, from, to, Degree(0), parms))
    flight->Flags |= AniSprite::kMoveAtEnd | AniSprite::kClearMarkAtEnd;
}

MoveAnimation* DeskPieceAnimations::NewMoveAnimation() {
  if (!AnimatorList::Current()) return nullptr;
  return new AniMovePieces;
}

