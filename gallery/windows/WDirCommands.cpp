// The gallery window's own commands: closing and the shelf chooser's
// buttons, help, the display-mode bits, the settings and sort menus, the
// web pages, the new-version notice, the shelf filter and the commands it
// hands on to the application and the board window. What it does not take
// goes to the gallery's model.

#include <QtWidgets/QAction>
#include <vector>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/KwApp.h"
#include "app/KwWwwParms.h"
#include "app/options/UserOptions.h"
#include "board/animation/AniParms.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/model/GalleryCommandSeams.h"
#include "gallery/model/GalleryMarks.h"
#include "gallery/windows/WDir.h"
#include "windows/NewShelfBox.h"
#include "windows/install/WArrow.h"

namespace {

enum : int {
  CmCloudState = 99,
  CmCloseRequest = 151,
  CmBackground = 12470,
  CmOptionsPage = 12590,
  CmSavedApart = 12611,
  CmLargeThumbs = 12613,
  CmCompactThumbs = 12614,
  CmRowPerGroup = 12615,
  CmPuzzleFolders = 12730,
  CmShowDuplicates = 13347,
  CmShowDeleted = 13348,
  CmSortChosen = 13353,
  CmShelfFilterOpen = 13395,
  CmHide = 13585,
  CmHideToo = 13586,
  CmFocus = 124,
  CmProgramPage = 12566,
  // The 'H' form of a text.
  CmHForm = 72,
  // The filter's arrow: its kind, and the delay before the edit takes the
  // focus.
  CmArrowKind = 8,
  CmFocusDelayMs = 500,
  CmArrowStrokes = 3,
  // The close command's parameter that only hides the filter.
  CmHideOnly = 99,
};

UserOptions* CmOptions() { return UserOptions::Current(); }

// A checkable entry labelled by its id's text.
QAction* CmCheckEntry(Menu& menu, int id, bool checked) {
  WPrms prms;
  prms.SetCheckable().SetChecked(checked);
  return menu.AddAction(IdNum(id), prms);
}

}  // namespace

bool WDir::RunWindowCommand(EvnCommand& command) {
  const int id = command.cmd.Value();
  switch (id) {
    case CmCloudState: {
      const bool newer = IsNewerVersionAvailable();
      ShowChild(IdNum(IdCheckVersion), !newer);
      ShowChild(IdNum(IdNewVersion), newer);
      ShowShelfDescription();
      // The model refreshes its pack shelves on the same news.
      return false;
    }
    case IdHelp:
      ShowHelp(String("gallery"), this, false);
      return true;
    case CmBackground:
      if (KwAppDesk* desk = KwAppDesk::Get())
        if (Object* board = desk->MainBoard()) SendEvn(command, board);
      return true;
    case CmSavedApart:
      ToggleSavedApart();
      return true;
    case CmLargeThumbs:
    case CmCompactThumbs:
    case CmRowPerGroup:
      SetThumbsMode(ThumbsModeAfter(DisplayMode, id, command.param));
      return true;
    case IdOptions:
      if (KwAppDesk::Hooks().openOptions) KwAppDesk::Hooks().openOptions(IdNum(CmProgramPage));
      return true;
    case IdCreate:
      if (Application* app = Application::Get()) PostCommand(app, IdNum(IdCreate));
      return true;
    case IdSettings:
      RunSettingsMenu();
      return true;
    case CmShowDuplicates: {
      SetKeepDuplicates(!IsKeepDuplicates());
      GalleryParms none;
      ShowShelf(none);
      return true;
    }
    case CmShowDeleted: {
      SetShowDeleted(!IsShowDeleted());
      GalleryParms none;
      LoadShelf(none);
      return true;
    }
    case IdSortName:
      RunSortMenu();
      return true;
    case CmSortChosen: {
      String letter;
      SortLookup(int(command.param), letter);
      SetSortOrder(letter, true);
      ShowSortCaption();
      ClearSelection();
      return true;
    }
    case IdNewShelf:
      NewShelfDialog(this, this);
      return true;
    case IdPacksPage:
      OpenWebPage(String("packs.htm"));
      return true;
    case IdMainPage:
      OpenWebPage(String("index.html"));
      return true;
    case IdCheckVersion:
      OpenWebPage(String("checkvers.htm"));
      return true;
    case CmShelfFilterOpen:
      OpenShelfFilter(command);
      return true;
    case IdShelfFilterClear:
      CloseShelfFilter(command.param);
      return true;
    case CmHide:
    case CmHideToo:
      CloseGallery(false, IdNum(0));
      return true;
    default:
      return RunItemCommand(command);
  }
}

int WDir::ThumbsModeAfter(int mode, int command, qint64 checked) {
  switch (command) {
    case CmLargeThumbs:
      return checked == 0 ? (mode | ModeCompact) : (mode & ~ModeCompact);
    case CmCompactThumbs:
      return checked != 0 ? (mode | ModeCompact) : (mode & ~ModeCompact);
    case CmRowPerGroup:
      return checked != 0 ? (mode | ModeRowPerGroup) : (mode & ~ModeRowPerGroup);
    default:
      return mode;
  }
}

