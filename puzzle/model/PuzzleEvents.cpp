// The puzzle's own events: the game start's notice, its commands, sound
// requests and the framework's variable events. Main thread only.

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Forwarding.h"
#include "Ze4/obj/Macro.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "app/SecoMonsUpdateLock.h"
#include "puzzle/files/ScoreKeeper.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/SoundEvent.h"
#include "puzzle/model/SoundsAndNotices.h"

EvnKind EvnSound::evnKind;

namespace {

enum : int { kFadeMs = 500 };
// The player's undo: the last recorded step of moves goes back.
enum : int { kCmdUndo = 162 };

UserOptions* User() {
  KwApp* app = KwApp::Get();
  return app ? &app->User() : nullptr;
}

bool UserSwitch(Option UserOptions::*option, bool fallback) {
  UserOptions* user = User();
  return user ? (user->*option).GetBool() : fallback;
}

}  // namespace

long Puzzle::Event(Evn& event) {
  if (event.kind == EvnKwNewPuzzle::evnKind) {
    event.SetHandled();
    // The agent deletes itself at the next reset.
    if (static_cast<EvnKwNewPuzzle&>(event).payloadValue == 0) EvnKwDropAgent::MakeForGame();
  } else if (event.kind == EvnKwPickPiece::evnKind) {
    // Posted to every object: only the puzzle being played picks.
    if (Current() != this) return Object::Event(event);
    event.SetHandled();
    auto& pick = static_cast<EvnKwPickPiece&>(event);
    const PosInWin pointer(Point(qRound(pick.parms.point.x), qRound(pick.parms.point.y)), pick.parms.window);
    if (pick.set)
      PickPieces(pick.set.release(), pointer);
    else
      PickPiece(pick.parms.index, pointer, 0, false);
    // The player hears the group come up; a pick that made no sprite is
    // silent.
    if (sprite) PlaySoundSlot(kSoundPick);
  } else if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    KwApp* app = KwApp::Get();
    // A command the mode refuses stays unhandled and goes nowhere.
    if (app && !app->IsAllowed(command.cmd, 0)) {
      event.ClearHandled();
      return 0;
    }
    const int id = command.cmd.Get();
    switch (id) {
      case CmdPauseClock:
        ScoreKeeper(*this).TogglePause();
        BoardRoles::Repaint().UpdateMirrorBoards(Rect());
        break;
      case kCmdUndo:
        UndoStep(history);
        break;
      case CmdRestoreAtStart:
        RestoreAtStart();
        break;
      case CmdAutoSave:
        AutoSave(command.param == 0 ? 2 : int(command.param));
        break;
      case CmdRebuildPieces:
        RebuildAtSameSize();
        break;
      case CmdLoadNotice:
        // A game is ready: its menu gets the game's entries.
        if (command.param == NoticeReady) BoardRoles::Controls().RebuildBoardMenu();
        break;
      case CmdHiliteLinked:
        HiliteLinkedPieces();
        break;
      case CmdBorderFilter:
        BorderFilterCommand();
        break;
      case CmdFilterDialog:
        OpenFilterDialog();
        break;
      case CmdShowHint:
        ShowHint();
        break;
      case CmdShowCompletedHidden:
      case CmdShowCompletedOther:
      case CmdShowCompleted:
        ShowCompletedPicture(id);
        break;
      default:
        // Not ours: the application gets it once. A broadcast reaches the
        // application on its own.
        event.ClearHandled();
        if (!command.IsBroadcast()) ForwardEvn(command, this, app);
        break;
    }
  } else if (event.kind == EvnSound::evnKind) {
    event.SetHandled();
    PlaySoundSlot(static_cast<EvnSound&>(event).slot);
  } else if (event.kind == EvnOptionChanged::evnKind) {
    event.SetHandled();
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Object::Event(event);
  return 1;
}

void Puzzle::PlaySoundSlot(int slot) {
  if (UserSwitch(&UserOptions::mute, false)) return;
  BoardRoles::Sounds().PlaySound(slot);
}

void Puzzle::ShowCompletedPicture(int command) {
  if (!IsPlaying()) {
    // Wait for play only while a game is on its way; a closed puzzle would
    // never play, and reposting would spin.
    if (CountPieces() > 0 || (state & StLoading)) PostCommand(this, IdNum(command), kWaitForPlayMs, kWaitForPlayMs);
    return;
  }
  BoardRoles::Repaint().RunPendingWindowEvents();
  const bool hideOutlines = UserSwitch(&UserOptions::hideOutlinesWhenCompleted, true);
  bool rebuild = IsCompleted();
  bool hide = command == CmdShowCompletedHidden;
  if (command == CmdShowCompleted) {
    rebuild = hideOutlines && IsCompleted();
    if (!rebuild && !UserSwitch(&UserOptions::frameCompleted, true)) return;
    hide = true;
  }
  HiliteLinkedPieces();
  SetCompletedAtLoad(true);
  RepaintFrame(false);
  KwApp* app = KwApp::Get();
  if (app && app->AnimationsOn()) {
    // The waiting window events must not step animations; the fade itself
    // starts once they may run again, or it would not start at all.
    ++app->AnimationsSuspended();
    BoardRoles::Repaint().RunPendingWindowEvents();
    --app->AnimationsSuspended();
    BoardRoles::Play().SetFadeFlag(true);
    BoardRoles::Play().FadeBoard(kFadeMs);
  }
  SecoMonsUpdateLock lock;
  if (rebuild) {
    SetFlatPieces(hide);
    RebuildAtSameSize();
  }
}

void Puzzle::RebuildAtSameSize() {
  KwImgParms parms(1.0f);
  parms.SetRebuild(true);
  Resize(this, parms);
}
