// The gallery window's handler: the answers of its boxes, its life-cycle
// notifications (creation, a changed global setting, a resize, a changed
// folder), the commands that close it or end the shelf chooser, and the
// routing of its painting; what it leaves goes to the gallery's model.

#include <QtCore/QDir>
#include <QtGui/QShowEvent>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/FsWatcher.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/windows/WDir.h"
#include "puzzle/files/PuzHeader.h"
#include "windows/NewShelfBox.h"

namespace {

enum : int {
  kCmdCloseRequest = 151,
  kCmdQuit = 164,
  kOpacityProperty = 71,
  kFadeInMs = 300,
  // The gate hears the gallery's commands with this bit.
  kGalleryAsks = 0x80,
};

bool Is(const Evn& event, const EvnKind& kind) { return event.kind == kind.Value(); }

// Compares cleaned paths without regard to case, so "C:/Games/" equals "c:/games". An empty first
// path matches nothing, not even another empty one.
bool SamePath(const String& a, const String& b) {
  return !a.isEmpty() && QDir::cleanPath(QString(a)).compare(QDir::cleanPath(QString(b)), Qt::CaseInsensitive) == 0;
}

bool GameInPlay() {
  KwApp* app = KwApp::Get();
  CurrentGame* game = app ? app->Game() : nullptr;
  return game && game->IsPlaying();
}

}  // namespace

// Each branch marks the event handled first and clears the mark again when the window declines it.
// Whatever is unhandled or flagged pass-to-base at the end goes to BaseGallery. A branch that
// returns early skips that last step, so the model does not see its event.
long WDir::Event(Evn& event) {
  if (Is(event, EvnCommand::evnKind)) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    // A command the application refuses stops here: it is left unhandled, and the return keeps it
    // from the model as well.
    if (app && !app->IsCommandAllowed(command.cmd, kGalleryAsks)) {
      event.ClearHandled();
      return 0;
    }
    if (!RunCommand(command)) event.ClearHandled();
  } else if (Is(event, EvnFocus::evnKind) || Is(event, EvnGeneric::evnKind)) {
    event.SetHandled();
    return 1;
  } else if (Is(event, EvnCreated::evnKind)) {
    event.SetHandled();
    DirFlags |= DirCreated;
    if (GalleryItem* item = GetCurrentItem())
      if (item->header) {
        // DescribeItem takes its text by non-const reference, so it is given a local copy of the
        // path.
        String path = item->header->GetFilePath();
        GalleryParms parms;
        parms.SetSelect(path);
        DescribeItem(path, parms);
      }
  } else if (Is(event, EvnChangeGlobal::evnKind)) {
    event.SetHandled();
    Rebuild();
    return 1;
  } else if (Is(event, EvnSize::evnKind)) {
    event.SetHandled();
    // A new size can change the number of columns, and the placeholders that pad the puzzle groups
    // depend on it. An empty list has nothing to arrange.
    if (items.Count() > 0) AfterFill();
  } else if (Is(event, EvnDirectoryChanged::evnKind)) {
    event.SetHandled();
    FolderChanged(static_cast<EvnDirectoryChanged&>(event));
    return 1;
  } else if (Is(event, QryFmtCtl::evnKind)) {
    event.ClearHandled();
  } else if (Is(event, CmdPaint::evnKind)) {
    event.SetHandled();
    PaintChrome(static_cast<CmdPaint&>(event));
  } else if (Is(event, EvnSysDrag::evnKind)) {
    event.SetHandled();
    if (Application* app = Application::Get()) SendEvn(event, app);
  } else if (Is(event, EvnInMUBox::evnKind)) {
    event.SetHandled();
    RunBoxAnswer(static_cast<EvnInMUBox&>(event));
    return 1;
  } else if (Is(event, EvnCtlChanged::evnKind)) {
    event.SetHandled();
    ControlChanged(static_cast<EvnCtlChanged&>(event));
  } else if (Is(event, EvnCtl::evnKind)) {
    event.SetHandled();
    ControlInput(static_cast<EvnCtl&>(event));
  } else if (Is(event, EvnDrag::evnKind)) {
    event.SetHandled();
    DragOver(static_cast<EvnDrag&>(event));
    return 1;
  } else if (Is(event, QryToolTip::evnKind)) {
    event.SetHandled();
    AnswerToolTip(static_cast<QryToolTip&>(event));
  } else if (Is(event, EvnKey::evnKind)) {
    event.SetHandled();
    WindowKey(static_cast<EvnKey&>(event));
    // The window's keys are its own: the model never sees them.
    return 1;
  } else if (Is(event, EvnMou::evnKind)) {
    event.SetHandled();
    const auto& mou = static_cast<EvnMou&>(event);
    // Only a press with code 1 ends here; other mouse events go on to the model.
    if (!(mou.action == UsrMouPress && mou.code == 1)) event.ClearHandled();
  } else if (Is(event, QryMeasureItem::evnKind)) {
    event.SetHandled();
    if (!MeasureItem(static_cast<QryMeasureItem&>(event))) event.ClearHandled();
  } else if (Is(event, CmdDrawItem::evnKind)) {
    event.SetHandled();
    auto& draw = static_cast<CmdDrawItem&>(event);
    const int id = draw.id.Value();
    // Cells of the two item lists are always painted here; other ids are offered to DrawChromeItem
    // and fall to the model when it declines.
    if (id == IdPuzzles || id == IdSavedGames)
      PaintItem(draw);
    else if (!DrawChromeItem(draw))
      event.ClearHandled();
  } else if (Is(event, CmdSetCursor::evnKind)) {
    event.SetHandled();
    Application* app = Application::Get();
    // While a drag is under way the cursor is left alone, yet the event still counts as answered.
    if (!app || !app->Drag().current) setCursor(Qt::ArrowCursor);
    return 1;
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return BaseGallery::Event(event);
  return 1;
}

