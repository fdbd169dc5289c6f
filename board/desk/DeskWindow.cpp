/*
 * Runs the main window. The constructor restores the saved placement, builds the board, the bars
 * and the score panel, and starts the fade-in. From then on Event is the way in: it handles
 * commands, option changes and window-state changes here, sends keys and drags to the main board,
 * and offers unknown commands to a visible gallery before the board. Minimising, restoring and
 * full screen stretch over several events, joined by the bits in stateFlags and by posted commands
 * that arrive later. theDesk and mainBoard name the one playing desk and its board; an editing
 * desk never sets them.
 */
#include "board/desk/DeskWindow.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Forwarding.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Action.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/WindowFades.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/menus/ActionBar.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniScore.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Only the address matters: ClassTag hands it out as the mark of this class.
int ClassMarker = 0;
WKwDesk* theDesk = nullptr;
// A QPointer turns null by itself when the board is deleted, so the forwarding code can test it at
// any time.
QPointer<WPuz> mainBoard;

enum : int {
  TextProgram = 13530,
  TextConnections = 12586,
  TextAnchored = 13095,
};

// A saved text may hold any number; beyond this no screen lies, and the
// screen arithmetic stays within its integers.
constexpr int kPlaceLimit = 1 << 20;

WPrms DeskPrms(bool editing) {
  WPrms prms;
  if (editing) prms.SetTopLevel();
  return prms;
}

Rect PrimaryArea() {
  System* system = System::Get();
  return system ? system->AvailScreenRect(0) : Rect();
}

void TellApplication(IdNum option, bool on) {
  Application* app = Application::Get();
  if (!app) return;
  EvnOptionChanged changed(nullptr, option);
  changed.value = on ? 1 : 0;
  SendEvn(changed, app);
}

}  // namespace

WKwDesk::WKwDesk(Window* parent, bool editing) : Window(parent, DeskPrms(editing)), placement(this) {
  KwAppDesk* app = KwAppDesk::Get();
  const bool animate = !editing && app && app->AnimationsOn();
  if (!editing) {
    // Closed by the player, the desk only hides: the end of play still reads
    // its placement back, then deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Registered before the layout is built, so that Get already answers with this desk while its
    // children are being made.
    if (DeskWindows* windows = DeskWindows::Current()) windows->desk = this;
    theDesk = this;
    if (app) app->miniImage = nullptr;
    // Made transparent before the placement shows the window, so that it does not flash up at full
    // opacity ahead of the fade from 0 to 1.
    if (animate) SetOpacity(0);
  } else {
    stateFlags |= kEditing;
  }
  if (editing)
    ShowFullScreen();
  else
    RestorePlacement();
  // Qt no longer clears the background before a paint, so painting has to cover the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (!editing) BuildLayout();
  UpdateTitle();
  if (animate) {
    AniParms fade(this, IdNum(71));
    fade.From(0.0).To(1.0).Duration(kFadeInMs);
    StartAnimation(fade, true);
  }
}

WKwDesk::~WKwDesk() {
  delete menuBar;
  menuBar = nullptr;
  // An editing desk is not theDesk, so its end leaves the playing desk's pointers alone.
  if (theDesk == this) {
    theDesk = nullptr;
    mainBoard = nullptr;
  }
}

WKwDesk* WKwDesk::Get() { return theDesk; }

WPuz* WKwDesk::MainBoard() { return mainBoard.data(); }

const void* WKwDesk::ClassTag() const { return &ClassMarker; }

int WKwDesk::MenuMode() const { return menuBar ? menuBar->Mode() : DeskMenuBar::kNone; }

bool WKwDesk::ReadPlacement(WinPos& placement, const String& text) {
  if (text.isEmpty()) {
    // A first start opens full screen; the default is where it goes when
    // the player leaves full screen.
    placement.SetDefault();
    placement.maximized = true;
    placement.fullScreen = true;
    return true;
  }
  placement.FromString(text);
  placement.position.x = qBound(-kPlaceLimit, placement.position.x, kPlaceLimit);
  placement.position.y = qBound(-kPlaceLimit, placement.position.y, kPlaceLimit);
  // Sizes are capped only from above here; small and negative ones fall to the next test.
  placement.size.x = qMin(placement.size.x, kPlaceLimit);
  placement.size.y = qMin(placement.size.y, kPlaceLimit);
  // One short side replaces both: a saved 20 by 900 on a 1920 by 1040 area becomes 1920 by 1040.
  if (placement.size.x < kMinPlacedSide || placement.size.y < kMinPlacedSide) {
    const Rect area = PrimaryArea();
    placement.size = Size(area.width, area.height);
  }
  if (placement.fullScreen || placement.maximized) {
    // The window returns to this size when it leaves that state: never
    // larger than the screen it was made for.
    const Rect area = PrimaryArea();
    // A saved 2500 by 900 on a 1920 by 1040 area becomes 1920 by 900.
    placement.size = Size(qMin(placement.size.x, area.width), qMin(placement.size.y, area.height));
    return true;
  }
  placement.FitToScreens(Size());
  return false;
}

