/*
 * Takes a puzzle file from outside the shelves, copies it to the gift shelf unless the same bytes
 * are already there, and loads it into the current puzzle. Install connects this to the
 * application, the desk and the board through hooks. OpenGift wraps FileGiftPuzzle with the gift
 * mode and the failure report, and ReopenCurrentGift goes through OpenGift too. The path travels
 * by reference and comes back naming the file that was really opened, so callers that need the old
 * path keep their own copy.
 */
#include "gallery/folders/GiftPuzzles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/sys/File.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// "The puzzle could not be loaded": there is no puzzle to load it into.
constexpr int kGiftNotLoaded = 19116;

// Changes only the lowest bit of giftPlayer and keeps the others; without an application it does
// nothing.
void SetGiftMode(bool on) {
  if (KwApp* app = KwApp::Get()) {
    if (on)
      app->giftPlayer |= 1;
    else
      app->giftPlayer &= ~quint32(1);
  }
}

// The gift shelf with its folder and shelf file, made again when lost.
Error EnsureGiftShelf(Shelf& shelf) {
  shelf = Shelf(String(GiftPuzzles::ShelfSpec));
  const String folder = shelf.GetPath();
  if (!folder.isEmpty() && QFileInfo(folder).isDir() && IsShelfFolder(folder)) return Error();
  Error made = CreateShelf(nullptr, String(GiftPuzzles::ShelfSpec), false, false);
  if (!made.IsOk()) return made;
  // Built anew, since the first Shelf was made while the folder or its shelf file was still
  // missing.
  shelf = Shelf(String(GiftPuzzles::ShelfSpec));
  if (GiftPuzzles::reloadGalleryShelves) GiftPuzzles::reloadGalleryShelves();
  return Error();
}

bool SameBytes(const String& a, const String& b) {
  // Comparing the sizes first spares reading the contents of files that cannot match.
  if (QFileInfo(a).size() != QFileInfo(b).size()) return false;
  File first{QString(a)};
  File second{QString(b)};
  return first.Compare(second, 0, -1, 0, -1) == 0;
}

}  // namespace

bool GiftPuzzles::IsUnnamedGift(const String& path) {
  const QFileInfo file(path);
  const QString name = file.fileName();
  // The last dot splits the name, so "KWGift (2).PUZ" gives "KWGift (2)" and "PUZ" and counts as
  // unnamed; a name without a dot never does.
  const int dot = name.lastIndexOf('.');
  if (dot < 0) return false;
  return name.left(dot).contains("kwgift", Qt::CaseInsensitive) &&
         name.mid(dot + 1).compare("puz", Qt::CaseInsensitive) == 0;
}

String GiftPuzzles::CopyName(const String& path, const String& title) {
  const QString own = QFileInfo(path).fileName();
  if (!IsUnnamedGift(path)) return String(own);
  // The title comes from the file: it stays one plain name in the folder.
  QString safe = FolderOps::SanitizeFileName(title);
  for (QChar& c : safe)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('_');
  // An unnamed gift titled " Castle " becomes "Castle.KwzlGiftPuzzle"; a title with nothing left
  // after trimming falls back to the file's own name.
  safe = safe.trimmed();
  if (safe.isEmpty()) return String(own);
  return String(safe + "." + TitledSuffix);
}

Error GiftPuzzles::OpenGift(String& path, bool skipSavedGames) {
  SetGiftMode(true);
  Error result = FileGiftPuzzle(path, skipSavedGames);
  if (!result.IsOk()) {
    SetGiftMode(false);
    BoardRoles::Controls().RefreshActionBar();
    result.Report(String());
    if (KwApp* app = KwApp::Get()) app->ShowGallery(String());
  }
  BoardRoles::Controls().RefreshActionBar();
  return result;
}