bool WDir::RunCommand(EvnCommand& command) {
  switch (command.cmd.Value()) {
    case IdCancel:
      if (Shelf* target = params.pickedShelf) {
        *target = Shelf();
        // The pointer also marks the window as a chooser. Clearing it after the result is written
        // and before closing means a further cancel or choose finds null and cannot overwrite the
        // caller's shelf.
        params.pickedShelf = nullptr;
        CloseWithResult(IdNum(IdCancel));
      }
      return true;
    case kCmdCloseRequest:
    case IdClose:
      // Closing a chooser becomes a cancel, so the caller gets an empty shelf; closing the
      // ordinary gallery is handed to the application.
      if (params.pickedShelf)
        SendCommand(this, IdNum(IdCancel), 0, 0);
      else if (Application* app = Application::Get())
        SendCommand(app, IdNum(IdClose), 0, 0);
      return true;
    case IdChoose:
      if (Shelf* target = params.pickedShelf) {
        *target = GetCurrentShelf();
        params.pickedShelf = nullptr;
        CloseWithResult(IdNum(IdChoose));
      }
      return true;
    case CmdFirstShow:
      FirstShow();
      return true;
    default:
      return RunWindowCommand(command);
  }
}

void WDir::FirstShow() {
  // The placement happens once per window, while the opacity steps below run on each call. A
  // gallery hidden before this command arrives is not brought back by it.
  if (!(DirFlags & DirFirstShown)) {
    DirFlags |= DirFirstShown;
    if (isVisible()) Show(WPrms().SetPlacement(1));
  }
  KwApp* app = KwApp::Get();
  if (!app || !app->AnimationsOn()) {
    SetOpacity(1);
    return;
  }
  AniParms fade(this, IdNum(kOpacityProperty));
  fade.From(0.0).To(1.0).Duration(kFadeInMs);
  StartAnimation(fade, true);
}