// Without an application or its settings the text stays empty, and the desk opens as on a first
// start.
void WKwDesk::RestorePlacement() {
  String text;
  if (Application* app = Application::Get())
    if (Settings* settings = app->UserSettings()) text = String(ReadSettingValue(*settings, String("posBoard")).variant.toString());
  const bool withStates = ReadPlacement(placement, text);
  // The plain rectangle goes on first, so that the window has a size to return to when it leaves
  // the maximised or full-screen state.
  placement.Restore(WPrms());
  if (!withStates) return;
  if (placement.maximized) {
    stateFlags |= kWasMaximized;
    ShowMaximized();
  }
  // Full screen comes last and so wins over maximised; kWasMaximized keeps the state beneath it
  // for SetFullScreen(false).
  if (placement.fullScreen) ShowFullScreen();
}

void WKwDesk::BuildLayout() {
  layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  // The bar attaches itself to the layout: on Linux it lives in the window.
  menuBar = new DeskMenuBar(this, this);
  menuBar->Build(false);
  WPuz* board = new cWBoard(this);
  mainBoard = board;
  // 101 names the board the desk plays on.
  WinId::SetCurrentBoard(board);
  // The stretch of 1 gives the board the height that the action bar does not need.
  layout->addWidget(board, 1);
  board->SetFocus();
  acBar = new WAcBar(this, false);
  layout->addWidget(acBar);
  if (!isVisible()) SetVisible(true);
  layout->setContentsMargins(0, 0, 0, 0);
  RepaintNow();
  Puzzle* puzzle = Puzzle::Current();
  new WMiniScore(this, puzzle ? &puzzle->score : nullptr);  // a child of the desk
  // Applied a second time because the layout, now filled, can have resized the window.
  if (!placement.fullScreen) placement.Restore(WPrms());
}

// Parts with a zero count are left out, and connections show only while playing. The percentage is
// cut, not rounded: 120 connections at 45.8 percent read as 120 (45%), and 99.9 still reads as
// 99%.
String WKwDesk::TitleLine(bool playing, const String& title, int connections, float percent, int anchored) {
  QString line = Tr(IdNum(TextProgram));
  if (playing) {
    line += QStringLiteral("     *** ") + title + QStringLiteral(" ***");
    if (connections != 0)
      line += QStringLiteral("  -  ") + Tr(IdNum(TextConnections)) + QStringLiteral(": ") +
              QString::number(connections) + QStringLiteral(" (") + QString::number(int(percent)) +
              QStringLiteral("%)");
  }
  if (anchored != 0) line += QStringLiteral("   %1: %2").arg(Tr(IdNum(TextAnchored))).arg(anchored);
  return String(line);
}

String WKwDesk::TitleText() {
  Puzzle* puzzle = Puzzle::Current();
  const bool playing = Puzzle::IsPlaying(puzzle);
  int anchored = 0;
  KwAppDesk* app = KwAppDesk::Get();
  // Counted only when the player's options allow anchoring; otherwise the count stays 0 and
  // TitleLine drops that part.
  if (puzzle && app && app->User().canAnchor.GetInt() != 0) anchored = puzzle->CountAnchored();
  if (!playing) return TitleLine(false, String(), 0, 0, anchored);
  const int connections = puzzle->GetNumConnections();
  return TitleLine(true, puzzle->GetTitleShown(), connections, puzzle->GetPercentDone(-1, -1, connections),
                   anchored);
}

void WKwDesk::UpdateTitle() { SetWindowTitle(TitleText()); }

void WKwDesk::SetPlayingMode(bool playing) {
  KwAppDesk* app = KwAppDesk::Get();
  const bool hidden = app && app->User().hideAcBar.GetBool();
  // A gift player gets the bar during play even when the option hides it.
  ShowAcBar(playing && (!hidden || (app && app->IsGiftPlayer())));
  if (menuBar) menuBar->Build(playing);
}

void WKwDesk::SetAcBarShown(bool shown) {
  KwAppDesk* app = KwAppDesk::Get();
  // The option stores the hidden state, hence the negation. A gift player's choice takes effect
  // but is not stored.
  if (app && !app->IsGiftPlayer()) app->User().hideAcBar.SetValue(Value(!shown));
  ShowAcBar(shown);
}

