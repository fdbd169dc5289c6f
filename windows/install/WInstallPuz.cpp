/*
 * Installs a single puzzle, a pack of puzzles or a backup from one modal dialog, with the file's
 * suffix choosing the controls and the path taken. Event sends a single puzzle to InstallFile and
 * the other two to InstallContainer, which hands a backup on to RestoreBackupFile. The three paths
 * share the same ending: new files enter the catalogue, the dialog is marked installed and
 * finished, and the gallery is shown on the first file. Puzzles and packs go to the target shelf,
 * which starts as the active one and can be changed in the dialog; a backup brings its own
 * shelves.
 */
#include "windows/install/WInstallPuz.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/File.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/window/ProgressWindow.h"
#include "app/AppServices.h"
#include "app/KwApp.h"
#include "app/PendingSeams.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/Backup.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "windows/install/WInstallPlugin.h"

namespace {

constexpr const char* kPackPrefix = ":pk:";
constexpr const char* kChooserSeam = "InstallSeams::chooseShelf";
// Posted to every object when the catalogue's labels changed.
constexpr int kLabelsChanged = 12433;

// A weight or stretch of 0 leaves the font's default. The caller owns the result.
QFont* MakeFont(const char* family, int pixels, int weight, int stretch = 0) {
  auto* font = new QFont(QString::fromLatin1(family));
  font->setPixelSize(pixels);
  if (weight) font->setWeight(weight);
  if (stretch) font->setStretch(stretch);
  return font;
}

// The pack key of a puzzle: the pack named in its ":pk:" path, else its
// own id text.
String PackKeyOf(const PuzHeader& header) {
  // With the path ":pk:birds/one" the rest is "birds/one" and the key "birds".
  const String path = header.GetFilePath();
  if (path.startsWith(QLatin1String(kPackPrefix))) {
    const String rest = path.Mid(int(qstrlen(kPackPrefix)));
    return String(rest.section(QLatin1Char('/'), 0, 0));
  }
  return header.GetGuid();
}

// Compares absolute paths as text, so neither file has to exist, and two links to one file count
// as different.
bool SameFile(const String& a, const String& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The header of the file alone, stored in the catalogue when one is open.
void StoreInCatalogue(const String& path) {
  // Does nothing for a missing file or without a catalogue. A failure is marked seen, since the
  // puzzle itself is already installed and the player need not be stopped for it.
  if (!QFileInfo::exists(path) || !InfoDKw::Get()) return;
  PuzHeader header(path);
  Error read = header.LoadHeader(KwParms().SetHeaderOnly());
  header.CloseFiles();
  if (read.IsOk()) InfoDKw::StoreHeaderItem(header).MarkSeen();
  read.MarkSeen();
}

// The load window on the installed puzzle; until there is one the puzzle
// is played at the level its file gives.
void OpenLoad(const String& path) {
  // The path is empty when an install succeeded without leaving a file to open.
  if (path.isEmpty()) return;
  const auto& openLoad = KwAppDesk::Hooks().openLoad;
  if (openLoad) {
    // The window is opened again for as long as it answers that it should be; another answer ends
    // the loop.
    while (openLoad(path) == KwAppDesk::AnswerLoadAgain) {
    }
    return;
  }
  if (Puzzle* current = Puzzle::Current()) Puzzle::LoadPuz(current, path, nullptr).ReportIfDue();
}

// The folders directly in the temporary folder.
QStringList TempFolders() {
  const QDir temp(FolderOps::Get().GeneralFolder().absoluteFilePath(FolderOps::TempFolderName));
  return temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Removes the folders an unpacking made and left empty.
void RemoveEmptyNewFolders(const QStringList& before) {
  // Needs the folder names listed before the unpacking: a folder in that list stays even when
  // empty. A new one that still holds files stays as well, because rmdir removes empty folders
  // only.
  const QDir temp(FolderOps::Get().GeneralFolder().absoluteFilePath(FolderOps::TempFolderName));
  for (const QString& name : TempFolders())
    if (!before.contains(name)) temp.rmdir(name);
}

}  // namespace

void WInstallPuz::Install() {
  // No reply is passed, as no caller waits for one; a cancel then leads to the gallery.
  KwAppDesk::Hooks().installPuzzle = [](const String& path) { new WInstallPuz(path, nullptr); };
  WInstallPlugin::Install();
}

// A backup has to set pack as well, since the pack button is what leads to RestoreBackupFile. That
// is why the intro text tests backup before pack.
WInstallPuz::WInstallPuz(const String& path, InstallReply* reply)
    : path(path),
      reply(reply),
      pack(IsPackOrBackupExt(String(QFileInfo(path).suffix()))),
      backup(QFileInfo(path).suffix().compare(QLatin1String(kBackupSuffix), Qt::CaseInsensitive) == 0) {
  if (KwApp* app = KwApp::Get()) target = Shelf(app->GetActiveShelfSpec());
  PostEvnToAll(new EvnCommand(IdNum(kInstallerOpens), 0, EvnCommand::PostedOrigin), Ticks(0), 0);
  // The fonts are members because the controls below get bare pointers to them.
  titleFont.reset(MakeFont("Arial", 28, 75));
  textFont.reset(MakeFont("Arial", 18, 75));
  smallFont.reset(MakeFont("Helvetica", 12, 0, 120));
  textColor = Color(48, 48, 160, 255);
  titleColor = Color(0, 48, 160, 255);
  setMinimumWidth(540);
  {
    LayoutBuilder builder(this);
    const LayoutScope outer(builder.BeginV(WPrms().SetRect(38, 20, 38, 12).SetSpacing(12)));
    WPrms rule;
    new Label(IdNum(kRule), this, rule);
    WPrms intro;
    intro.SetFont(textFont.get()).SetTextColor(textColor).SetWrap().SetFixedSize(500, 0);
    auto* introLabel = new Label(IdNum(backup ? kBackupIntro : pack ? kPackIntro : kPuzzleIntro), this, intro);
    introLabel->setAlignment(Qt::AlignCenter);
    introLabel->setWordWrap(true);
    WPrms title;
    title.SetFont(titleFont.get()).SetTextColor(titleColor).SetNoCaption().SetValue(Value(QVariant(QString(target.GetTitle()))));
    auto* titleLabel = new Label(IdNum(kShelfTitle), this, title);
    titleLabel->setAlignment(Qt::AlignCenter);
    {
      const LayoutScope row(builder.BeginH());
      builder.Current()->AddStretch(10);
      WPrms choose;
      choose.SetFont(smallFont.get()).SetFixedSize(0, 32);
      new Button(IdNum(kChooseShelf), this, choose);
      builder.Current()->AddStretch(10);
    }
    builder.Current()->AddSpacing(12);
    WPrms rule2;
    new Label(IdNum(kRule), this, rule2);
    WPrms mystery;
    mystery.SetFont(smallFont.get()).AlignHCenter();
    new CheckBox(IdNum(kMystery), this, mystery);
    WPrms rule3;
    new Label(IdNum(kRule), this, rule3);
    builder.Current()->AddSpacing(18);
    {
      const LayoutScope row(builder.BeginH());
      AddVersionLabel();
      builder.Current()->AddStretch(10);
      AddInstallButtons(pack ? kInstallPack : kInstallPuzzle, smallFont.get(), true);
    }
  }
  // The controls are built and then hidden, so the layout code stays the same for the three kinds
  // of file.
  if (backup)
    for (int id : {int(kShelfTitle), int(kChooseShelf), int(kMystery)})
      if (QWidget* control = AWidget::ToQWidget(FindChild(IdNum(id)))) control->hide();
  ShowModal(WPrms().SetPlacement(1));
}

const void* WInstallPuz::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

long WInstallPuz::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    if (!WindowCommandAllowed(command)) return 0;
    switch (command.cmd.Get()) {
      case kOk:
        // The close is posted, not sent, so it is handled after this handler has returned and the
        // lines that follow still have their window.
        PostCommand(this, IdNum(kClose));
        ShowGallery(String());
        return 1;
      case kCancel:
        // With a reply the caller learns of the cancel and decides what comes next; without one
        // the gallery is shown instead.
        if (reply) reply->SetCancelled();
        PostCommand(this, IdNum(kClose));
        if (!reply) ShowGallery(String());
        return 1;
      case kHelp:
        AWindow::ShowHelp(String("install_puz"), this, false);
        return 1;
      case kChooseShelf:
        ChooseShelf();
        return 1;
      case kInstallPack:
        InstallContainer(command);
        return 1;
      case kInstallPuzzle:
        InstallFile(command);
        return 1;
      default:
        event.SetHandled(false);
        break;
    }
  } else if (event.kind == QryFmtCtl::evnKind) {
    // Supplies the icon when the pack button is being formatted; queries for other controls go to
    // the base.
    auto& query = static_cast<QryFmtCtl&>(event);
    if (query.id.Is(kInstallPack)) {
      event.SetHandled();
      query.icon = String("save");
      return 1;
    }
  }
  return WBaseInstall::Event(event);
}

