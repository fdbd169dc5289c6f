// The desk's handler of application-wide commands and system events: what
// the menus, keys and buttons ask of the program as a whole, the quit, the
// help system's values, and the framework events the application takes.
// Documents, drags, the clipboard and second instances are in
// DeskRequests.cpp.

#include <QtCore/QCoreApplication>
#include <QtCore/QSysInfo>
#include <QtWidgets/QWidget>

#include "Ze4/obj/Broadcast.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/EvnHelpInfo.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Forwarding.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/window/MessageBox.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "board/menus/ActionBar.h"
#include "board/animation/Animator.h"
#include "board/desk/AutoPlayer.h"
#include "board/desk/DeskWindow.h"
#include "app/KwImgParms.h"
#include "app/PendingSeams.h"
#include "board/desk/KwAppDesk.h"
#include "image/Image.h"

namespace {

// The window-opacity property of widgets.
constexpr int kOpacityProperty = 71;
// The most rounds the quit waits for the desk's fade, whatever the clock does.
constexpr int kQuitFadeRounds = 500;

// The help value ids.
enum : int {
  HelpKeepText = 174,
  HelpNameDefined = 175,
  HelpNotice = 262,
  HelpGiftHeader = 13074,
  TextGiftHeader = 13073,
  HelpFullNotice = 13637,
  HelpDataFolder = 13769,
  HelpSystemName = 13770,
  HelpFirstFolder = 13771,
};

// Options page ids; a page's id is also the text id of its caption.
enum : int { PageScores = 12565, PageGalleryScores = 12570, PageAccount = 12571, PageAbout = 12572 };
// The label before the version number.
enum : int { TextVersion = 313 };

// The About page belongs to the options window. While no options window
// can be opened, the program's name and version still answer the player,
// in a box over the desk.
void ShowAboutBox(KwAppDesk& app) {
  const String name = Application::AppName(&app, true);
  const String version = Tr(IdNum(TextVersion)) + String(": ") + VersionNumber::ToText(app.version, VersionParms());
  auto* parent = dynamic_cast<AWindow*>(dynamic_cast<AWidget*>(app.DialogParent()));
  MessageBox box(parent, name + String("@i") + version, BaseMessageBox::kInformation | BaseMessageBox::kOk);
  box.setWindowTitle(Tr(IdNum(PageAbout)));
  box.Exec(false);
}

String GiftHeaderHtml(String text) {
  while (text.startsWith(QLatin1Char('\n'))) text.remove(0, 1);
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  text.replace(QLatin1String("\n"), QLatin1String("<br/>"));
  return String("<table class='headerGift' width='100%' cellpadding='6'><tr><td>") + text +
         String("</td></tr></table>");
}

// The web client the program installed; none: the null object.
DeskWebService* webService = nullptr;

}  // namespace

void (*KwAppDesk::fadeWaitStep)() = nullptr;

DeskWebService& KwAppDesk::WebService() {
  static NullDeskWebService none;
  return webService ? *webService : none;
}

void KwAppDesk::SetWebService(DeskWebService* service) { webService = service; }

KwAppDesk::HandlerHooks& KwAppDesk::Hooks() {
  static HandlerHooks hooks;
  return hooks;
}

Window* KwAppDesk::DeskWindow() { return Hooks().deskWindow ? Hooks().deskWindow() : Desk(); }

void KwAppDesk::BringDeskForward() {
  if (Hooks().bringDeskForward) {
    Hooks().bringDeskForward();
  } else if (WKwDesk* desk = Desk()) {
    desk->RestoreFromMinimised();
    desk->activateWindow();
  }
}

bool KwAppDesk::DeskMinimised() {
  if (Hooks().deskMinimised) return Hooks().deskMinimised();
  if (WKwDesk* desk = Desk()) return desk->isMinimized() || (desk->StateFlags() & WKwDesk::kMinimized) != 0;
  return false;
}

void KwAppDesk::GalleryOn(const String& path) {
  if (Hooks().showGallery)
    Hooks().showGallery(path);
  else
    KwApp::ShowGallery(path);
}

void KwAppDesk::ShowGallery(const String& path) {
  // Asked for by the program rather than by the player: the gallery does
  // not come up over a game being played. The player's own commands ask
  // whether to save and then open it (GalleryOn).
  if (Hooks().showGallery && GameInPlay()) return;
  GalleryOn(path);
}

bool KwAppDesk::GalleryThere() {
  // Without a gallery the start-up load stands in for it, which opens a
  // puzzle only while none is played.
  return Hooks().showGallery || gallery || !Game() || !Game()->HasPieces();
}

