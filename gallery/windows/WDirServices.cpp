// What the gallery's model asks of the window (its background, the colour
// of a thumbnail, hiding, showing a shelf) and what the rest of the
// program asks of the open gallery: the refresh after the data folder
// changed and a saved game's new thumbnail.

#include <QtCore/QDir>
#include <memory>

#include "Ze4/obj/Value.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/ListBox.h"
#include "app/KwApp.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "app/options/UserOptions.h"
#include "Ze4/obj/EvnCommand.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/folders/GiftPuzzles.h"
#include "gallery/model/GalleryItem.h"
#include "gallery/windows/WDir.h"
#include "image/HslHistogram.h"
#include "image/Image.h"
#include "puzzle/files/PuzHeader.h"
#include "windows/creator/CreatorSeams.h"

namespace {

constexpr int kOpacityProperty = 71;
constexpr int kFadeOutMs = 200;
constexpr int kFadeOutBeforeOpenMs = 300;
constexpr int kCmdOpenItem = 13016;
constexpr int kCmdHideNow = 159;
constexpr int kHiddenNotice = 147;
constexpr int kSearchEdit = 13358;

}  // namespace

Color WDir::GetBackColor() { return Color(92, 92, 92); }

Hsl WDir::GetThumbHsl(PuzHeader* header, GalleryItem*) {
  Image* thumbnail = header ? header->Picture() : nullptr;
  if (!thumbnail) return Hsl(0, 0, 1);
  HslHistogram histogram(*thumbnail, 16, 16, 16);
  // An empty histogram would have the last index at -1: the neutral
  // colour stands in.
  if (histogram.Count() == 0) return Hsl(0, 0, 1);
  return histogram.At(histogram.Count() - 1);
}

bool WDir::CloseGallery(bool quiet, IdNum command) {
  // A hidden gallery shows no news.
  if (!quiet)
    if (KwApp* app = KwApp::Get()) app->RemoveMsgContext(String(MessageContext), this);
  ++watchSuspended;
  watcher.Step(1);
  closing = true;
  if (!isVisible()) return quiet;
  SetChild(IdNum(kSearchEdit), Value(String()), ValueSetOpts(true));
  KwApp* app = KwApp::Get();
  const bool animate = app && app->AnimationsOn();
  if (!animate || command.Value() == kCmdHideNow) {
    Hide();
    return quiet;
  }
  AniParms fade(this, IdNum(kOpacityProperty));
  fade.From(1.0).To(0.0).Duration(command.Value() == kCmdOpenItem ? kFadeOutBeforeOpenMs : kFadeOutMs);
  fade.EndCommand(IdNum(kHiddenNotice), 0);
  fade.spareId = IdNum(kHiddenNotice);
  StartAnimation(fade, true);
  return quiet;
}

void WDir::DescribeItem(String&, GalleryParms&) {}

void WDir::ShowShelf(GalleryParms& parms) {
  LastHoveredItem = nullptr;
  LastSelectedItem = nullptr;
  SelectedGroupPuzzle = nullptr;
  HoveredGroupPuzzle = nullptr;
  GalleryParms copy(parms);
  copy.SetPlayerBox(FilterCombo);
  BaseGallery::ShowShelf(copy);
}

void WDir::RefreshAfterFolderChange() {
  const Shelf current = GetCurrentShelf();
  GalleryParms fill;
  BuildShelfList(fill);
  GalleryParms select;
  const String folder = current.GetPath();
  if (current.IsFolder() && (folder.isEmpty() || !QDir(QString(folder)).exists()))
    select.SetShelf(Shelf(String(KwApp::kOwnShelf)));
  else
    select.SetShelf(current);
  SelectShelf(select);
  UpdateTitle();
  WatchFolders();
}

void WDir::ReplaceThumbnail(const String& path, const Image& picture) {
  GalleryItem* item = SelectFile(path, false);
  if (!item || !item->header) return;
  item->header->SetPicture(std::unique_ptr<Image>(picture.Clone()));
  if (puzzlesList) puzzlesList->viewport()->update();
  if (savedList) savedList->viewport()->update();
}

WDir* WDir::OpenGallery() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? dynamic_cast<WDir*>(desk->gallery.data()) : nullptr;
}

void WDir::RefreshOpenGallery() {
  if (WDir* gallery = OpenGallery()) gallery->RefreshAfterFolderChange();
}

void WDir::ReplaceOpenGalleryThumbnail(const String& path, const Image& picture) {
  if (WDir* gallery = OpenGallery()) gallery->ReplaceThumbnail(path, picture);
}

void WDir::ShowGallery(const String& path) {
  WDir* gallery = OpenGallery();
  if (!gallery) {
    GalleryParms parms;
    parms.SetSelect(path);
    // The window is the desk's gallery until it is deleted.
    new WDir(parms);
    return;
  }
  // Still fading out: the fade ends first, or it would hide the window
  // shown again.
  if (gallery->isVisible() && gallery->IsClosing())
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->FinishAll(gallery);
  if (!gallery->isVisible() && GalleryBuildCount() == 0) {
    // A gallery shown again is opened as much as a new one: the next start
    // no longer takes up the game that was in play.
    if (UserOptions* options = UserOptions::Current()) options->autoloadLastPuz.SetValue(Value(0));
    gallery->OpenShelf(Shelf());
    const String last = UserOptions::Current() ? UserOptions::Current()->lastSavedGame.GetString() : String();
    if (!last.isEmpty()) gallery->HasFile(last);
    KwApp* app = KwApp::Get();
    if (app && app->AnimationsOn()) gallery->SetOpacity(0);
    gallery->Show(WPrms());
    gallery->raise();
    gallery->activateWindow();
    PostCommandEx(gallery, IdNum(CmdFirstShow), kOpacityProperty, 0, 0);
  }
  if (!path.isEmpty()) gallery->HasFile(path);
}

void WDir::HideGallery() {
  WDir* gallery = OpenGallery();
  if (gallery && gallery->isVisible() && !gallery->IsClosing()) gallery->CloseGallery(false, IdNum(0));
}

void WDir::InstallGallery() {
  KwAppDesk::Hooks().showGallery = &WDir::ShowGallery;
  KwAppDesk::Hooks().hideGallery = &WDir::HideGallery;
  // A puzzle the creator made: the desk's gallery follows it to its shelf.
  CreatorSeams::goToShelf = [](const String& folder) {
    WDir* gallery = OpenGallery();
    if (!gallery) return;
    // The shelf may be newer than the gallery's list: the creator's shelf
    // chooser makes new shelves in a window of its own.
    gallery->ReloadShelves(true);
    GalleryParms parms;
    parms.SetShelf(Shelf::OfFile(folder));
    gallery->SelectShelf(parms);
  };
  // The gift shelf made again: the desk's gallery lists it.
  GiftPuzzles::reloadGalleryShelves = [] {
    if (WDir* gallery = OpenGallery()) gallery->ReloadShelves(false);
  };
}
