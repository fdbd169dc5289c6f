// The board's command table: what a board window does with the commands
// of its key table, its context menu, the action bar and the menus.

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Forwarding.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/TrackRect.h"
#include "app/KwApp.h"
#include "app/PendingSeams.h"
#include "app/graphics/Tray.h"
#include "board/animation/Animator.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "board/menus/ActionBar.h"
#include "board/windows/AniSprite.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Nails.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Each id needs its case in HandleCommand; without one it reaches the default there and counts as
// not handled.
enum : int {
  CmdTouchBegins = 48,
  // What the window framework makes of the Escape key before any key
  // handling sees it.
  CmdEscape = 131,
  CmdDeskA = 151,
  CmdDeskB = 159,
  CmdDeskC = 164,
  CmdHelp = 169,
  CmdEndTrack = 12419,
  CmdScatter = 12456,
  CmdHop = 12464,
  CmdScatterAlt = 12468,
  CmdBackground = 12470,
  CmdAdjustMini = 12508,
  CmdMiniHome = 12509,
  CmdFullScreen = 12522,
  CmdAcBarShow = 12541,
  CmdAcBarHide = 12542,
  CmdPickAtPointer = 13064,
  CmdTrayOptions = 13065,
  CmdTurnLeft = 13077,
  CmdTurnRight = 13078,
  CmdDetach = 13079,
  CmdToBottom = 13080,
  CmdSendTo = 13081,
  CmdNail = 13089,
  CmdUnnail = 13090,
  CmdScatterAmong = 13091,
  CmdScatterInto = 13092,
  CmdScatterSelected = 13093,
  CmdNailSelected = 13097,
  CmdUnnailSelected = 13098,
  CmdGhost = 13099,
  CmdMinimizeTrays = 13119,
  CmdScatterDialog = 13153,
  CmdMiniWindow = 13024,
  CmdHint = 13083,
  CmdHideMini = 12501,
  CmdShowMini = 12502,
  CmdToggleMini = 12507,
  CmdStraighten = 13139,
};

enum : int { TextRotateTip = 13733 };

// The save flags of a save the board asks for.
constexpr int kBoardSaveFlags = 16;

// The mark of a flight that turns a group back upright.
constexpr quint16 kStraightenFlag = 0x40;

KwApp* App() { return KwApp::Get(); }

// The option is named by a member pointer, so one helper serves all number options; the fallback
// counts only while there is no application object.
int UserInt(Option UserOptions::*option, int fallback) {
  KwApp* app = App();
  return app ? (app->User().*option).GetInt() : fallback;
}

bool UserFlag(Option UserOptions::*option, bool fallback) {
  KwApp* app = App();
  return app ? (app->User().*option).GetBool() : fallback;
}

// Null when there is no desk, no desk window or a window of another type, so each caller tests the
// result.
WKwDesk* Desk() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? dynamic_cast<WKwDesk*>(desk->Windows().desk.data()) : nullptr;
}

void Scatter(const ScatterParms& parms) {
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->Scatter(parms);
}

// Flies a nail between the window's pin icon and the piece while the piece changes its state. Both
// ends are worked out first, before the state changes. The piece given becomes the holder of the
// nail, which is why pulling has to be asked of the holder.
void NailOrPull(Piece& piece, bool nail, WPuz& window) {
  const PosInWin icon(window.PinIconRect(false).TopLeft(), window.GetWinId());
  const PosInWin tip(piece.NailPoint(), piece.GetWindow());
  if (nail) {
    Nail::Fly(icon, tip);
    piece.SetFlag(Piece::kNailHolder, true);
    piece.SetNailed(true, true);
  } else {
    piece.SetNailed(false, false);
    Nail::Fly(tip, icon);
  }
}

// Sets or clears the nails of all selected pieces without any flight. Pieces already in the wanted
// state are passed over, so calling it twice changes nothing more.
void NailSelection(bool nail) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  for (int slot = 0; slot < puzzle->order.Count(); ++slot) {
    Piece* piece = puzzle->GetPieceInOrder(slot);
    if (!piece || !piece->HasFlag(Piece::kSelected) || piece->IsNailed() == nail) continue;
    // Each piece nailed this way holds its own nail, so a later single unnail finds a holder.
    if (nail) piece->SetFlag(Piece::kNailHolder, true);
    piece->SetNailed(nail, nail);
  }
}