// Tells the player of the refusal itself, so a caller just stops. The error is marked seen after
// the report so that it does not show a second time as it goes.
bool WInstallPuz::CanInstallToShelf(const Shelf& shelf) {
  if (shelf.GetName() != QLatin1String(FolderOps::GiftFolderName)) return true;
  Error refused(IdNum(kGiftShelfRefused), String(""));
  refused.Report(String());
  refused.MarkSeen();
  return false;
}

// The dialog is hidden while the chooser is up and shown again whatever the outcome. A shelf
// without a name means nothing was chosen, and the old target stays.
void WInstallPuz::ChooseShelf() {
  hide();
  Shelf chosen;
  if (InstallSeams::chooseShelf)
    InstallSeams::chooseShelf(chosen);
  else
    PendingSeams::ShowNotThereYet(kChooserSeam);
  if (!chosen.GetName().isEmpty()) {
    target = chosen;
    SetChild(IdNum(kShelfTitle), Value(QVariant(QString(target.GetTitle()))));
    // Makes the choice the active shelf, which is where the next installer's constructor takes its
    // target from.
    if (KwApp* app = KwApp::Get()) app->SetActiveShelfSpec(target.GetSpec(), 1);
  }
  show();
}

bool WInstallPuz::Mystery() { return GetChildDouble(IdNum(kMystery)) != 0; }