void WKwDesk::RestoreFromMinimised() {
  // Either sign is enough: the flag can outlast the window's own state until the posted
  // CmdStateSettled clears it.
  if (!isMinimized() && (stateFlags & kMinimized) == 0) return;
  ShowMaximized();
  if (placement.fullScreen) ShowFullScreen();
  stateFlags &= quint16(~kMinimized);
}

void WKwDesk::FitIntoPrimaryScreen() {
  const Rect area = PrimaryArea();
  Rect frame = MappedFrameRect();
  if (QRect(area).contains(QRect(frame))) return;
  frame.FitInto(area, true, false);
  // The board's minimum size could otherwise keep the window from shrinking to the fitted frame.
  if (mainBoard) mainBoard->setMinimumSize(0, 0);
  SetGlobalFrameRect(frame);
  ProcessQtEvents(Application::Get());
}

void WKwDesk::CloseOnce() {
  if (closing) return;
  // Set before close, so that a nested call made while the window is closing returns at once.
  closing = true;
  close();
}

void WKwDesk::SetFullScreen(bool on) {
  if (on) {
    // Noted before the switch; on the way back this bit decides whether the window is maximised
    // again.
    if (IsMaximized()) stateFlags |= kWasMaximized;
    ShowFullScreen();
  } else {
    ShowNormalState();
    if (stateFlags & kWasMaximized) {
      // Pending events run between the two changes, so that the return to the normal state is
      // dealt with before maximising starts.
      ProcessQtEvents(Application::Get());
      ShowMaximized();
    }
    // The boards shrank back: pieces left outside them come back in.
    if (Puzzle* puzzle = Puzzle::Current())
      for (int slot = 0; slot < puzzle->order.Count(); ++slot)
        if (Piece* piece = puzzle->GetPieceInOrder(slot); piece && piece->IsVisible())
          KwSprite::FitIntoWindows(*piece, true);
  }
  // The size change has to be worked through before PlaceTrays lays the trays out around the
  // window.
  ProcessQtEvents(Application::Get());
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->PlaceTrays();
  TellApplication(IdNum(12522), on);
  if (WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard))) PostCommand(board, IdNum(Puzzle::CmdBoardFocus), 0, 0);
}

void WKwDesk::ShowAcBar(bool show) {
  if (show && !Puzzle::IsPlaying(Puzzle::Current())) {
    Puzzle* puzzle = Puzzle::Current();
    // Outside play the bar may still be shown if the puzzle has state bit 0x10 set. A refused
    // request leaves the bar, the trays and the option untouched.
    if (!puzzle || (puzzle->state & 0x10) == 0) return;
  }
  if (acBar) {
    if (show) acBar->ShowForMode();
    acBar->setVisible(show);
  }
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->PlaceTrays();
  TellApplication(IdNum(12542), show);
}

