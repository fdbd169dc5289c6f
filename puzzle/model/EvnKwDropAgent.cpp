// The drop of a dragged group: the agent's follow-up work (the sprite, the
// score, the sound, the automatic save) around the model's drop-and-connect (PiecesConnect.cpp).

#include "puzzle/model/EvnKwDropAgent.h"

#include <QtCore/QVector>
#include <atomic>
#include <utility>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "app/graphics/Tray.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/SoundsAndNotices.h"
#include "puzzle/model/TrayWindows.h"

namespace {

// Only the address matters: ClassTag returns it as the class's mark, and the value is never read.
int AgentMarker = 0;

}  // namespace

EvnKind EvnKwDropAgent::evnKind;

namespace {
std::atomic<int> liveAgents{0};
// The agent MakeForGame made, or null. The destructor clears it, so an agent deleted after a reset
// leaves no dangling pointer for EndForGame.
EvnKwDropAgent* gameAgent = nullptr;
}  // namespace

EvnKwDropAgent::EvnKwDropAgent() : EvnKw(evnKind), Object() { ++liveAgents; }

EvnKwDropAgent::~EvnKwDropAgent() {
  --liveAgents;
  if (gameAgent == this) gameAgent = nullptr;
}

void EvnKwDropAgent::MakeForGame() {
  // The count falls only in the destructor, so an agent still waiting in the deletion queue also
  // keeps a new one from being made.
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
    // A count rather than a flag, so that a nested delivery leaves it above zero. While it is,
    // EndForGame queues the agent instead of deleting it under the running Drop.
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
  // Taken before DropAndConnect, whose links may complete the puzzle; the comparison below then
  // reports the completion once, not at every later link.
  const bool wasCompleted = puzzle->IsCompleted();

  WinId window = drop.parms.window;
  // The sprite's own window stands in when the event's has none. It must be read here, since the
  // sprite is freed before the window is used.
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
  // Cleared before the sprite is freed, so that nothing reaches it through the puzzle. From here
  // on the group pointer is only tested for null.
  puzzle->sprite = nullptr;
  BoardRoles::Sprite().FreeSprite(sprite);
  BoardRoles::Sprite().FinishDrop(window);
  if (!group) return;

  puzzle->score.AddDrop();
  puzzle->SetModified(true);

  // DropAndConnect filled in the counts. Links outrank snaps: with linkCount 2 and snapCount 1
  // only the link branch runs, and the anchor sound stays silent.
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

  // Posted with a delay of 100 ms rather than run here, and with kSaveAfterDrop even when the drop
  // made links.
  PostCommand(puzzle, IdNum(CmdAutoSave), kSaveAfterDrop, kDropDelayMs);
  BoardRoles::Controls().RefreshLoupe();
  if (!window.IsTray()) BoardRoles::Geometry().RefitBoardFrame();
  BoardRoles::Controls().UpdateGraphicMenus();
}