// Every selected, turned group flies back upright about its piece nearest
// the group's centre, each group once; nailed pieces stay as they are.
void StraightenSelection(Puzzle& puzzle) {
  // Shared by all turns of the loop, and handed to Pieces when a group is gathered.
  PendProcPieces visited(&puzzle);
  for (int slot = 0; slot < puzzle.order.Count(); ++slot) {
    Piece* piece = puzzle.GetPieceInOrder(slot);
    if (!piece || visited.IsVisited(piece->GetIndex()) || !piece->HasFlag(Piece::kSelected) || piece->IsNailed() ||
        piece->GetRotation() == 0)
      continue;
    Pieces group(&puzzle, piece, &visited);
    // Marking all members keeps the later slots of the same group from starting a second flight.
    for (int i = 0; i < group.Count(); ++i)
      if (Piece* member = group.GetPiece(i)) visited.SetVisited(member->GetIndex());
    Piece* pivotPiece = group.PieceNearestCentre();
    if (!pivotPiece) continue;
    // Turns on to a full circle: a piece at 90 gets 270 more, one at 270 gets 90.
    const int turn = 360 - pivotPiece->GetRotation();
    const PointF centre = pivotPiece->GetRect().CenterF();
    // The same point serves as start and end of the flight, so the group turns on the spot.
    const PosInWin pivot(Point(int(std::lround(centre.x)), int(std::lround(centre.y))), pivotPiece->GetWindow());
    KwAniParms parms;
    parms.values[AniSprite::kParmGroup] = 1;
    // Each group draws its own length, so several groups don't turn in step.
    parms.durationMs = 200 + Random(300);
    if (AniSprite* flight = NewPieceFlight(*pivotPiece, pivot, pivot, Degree(turn), parms)) {
      flight->Flags |= kStraightenFlag;
      // Takes the connecting at the end off this flight and leaves its other flags as they are.
      flight->Flags &= quint16(~AniSprite::kConnectAtEnd);
    }
    // Counted once per group, not once per piece.
    puzzle.score.AddTurnUpright();
  }
}

}  // namespace