// Each branch marks its event handled before doing the work, so that the work can take the mark
// back. Whatever ends unhandled, or asks to be passed on, goes to AWindow at the bottom; the early
// returns skip that step.
long WKwDesk::Event(Evn& event) {
  const quint32 kind = event.kind;
  if (kind == EvnCommand::evnKind) {
    event.SetHandled();
    auto& command = static_cast<EvnCommand&>(event);
    Application* app = Application::Get();
    // A refused command goes nowhere else either.
    if (app && !app->IsCommandAllowed(command.cmd, 0x80)) {
      event.ClearHandled();
      return 0;
    }
    HandleCommand(command);
  } else if (kind == EvnOptionChanged::evnKind) {
    event.SetHandled();
    auto& changed = static_cast<EvnOptionChanged&>(event);
    if (DeskMenuBar::FollowsOption(changed.id)) {
      if (menuBar) menuBar->SetCheck(changed.id, changed.value != 0);
      if (acBar)
        if (AWidget* control = acBar->FindChild(changed.id)) control->RepaintRect();
    }
  } else if (kind == EvnWinStateChanged::evnKind) {
    event.SetHandled();
    if (!HandleWinState(static_cast<EvnWinStateChanged&>(event))) return 1;
  } else if (kind == EvnKey::evnKind) {
    event.SetHandled();
    if (mainBoard) ForwardEvn(event, this, mainBoard.data());
  } else if (kind == EvnDrag::evnKind) {
    event.SetHandled();
    if (mainBoard) {
      auto& drag = static_cast<EvnDrag&>(event);
      // The position is rewritten in place from desk to board coordinates: with the board at (0,
      // 30) in the desk, (100, 80) becomes (100, 50). mapFrom requires the desk to be a parent or
      // ancestor of the board.
      drag.pos = Point(mainBoard->mapFrom(this, QPoint(drag.pos)));
      ForwardEvn(event, this, mainBoard.data());
    }
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return AWindow::Event(event);
  return 1;
}

void WKwDesk::HandleCommand(EvnCommand& command) {
  switch (command.cmd.Get()) {
    case CmdCloseAll:
      CommandToAll(IdNum(CmdClose), 0, 0, String(), 0);
      break;
    case CmdStateSettled:
      // Only the parameter that HandleWinState posts after a restore ends the minimised state.
      if (command.param == CmdSettleParam) stateFlags &= quint16(~kMinimized);
      break;
    case CmdAwait:
      PostCommand(this, IdNum(CmdAwaited), 0, 1000);
      break;
    case CmdAwaited:
      break;
    case CmdQuit:
    case CmdClose:
      // An editing desk closes itself, while the playing desk leaves the decision to the
      // application.
      if (IsEditing()) {
        CloseOnce();
      } else if (Application* app = Application::Get()) {
        ForwardEvn(command, this, app);
        // Marked again after the forwarding, so that the command does not also reach AWindow.
        command.SetHandled();
      }
      break;
    case CmdMinimize: {
      // Read before ShowMaximized, which takes the window out of full screen; the flag below needs
      // the earlier state.
      const bool full = IsFullScreen();
      if (full) ShowMaximized();
      if (KwAppDesk* app = KwAppDesk::Get()) app->HideGallery();
      showMinimized();
      // Written both ways each time, so that a bit left from an earlier minimise cannot bring full
      // screen back.
      if (full)
        stateFlags |= kFullBeforeMinimize;
      else
        stateFlags &= quint16(~kFullBeforeMinimize);
      break;
    }
    case CmdFullScreen:
      SetFullScreen(true);
      break;
    case CmdPendingFade:
      StartPendingFade();
      break;
    case CmdMoreHelp:
      // The help's contents, beside the help key's page of the window in use.
      AWindow::ShowHelp(String(), this, false);
      break;
    default:
      ForwardCommand(command);
      break;
  }
}

// A visible gallery is asked first; the main board gets the command only when it does not come
// back marked as handled.
void WKwDesk::ForwardCommand(EvnCommand& command) {
  KwAppDesk* app = KwAppDesk::Get();
  Window* gallery = app ? app->gallery.data() : nullptr;
  // A broadcast reaches the gallery by itself.
  if (gallery && gallery->isVisible() && !command.IsBroadcast()) {
    ForwardEvn(command, this, gallery);
    if (command.IsHandled()) return;
  }
  ForwardEvn(command, this, mainBoard.data());
}

void WKwDesk::StartPendingFade() {
  if ((windowAnimation.flags[Animator::kFadePending] & 1) == 0) return;
  // The target and start flag are set on a copy, so the stored record loses only its pending bit.
  // With that bit cleared, a repeated CmdPendingFade does nothing.
  AnimationParms fade = windowAnimation;
  if (!fade.target) fade.target = this;
  fade.flags[Animator::kStartNow] = 1;
  new AniOpacity(fade);  // the running list owns it
  windowAnimation.flags[Animator::kFadePending] = 0;
}

bool WKwDesk::HandleWinState(const EvnWinStateChanged& event) {
  KwAppDesk* app = KwAppDesk::Get();
  // A file being handed on moves the window around; that is not the player.
  if (app && app->FileHandOverCount() != 0) return false;
  const bool nowMinimized = (event.state & EvnWinStateChanged::Minimized) != 0;
  const bool wasMinimized = (event.state & EvnWinStateChanged::OldMinimized) != 0;
  // Full screen is asked for by a posted command, so that it begins only after this state change
  // has been handled.
  if (!nowMinimized && wasMinimized && (stateFlags & kFullBeforeMinimize)) PostCommand(this, IdNum(CmdFullScreen), 0, 30);
  // The flag is set at once but cleared by a later command, so RestoreFromMinimised still sees it
  // in between.
  if (nowMinimized)
    stateFlags |= kMinimized;
  else
    PostCommand(this, IdNum(CmdStateSettled), CmdSettleParam, 50);
  // An existing gallery follows the desk, hidden when it is minimised and shown on other state
  // changes, except while an editor is open.
  if (app && app->gallery && !app->editor && !IsEditing()) {
    if (nowMinimized)
      app->HideGallery();
    else
      app->ShowGallery(String());
  }
  return true;
}