void WInstallPuz::InstallFile(EvnCommand&) {
  if (!CanInstallToShelf(target)) {
    // Opens the chooser in place of installing; the player then has to press the install button
    // again.
    SendCommand(this, IdNum(kChooseShelf));
    return;
  }
  KwFSParms parms;
  parms.SetAsMystery(Mystery());
  QStringList installed;
  Error result = FolderOps::Get().InstallPuzzleFiles(QStringList{QString(path)}, target, parms, &installed);
  if (!result.IsOk()) {
    // The dialog stays; a cancel by the player is not shown.
    if (result.IsCancelled()) result.MarkSeen();
    return;
  }
  target.DropThumb();
  // The catalogue gets the new files before the load window and the gallery open below.
  for (const QString& file : installed) StoreInCatalogue(String(file));
  SetInstalled();
  Finish(kOk);
  const String first = installed.isEmpty() ? String() : String(installed.first());
  // Comes after Finish, so the dialog is done with before the load window opens.
  OpenLoad(first);
  ShowGallery(first);
}

String WInstallPuz::PackItemPath(const String& packKey, const String& fileName) {
  return String(kPackPrefix) + packKey + "/" + fileName;
}

String WInstallPuz::AlreadyPresentMessage(const QStringList& shelvesAndTitles) {
  String message = Tr(IdNum(kAlreadyPresent)) + ":";
  // Exactly kListedPresent entries are listed without dots; one more adds a single line of dots in
  // its place, and the rest is left out.
  for (int i = 0; i < shelvesAndTitles.size(); ++i) {
    if (i == kListedPresent) {
      message += "\n....";
      break;
    }
    message += "\n* " + shelvesAndTitles.at(i);
  }
  return message;
}

