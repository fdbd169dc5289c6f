// The drop of a dragged group: the agent's follow-up work (the sprite, the
// score, the sound, the automatic save) around the model's drop-and-connect.

#include "puzzle/DropAgent.h"

#include <QtCore/QVector>
#include <atomic>
#include <utility>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "app/graphics/Tray.h"
#include "puzzle/Piece.h"
#include "puzzle/Pieces.h"
#include "puzzle/Puzzle.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/SoundsAndNotices.h"
#include "puzzle/model/TrayWindows.h"

namespace {

int AgentMarker = 0;

enum : int { kDropDelayMs = 100, kLinkSaveDelayMs = 500, kAnimationCutMs = 200 };

}  // namespace

EvnKind EvnKwDropAgent::evnKind;

namespace {
std::atomic<int> liveAgents{0};
EvnKwDropAgent* gameAgent = nullptr;
}  // namespace

EvnKwDropAgent::EvnKwDropAgent() : EvnKw(evnKind), Object() { ++liveAgents; }

EvnKwDropAgent::~EvnKwDropAgent() {
  --liveAgents;
  if (gameAgent == this) gameAgent = nullptr;
}

void EvnKwDropAgent::MakeForGame() {
  if (Live() == 0) gameAgent = new EvnKwDropAgent;
}

void EvnKwDropAgent::EndForGame() {
  EvnKwDropAgent* agent = gameAgent;
  if (!agent) return;
  gameAgent = nullptr;
  if (agent->delivering > 0)
    PendingDeletions().Add(agent);
  else
    delete agent;
}

int EvnKwDropAgent::Live() { return liveAgents.load(); }

const void* EvnKwDropAgent::ClassTag() const { return &AgentMarker; }

long EvnKwDropAgent::Event(Evn& event) {
  if (event.kind == EvnKwDropPiece::evnKind) {
    event.SetHandled();
    ++delivering;
    Drop(static_cast<const EvnKwDropPiece&>(event));
    --delivering;
    return 1;
  }
  if (event.kind == EvnKwResetPuzzle::evnKind) {
    event.SetHandled();
    // Deleted between deliveries: the dispatch that brought the event still
    // refers to this object.
    if (keepOnReset == 0) PendingDeletions().Add(this);
    return 1;
  }
  return Object::Event(event);
}

void EvnKwDropAgent::Drop(const EvnKwDropPiece& drop) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->sprite) return;
  KwSprite* sprite = puzzle->sprite;
  const bool wasCompleted = puzzle->IsCompleted();

  WinId window = drop.parms.window;
  if (!window.GetWindow()) window = BoardRoles::Sprite().SpritePos(*sprite).id;

  BoardRoles::Sprite().EndSprite(*sprite);
  KwParms parms;
  // A sprite that carries no group ends like any other; nothing was dropped.
  Pieces* group = BoardRoles::Sprite().SpriteGroup(*sprite);
  if (group) {
    for (int i = 0; i < group->Count(); ++i)
      if (Piece* member = group->GetPiece(i)) member->SetFlag(Piece::kPutDown, true);
    group->DropAndConnect(parms);
  }
  puzzle->sprite = nullptr;
  BoardRoles::Sprite().FreeSprite(sprite);
  BoardRoles::Sprite().FinishDrop(window);
  if (!group) return;

  puzzle->score.AddDrop();
  puzzle->SetModified(true);

  if (parms.linkCount != 0) {
    if (!wasCompleted && puzzle->IsCompleted()) {
      ScoreParms completed;
      completed.completedNow = true;
      puzzle->score.Update(completed);
    }
    // The celebration that the completion started plays the ovation.
    if (!(puzzle->IsCompleted() && BoardRoles::Sounds().IsSoundOn(kSoundOvation))) BoardRoles::Sounds().PlaySound(kSoundLink);
  } else if (parms.snapCount != 0) {
    BoardRoles::Sounds().PlaySound(kSoundAnchor);
  } else {
    BoardRoles::Sounds().PlaySound(kSoundDrop);
  }

  PostCommand(puzzle, IdNum(CmdAutoSave), kSaveAfterDrop, kDropDelayMs);
  BoardRoles::Controls().RefreshLoupe();
  if (!window.IsTray()) BoardRoles::Geometry().RefitBoardFrame();
  BoardRoles::Controls().UpdateGraphicMenus();
}

void Pieces::DropAndConnect(KwParms& parms) {
  KwParms snap;
  parms.snapCount = SnapToHome(snap);
  Piece* first = GetPiece(0);
  if (!first || !owner) return;
  Puzzle* puzzle = owner;

  Pieces partners(puzzle);
  parms.SetPartners(&partners);
  TryConnectAll(parms);

  // Neighbours joined through other pieces may still have their own link
  // open; the group is marked so that membership is one look-up.
  PendProcPieces inGroup(puzzle);
  Pieces group(puzzle, first, &inGroup);
  int closed = 0;
  for (int g = 0; g < group.Count(); ++g) {
    Piece* member = group.GetPiece(g);
    for (int i = 0; i < member->CountNeighbours(); ++i) {
      const IdxPiece other = member->GetNeighbour(i);
      if (other < 0 || other >= puzzle->CountPieces() || !inGroup.IsVisited(other) || member->IsLinked(i)) continue;
      parms.connectionTotal += member->SetLink(i, false);
      ++closed;
    }
  }
  if (closed > 0) puzzle->CheckCompleted(false);

  if (partners.Count() > 0) {
    Piece* partner = partners.GetPiece(0);
    partner->MoveInOrder(first->GetOrderSlot() + 1);
    partner->ArrangePosConnecteds(nullptr, 0, nullptr);
    if (Count() <= 1) first->ArrangePosConnecteds(nullptr, 0, nullptr);

    if (Tray* tray = first->GetTray()) {
      UpdateBounds();
      BoardRoles::Trays().TakeIntoTray(*tray, Bounds());
    }

    QVector<int> positions(Count());
    for (int i = 0; i < positions.size(); ++i) positions[i] = i;
    for (int i = positions.size() - 1; i > 0; --i) std::swap(positions[i], positions[Random(i + 1)]);
    for (const int position : positions) {
      Piece* member = GetPiece(position);
      if (member && member->IsLinkedInDrop()) {
        puzzle->HighlightSet().Add(member);
        ++parms.linkCount;
      }
    }
    PostCommand(puzzle, IdNum(EvnKwDropAgent::CmdHiliteLinked), 0, kDropDelayMs);

    // The group joined one that lies at its solution place.
    if (partner->IsAnchored())
      for (int i = 0; i < Count(); ++i)
        if (Piece* member = GetPiece(i)) member->SetAnchored(true);
    if (parms.linkCount != 0)
      PostCommand(puzzle, IdNum(EvnKwDropAgent::CmdAutoSave), EvnKwDropAgent::kSaveAfterLink, kLinkSaveDelayMs);
    // The score line shows the links counted: this drop's come first.
    puzzle->score.AddConnections(parms.connectionTotal);
    BoardRoles::Score().RefreshScoreLine();
  }
  // Also after a drop whose only links the closing pass made: a mark left
  // standing would count and highlight the piece again at the next drop.
  for (int i = 0; i < puzzle->CountPieces(); ++i) puzzle->GetPiece(i)->SetFlag(Piece::kLinkedInDrop, false);
  // The partner set dies with this call; the record must not point at it.
  parms.SetPartners(nullptr);

  if (parms.linkCount != 0 && parms.snapCount != 0) BoardRoles::Animations().CutFirstAnimation(kAnimationCutMs);
}
