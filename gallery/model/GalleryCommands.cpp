// The gallery's commands: the view and row-style changes, the shelf and
// puzzle openings, the three popup menus and the shelf menu's operations.

#include <QtCore/QVariant>
#include <QtWidgets/QAction>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/KwApp.h"
#include "app/AppSeams.h"
#include "app/KwWwwParms.h"
#include "app/options/UserOptions.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "net/Cloud.h"
#include "puzzle/model/Puzzle.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/Backup.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/folders/ShelfOperation.h"
#include "gallery/itemdb/IDItem.h"
#include "gallery/itemdb/IDMessage.h"
#include "gallery/model/BaseGallery.h"
#include "gallery/model/GalleryCommandSeams.h"
#include "gallery/model/ShelfDrawing.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

// Turns events into changes of the gallery's lists, the user's options and the board's puzzle.
// Event sorts what comes in by kind, and RunCommand picks the action by the command's id, the
// longer actions being methods of their own. A new selection among the shelves only posts a
// command, and the puzzles are filled when that command comes back through Event. Changes of view,
// row style and sorting store the option before they rebuild the shelf list. The popup menus only
// choose ids, and the same ids serve as text ids for the captions.
enum : int {
  GcWebSession = 99,
  GcPackNews = 104,
  GcEndWait = 123,
  GcJobDone = 189,
  GcShelfThumbsDropped = 12422,
  GcLabelsChanged = 12433,
  GcOptionsPage = 12590,
  GcViewFolders = 12592,
  GcViewLabels = 12593,
  GcViewPacks = 12594,
  GcOptOutSuffix = 12596,
  GcViewSpecial = 12597,
  GcRowNames = 12600,
  GcRowThumbs = 12601,
  GcRowBigThumbs = 12602,
  GcPacksMystery = 12604,
  GcSortTitle = 12606,
  GcSortUpdated = 12607,
  GcSortCreated = 12608,
  GcSortBit = 12609,
  GcConfirmLabels = 12610,
  GcCloudRefresh = 12617,
  GcOptOutChanged = 12623,
  GcPuzzleFolders = 12730,
  GcViewMenu = 13315,
  GcRowStyleMenu = 13317,
  GcViewMenu2 = 13318,
  GcOpenShelf = 13319,
  GcShelfDescription = 13320,
  GcOpenPuzzle = 13364,
  GcDownloadLink = 13369,
  GcNewerVersion = 13370,
  GcDeletePuzzles = 13381,
  GcHidePackPuzzle = 13382,
  GcDeleteSaved = 13384,
  GcShelfMenu = 13387,
  GcShowInFolder = 13389,
  GcDeleteShelf = 13390,
  GcRenameShelf = 13391,
  GcHoldsPuzzles = 13392,
  GcHoldsOthers = 13393,
  GcSaveShelfAs = 13395,
  GcShelfFiles = 13396,
  GcMakeMystery = 13397,
  GcMakeNormal = 13398,
  GcHideFilter = 13409,
  GcBackup = 13463,
  GcShelfSynced = 13562,
  GcThumbJob = 13563,
  GcLoadAgain = 163,
  GcLoadPlayed = 130,
  GcSearchField = 13358,
  GcOptionsGalleryPage = 12570,
  GcNoWindow = 13364,
  GcBoardHandOver = 124,
  GcSavedGameWritten = 12449,
  GcRebuildCatalogue = 12618,
};

// Null when the desk has set no hook or has no window, so callers test the result before they send
// or post to it.
Window* GcDeskWindow() {
  auto& desk = KwAppDesk::Hooks();
  return desk.deskWindow ? desk.deskWindow() : nullptr;
}

// The version the web service reported is a preview: beta, or a build
// number of 1000 or more.
bool GcVersionIsPreview() {
  VersionNumber reported;
  if (!AppRoles::Versions().Latest(&reported)) return false;
  // A reported version with beta 0 and a fourth number of 999 is a release, while 1000 makes it a
  // preview. Without a report the answer is no.
  return reported.beta != 0 || reported.fourth >= 1000;
}

// The caption of a command: its own text id.
String GcText(int id) { return Tr(IdNum(id)); }

UserOptions* GcOptions() { return UserOptions::Current(); }

// Without options the user counts as not opted out, so the packs view stays available.
bool GcOptedOut() {
  UserOptions* options = GcOptions();
  return options && options->kwcloudOptout.GetBool();
}

