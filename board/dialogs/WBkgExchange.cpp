// The background chooser's exchange with the world outside the dialog: the
// clipboard, the twelve slots in the settings, the owner's remembered
// default, the player's own image files (file dialog, drop, the image
// button), saving the texture and opening the texture folder.

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/Error.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "app/AppSeams.h"
#include "app/AppServices.h"
#include "app/options/UserOptions.h"
#include "board/dialogs/DroppedFiles.h"
#include "board/dialogs/WBkg.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"

namespace {

const char* const kSlotGroup = "Bkg";

// The first of the system's picture folders, or an empty string where the system names none. It is
// the start folder given to LastDir for both choosing an image and saving a texture.
String PicturesFolder() {
  const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
  return folders.isEmpty() ? String() : String(folders.first());
}

// "*.jpg;*.jpeg;..." of the extensions the image engine knows.
String ImageFilter() {
  // Without an image engine the list stays empty, and so does the filter. With the extensions jpg
  // and png the result is "*.jpg;*.png".
  ArrayP<String> list;
  if (gImgEngine) gImgEngine->Extensions(list);
  QStringList patterns;
  for (int i = 0; i < list.Count(); ++i) patterns << QStringLiteral("*.") + *list.At(i);
  return patterns.join(QChar(';'));
}

String AskOpen(QWidget* parent, const String& caption, const String& start) {
  if (ChooserSeams().openFile) return ChooserSeams().openFile(parent, caption, start, ImageFilter());
  return QFileDialog::getOpenFileName(parent, caption, start, ImageFilter());
}

String AskSave(QWidget* parent, const String& caption, const String& start) {
  if (ChooserSeams().saveFile) return ChooserSeams().saveFile(parent, caption, start, ImageFilter());
  return QFileDialog::getSaveFileName(parent, caption, start, ImageFilter());
}

// The seam is asked before the check for an empty list, so a test also sees the menus that would
// offer nothing. In the real menu each action carries its command number as data; a menu closed
// without a choice gives 0, which SlotCommand takes as nothing to do.
int AskMenu(QWidget* parent, const QVector<int>& items) {
  if (ChooserSeams().popupMenu) return ChooserSeams().popupMenu(parent, items);
  if (items.isEmpty()) return 0;
  QMenu menu(parent);
  for (int id : items) menu.addAction(Tr(IdNum(id)))->setData(id);
  QAction* chosen = menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}

// Null when there is no Application, so ReadSlot and WriteSlot both check it: reading then gives
// an empty text and writing does nothing.
Settings* Store() {
  Application* app = Application::Get();
  return app ? app->UserSettings() : nullptr;
}

}  // namespace

// The background's own image path comes first and the one in the user options is the fallback. A
// path whose file no longer exists is dropped, whichever of the two it came from.
void WBkg::InitImagePath() {
  imagePath = background->tex.path;
  if (imagePath.isEmpty())
    if (UserOptions* options = UserOptions::Current()) imagePath = options->bkgImageFile.GetString();
  if (!imagePath.isEmpty() && !QFileInfo::exists(imagePath)) imagePath.clear();
}

String WBkg::ReadSlot(int n) {
  Settings* store = Store();
  if (!store) return String();
  return String(store->value(QStringLiteral("%1/%2").arg(QLatin1String(kSlotGroup)).arg(n)).toString());
}

void WBkg::WriteSlot(int n, const String& text) {
  Settings* store = Store();
  if (!store) return;
  WriteSetting(*store, String(kSlotGroup), String::number(n), Value(text));
  // Written out at once rather than left to the settings object's own time, so a stored slot does
  // not depend on how the program ends.
  store->sync();
}

// Searches from the newest entry back, so the last text saved for the slot is found first. With
// remove false it only looks, as the slot menu does to decide whether to offer the restore; with
// remove true the entry is used up, and the next call finds the one before it.
String WBkg::TakeSlotUndo(int n, bool remove) {
  for (int i = slotUndo.size() - 1; i >= 0; --i) {
    const QString& entry = slotUndo[i];
    // An entry is the slot number, a bar and the old text: "3|abc" gives slot 3 and "abc". Only
    // the first bar divides, so the text may hold bars of its own.
    const int bar = entry.indexOf(QChar('|'));
    bool number = false;
    const int slot = entry.left(bar < 0 ? entry.size() : bar).toInt(&number);
    if (!number || slot != n) continue;
    const String text = bar < 0 ? String() : String(entry.mid(bar + 1));
    if (remove) slotUndo.removeAt(i);
    return text;
  }
  return String();
}