Error GiftPuzzles::FileGiftPuzzle(String& path, bool skipSavedGames) {
  Shelf shelf{String(GiftPuzzles::ShelfSpec)};
  Error result = EnsureGiftShelf(shelf);
  if (!result.IsOk()) return result;
  FolderOps& ops = FolderOps::Get();
  // A file whose folder has a shelf file is opened where it lies, without a copy or the version
  // check.
  if (!ops.HasShelfFile(String(QFileInfo(path).absolutePath()))) {
    KwFSParms listing;
    ops.ListShelfPuzzles(shelf, listing);
    Puzzle gift;
    gift.SetFile(path);
    Error loaded = gift.LoadHeader(KwParms().SetHeaderOnly());
    gift.CloseFiles();
    if (!loaded.IsOk()) return loaded;
    const Application* application = Application::Get();
    // Checked before the copy is made, so a gift this program is too old for leaves nothing on the
    // shelf.
    if (application && VersionNumber::IsNewerThan(gift.minProgramVersion, application->version)) {
      VersionParms parms;
      return Error(IdNum(ErrNeedsNewerProgram), VersionNumber::ToText(gift.minProgramVersion, parms));
    }
    String filed;
    for (int i = 0; i < listing.files.Count() && filed.isEmpty(); ++i)
      if (SameBytes(path, *listing.files.At(i))) filed = *listing.files.At(i);
    if (filed.isEmpty()) {
      const QDir folder(shelf.GetPath());
      filed = String(folder.filePath(CopyName(path, gift.title)));
      // Another gift of that name stays: the copy takes a free name.
      if (QFileInfo::exists(filed)) filed = UniqueFileName(String(folder.absolutePath()), String(QFileInfo(filed).fileName()));
      File source{QString(path)};
      result = source.CopyFile(filed);
      if (!result.IsOk()) return result;
      if (PuzzleSeams::catalogueUpdate) {
        PuzHeader copy(filed);
        KwParms header;
        header.SetHeaderOnly();
        if (copy.LoadHeader(header).Check()) PuzzleSeams::catalogueUpdate(copy, header);
        copy.CloseFiles();
      }
    }
    path = filed;
  }
  if (!skipSavedGames) {
    QStringList games;
    ops.GetSavedGames(path, &games);
    for (const QString& game : games) {
      PuzHeader saved(game);
      const bool read = saved.LoadHeader(KwParms()).Check();
      saved.CloseFiles();
      // The first readable saved game with the single-gift state replaces the gift as the file to
      // load; unreadable ones are passed over.
      if (read && (saved.state & PuzHeader::StSingleGift) != 0) {
        path = String(game);
        break;
      }
    }
  }
  // The gift is filed by now, so its copy stays on the shelf even when there is no puzzle to load
  // it into.
  Puzzle* current = Puzzle::Current();
  if (!current) return Error(IdNum(kGiftNotLoaded), path);
  return Puzzle::LoadPuz(current, path, nullptr);
}

Error GiftPuzzles::ReopenCurrentGift(String& giftPath) {
  Puzzle* current = Puzzle::Current();
  if (!current) return Error(IdNum(kGiftNotLoaded), giftPath);
  giftPath = String(QFileInfo(current->puzzleFile).absoluteFilePath());
  // Remembered before OpenGift, which loads into this same current puzzle; SetFile puts it back
  // afterwards.
  const String savedGame =
      current->savedGameFile.isEmpty() ? String() : String(QFileInfo(current->savedGameFile).absoluteFilePath());
  String path = giftPath;
  Error result = OpenGift(path, true);
  if (!savedGame.isEmpty()) current->SetFile(savedGame);
  return result;
}

void GiftPuzzles::Install() {
  KwAppServices services = KwApp::Services();
  services.openGiftFile = [](const String& path, int flag) {
    // OpenGift writes to its path, so it gets a copy of the constant one; a nonzero flag skips the
    // saved games.
    String gift = path;
    return OpenGift(gift, flag != 0);
  };
  KwApp::SetServices(services);
  KwAppDesk::Hooks().openGift = [](const String& path) {
    KwApp* app = KwApp::Get();
    return app ? app->OpenGift(path) : Error(IdNum(KwApp::ErrNoGiftInstaller), path);
  };
  BoardSeams::reopenGift = [] {
    KwApp* app = KwApp::Get();
    if (!app) return;
    String gift = app->GiftFile();
    ReopenCurrentGift(gift).MarkSeen();
    // ReopenCurrentGift has set gift to the current puzzle's file, and the application is told of
    // it.
    app->SetGiftFile(gift);
  };
}