// ChangeView passes the current display mode as the fallback, so a command that names no view
// keeps the present one.
int GcKindOfView(int command, int fallback) {
  switch (command) {
    case GcViewFolders: return Shelf::KindFolder;
    case GcViewLabels: return Shelf::KindLabel;
    case GcViewPacks: return Shelf::KindPack2;
    case GcViewSpecial: return Shelf::KindSpecial;
    default: return fallback;
  }
}

// The shelf's item in the catalogue goes with its folder; an item already
// gone is no failure.
Error GcDeleteShelfItem(Shelf& shelf) {
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return Error();
  IDItem item(0, catalogue->MainDatabase());
  if (!item.LoadByGuid(shelf.MakeGuid(), false)) return Error();
  return item.Delete();
}

}  // namespace

// The letter is the key of a shelf kind in the option text that holds the row styles, so each kind
// needs a letter of its own. For a kind that answers 0, SetShelfRowStyle stores nothing.
char BaseGallery::ShelfKindLetter(int kind) {
  switch (kind) {
    case Shelf::KindFolder: return 'f';
    case Shelf::KindPack2: return 'P';
    case Shelf::KindLabel: return 'l';
    case Shelf::KindSpecial: return 's';
    default: return 0;
  }
}

// The handled mark steers the whole method: a branch sets it before its work and clears it again
// if nothing took the event. At the end an event that is unhandled, or marked to pass to the base,
// goes to PassEvent, and the rest answer 1. Events of other kinds reach that test untouched.
long BaseGallery::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind.Value()) {
    auto& command = static_cast<EvnCommand&>(event);
    // The loader's row: the header takes over what was read, and the row
    // is repainted.
    if (command.cmd.Value() == ThreadLoadThumbs::CmdItemLoaded) {
      // Answered before the permission check below, so loaded rows are taken in even while
      // commands are barred.
      TakeLoadedRow(command.param2, int(command.param));
      return 1;
    }
    event.SetHandled();
    Application* app = Application::Get();
    // A barred command ends here with 0 and is not offered to the base through PassEvent, unlike a
    // command that RunCommand does not know.
    if (app && !app->IsCommandAllowed(command.cmd, quint16(1u << 7))) {
      event.ClearHandled();
      return 0;
    }
    if (!RunCommand(command)) event.ClearHandled();
  } else if (event.kind == EvnCtlChanged::evnKind.Value()) {
    event.SetHandled();
    auto& changed = static_cast<EvnCtlChanged&>(event);
    const int id = changed.id.Value();
    if (id == IdShelves) {
      // A negative row means that nothing is selected. The puzzles list is emptied at once, so it
      // does not show the old shelf's puzzles during the delay before the new shelf is opened.
      if (shelvesList && int(shelvesList->GetDouble()) >= 0) {
        if (puzzlesList) puzzlesList->Reset();
        PostCommandOnce(this, IdNum(GcOpenShelf), 50);
      }
      // An empty path and parameters without a header clear the description, since no puzzle is
      // chosen while the shelf changes.
      String none;
      GalleryParms noHeader;
      DescribeItem(none, noHeader);
    } else if (id == IdPuzzles) {
      GalleryItem* item = GetCurrentItem();
      if (item && item->header) {
        String path = item->header->GetFilePath();
        GalleryParms parms;
        DescribeItem(path, parms);
        if (IsSavedApart()) ShowSavedGames(item, false);
      }
    } else {
      event.ClearHandled();
    }
  } else if (event.kind == EvnKey::evnKind.Value()) {
    // The board's keys keep working while the gallery has the focus.
    event.SetHandled();
    // The mark is cleared before the board gets the key, so unless the send sets it again the key
    // also goes to the base at the end of Event. Without a board window it stays handled and stops
    // here.
    if (Window* board = GcDeskWindow()) {
      event.ClearHandled();
      SendEvn(event, board);
    }
  } else if (event.kind == EvnCtl::evnKind.Value()) {
    event.SetHandled();
    auto& control = static_cast<EvnCtl&>(event);
    AWidget* widget = control.Widget();
    const int kind = widget ? widget->Kind() : 0;
    if (control.IsCode1() && kind != 7 && kind != 8) {
      if (Window* board = GcDeskWindow()) {
        // The board gets a copy of the key, so what it marks there leaves the gallery's own event
        // as it is.
        EvnKey key = control.key;
        SendEvn(key, board);
      }
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return PassEvent(event);
  return 1;
}

// The result says whether the id is known, not whether anything was done: the packs view asked for
// by an opted-out user still answers true. Just an unknown id gives false, and Event then lets the
// base have the command.
bool BaseGallery::RunCommand(EvnCommand& command) {
  const int id = command.cmd.Value();
  UserOptions* options = GcOptions();
  switch (id) {
    case GcWebSession:
    case GcPackNews:
      // Both commands concern the packs, so the shelf list is rebuilt just while packs are shown.
      // The description is renewed in any view.
      if (GetDisplayMode() == Shelf::KindPack2) ReloadShelves(true);
      if (id == GcPackNews)
        if (KwApp* app = KwApp::Get()) app->ShowNewItemsNotice(command, command.text);
      ShowShelfDescription();
      return true;
    case GcEndWait:
      // The end command can arrive more than once or with no wait running. The pointer is cleared
      // after the first, so later ones find nothing to end.
      if (pleaseWait) {
        pleaseWait->End();
        pleaseWait.reset();
      }
      return true;
    case GcJobDone:
      if (command.param == GcThumbJob && shelvesList) shelvesList->viewport()->update();
      return true;
    case GcShelfThumbsDropped:
      // The dropped pictures are made again when the rows are drawn.
      ShelfThumbRequestArmed.store(1);
      if (shelvesList) shelvesList->viewport()->update();
      return true;
    case GcLabelsChanged:
      if (GetDisplayMode() == Shelf::KindLabel) {
        GalleryParms parms;
        // The rebuild is given the present row, so the selection can stay where it was. Without a
        // list it is -1.
        parms.index = shelvesList ? int(shelvesList->GetDouble()) : -1;
        BuildShelfList(parms);
      }
      return true;
    case GcOptionsPage:
      if (KwAppDesk::Hooks().openOptions) KwAppDesk::Hooks().openOptions(IdNum(GcOptionsGalleryPage));
      return true;
    case GcViewFolders:
    case GcViewLabels:
    case GcViewPacks:
    case GcViewSpecial:
      ChangeView(id);
      return true;
    case GcRowNames:
    case GcRowThumbs:
    case GcRowBigThumbs:
      SetShelfRowStyle(IdNum(id));
      return true;
    case GcPacksMystery:
      if (options) options->downloadPacksMystery.SetValue(Value(int(command.param != 0)));
      ReopenShelf();
      return true;
    case GcSortTitle:
    case GcSortUpdated:
    case GcSortCreated:
      if (options) {
        // The sort order is one of the low values 1, 2 and 4, and the separate bit 0x8000 is
        // carried over. With 0x8001 stored, sorting by update gives (0x8001 & 0x8000) | 2 =
        // 0x8002.
        const int low = id == GcSortTitle ? 1 : id == GcSortUpdated ? 2 : 4;
        options->sortOwnedPacks.SetValue(Value((options->sortOwnedPacks.GetInt() & 0x8000) | low));
      }
      ReloadShelves(false);
      return true;
    case GcSortBit:
      if (options) {
        // Only the bit 0x8000 changes, so the chosen order survives: 0x0002 becomes 0x8002 when
        // the parameter is set and goes back to 0x0002 when it is 0.
        const int value = options->sortOwnedPacks.GetInt();
        options->sortOwnedPacks.SetValue(Value(command.param != 0 ? (value | 0x8000) : (value & ~0x8000)));
      }
      ReloadShelves(false);
      return true;
    case GcConfirmLabels:
      if (options) options->confirmAddingLabels.SetValue(Value(int(command.param != 0)));
      return true;
    case GcCloudRefresh:
      // The hook goes first when it is set, and the web client is asked only without it. With
      // neither the command has no effect.
      if (GalleryCommandSeams::cloudRefresh)
        GalleryCommandSeams::cloudRefresh(String());
      else if (Cloud* cloud = Cloud::Get())
        cloud->SendRefresh(String(), true);
      return true;
    case GcOptOutChanged:
      // ChangeView refuses the packs to an opted-out user, so a gallery showing them when the
      // choice is made moves to the folders.
      if (command.param != 0 && GetDisplayMode() == Shelf::KindPack2) SendCommand(this, IdNum(GcViewFolders));
      return true;
    case GcPuzzleFolders:
      if (GalleryCommandSeams::openPuzzleFolders) GalleryCommandSeams::openPuzzleFolders(this);
      return true;
    case GcViewMenu:
    case GcViewMenu2:
      RunViewMenu();
      return true;
    case GcRowStyleMenu:
      if (InfoDKw::Get()) RunRowStyleMenu();
      return true;
    case GcOpenShelf:
      OpenSelectedShelf();
      return true;
    case GcShelfDescription:
      ShowShelfDescription();
      return true;
    case GcOpenPuzzle:
      // Opening runs modal windows: never inside a synchronous send.
      if (!command.WasPosted()) {
        // The parameters and the text travel with the posted copy. It comes back here with
        // WasPosted true, so it is posted no second time.
        PostTextCommandEx(this, command.cmd, int(command.param), command.param2, command.text);
        return true;
      }
      OpenSelectedPuzzle(command);
      return true;
    case GcDownloadLink: {
      KwWwwParms parms(-99);
      parms.SetPageKindD();
      if (GcVersionIsPreview()) parms.AddParam(String("preview=1"));
      if (GalleryCommandSeams::openWebPage)
        GalleryCommandSeams::openWebPage(String("download"), parms);
      else
        MakeWebUrl(Application::Get(), String("download"), parms);
      return true;
    }
    case GcNewerVersion:
      PointAtDownloadLink();
      return true;
    case GcDeletePuzzles:
    case GcDeleteSaved:
      DeleteSelected(id == GcDeleteSaved);
      return true;
    case GcHidePackPuzzle:
      HideActivePackPuzzle();
      return true;
    case GcSavedGameWritten:
      if (command.param != 0) RefreshCurrentSavedGame();
      return true;
    case GcRebuildCatalogue:
      RebuildCatalogue();
      return true;
    case GcShelfMenu:
      RunShelfMenu();
      return true;
    case GcShowInFolder:
      if (GalleryCommandSeams::showInFolder)
        GalleryCommandSeams::showInFolder(GetCurrentShelf().GetPath() + "/");
      else
        System::ShowInFolder(GetCurrentShelf().GetPath() + "/");
      return true;
    case GcDeleteShelf:
      DeleteCurrentShelfFolder();
      return true;
    case GcRenameShelf: {
      Shelf shelf = GetCurrentShelf();
      // The lists are rebuilt only after a rename that went through.
      if (RenameShelf(shelf, this)) ReloadShelves(true);
      return true;
    }
    case GcShelfFiles:
      RunShelfOperation();
      return true;
    case GcMakeMystery:
    case GcMakeNormal: {
      ArrayP<PuzHeader> list;
      // The array merely borrows the headers. If it owned them, they would be deleted at the end
      // of this case while the items still point to them.
      list.SetOwnsItems(false);
      for (int i = 0; i < items.Count(); ++i)
        if (items.At(i).header) list.Add(items.At(i).header);
      PuzHeader::SetMysteryAll(list, id == GcMakeMystery);
      OpenShelf(Shelf());
      return true;
    }
    case GcBackup: {
      BackupRequest request;
      WriteBackup(request, String(), String());
      return true;
    }
    case GcShelfSynced: {
      GalleryParms parms;
      parms.shelf = GetCurrentShelf();
      // Without a selected shelf there is nothing to reload: an empty shelf
      // would empty the lists.
      if (parms.shelf.GetSpec().isEmpty()) return true;
      PuzHeader* active = GetActiveHeader();
      // The active puzzle's path goes along, so the load can select the same puzzle again.
      if (active) parms.select = active->GetFilePath();
      // Raised just around the load and lowered right after it. The return for an empty shelf
      // stands before this line, so the count stays balanced, and being a count it also bears
      // nesting.
      ++dbSyncBlock;
      LoadShelf(parms);
      --dbSyncBlock;
      return true;
    }
    default:
      return false;
  }
}

// Rebuilds the list around the shelf that is selected now. Changes of sorting and row style pass
// false, because the shelves can be the same then while their order or look is not.
void BaseGallery::ReloadShelves(bool skipIfSame) {
  GalleryParms parms;
  parms.shelf = GetCurrentShelf();
  parms.SetSkipIfSame(skipIfSame);
  BuildShelfList(parms);
}

// The steps are ordered: the new kind is stored and the filter and search texts are emptied before
// the list is built, so a text typed for the old view does not narrow the new one. The packs view
// is refused before anything is changed if the user opted out.
void BaseGallery::ChangeView(int command) {
  if (command == GcViewPacks && GcOptedOut()) return;
  InfoDKw* catalogue = InfoDKw::Get();
  if (catalogue && command == GcViewPacks) {
    // The packs' news is seen once the packs are shown.
    IDMsgParms which;
    which.SetContext(String("gallery")).SetMessage(IdNum(GcPackNews)).SetNoSuffix();
    arrIDItem found;
    catalogue->SelectMessages(found, which);
    for (int i = 0; i < found.Count(); ++i) {
      // The result is not tested, so a message that cannot be deleted stops neither the loop nor
      // the change of view.
      Error deleted = found[i]->Delete();
    }
  }
  const int kind = GcKindOfView(command, GetDisplayMode());
  if (UserOptions* options = GcOptions()) options->viewInGallery.SetValue(Value(kind));
  ValueSetOpts emptied;
  emptied.SetSecondFlag();
  if (HasChild(IdNum(IdShelfFilter))) SetChild(IdNum(IdShelfFilter), Value(String()), emptied);
  if (HasChild(IdNum(GcSearchField))) SetChild(IdNum(GcSearchField), Value(String()), emptied);
  SendCommand(this, IdNum(GcHideFilter), 99);
  update();
  GalleryParms parms;
  // A row number of the old view means nothing in the new one, so the new view starts at its first
  // shelf.
  parms.index = 0;
  BuildShelfList(parms);
  PostCommand(this, IdNum(GcEndWait), 0, 150);
  ShowShelfDescription();
}

// The option text is a run of pairs, a kind's letter and a digit: 0 for names, 1 for thumbs, 2 for
// big thumbs. With "f1P2" stored, names chosen in the folders view replace two characters at "f"
// and give "f0P2". Big thumbs chosen for labels find no "l", so the pair is appended: "f1P2l2".
// The other kinds keep their styles.
void BaseGallery::SetShelfRowStyle(IdNum command) {
  if (GetShelfRowStyle() == command) return;
  const int digit = command.Value() == GcRowNames ? 0 : command.Value() == GcRowThumbs ? 1 : 2;
  const char letter = ShelfKindLetter(GetDisplayMode());
  UserOptions* options = GcOptions();
  // Without options, or for a kind without a letter, there is no place to store the style, so the
  // list is left alone.
  if (!options || letter == 0) return;
  const String pair = String(QChar(letter)) + String(QString::number(digit));
  String text = options->modeDisplayShelves.GetString();
  const int at = text.indexOf(QChar(letter));
  if (at < 0)
    text += pair;
  else
    text.replace(at, 2, pair);
  options->modeDisplayShelves.SetValue(Value(text));
  PostCommand(this, IdNum(GcEndWait), 0, 150);
  update();
  ReloadShelves(false);
}

void BaseGallery::OpenSelectedShelf() {
  ValueSetOpts emptied(true);
  emptied.SetSecondFlag();
  if (HasChild(IdNum(GcSearchField))) SetChild(IdNum(GcSearchField), Value(String()), emptied);
  const int row = shelvesList ? int(shelvesList->GetDouble()) : -1;
  if (savedList) {
    savedList->Reset();
    savedItems.Clear();
    QCoreApplication::processEvents();
  }
  // The row was read before the pending events ran, and those can change the shelves, so it is
  // checked against the count as it is now. With five shelves the rows 0 to 4 pass, and -1 for no
  // selection does not.
  if (row < 0 || row >= shelves.shelves.Count()) return;
  // Posted and not called, because the shelf it describes is opened only in the lines below.
  PostCommand(this, IdNum(GcShelfDescription));
  // A copy, so it stays good for the lines after OpenShelf even if opening changes the list it
  // came from.
  const Shelf shelf = shelves.shelves[row];
  OpenShelf(shelf);
  if (params.pickedShelf) {
    // The chosen shelf itself: a title read from a shelf file never
    // becomes the name of one.
    *params.pickedShelf = shelf;
  } else if (KwApp* app = KwApp::Get()) {
    app->SetActiveShelfSpec(shelf.GetSpec(), shelf.GetKind());
  }
}

// A saved single gift goes to the desk's gift opening, other saved games are loaded straight into
// the current puzzle, and a fresh puzzle goes through the load window. Then the board gets the
// focus, and if nothing came to be played the gallery is shown again at the same path. While the
// gallery only serves to pick a shelf, nothing is opened.
void BaseGallery::OpenSelectedPuzzle(EvnCommand&) {
  if (params.pickedShelf) return;
  PuzHeader* header = GetActiveHeader();
  if (!header || header->IsUnreadable()) return;
  // A puzzle whose path begins with this mark must be prepared first, and a failure ends the
  // opening. The path is read only afterwards, so it is the one the header holds once prepared.
  if (header->GetFilePath().startsWith(QLatin1String(":pk:")) && !PrepareItem(header).IsOk()) return;
  const String path = header->GetFilePath();
  // What is needed from the header is read here, because running events and closing the gallery
  // below can do away with it. From here on only these copies are used.
  const bool gift = header->IsGift();
  const bool singleGift = (header->state & PuzHeader::StSingleGift) != 0;
  const bool saved = header->IsSavedGame();
  {
    // The block bounds the life of this object: it lasts while the pending events run and is gone
    // before anything is loaded.
    Incrementer pause(&watcher);
    QCoreApplication::processEvents();
  }
  if (!NoSavedTint()) CloseGallery(false, IdNum(13016));
  // Starts as played, so the ways that do not use the load window are judged by the status alone.
  int result = GcLoadPlayed;
  Error status;
  bool done = false;
  if (gift && saved && singleGift) {
    auto& desk = KwAppDesk::Hooks();
    status = desk.openGift ? desk.openGift(path) : Error(GcNoWindow, "The gift cannot be opened here");
    done = status.IsOk();
  } else if (saved) {
    if (GalleryCommandSeams::loadSavedGame)
      status = GalleryCommandSeams::loadSavedGame(path);
    else if (Puzzle* puzzle = Puzzle::Current())
      status = Puzzle::LoadPuz(puzzle, path);
    else
      status = Error(GcNoWindow, "The saved game cannot be loaded here");
  } else {
    QCoreApplication::processEvents();
    auto& desk = KwAppDesk::Hooks();
    // The window is opened anew with the same path for as long as it answers GcLoadAgain. Answers
    // of 163, 163 and 130 mean three openings, and the last one is kept as the result.
    if (desk.openLoad) {
      do
        result = desk.openLoad(path);
      while (result == GcLoadAgain);
    } else if (Puzzle* puzzle = Puzzle::Current()) {
      // Without the load window the puzzle is played at the level its file
      // gives.
      status = Puzzle::LoadPuz(puzzle, path);
    } else {
      status = Error(GcNoWindow, "The puzzle cannot be loaded here");
    }
  }
  // An opened gift needs neither the hand-over to the board nor the return to the gallery. A gift
  // that failed carries on below like any other failed load.
  if (done) return;
  if (Window* board = GcDeskWindow()) {
    board->activateWindow();
    board->setFocus();
    PostCommand(board, IdNum(GcBoardHandOver));
  }
  if (result == GcLoadPlayed && status.IsOk()) return;
  // Reached by a failed load and also by a load window that ended with another answer than played.
  // The failure counts as looked at here, and the player gets the gallery back at the puzzle's
  // path.
  status.MarkSeen();
  if (KwApp* app = KwApp::Get()) app->ShowGallery(path);
}

namespace {

// The entry's data int, checkable and checked as asked.
QAction* GcAddEntry(Menu& menu, int id, int data, const String& caption, bool checkable, bool checked,
                    bool disabled = false) {
  WPrms prms;
  // The value is the caption; what the entry stands for goes with its
  // command as the parameter. The action's data stays the command a click
  // sends.
  prms.SetValue(Value(caption)).SetStyle(data);
  if (checkable) prms.SetCheckable().SetChecked(checked);
  if (disabled) prms.SetDisabled();
  return menu.AddAction(IdNum(id), prms);
}

}  // namespace

// The number given to an entry is also the one compared with the display mode, so the entry of the
// present view is the one ticked. The packs entry stays visible but disabled for an opted-out
// user, in step with ChangeView, which refuses that view.
void BaseGallery::RunViewMenu() {
  if (params.pickedShelf || !InfoDKw::Get()) return;
  Menu menu(this, this, IdNum(0));
  const int view = GetDisplayMode();
  const bool optedOut = GcOptedOut();
  GcAddEntry(menu, GcViewFolders, 1, GcText(GcViewFolders) + "\tcmd+1", true, view == 1);
  // The suffix has to stand before the tab, because the menu shows what follows a tab as the
  // shortcut.
  const String suffix = optedOut ? "  (" + GcText(GcOptOutSuffix) + ")" : String();
  GcAddEntry(menu, GcViewPacks, 6, GcText(GcViewPacks) + suffix + "\tcmd+2", true, view == 6, optedOut);
  GcAddEntry(menu, GcViewLabels, 2, GcText(GcViewLabels) + "\tcmd+4", true, view == 2);
  GcAddEntry(menu, GcViewSpecial, 10, GcText(GcViewSpecial) + "\tcmd+5", true, view == 10);
  menu.Exec();
}

void BaseGallery::RunRowStyleMenu() {
  Menu menu(this, this, IdNum(0));
  const int current = GetShelfRowStyle().Value();
  // Relies on the three ids being consecutive. The difference to the first, such as 12602 - 12600
  // = 2, is the same digit that SetShelfRowStyle stores.
  for (int id = GcRowNames; id <= GcRowBigThumbs; ++id)
    GcAddEntry(menu, id, id - GcRowNames, GcText(id), true, current == id);
  menu.addSeparator();
  TrParms ellipsis;
  ellipsis.SetAddEllipsis();
  GcAddEntry(menu, GcOptionsPage, 0, Tr(IdNum(GcOptionsPage), ellipsis) + "\tF2", false, false);
  menu.Exec();
}

void BaseGallery::RunShelfMenu() {
  if (params.pickedShelf) return;
  Application* app = Application::Get();
  // Has to come before the current shelf is read, or the menu could be built for the shelf
  // selected before.
  ShelfMenuPause(app);
  const Shelf shelf = GetCurrentShelf();
  // An empty name means that no shelf is selected, and then there is no menu.
  if (shelf.GetName().isEmpty()) return;
  Menu menu(this, this, IdNum(0));
  const int kind = shelf.GetKind();
  if (kind == Shelf::KindFolder) {
    for (int id : {GcShowInFolder, GcRenameShelf, GcDeleteShelf}) GcAddEntry(menu, id, 0, GcText(id), false, false);
  }
  if (kind != Shelf::KindSpecial) {
    // The word for the shelf's kind, put in place of %1 in the caption. Special shelves were left
    // out above, so the last value serves the kinds not named here.
    const int kindText = kind == Shelf::KindFolder  ? IdShelves
                         : kind == Shelf::KindLabel ? 13279
                         : kind == Shelf::KindPack2 ? GcViewPacks
                                                    : 13281;
    String caption = GcText(GcSaveShelfAs);
    caption.replace(QLatin1String("%1"), GcText(kindText));
    GcAddEntry(menu, GcSaveShelfAs, 0, caption + "\tCtrl+S", false, false);
  }
  if (kind == Shelf::KindPack2) {
    GcAddEntry(menu, GcShelfFiles, 0, GcText(GcShelfFiles), false, false);
    // The pack is offered the changes that would alter something: with mystery puzzles only, just
    // the way back to normal; with both sorts, both entries; with no headers at all, neither.
    bool normal = false, mystery = false;
    for (int i = 0; i < items.Count(); ++i) {
      if (!items.At(i).header) continue;
      (items.At(i).header->IsMystery() ? mystery : normal) = true;
    }
    if (normal) GcAddEntry(menu, GcMakeMystery, 0, GcText(GcMakeMystery), false, false);
    if (mystery) GcAddEntry(menu, GcMakeNormal, 0, GcText(GcMakeNormal), false, false);
  }
  menu.Exec();
}

// Event posts the opening of a shelf with a delay of 50, and this sleep is one longer, so the
// opening is due when the posted commands are dispatched. The two numbers belong together: a
// longer delay there needs a longer sleep here.
void BaseGallery::ShelfMenuPause(Application* app) {
  // A selection change still queued reaches the shelves list first.
  QThread::msleep(51);
  if (app) DispatchPosted(app);
}

// The folder goes first, then the row in the list, then the catalogue item. The shelf is copied at
// the start because the current shelf is another one, or none, once the row is removed.
void BaseGallery::DeleteCurrentShelfFolder() {
  Shelf shelf = GetCurrentShelf();
  int others = 0;
  FolderOps& folders = FolderOps::Get();
  const bool ok = folders.CanDeleteShelfFolder(shelf, &others);
  if (!ok || others > 0) {
    // There are two reasons to refuse: the check itself fails, which is told as puzzles in the
    // folder, or it passes but counts other things there. With ok true and others 3 the second
    // text is shown.
    const String text = GcText(ok ? GcHoldsOthers : GcHoldsPuzzles);
    // A hook that is set takes the message in place of the modal box.
    if (moveBox)
      moveBox(this, text, BaseMessageBox::kOk | BaseMessageBox::kWarning, String());
    else
      MessageBox(this, text, BaseMessageBox::kOk | BaseMessageBox::kWarning).Exec(false);
    return;
  }
  Error removed = folders.DeleteShelfFolder(shelf);
  // A folder that stays keeps its catalogue item, so the shelf is still
  // listed for what it holds.
  if (!removed.IsOk()) return;
  RemoveCurrentShelf();
  GcDeleteShelfItem(shelf);
}

void BaseGallery::RunShelfOperation() {
  ShelfOperation operation(GetCurrentShelf(), this);
  bool keptHere = false;
  // Hidden duplicates are missing from the items, so they are shown for the moment in which the
  // headers are gathered. The flag remembers that it was done here, and a gallery that already
  // kept its duplicates is not switched back.
  if (HasDuplicates() && !IsKeepDuplicates()) {
    SetKeepDuplicates();
    GalleryParms none;
    ShowShelf(none);
    keptHere = true;
  }
  HeaderArray headers(false);
  for (int i = 0; i < items.Count(); ++i)
    if (items.At(i).header) headers.Add(items.At(i).header);
  // The list is put back before the operation runs, so the player sees it as it was.
  if (keptHere) {
    ClearKeepDuplicates();
    GalleryParms none;
    ShowShelf(none);
  }
  if (GalleryCommandSeams::prepareShelfOperation) GalleryCommandSeams::prepareShelfOperation(operation, headers, this);
}

// The puzzle is marked in the catalogue and its file is not touched. If the header has no item
// there, nothing is marked, but the picture is still dropped and the shelf reopened.
void BaseGallery::HideActivePackPuzzle() {
  PuzHeader* header = GetActiveHeader();
  InfoDKw* catalogue = InfoDKw::Get();
  if (!header || !catalogue) return;
  const int uid = header->GetItemUid(KwParms());
  if (uid > 0) {
    IDItem item(0, catalogue->MainDatabase());
    if (item.LoadByUid(uid, false)) {
      item.SetAttribs(String("dltd"));
      // A failure reaches the player when nobody looks at it.
      Error saved = item.Save(true);
    }
  }
  // The pack's picture showed the puzzle: it is made again without it.
  Shelf shown = GetCurrentShelf();
  if (!shown.GetName().isEmpty()) shown.DropThumb();
  ReopenShelf();
}

// Needs a web session, a reported version and one newer than the running program. If one of them
// is missing the answer is no, so an unknown state never announces an update.
bool BaseGallery::IsNewerVersionAvailable() {
  Cloud* cloud = Cloud::Get();
  Application* app = Application::Get();
  if (!cloud || !app || !cloud->HasSession()) return false;
  VersionNumber reported;
  if (!AppRoles::Versions().Latest(&reported)) return false;
  return VersionNumber::IsNewerThan(reported, app->version);
}

void BaseGallery::PointAtDownloadLink() {
  if (!IsNewerVersionAvailable()) return;
  const Rect link = ChildRect(IdNum(GcDownloadLink));
  if (!HasChild(IdNum(GcDownloadLink)) || !GalleryCommandSeams::pointAt) return;
  // The id of the newer-version command also serves as the id of the running operation that the
  // arrow belongs to.
  GalleryCommandSeams::pointAt(GcNewerVersion, RectF(float(link.x), float(link.y), float(link.width), float(link.height)));
}

// A game already in the list has its header read again in place, so the list does not get a second
// entry for the same path. A game not yet listed gets a new header, which is linked before it
// joins the list. A puzzle without a saved file changes nothing.
void BaseGallery::RefreshCurrentSavedGame() {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  const String path = puzzle->SavedFileRef();
  if (path.isEmpty()) return;
  KwParms read;
  // Only the header is read, as the list does not need the game itself.
  read.SetHeaderOnly();
  const int found = FindItemIndex(headers, path);
  if (found >= 0) {
    PuzHeader* header = headers.At(found);
    Error error = header->LoadHeader(read);
    // The file is let go after reading, so the gallery does not hold open a game that is still
    // being played and saved.
    header->CloseFiles();
    return;
  }
  auto* header = new PuzHeader;
  header->SetFile(path);
  Error error = header->LoadHeader(read);
  header->CloseFiles();
  LinkSavedGame(header);
  // The loader reads the headers: it ends before the list grows.
  thumbs.StopRun(true);
  thumbs.Wait(-1);
  headers.Add(header);
}

void BaseGallery::RebuildCatalogue() {
  // The loader is stopped and waited for before the catalogue closes, so it cannot be at work
  // while the catalogue is taken away. The shelves are reloaded last, from the newly opened one.
  thumbs.StopRun(true);
  thumbs.Wait(-1);
  InfoDKw::Close();
  const String folder = QFileInfo(QString(GetDirPuzzles())).absoluteFilePath();
  // A failure reaches the player when nobody looks at it.
  Error opened = InfoDKw::Open(folder, false);
  ReloadShelves(true);
}
