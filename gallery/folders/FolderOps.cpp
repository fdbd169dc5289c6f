/*
 * Answers questions about puzzle and saved-game files by their suffixes, builds and searches their
 * names on a shelf, and handles temporary files and saved-game records. Methods taking an optional
 * shelf fall back to the application's active one. Names pass through one sanitiser both when a
 * path is built and when it is searched for, so the two sides must stay in agreement. Saved games
 * are found through the catalogue, their stamps through the shelf file, and their puzzle through
 * their own header. The catalogue reaches the folder listings through function hooks that have to
 * be installed first.
 */
#include "gallery/folders/FolderOps.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include "Ze4/sys/DateTime.h"
#include "Ze4/win/shell/DirLocations.h"
#include "app/KwApp.h"
#include "board/dialogs/PasswordPrompt.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfArray.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"

namespace {

// A shelf file this short holds no stamp.
constexpr qint64 kShortShelfFile = 5;
constexpr const char* kStampGroup = "Saved";

// The folder holding path, absolute.
QString FolderOf(const String& path) { return QFileInfo(path).absolutePath(); }

// Returns a copy, so callers need not care which shelf it came from. Without an application object
// it is a default Shelf, and the searches test its path for being empty.
Shelf ShelfOrActive(const Shelf* shelf) {
  if (shelf) return *shelf;
  KwApp* app = KwApp::Get();
  return app ? Shelf(app->GetActiveShelfSpec()) : Shelf();
}

}  // namespace

FolderOps& FolderOps::Get() {
  // The object is made on the first call, and the language guarantees that this happens once even
  // with several threads.
  static FolderOps ops;
  return ops;
}

// --- Kinds of files ---