void WDir::SetThumbsMode(int mode) {
  DisplayMode = mode;
  if (UserOptions* options = CmOptions()) options->wDirThumbsMode.SetValue(Value(String(QString::number(mode))));
  GalleryParms none;
  ShowShelf(none);
}

void WDir::ToggleSavedApart() {
  if (UserOptions* options = CmOptions())
    options->independentSaveds.SetValue(Value(int(!options->independentSaveds.GetBool())));
  const bool visible = isVisible();
  CloseWithResult(IdNum(IdCancel));
  // The window is deleted later; the new one is the application's gallery
  // from its construction on.
  auto* replaced = new WDir(GalleryParms());
  if (!visible) replaced->Hide();
}

void WDir::RunSettingsMenu() {
  Menu menu(this, this, IdNum(0));
  CmCheckEntry(menu, CmCompactThumbs, (DisplayMode & ModeCompact) != 0);
  UserOptions* options = CmOptions();
  if (!options || !options->independentSaveds.GetBool())
    CmCheckEntry(menu, CmRowPerGroup, (DisplayMode & ModeRowPerGroup) != 0);
  if (HasDuplicates() || HasDeleted()) {
    menu.addSeparator();
    if (HasDuplicates()) CmCheckEntry(menu, CmShowDuplicates, IsKeepDuplicates());
    const bool foldersViewed = options && options->viewInGallery.GetInt() == Shelf::KindFolder;
    if (HasDeleted() && !foldersViewed) CmCheckEntry(menu, CmShowDeleted, IsShowDeleted());
  }
  menu.addSeparator();
  {
    String caption = Tr(IdNum(CmOptionsPage));
    if (!caption.endsWith(QLatin1String("..."))) caption += "...";
    WPrms prms;
    prms.SetValue(Value(caption + "\tF2"));
    menu.AddAction(IdNum(CmOptionsPage), prms);
  }
  menu.AddAction(IdNum(CmPuzzleFolders), WPrms());
  menu.Exec();
}

void WDir::RunSortMenu() {
  const int current = GetSortId(String());
  Menu menu(this, this, IdNum(0));
  TrParms hForm;
  hForm.SetGroup(CmHForm);
  for (int row = 0; row < GallerySortOrders::Count; ++row) {
    const int sortId = GallerySortOrders::IdAt(row);
    WPrms prms;
    // The chosen entry's command carries the order's id.
    prms.SetValue(Value(Tr(IdNum(sortId), hForm))).SetStyle(sortId);
    prms.SetCheckable().SetChecked(sortId == current);
    menu.AddAction(IdNum(CmSortChosen), prms);
  }
  menu.Exec();
}

void WDir::OpenWebPage(const String& page) {
  KwWwwParms parms(-99);
  parms.SetPageKindD();
  if (GalleryCommandSeams::openWebPage)
    GalleryCommandSeams::openWebPage(page, parms);
  else
    MakeWebUrl(Application::Get(), page, parms);
}

void WDir::OpenShelfFilter(Evn& event) {
  ShowChild(IdNum(IdShelfFilter), true);
  ShowChild(IdNum(IdShelfFilterClear), true);
  RepaintNow();
  // On the screen, to the right of the edit.
  const Rect at = ChildRect(IdNum(IdShelfFilter));
  auto* arrow = new WArrow(this, RectF(float(at.x), float(at.y), float(at.width), float(at.height)), CmArrowKind,
                           SizeF());
  // A few strokes, then the arrow fades out and goes: an endless one would
  // stay beside the filter for as long as the gallery is open.
  AniParms motion;
  motion.repeat = CmArrowStrokes;
  arrow->Do(motion);
  event.SetStopped();
  Activate(IdNum(IdShelfFilter));
  PostCommand(this, IdNum(CmFocus), IdShelfFilter, CmFocusDelayMs);
}

void WDir::ShelfFilterTyped() {
  const Shelf current = GetCurrentShelf();
  GalleryParms fill;
  fill.SetShelf(current);
  if (current.GetSpec().isEmpty()) fill.SetIndex(0);
  BuildShelfList(fill);
  std::vector<Shelf> listed;
  for (int i = 0; i < shelves.shelves.Count(); ++i) listed.push_back(shelves.shelves[i]);
  if (!current.GetSpec().isEmpty() && IndexOfShelf(listed, current) >= 0) return;
  // The shelf shown is filtered out: the first one listed takes its place.
  GalleryParms first;
  first.SetIndex(0);
  SelectShelf(first);
}

void WDir::CloseShelfFilter(qint64 param) {
  const Shelf current = GetCurrentShelf();
  ValueSetOpts quiet;
  quiet.SetSecondFlag();
  SetChild(IdNum(IdShelfFilter), Value(String()), quiet);
  ShowChild(IdNum(IdShelfFilter), false);
  ShowChild(IdNum(IdShelfFilterClear), false);
  if (param == CmHideOnly) return;
  GalleryParms fill;
  fill.SetShelf(current);
  BuildShelfList(fill);
}