// Works in stages: unpack into the temporary folder, sort each file by what the catalogue knows of
// it, install what remains, then bring the catalogue into line and clean up. The progress window
// is a bare pointer, so each way out after its creation has to delete it.
void WInstallPuz::InstallContainer(EvnCommand&) {
  // A backup is not a pack: its own format, and its shelves are its own.
  if (backup) {
    RestoreBackupFile();
    return;
  }
  if (!CanInstallToShelf(target)) {
    SendCommand(this, IdNum(kChooseShelf));
    return;
  }
  OPleaseWait wait(0);
  auto* progress = new WProgress(this, 0, 0);
  progress->setWindowTitle(QString(Tr(IdNum(kInstallPack))));
  progress->SetMessage(Tr(IdNum(kInstallPack)));
  progress->SetWindowModal(true);
  progress->SetStatusLine(true);
  progress->SetCancelButton(false);
  progress->BuildLayout();
  progress->ShowCentred();

  FolderOps& folders = FolderOps::Get();
  QStringList extracted;
  qint32 bytes = 0;
  KwFSParms unpack;
  unpack.SetProgress(progress).SetByteCounter(&bytes);
  // Taken before unpacking, so that a failure can tell the folder made for this pack from those
  // already there.
  const QStringList tempBefore = TempFolders();
  Error unpacked = folders.UnpackPackFile(path, extracted, unpack);
  // Every unpacked file, so that the cleaning at the end finds the
  // temporary folder even when no file was left to install.
  const QStringList unpackedFiles = extracted;
  // Five files give the range 0 to 4; an empty pack would give -1 as its end, which qMax raises to
  // 0.
  progress->SetRange(0, qMax(0, int(extracted.size()) - 1));
  if (!unpacked.IsOk()) {
    // A cut pack ends either in the middle of an entry's name or size or in
    // the middle of its bytes; both are the same message to the player.
    if (unpacked.IsCode(IdNum(ErrContainerEnded)) || unpacked.IsCode(IdNum(FolderOps::ErrPackDamaged))) {
      unpacked.MarkSeen();
      MessageBox(this, IdNum(kTruncated), BaseMessageBox::kWarning).Exec(false);
    } else {
      unpacked.ReportIfDue();
    }
    // What was unpacked before the failure does not stay behind, nor the
    // folder made for it.
    folders.RemoveUnpackedFiles(extracted).MarkSeen();
    RemoveEmptyNewFolders(tempBefore);
    delete progress;
    return;
  }

  InfoDKw* catalogue = InfoDKw::Get();
  String packKey;
  QStringList present;
  QStringList replacedFrom;
  QStringList replacedTo;
  QStringList newTargets;
  // Runs backwards because entries are removed on the way: taking out number 3 leaves 2, 1 and 0
  // where they were. For the same reason the present titles are prepended, which restores the
  // pack's order.
  for (int i = extracted.size() - 1; i >= 0; --i) {
    const String file(extracted.at(i));
    PuzHeader header(file);
    header.LoadHeader(KwParms().SetHeaderOnly()).MarkSeen();
    header.CloseFiles();
    // Has to come before SetFile below, since the key is read from the header's path. One key,
    // from the first header that gives one, serves the whole pack.
    if (packKey.isEmpty()) packKey = PackKeyOf(header);
    const String targetPath(QDir(target.GetPath()).filePath(QFileInfo(file).completeBaseName() + "." +
                                                            FolderOps::PuzzleSuffix));
    String existing;
    if (catalogue && catalogue->FindItemOfHeader(header, &existing)) {
      header.SetFile(existing);
      // The known file is already the target itself: the new one is installed over it, and there
      // is no old file to remove and no move to record.
      if (SameFile(existing, targetPath) && QFileInfo::exists(existing)) continue;
      // Saved games belong to the copy the player has, so that copy is kept and the unpacked one
      // is dropped and named in the message.
      if (PuzHeader::HasSavedGames(existing)) {
        present.prepend(Shelf::OfFile(String(QFileInfo(existing).absolutePath())).GetName() + " - " +
                        header.GetTitleShown());
        File(file).Remove().MarkSeen();
        extracted.removeAt(i);
        continue;
      }
      // Only noted here. The old copy is not removed until the new files are in place.
      replacedFrom << existing;
      replacedTo << targetPath;
    } else {
      newTargets << targetPath;
    }
  }
  if (!present.isEmpty()) MessageBox(this, AlreadyPresentMessage(present), 17).Exec(false);

  KwFSParms copy;
  // The sources are the unpacked temporary files, so the install may remove them as it goes.
  copy.SetAsMystery(Mystery()).SetRemoveSource().SetProgress(progress);
  QStringList installed;
  Error result = folders.InstallPuzzleFiles(extracted, target, copy, &installed);
  // A failed or cancelled install skips this whole step, so no older copy is lost without its
  // replacement.
  if (result.IsOk() && catalogue) {
    for (int i = 0; i < replacedFrom.size(); ++i) {
      bool itself = false;
      // The install may have written to the very path of an older copy; removing that file would
      // delete the new puzzle, so it is left alone and just the move is recorded.
      for (const QString& done : installed) itself = itself || SameFile(replacedFrom.at(i), String(done));
      if (!itself) File(String(replacedFrom.at(i))).RemoveIfExists().MarkSeen();
      catalogue->ItemFileMoved(String(replacedFrom.at(i)), String(replacedTo.at(i))).MarkSeen();
    }
    // A puzzle not met before may be known under its place in the pack: with the key "birds" and a
    // target whose base name is "one", the item ":pk:birds/one" moves to the target file.
    for (const QString& newTarget : newTargets)
      catalogue->ItemFileMoved(PackItemPath(packKey, String(QFileInfo(newTarget).completeBaseName())), String(newTarget))
          .MarkSeen();
  }
  folders.RemoveUnpackedFiles(unpackedFiles).MarkSeen();
  delete progress;
  // Reached after a failure too, unlike in InstallFile: part of the pack may be on the shelf by
  // now, so the dialog closes and the files that arrived are catalogued.
  SetInstalled();
  target.DropThumb();
  for (const QString& file : installed) StoreInCatalogue(String(file));
  Finish(kOk);
  ShowGallery(installed.isEmpty() ? String() : String(installed.first()));
  // Comes after ShowGallery because the gallery is the one told of the failure. A cancel is the
  // player's own doing and is marked seen.
  if (!result.IsOk()) {
    if (KwApp* app = KwApp::Get())
      if (Window* gallery = app->GetGallery()) SendCommand(gallery, IdNum(kGalleryFailed));
    if (result.IsCancelled()) result.MarkSeen();
  }
}