// Runs one command and reports through the command itself: a case that just breaks leaves its
// handled mark as it came, while the default and an Escape nobody took clear it. Apart from the
// forwarded desk commands the result is 0. Puzzle, desk and application may each be null, so every
// case tests what it uses.
long WPuz::HandleCommand(EvnCommand& command) {
  Puzzle* puzzle = Puzzle::Current();
  KwAppDesk* desk = KwAppDesk::Get();
  KwApp* app = App();
  const int id = command.cmd.Get();
  switch (id) {
    case CmdTouchBegins:
      // The fallback of true means that without an application object the tablet mode is never
      // switched on.
      if (UserFlag(&UserOptions::disableModeTablet, true)) break;
      // A touch pad also reports touches, but must not switch the board to tablet mode; its
      // command is stopped instead.
      if (command.text.contains(QLatin1String("TouchPad"), Qt::CaseInsensitive))
        command.SetStopped();
      else
        TabletState::SetActive(true);
      break;
    case CmdDeskA:
    case CmdDeskB:
    case CmdDeskC:
      // These belong to the desk window, whose answer is returned as it is. Without that window
      // they do nothing.
      if (WKwDesk* window = Desk()) return ForwardEvn(command, this, window);
      break;
    case CmdEscape: {
      // The framework takes Escape as every window's cancel; on a board it
      // is a key of the board's own: it puts the carried group down and
      // hides the picture's window. Taken there, it ends nothing else.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::KeyboardModifiers(KwAppDesk::keyModifiers()));
      EvnKey key(&escape);
      SendEvn(key, this);
      // The answer to the key decides about the command: if the board had no use for Escape, the
      // command goes back as not handled.
      if (key.IsHandled())
        command.SetStopped();
      else
        command.ClearHandled();
      break;
    }
    case CmdHelp: {
      Window* gallery = desk ? desk->GetGallery() : nullptr;
      // A visible gallery comes first, whichever board window got the command; otherwise the topic
      // depends on whether this window is a tray.
      if (gallery && gallery->isVisible())
        AWindow::ShowHelp(String("gallery"), gallery, false);
      else
        AWindow::ShowHelp(String(IsTray() ? "trays" : "pieces"), this, false);
      break;
    }
    case CmdEndTrack:
      EndTrackRect();
      break;
    case Puzzle::CmdLoadNotice:
      if (command.param == Puzzle::NoticeReady) BoardRoles::Repaint().UpdateMiniImageCover(GetWinId());
      break;
    case CmdScatter:
    case CmdScatterAlt: {
      // On a finished gift puzzle this command opens the gift again instead of scattering. The
      // running animators are told to finish first. CmdScatterAlt doesn't take this way.
      if (id == CmdScatter && app && app->IsGiftPlayer() && puzzle && puzzle->IsCompleted()) {
        FinishAnimators(500);
        if (BoardSeams::reopenGift) BoardSeams::reopenGift();
        break;
      }
      // The pieces go to the active board window, which need not be the one that received the
      // command.
      if (WPuz* active = ActiveBoardWindow(false))
        Scatter(id == CmdScatter ? ScatterParmsCtl(active->GetWinId()) : ScatterParmsAlt(active->GetWinId()));
      break;
    }
    case CmdHop:
      HopToPiece(int(command.param));
      break;
    case CmdHideMini:
    case CmdShowMini:
    case CmdToggleMini:
      // The three commands do the same here: they pass on the option's present value and don't
      // change it. The option therefore has to be set before the command arrives.
      if (puzzle) puzzle->SetMiniImageHidden(puzzle->gameOptions.hideMiniImage.GetBool());
      break;
    case CmdHint:
      if (currentPiece) {
        KwParms parms;
        currentPiece->HelpJoinNeighbour(PosInWin(currentPieceCentre, GetWinId()), parms);
      }
      break;
    case CmdMiniWindow:
      if (desk && desk->miniImage) desk->ShowMiniImageWindow(this, !desk->miniImage->isVisible(), 0);
      break;
    case CmdStraighten:
      if (puzzle) StraightenSelection(*puzzle);
      break;
    case CmdBackground: {
      WPuz* active = ActiveBoardWindow(true);
      if (!active) break;
      Window* gallery = desk ? desk->GetGallery() : nullptr;
      if (!BoardSeams::openBkgChooser) {
        PendingSeams::ShowNotThereYet("BoardSeams::openBkgChooser");
        break;
      }
      BoardSeams::openBkgChooser(gallery && gallery->isVisible() ? gallery : active, *active);
      if (Puzzle::IsPlaying(puzzle)) {
        // Marked before the save macro runs, so that the save already finds the game changed.
        puzzle->SetModified(true);
        // The game is saved with the board's flags once its background changed.
        if (app) app->SaveMacro().Evaluate(Value(QVariant(kBoardSaveFlags)));
      }
      break;
    }
    case CmdAdjustMini:
    case CmdMiniHome:
      // The rectangle is repainted here and again after the change, because the picture may cover
      // a different area by then; without this first call its old place would stay on the screen.
      InvalidateRect(GetMiniImageRect());
      if (id == CmdAdjustMini) {
        if (app) app->User().adjustMiniImage.SetValue(Value(!app->User().adjustMiniImage.GetBool()));
      } else {
        miniImagePos = Point(0, 0);
      }
      BoardRoles::Repaint().UpdateMiniImageCover(GetWinId());
      InvalidateRect(GetMiniImageRect());
      break;
    case CmdFullScreen:
      if (WKwDesk* window = Desk()) window->SetFullScreen(!window->isFullScreen());
      break;
    case CmdAcBarShow:
    case CmdAcBarHide:
      // Both ids switch by what is visible now, and a bar that doesn't exist counts as hidden.
      if (WKwDesk* window = Desk()) window->ShowAcBar(!(window->AcBar() && window->AcBar()->isVisible()));
      break;
    case CmdPickAtPointer: {
      if (!puzzle) break;
      // While a group is carried the same command puts it down, in the window where the sprite is,
      // and no piece is picked.
      if (puzzle->sprite) {
        KwParms parms;
        parms.window = BoardRoles::Sprite().SpritePos(*puzzle->sprite).id;
        PostEvnToAll(new EvnKwDropPiece(parms), Ticks(), 0);
        break;
      }
      // The pointer is read now and converted from screen to window coordinates, since the command
      // brings no position with it.
      const QPoint local = mapFromGlobal(QCursor::pos());
      const PosInWin pointer(Point(local.x(), local.y()), GetWinId());
      if (Piece* piece = puzzle->PieceUnder(pointer, false)) {
        const IdxPiece index = piece->GetIndex();
        EvnKwMeta pick(IdNum(EvnKwMeta::kPick), &index, pointer, 0);
        pick.flags16 |= EvnKwMeta::kWithFrame;
        SendEvn(pick, this);
      }
      break;
    }
    case CmdTrayOptions:
      if (BoardSeams::openTrayOptions)
        BoardSeams::openTrayOptions(*this, command.param);
      else
        PendingSeams::ShowNotThereYet("BoardSeams::openTrayOptions");
      break;
    case CmdTurnLeft:
    case CmdTurnRight: {
      if (!currentPiece) break;
      const IdxPiece index = currentPiece->GetIndex();
      EvnKwMeta turn(IdNum(EvnKwMeta::kRotate), &index, PosInWin(currentPieceCentre, GetWinId()),
                     id == CmdTurnLeft ? -90 : 90);
      // The turn is sent to this window as an event about the centre of the current piece, -90 for
      // left and 90 for right.
      SendEvn(turn, this);
      // In tablet mode the menu is refreshed; otherwise the user gets the tip about turning.
      if (TabletState::IsActive())
        TabletState::UpdateMenu();
      else if (app)
        app->ShowWarning(IdNum(TextRotateTip), String("RotatePiece"));
      break;
    }
    case CmdDetach:
      if (currentPiece)
        for (int link = 0; link < currentPiece->CountNeighbours(); ++link)
          if (currentPiece->IsLinked(link)) currentPiece->Detach(link);
      break;
    case CmdToBottom:
      // Nothing is moved when the piece covers no other. Otherwise its whole group goes to the
      // last slot of the order, 499 in a puzzle of 500 pieces.
      if (currentPiece && puzzle && currentPiece->CoversOthers()) {
        Pieces group(puzzle, currentPiece);
        currentPiece->MoveInOrder(puzzle->CountPieces() - 1, &group);
        // The piece under the pointer may be another one after the move.
        UpdateCursor(0, false);
      }
      break;
    case CmdSendTo:
      SendToWindow(WinId(int(command.param)), nullptr);
      break;
    case CmdNail:
      // Refused while a group is being carried.
      if (currentPiece && puzzle && !puzzle->sprite) NailOrPull(*currentPiece, true, *this);
      break;
    case CmdUnnail:
      if (currentPiece && currentPiece->IsNailed()) {
        // The nail of a group may sit in another member than the current piece. It is pulled from
        // that one, so the flight starts at the right tip.
        Piece* holder = currentPiece->GetNailHolder();
        NailOrPull(holder ? *holder : *currentPiece, false, *this);
      }
      break;
    case CmdScatterAmong:
    case CmdScatterInto:
    case CmdScatterSelected: {
      if (!trackRect) break;
      // Copied, because EndTrackRect ends the tracking rectangle while its place is still needed
      // below.
      const Rect rect(*trackRect);
      // CmdScatterSelected leaves the rectangle standing; the other two take it away.
      if (id != CmdScatterSelected) EndTrackRect();
      ScatterParms parms = ScatterParmsCtl(GetWinId());
      // Among: the pieces leave the rectangle free; into: they land in it.
      ArrayR<Rect> among;
      if (id == CmdScatterAmong) {
        among.Add(rect);
        // Only the address is stored, so the list is declared outside this branch and lives until
        // Scatter has returned.
        parms.extraObstacles = &among;
      } else {
        parms.area = RectF(rect);
        parms.Set(ScatterParms::kMarkedOnly, id == CmdScatterSelected);
      }
      Scatter(parms);
      break;
    }
    case CmdNailSelected:
    case CmdUnnailSelected:
      NailSelection(id == CmdNailSelected);
      // Comes after the nailing, so the selection is still there when NailSelection looks for it.
      EndTrackRect();
      break;
    case CmdGhost: {
      int step = UserInt(&UserOptions::ghostTransparency, 7) - 2;
      // Steps down by 2 and starts again at 9 once 0 or less is reached: 7, 5, 3, 1, 9. An even
      // value joins that row after 2.
      if (step <= 0) step = 9;
      if (app) app->User().ghostTransparency.SetValue(Value(step));
      // Only the solution frame of the main board is repainted, even when the command came to
      // another window.
      if (WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard))) board->InvalidateRect(board->solutionFrame);
      break;
    }
    case CmdMinimizeTrays:
      if (desk)
        for (int i = 0; i < desk->Windows().trays.Count(); ++i)
          if (Tray* tray = desk->Windows().trays.At(i); tray && !tray->IsMinimized()) toggleTray(*tray);
      break;
    case CmdScatterDialog:
      // Without a dialog the user gets a notice, even when no board window is active.
      if (!BoardSeams::openScatterDialog)
        PendingSeams::ShowNotThereYet("BoardSeams::openScatterDialog");
      else if (WPuz* active = ActiveBoardWindow(false))
        BoardSeams::openScatterDialog(*active);
      break;
    default:
      command.ClearHandled();
      break;
  }
  return 0;
}