bool FolderOps::InList(const String& suffix, const char* list) {
  // Guards against an empty entry in a list, which would otherwise match a file without a suffix.
  if (suffix.isEmpty()) return false;
  for (const QString& entry : QString::fromLatin1(list).split(QLatin1Char(',')))
    if (entry.compare(suffix, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Takes the bare suffix, unlike IsPuzzleFile and IsSavedGameFile, which take a path and cut the
// suffix from it.
bool FolderOps::IsMultiPuzzleFile(const String& suffix) {
  return suffix.Equals("KwzlPack") || suffix.Equals("KwzlBackup");
}

bool FolderOps::IsPuzzleFile(const String& path) const {
  // suffix() is the part after the last dot, so "a.b.puz" gives "puz". The file need not exist.
  return InList(String(QFileInfo(path).suffix()), PuzzleExtensions);
}

bool FolderOps::IsSavedGameFile(const String& path, bool withOlder) const {
  const String suffix(QFileInfo(path).suffix());
  return InList(suffix, SavedGameExtensions) || (withOlder && InList(suffix, SavedGameExtensionsOlder));
}

// --- Names and paths ---

String FolderOps::SanitizeFileName(const String& text) {
  // The dot is in the set so that a title cannot bring a suffix of its own: "A/B: 1.5" becomes
  // "A_B_ 1_5". A second pass changes nothing, as "_" is not in the set.
  static const QString unsafe = QStringLiteral("\\/:*?\"<>|.");
  QString result = text;
  for (QChar& c : result)
    if (unsafe.contains(c)) c = QLatin1Char('_');
  return String(result);
}

String FolderOps::TitleWithPlayer(const String& title, const String& player) {
  return SanitizeFileName(player.isEmpty() ? title : String(title + " by " + player));
}

String FolderOps::NewPuzzlePath(const String& title, const Shelf* shelf) const {
  const String folder = ShelfOrActive(shelf).GetPath();
  return folder + "/" + SanitizeFileName(title) + "." + PuzzleSuffix;
}

String FolderOps::FindPuzzleByTitle(const String& title, const Shelf* shelf) const {
  const Shelf target = ShelfOrActive(shelf);
  const String candidate = NewPuzzlePath(title, &target);
  // The name a new puzzle of this title would get is tried first and accepted by name alone. Only
  // when it is absent are the headers of all the shelf's puzzle files read, which is far slower.
  if (QFileInfo(candidate).isFile()) return candidate;
  const QDir folder(target.GetPath());
  if (target.GetPath().isEmpty()) return String();
  const QStringList patterns = GetPuzzleFilePatterns().split(QLatin1Char('|'));
  for (const QString& name : folder.entryList(patterns, QDir::Files, QDir::NoSort)) {
    PuzHeader header(String(folder.filePath(name)));
    Error read = header.LoadHeader(KwParms().SetHeaderOnly());
    const bool ok = read.Check();
    // Each header's files are closed before the result is used, whether the read worked or not, so
    // the search leaves none open behind it.
    header.CloseFiles();
    if (ok && header.title == title) return header.GetFilePath();
  }
  return String();
}

String FolderOps::FindPuzzleByName(const String& name, const Shelf* shelf) const {
  if (name.isEmpty()) return String();
  const QFileInfo asPath(name);
  // A relative path is not taken as it stands; it goes on to the search in the shelf's folder.
  if (asPath.isAbsolute() && asPath.isFile()) return String(asPath.absoluteFilePath());
  const String folder = ShelfOrActive(shelf).GetPath();
  if (folder.isEmpty()) return String();
  const QDir dir(folder);
  const QString bases[] = {name, SanitizeFileName(name)};
  // The suffix order decides between files of the same name. For "a.b" the tries are
  // "a.b.KwzlPuzzle", "a_b.KwzlPuzzle", "a.b.puz", "a_b.puz" and so on.
  for (const char* suffix : {"KwzlPuzzle", "puz", "Kwzl5GiftPuzzle", "KwzlGiftPuzzle"})
    for (const QString& base : bases) {
      const QFileInfo file(dir.filePath(base + QLatin1Char('.') + QLatin1String(suffix)));
      if (file.isFile()) return String(file.absoluteFilePath());
    }
  return String();
}

String FolderOps::SavedGamePath(const String& name, const Puzzle& puzzle) const {
  // The leading :: is needed to reach the free function, since the plain name would find this
  // method.
  return ::SavedGamePath(String(FolderOf(puzzle.puzzleFile)), name + "." + SavedGameSuffix);
}

String FolderOps::DefaultSavedGameName(const Puzzle& puzzle) const {
  String base = puzzle.title + "-" + String::FromInt(puzzle.CountPieces()) + puzzle.level.ShortText();
  base = TitleWithPlayer(SanitizeFileName(base), puzzle.player);
  // The folder is taken from the full saved-game path, as it can differ from the puzzle's own
  // folder. A free name has to be free where the game will really be written. A puzzle "Cats" of
  // 100 pieces, level text "b" and player "Ann" starts from "Cats-100b by Ann".
  const QFileInfo path(SavedGamePath(base, puzzle));
  return String(QFileInfo(UniqueFileName(String(path.absolutePath()), String(path.fileName()))).completeBaseName());
}

String FolderOps::CacheFolder() const { return GetDirPuzzles() + "/" + kPackCacheName; }

bool FolderOps::HasShelfFile(const String& folder) const {
  return QFileInfo::exists(QDir(folder).filePath(kShelfFileName));
}

String FolderOps::AppFolder() const { return String(QCoreApplication::applicationDirPath()); }

Dir FolderOps::GeneralFolder() const {
  DirLocations* locations = DirLocations::Get();
  String folder = locations ? locations->DataFolder() : String();
  // Used both when there is no DirLocations object and when it has no folder to give.
  if (folder.isEmpty()) folder = String(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  return Dir(folder);
}

// --- Temporary files ---

void FolderOps::CleanTempFiles() const {
  // The program's own temporary folder and the leftovers of interrupted
  // saves first.
  ::CleanTempFiles();
  const QStringList folders{GeneralFolder().absoluteFilePath(TempFolderName), GetDirProgramShelves()};
  for (const QString& path : folders) {
    const QDir folder(path);
    // An empty path must be skipped, because QDir takes it as the working directory and its files
    // would be removed.
    if (path.isEmpty() || !folder.exists()) continue;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      // Either test is enough for removal: "x.TMP" passes the first and "tmp.txt" the second.
      // "tmp.a.b" stays, as its complete base name is "tmp.a". Subfolders are not listed, so they
      // stay too.
      if (file.suffix().compare(QLatin1String("tmp"), Qt::CaseInsensitive) != 0 &&
          file.completeBaseName().compare(QLatin1String("tmp"), Qt::CaseInsensitive) != 0)
        continue;
      QFile::remove(file.absoluteFilePath());
    }
  }
}

// Only picks a free name; the file itself is left for the caller to make.
String FolderOps::TempFilePath(const String& base, const FSParms& parms) const {
  const Dir temp(String(GeneralFolder().absoluteFilePath(TempFolderName)));
  return String(temp.absoluteFilePath(temp.UniqueName(base, "tmp", parms)));
}

String FolderOps::NewTempFolder(Error& error) const {
  Dir temp(String(GeneralFolder().absoluteFilePath(TempFolderName)));
  FSParms reuse;
  reuse.reuseWritableFolder = true;
  const String path(temp.absoluteFilePath(temp.UniqueName("temporary", "tmp", reuse)));
  error = temp.MakePath(path);
  return path;
}

// Finds out by making a small file and removing it again. The folder tested is the one containing
// path, so for "a/b" it is "a", and for "a/b/" it is "a/b".
bool FolderOps::IsFolderWritable(const String& path, String* errorText) const {
  const Dir folder(String(FolderOf(path)));
  QFile probe(folder.absoluteFilePath(folder.UniqueName("temporary", "tmp")));
  if (probe.open(QIODevice::ReadWrite) && probe.write("1", 1) == 1) {
    probe.close();
    probe.remove();
    return true;
  }
  // The text must be fetched before close(), which clears it. The probe is still open here only
  // when opening worked and the write did not.
  if (errorText) *errorText = String(probe.errorString());
  if (probe.isOpen()) {
    probe.close();
    probe.remove();
  }
  return false;
}

// --- Saved games ---

String FolderOps::SavedGameStamp(const String& savedGamePath, bool write) const {
  const String folder(FolderOf(savedGamePath));
  const QFileInfo info(QDir(folder).filePath(kShelfFileName));
  // This comes before the write branch, so stamping does not create a shelf file where there was
  // none.
  if (!info.isFile()) return String();
  const Shelf shelf = Shelf::OfFile(folder);
  // The key is the file name without folder and last suffix, so a renamed saved game no longer
  // finds its old stamp.
  const String key(QFileInfo(savedGamePath).completeBaseName());
  if (!write) return info.size() < kShortShelfFile ? String() : ReadShelfValue(shelf, kStampGroup, key);
  const String stamp = DateTime(true).ToString("yyyyMMddHHmmsszzz");
  WriteShelfValue(shelf, kStampGroup, key, stamp);
  return stamp;
}

// False can also mean that there is no catalogue or that it does not know the puzzle; list is then
// left as it was.
bool FolderOps::GetSavedGames(const String& puzzlePath, QStringList* list) const {
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return false;
  IDPuzzle item;
  item.SetDatabase(catalogue->MainDatabase());
  if (!item.LoadByPath(puzzlePath, false)) return false;
  arrIDItem games;
  item.SavedGames(games);
  if (list)
    for (int i = 0; i < games.Count(); ++i) list->append(games.At(i)->GetFullPath());
  return games.Count() > 0;
}

String FolderOps::PuzzleOfSavedGame(const String& savedGamePath) const {
  PuzHeader header(savedGamePath);
  // A failure is the player's to see; what the header holds is answered.
  Error read = header.LoadHeader(KwParms().SetHeaderOnly());
  header.CloseFiles();
  return header.puzzleFile;
}

// The count includes what list held before: an empty list and a puzzle with two known saved games
// give 3. Only the current saved-game suffix is followed to its puzzle; a file with an older one
// is taken as the main path itself.
int FolderOps::AddWithSavedGames(const String& path, QStringList& list, String& mainPath) const {
  mainPath = IsSavedGameFile(path, false) ? PuzzleOfSavedGame(path) : path;
  if (!list.contains(mainPath, Qt::CaseSensitive)) list.append(mainPath);
  GetSavedGames(mainPath, &list);
  return list.count();
}

bool FolderOps::AskPassword(String& password) const { return AskPuzzlePassword(password); }

void FolderOps::InstallCatalogueSeams() {
  CatalogueSeams::collectAllShelves = [](std::vector<Shelf>& shelves) {
    arrShelf found;
    // This record lives for the one call, so the catalogue gets the shelves but not the noted gift
    // folder name.
    GalleryParms parms;
    Get().CollectAllShelves(found, parms);
    for (Shelf& shelf : found.TakeShelves()) shelves.push_back(std::move(shelf));
  };
  CatalogueSeams::listPuzzleFiles = [](const String& folder, KwFSParms& parms) { Get().ListPuzzleFiles(folder, parms); };
}