// The outcome is used whether or not the restore succeeded, since a damaged backup may still have
// given back some files. The error decides just what the player is told.
void WInstallPuz::RestoreBackupFile() {
  OPleaseWait wait(0);
  BackupRestore outcome;
  Error restored = RestoreBackup(path, outcome);
  if (restored.IsCode(IdNum(ErrBackupDamaged))) {
    restored.MarkSeen();
    MessageBox(this, IdNum(kTruncated), BaseMessageBox::kWarning).Exec(false);
  }
  // What was put back before a failure is the player's too: it enters the
  // catalogue, puzzles before saved games so that each game finds its
  // puzzle's item.
  for (const bool games : {false, true})
    for (const QString& file : outcome.restored)
      if (FolderOps::Get().IsSavedGameFile(String(file), true) == games) StoreInCatalogue(String(file));
  // The shelves' contents have changed, so their thumbnails are dropped before the gallery is
  // refreshed.
  for (const QString& folder : outcome.shelves) {
    Shelf shelf{String(folder)};
    shelf.DropThumb();
  }
  if (outcome.restored.isEmpty() && outcome.shelves.isEmpty()) {
    // Nothing came back: the dialog stays, the failure reaches the player.
    restored.ReportIfDue();
    return;
  }
  // The gallery lists the shelves put back, and builds its label shelves
  // again.
  if (KwApp* app = KwApp::Get()) app->RefreshGalleryShelf();
  PostEvnToAll(new EvnCommand(IdNum(kLabelsChanged), 0, EvnCommand::PostedOrigin), Ticks(0), 0);
  SetInstalled();
  Finish(kOk);
  // The gallery is opened on the first restored puzzle; a saved game is passed over, and with
  // nothing but saved games the path stays empty.
  String first;
  for (const QString& file : outcome.restored)
    if (first.isEmpty() && !FolderOps::Get().IsSavedGameFile(String(file), true)) first = String(file);
  ShowGallery(first);
  // Tells of a partial failure last, after the gallery is asked for. A damaged backup was marked
  // seen above, so it is not reported twice.
  restored.ReportIfDue();
}