void WBkg::SlotCommand(int command, int n) {
  if (n < 0 || n >= kSlotCount) return;
  switch (command) {
    case kSlotMenu: {
      QVector<int> items;
      // A background for which IsCustom() holds cannot be stored from the menu, so the item is
      // left out.
      if (!background->IsCustom()) items << kSlotStore;
      if (!TakeSlotUndo(n, false).isEmpty()) items << kSlotRestore;
      const int chosen = AskMenu(this, items);
      // The choice goes out as a command with the slot number as its argument, not as a direct
      // call. A 0 from a dismissed menu sends nothing.
      if (chosen != 0) SendCommand(this, IdNum(chosen), n);
      break;
    }
    case kSlotLoad: {
      const String text = ReadSlot(n);
      // An empty slot leaves the current background as it is.
      if (text.isEmpty()) break;
      background->FromText(text);
      SyncControls();
      Apply(false);
      update();
      break;
    }
    case kSlotStore:
      // This must come before WriteSlot, because it reads the text about to be replaced. If slot 3
      // holds A and then B and C are stored, the list gains "3|A" and "3|B", and two restores
      // bring back B and then A. The slot's text is filled in last, so a "%1" inside it is not
      // taken for a place marker.
      slotUndo << QStringLiteral("%1|%2").arg(n).arg(ReadSlot(n));
      WriteSlot(n, background->ToText());
      RepaintChild(kFirstSlot + n);
      break;
    case kSlotRestore:
      WriteSlot(n, TakeSlotUndo(n, true));
      RepaintChild(kFirstSlot + n);
      break;
  }
}

String WBkg::RememberedDefault() const {
  // The settings name is the key of the default. A background without one has no remembered
  // default, and SetRemembered then stores nothing.
  const String key = background->SettingsName();
  if (key.isEmpty()) return String();
  if (AppSeams::bkgSettingsText) return AppSeams::bkgSettingsText(key);
  UserOptions* options = UserOptions::Current();
  return options ? String(options->defaultBkg.ListEntry(key).variant.toString()) : String();
}

void WBkg::SetRemembered(const String& text) {
  const String key = background->SettingsName();
  UserOptions* options = UserOptions::Current();
  if (key.isEmpty() || !options) return;
  options->defaultBkg.SetListEntry(key, Value(text));
}

bool WBkg::RememberedNow() const {
  const String remembered = RememberedDefault();
  // An empty default never counts as a match, even against an empty text. Letter case is ignored
  // in the comparison.
  return !remembered.isEmpty() && background->ToText().compare(remembered, Qt::CaseInsensitive) == 0;
}

void WBkg::Copy() { CopyToClipboard(background->ClipboardText()); }

void WBkg::Paste() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  Paste(clipboard ? String(clipboard->text()) : String());
}

void WBkg::Paste(const String& text) {
  // The readers take only what their forms hold; a texture path they keep
  // is checked when the texture is made, so a pasted text can open no more
  // than a bounded regular picture file.
  background->FromClipboardText(text);
  SyncControls();
  Apply(false);
}

bool WBkg::ChooseImage(bool remove) {
  LastDir remembered(String("imagesForBkg"), PicturesFolder());
  // Removing needs no file dialog: the empty path together with the remove flag makes UseImage
  // clear the stored path.
  if (remove) {
    UseImage(String(), true);
    return true;
  }
  const String chosen = AskOpen(this, Tr(IdNum(kImageButton)), remembered.Path());
  remembered.Set(chosen);
  if (chosen.isEmpty()) return false;
  {
    // The file is loaded once as a trial, before anything in the background changes, so a file
    // that fails leaves the old image in place. The block ends the trial image's life before
    // UseImage runs.
    const Image test(chosen, nullptr, 3);
    Error loaded = test.Status();
    if (!loaded.IsOk()) {
      // The player is told once, in the chooser's own words.
      loaded.MarkSeen();
      Error(IdNum(kErrNoImage), String()).ReportIfDue();
      return false;
    }
  }
  UseImage(chosen, false);
  return true;
}

void WBkg::UseImage(const String& path, bool remove) {
  // An empty path without the remove flag keeps the current imagePath, so the call then just
  // selects the image already known.
  if (!path.isEmpty() || remove) imagePath = path;
  background->tex.kind = TexId::Custom;
  background->tex.index = -1;
  background->tex.path = imagePath;
  if (UserOptions* options = UserOptions::Current()) options->bkgImageFile.SetValue(Value(imagePath));
  const int button = ButtonOfTexture(background->tex);
  // ButtonOfTexture ignores the path of an image file, so the preview kept for that button may
  // still show the previous picture. Dropping it keeps the old sample from being used for the new
  // path.
  if (button >= 0 && button < TexturePreviews::Count) samples.slot[button].reset();
  RepaintChild(kImageButton);
  background->SetTexture(background->tex);
  Apply(false);
}

void WBkg::OnDrop(EvnSysDrag& drag) {
  if (drag.phase == 0 || !DragHasUrls(drag)) return;
  QStringList files;
  // Of several dropped files only the first is used, and its suffix must be one that the image
  // engine loads.
  DroppedFiles(drag, files);
  if (files.isEmpty()) return;
  const QFileInfo file(files.first());
  if (!IsLoadableImageFile(gImgEngine, String(file.suffix()))) return;
  UseImage(String(file.absoluteFilePath()), false);
  Apply(false);
}

void WBkg::SaveTexture() {
  LastDir remembered(String("saveTexture"), PicturesFolder());
  const String path = AskSave(this, Tr(IdNum(kSaveTexture)), remembered.Path());
  remembered.Set(path);
  if (path.isEmpty()) return;
  // The texture must be made before GetTexture is asked for it; if there is still none, nothing is
  // saved.
  background->EnsureTexture();
  const Texture* texture = background->GetTexture();
  if (!texture) return;
  ImgParms parms;
  parms.quality = 80;
  const_cast<Texture*>(texture)->Save(path, parms).ReportIfDue();
}