void WDir::RunBoxAnswer(EvnInMUBox& answer) {
  if (answer.box && answer.box->GetId().Value() == BoxRename) {
    RenameAnswer(answer);
    return;
  }
  if (!answer.box || answer.box->GetId().Value() != BoxNewShelf || answer.cmd != AnswerOk) return;
  std::vector<Shelf> list;
  for (int i = 0; i < shelves.shelves.Count(); ++i) list.push_back(shelves.shelves[i]);
  // The list as it was, to find the new shelf by comparison: with A and B before and A, C and B
  // after, C is the one selected. If nothing new turns up, the shelf made from the name is used.
  const std::vector<Shelf> before = list;
  const String name = CreateShelfFromDialog(*answer.box, list);
  if (name.isEmpty()) {
    // Nothing was made: the prompt stays open for another name.
    answer.SetStopped();
    return;
  }
  Shelf made(name);
  for (const Shelf& shelf : list)
    if (IndexOfShelf(before, shelf) < 0) made = shelf;
  arrShelf rows;
  for (const Shelf& shelf : list) rows.Append(shelf);
  // The list must hold the new shelf before SelectShelf is asked for it.
  shelves.SetShelves(rows);
  GalleryParms select;
  select.SetShelf(made);
  SelectShelf(select);
}

void WDir::Rebuild() {
  const bool visible = isVisible();
  String path;
  // The path is copied before the window closes, so that the new window can select the same
  // puzzle.
  if (GalleryItem* item = GetCurrentItem())
    if (item->header) path = item->header->GetFilePath();
  if (visible)
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->FinishAll(nullptr);
  KwApp* app = KwApp::Get();
  int spare = 0;
  // Counts animations as suspended until the function returns, covering both the closing and the
  // building. Without an application the local counter stands in.
  Incrementer still(app ? &app->AnimationsSuspended() : &spare);
  // The closed window is deleted later, so from here on only locals are used, none of its members.
  CloseWithResult(IdNum(IdCancel));
  ProcessQtEvents(Application::Get());
  GalleryParms parms;
  parms.SetSelect(path);
  auto* rebuilt = new WDir(parms);
  if (!visible) rebuilt->Hide();
}

void WDir::FolderChanged(EvnDirectoryChanged& changed) {
  const String& path = changed.path;
  InfoDKw* catalogue = InfoDKw::Get();
  const String secondary = GetDirSecondaryShelves();
  if (!secondary.isEmpty() && SamePath(path, QDir(QString(secondary)).absolutePath())) {
    if (KwApp* app = KwApp::Get()) app->SetDataFolder(String());
    if (InfoDKw::Get()) ForgetScannedFolder(path);
    return;
  }
  if (thumbs.isRunning() && catalogue) return;
  const bool playing = GameInPlay();
  // During a game the first report forgets the folder; once a reload is pending, later ones skip
  // this until the game ends or a load clears the mark.
  if (catalogue && (!ReloadPending() || !playing)) {
    ForgetScannedFolder(path);
    Application* app = Application::Get();
    if (!app || !app->IsActive()) Shelf::OfFile(path).DropThumb();
  }
  // With a game in play, nothing watched or the window dismissed, the shelf is not reopened now;
  // the pending mark records that it is due.
  if (playing || !watcher.Files() || watchSuspended > 0) {
    SetReloadPending(true);
    return;
  }
  OpenShelf(Shelf());
}

void WDir::ForgetScannedFolder(const String& path) {
  InfoDKw::ForgetSyncedFolders(path);
  // The model's own record of compared folders keeps no single folder
  // apart; forgetting them all only costs a comparison more.
  ForgetCheckedFolders();
}

void WDir::showEvent(QShowEvent* event) {
  BaseGallery::showEvent(event);
  // Shown again after being dismissed: the watcher reports again.
  if (watchSuspended > 0) {
    // Takes back exactly the steps this window added, leaving other holds on the watcher in place.
    // Zeroing the count keeps the next show from taking them back twice.
    watcher.Step(-watchSuspended);
    watchSuspended = 0;
  }
  closing = false;
}