void KwAppDesk::GalleryOff() {
  if (Hooks().hideGallery)
    Hooks().hideGallery();
  else
    HideGallery();
}

void KwAppDesk::ZoomPuzzle(float factor) {
  if (Hooks().resizePuzzle) {
    Hooks().resizePuzzle(factor);
    return;
  }
  RerenderCurrent(factor);
}

void KwAppDesk::RerenderCurrent(float factor) {
  // The picture and the pieces are made again at the new scale around the
  // solution frame.
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->IsPlaying()) return;
  KwImgParms parms(factor);
  Puzzle::Rerender(puzzle, parms);
}

bool KwAppDesk::ConfirmLeave(bool withCancel) {
  if (Hooks().confirmLeaveGame) return Hooks().confirmLeaveGame(withCancel).IsOk();
  // The game application's question: save the game being played, or keep
  // the saved copy of a completed one.
  if (!GameInPlay() || !Game()) return true;
  return ConfirmClose();
}

long KwAppDesk::Event(Evn& event) {
  const quint32 kind = event.kind;
  event.SetHandled();
  if (kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    // A command the mode refuses goes nowhere else either.
    if (!IsAllowed(command.cmd, 0x80)) {
      event.ClearHandled();
      return 0;
    }
    OnCommand(command);
  } else if (kind == EvnDestroyed::evnKind) {
    OnDestroyed(static_cast<EvnDestroyed&>(event).object);
  } else if (kind == EvnOptionChanged::evnKind) {
    ForwardEvn(event, this, DeskWindow());
    event.SetHandled();
  } else if (kind == EvnOtherProcess::evnKind) {
    OnOtherProcess(static_cast<EvnOtherProcess&>(event));
  } else if (kind == QryHelpInfo::evnKind) {
    OnHelpInfo(static_cast<QryHelpInfo&>(event));
  } else if (kind == EvnEntersTip::evnKind) {
    OnEntersTip(static_cast<EvnEntersTip&>(event));
  } else if (kind == EvnSysOpenFile::evnKind) {
    OnOpenFile(static_cast<EvnSysOpenFile&>(event));
  } else if (kind == EvnClipboard::evnKind) {
    OnClipboard(static_cast<EvnClipboard&>(event));
  } else if (kind == EvnWhileCreatingWindow::evnKind) {
    // Taken, so that no other handler works on a window half made.
  } else if (kind == EvnSysDrag::evnKind) {
    OnSysDrag(static_cast<EvnSysDrag&>(event));
  } else if (kind == EvnAppActivation::evnKind) {
    if (!OnActivation(static_cast<EvnAppActivation&>(event))) return 1;
  } else if (kind == EvnSetVar::evnKind) {
    EvnSetVar::Answer(event);
  } else {
    event.ClearHandled();
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return KwApp::Event(event);
  return 1;
}

void KwAppDesk::OnCommand(EvnCommand& command) {
  HandlerHooks& hooks = Hooks();
  const int id = command.cmd.Get();
  switch (id) {
    case 116:
    case 117:
      break;
    case CmdPostQuit:
      command.SetStopped();
      PostCommand(this, IdNum(CmdQuit));
      break;
    case CmdCloseAll:
      PostCommand(this, IdNum(CmdQuit));
      break;
    case CmdQuit:
      Quit(command);
      break;
    case CmdDiagnostics:
      if (hooks.diagnosticsReport)
        hooks.diagnosticsReport();
      else
        ShowDiagnostics();
      break;
    case CmdAutoPlay:
      StartAutoPlayer(0);
      break;
    case CmdFolderReport:
      if (hooks.openFolderReport)
        hooks.openFolderReport();
      else
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().openFolderReport");
      break;
    case CmdToDeskWindow:
      ForwardEvn(command, this, DeskWindow());
      command.SetHandled();
      break;
    case CmdCloudRestart:
      if (WebService().IsEnabled()) WebService().Restart();
      break;
    case CmdGalleryLastPuz: {
      if (!GalleryThere()) {
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().showGallery");
        break;
      }
      if (!ConfirmLeave(true)) break;
      String last;
      if (Settings* settings = UserSettings()) last = String(settings->value(kLastPuzKey).toString());
      GalleryOn(last);
      break;
    }
    case CmdZoomOut:
    case CmdZoomIn:
      ZoomPuzzle(id == CmdZoomOut ? 0.9f : 1.1f);
      break;
    case CmdToggleAcBar:
      if (hooks.toggleActionBar)
        hooks.toggleActionBar();
      else if (WKwDesk* desk = Desk())
        desk->ShowAcBar(!(desk->AcBar() && desk->AcBar()->isVisible()));
      break;
    case CmdToMainBoard:
      ForwardEvn(command, this, MainBoard());
      command.SetHandled();
      break;
    case CmdGallery:
    case CmdGallery2:
      if (!GalleryThere())
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().showGallery");
      else if (ConfirmLeave(true))
        GalleryOn(String());
      break;
    case CmdToggleFullScreen:
      if (hooks.toggleFullScreen)
        hooks.toggleFullScreen();
      else if (WKwDesk* desk = Desk())
        desk->SetFullScreen(!desk->isFullScreen());
      break;
    case CmdOptions: {
      int page = int(command.param);
      if (page == PageScores) {
        if (gallery && gallery->isVisible())
          page = PageGalleryScores;
        else if (!GameInPlay())
          break;
      }
      if (hooks.openOptions)
        hooks.openOptions(IdNum(page));
      else if (page == PageAbout)
        ShowAboutBox(*this);
      else
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().openOptions");
      break;
    }
    case CmdCreator:
      if (!hooks.openCreator) {
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().openCreator");
        break;
      }
      if (!ConfirmLeave(true)) break;
      GalleryOff();
      if (hooks.openCreator) hooks.openCreator(DeskWindow());
      break;
    case CmdSave:
      SaveMacro().Evaluate(Value(1));
      userOptions.SaveDirty();
      if (Puzzle* current = Puzzle::Current()) ++current->saveCount;
      break;
    case CmdToggleMiniImage:
      if (!miniImage) break;
      if (miniImage->isVisible())
        miniImage->hide();
      else if (!IsDragging())
        PostCommand(this, IdNum(CmdShowMiniImage), 0, kMiniImageShowDelayMs);
      break;
    case CmdShowMiniImage:
      if (miniImage) ShowMiniImageWindow(nullptr, true, 0);
      break;
    case CmdHideMiniImage:
      if (miniImage) miniImage->hide();
      break;
    case CmdZoomDialog:
      if (!GameInPlay()) break;
      if (hooks.openZoomDialog)
        hooks.openZoomDialog();
      else
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().openZoomDialog");
      break;
    case CmdOptionsAccount:
      if (hooks.openOptions)
        hooks.openOptions(IdNum(PageAccount));
      else
        ShowAboutBox(*this);
      break;
    case CmdSaveAs:
      if (hooks.openSaveAs) {
        Image picture;
        if (hooks.puzzlePicture) hooks.puzzlePicture(picture, Size(160, 160));
        hooks.openSaveAs(picture);
      } else {
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().openSaveAs");
      }
      break;
    case CmdTipsAndTricks:
      // The tips are in the help, which opens on its contents.
      AWindow::ShowHelp(String(), MainBoard(), false);
      break;
    default:
      command.ClearHandled();
  }
}

void KwAppDesk::Quit(EvnCommand& command) {
  Incrementer nesting(&quitNesting);
  if (quitNesting > 1) return;
  // Any object with work to keep (an unsaved editor) stops the quit.
  EvnCommand query{IdNum(CmdQuitQuery)};
  BroadcastEvn(query, this);
  if (query.IsStopped()) return;
  if (quitDone) return;
  if (WebService().Exists()) WebService().EndSession();
  if (IsTerminating()) {
    quitDone = true;
    return;
  }
  if (!ConfirmLeave(false)) {
    // The marker stays clear, so that a later quit asks again.
    command.SetStopped();
    return;
  }
  // The desktop's end may have come while the question was open.
  if (quitDone) return;
  LeaveProgram(true);
}

void KwAppDesk::EndRequested() {
  // Also while a quit waits at its question: the end goes on without it.
  if (quitDone || IsTerminating()) return;
  // The player's moves are kept as the quit keeps them, without the
  // questions: the desktop that ends the session waits for nobody.
  if (GameInPlay()) SaveAtEnd(Game()).MarkSeen();
  if (WebService().Exists()) WebService().EndSession();
  LeaveProgram(false);
}

void KwAppDesk::LeaveProgram(bool fade) {
  HandlerHooks& hooks = Hooks();
  quitDone = true;
  SetTerminating(true);
  if (Puzzle* current = Puzzle::Current()) current->Close(true);
  Window* desk = DeskWindow();
  if (fade && desk && AnimationsOn()) FadeOutDesk(*desk);
  if (hooks.deleteHelp) hooks.deleteHelp();
  if (gallery) delete gallery.data();
  gallery = nullptr;
  if (hooks.closeDesk)
    hooks.closeDesk();
  else if (WKwDesk* deskWindow = Desk())
    deskWindow->CloseOnce();
  QCoreApplication::exit(0);
}

void KwAppDesk::FadeOutDesk(Window& desk) {
  AnimationDriver* driver = AnimationDriver::Get();
  AniParms parms(&desk, IdNum(kOpacityProperty));
  parms.From(AniValue(1.0)).To(AniValue(0.0)).Duration(kQuitFadeMs);
  StartAnimation(parms, true);
  QPointer<QWidget> guard(&desk);
  // The fade ends in its time on a working clock; a clock that stands or a
  // driver that never gets to the end must not keep the program from ending.
  const TimeMark started;
  for (int round = 0; round < kQuitFadeRounds; ++round) {
    if (!guard || !driver->FindRunning(&desk, IdNum(kOpacityProperty))) return;
    if (started.Elapsed() >= kQuitFadeLimitMs) break;
    driver->StepAll(false);
    if (fadeWaitStep) fadeWaitStep();
    else QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (guard) driver->FinishAll(&desk);
}

void KwAppDesk::OnDestroyed(Object* object) {
  if (object && animators) animators->RemoveTarget(object);
}

bool KwAppDesk::OnActivation(EvnAppActivation& activation) {
  if (DeskMinimised()) return false;
  const bool active = activation.active != 0;
  if (active) BringDeskForward();
  ShowStayOnTopWindows(active);
  if (miniImage && miniImage->isVisible() && MiniImageMode() < 4) SendCommand(this, IdNum(CmdHideMiniImage));
  activation.ClearHandled();
  return true;
}

int KwAppDesk::MiniImageMode() { return Hooks().miniImageMode ? Hooks().miniImageMode() : 0; }

void KwAppDesk::OnEntersTip(EvnEntersTip& tip) {
  HandlerHooks& hooks = Hooks();
  Menu* popup = Menu::Open();
  WKwDesk* desk = Desk();
  WAcBar* bar = desk ? desk->AcBar() : nullptr;
  const auto setText = [&](const String& text) {
    if (hooks.setBarText)
      hooks.setBarText(text);
    else if (bar)
      bar->SetText(text);
  };
  const auto tipText = [&]() -> String {
    if (hooks.barTip) return hooks.barTip(tip.id);
    if (!bar) return String();
    HoverParms hover;
    hover.id = tip.id;
    QryToolTip query(hover);
    query.tip = Tr(tip.id);
    SendEvn(query, bar);
    return query.tip;
  };
  if (DeskWindow() && (bar || hooks.setBarText)) {
    if (tip.entering) {
      if (popup || !userOptions.showToolTips.GetBool()) setText(tipText());
    } else {
      setText(String());
    }
  }
  if (!popup) return;
  Action* quit = FindAction(popup, IdNum(CmdCloseAll));
  if (!quit) return;
  const bool onQuit = tip.entering && tip.id.Get() == CmdCloseAll;
  quit->SetIcon(onQuit ? String("off.svg #f8f400 @.15,.15,.7,.7") : String("off.svg #00a8eb @.15,.15,.7,.7"),
                Size(0, 0), 1.0f);
}

void KwAppDesk::OnHelpInfo(QryHelpInfo& query) {
  HandlerHooks& hooks = Hooks();
  switch (query.id.Get()) {
    case HelpKeepText:
    case HelpNameDefined:
      // The stop bit stays clear: every topic stays in the help and every
      // name it asks about counts as defined.
      break;
    case HelpNotice:
      if (hooks.noticeText) query.text = hooks.noticeText(query.text.contains(QLatin1String("web")) ? 4 : 2);
      break;
    case HelpGiftHeader:
      if (IsGiftPlayer()) query.text = GiftHeaderHtml(Tr(IdNum(TextGiftHeader)));
      break;
    case HelpFullNotice:
      if (hooks.noticeText) query.text = hooks.noticeText(100);
      break;
    case HelpDataFolder:
      if (hooks.dataFolder) query.text = hooks.dataFolder();
      break;
    case HelpSystemName:
      query.text = String(QSysInfo::prettyProductName());
      break;
    case HelpFirstFolder:
      if (hooks.firstFolder) query.text = hooks.firstFolder();
      break;
    default:
      query.ClearHandled();
  }
}
