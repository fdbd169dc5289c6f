/*
 * Walks the shelf folders on disk and turns them into lists of shelves and puzzle file paths, and
 * deletes a shelf's folder. Shelves gather in an arrShelf, while the gift folder met on the way is
 * noted in the GalleryParms, so one record must be passed through all roots. Paths are appended to
 * the files list of a KwFSParms, taken from the disk or from the catalogue depending on the kind
 * of shelf. Deletion relies on the same count of folder contents that callers can ask for
 * beforehand, and works in an order that lets the shelf file be put back.
 */
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include "Ze4/sys/File.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfArray.h"

namespace {

constexpr int kFolderNotEmpty = 374;

// canonicalFilePath gives an empty string for a path that does not exist, so such a path is only
// tidied as text, "a/b/../c" becoming "a/c".
QString Canonical(const String& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// An old companion folder of a shelf: named so, and holding nothing but
// files of its kind, which the deletion removes with it.
bool IsCompanionFolder(const QFileInfo& folder) {
  const QString name = folder.fileName();
  QString pattern;
  if (name == QLatin1String(FolderOps::PictureCacheName))
    pattern = QStringLiteral("*.jpg");
  else if (name == QLatin1String(FolderOps::ScoresName))
    pattern = QStringLiteral("*.score");
  else
    return false;
  // A link is refused because the deletion would otherwise empty the folder it points to, outside
  // the shelf.
  if (folder.isSymLink()) return false;
  const QDir dir(folder.absoluteFilePath());
  // Hidden and system entries are listed too, so that one of them makes the folder count as
  // foreign. An empty folder passes. The match ignores letter case, so "A.JPG" fits "*.jpg".
  const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries)
    if (!entry.isFile() || entry.isSymLink() || !QDir::match(pattern, entry.fileName())) return false;
  return true;
}

// Removes the folder's files of the pattern, then the folder; failures go
// to the player as their statuses are dropped.
void RemoveCompanionFolder(const QString& path, const QString& pattern) {
  QDir dir(path);
  if (!dir.exists()) return;
  // The listing is complete before the first removal, so removing files does not disturb the loop.
  for (const QFileInfo& file : dir.entryInfoList(QStringList(pattern), QDir::Files | QDir::Hidden)) {
    File entry{String(file.absoluteFilePath())};
    entry.Remove();
  }
  Dir(String(path)).RemoveDir();
}

}  // namespace

void FolderOps::CollectShelves(const String& root, arrShelf& shelves, GalleryParms& parms) const {
  if (root.isEmpty()) return;
  const QDir rootDir(root);
  for (const QFileInfo& folder : rootDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
    const String path(folder.absoluteFilePath());
    if (!IsShelfFolder(path)) continue;
    // The gift folder never becomes a shelf here. Only its name is noted, and only when it holds
    // files; if several roots have one, the last noted stays.
    if (folder.completeBaseName() == QLatin1String(GiftFolderName)) {
      KwFSParms gifts;
      ListPuzzleFiles(path, gifts);
      if (gifts.files.Count() > 0) parms.giftFolder = String(folder.fileName());
      continue;
    }
    // The shelf reads its title; the values read never become paths: the
    // pack is a key.
    Shelf shelf(path);
    // The pack key is read only when "downloaded" is a number other than 0; with 0 the shelf stays
    // an ordinary one.
    if (ReadShelfKey(shelf, String("downloaded")).ToInt() != 0) shelf.SetPackKey(ReadShelfKey(shelf, String("pack")));
    shelves.AddShelf(shelf);
  }
}

void FolderOps::CollectAllShelves(arrShelf& shelves, GalleryParms& parms) const {
  const String puzzles = GetDirPuzzles();
  CollectShelves(puzzles, shelves, parms);
  const String programData = GetDirProgramShelves();
  // Both paths are resolved first, so one folder reached through a link or a different spelling is
  // not collected twice.
  if (Canonical(programData) != Canonical(puzzles)) CollectShelves(programData, shelves, parms);
  if (HasSecondaryDirShelves()) CollectShelves(GetDirSecondaryShelves(), shelves, parms);
  shelves.AddShelf(Shelf(String(Shelf::RootShelfName)));
  // This has to follow the walks through the roots, since they are what fills giftFolder.
  if (!parms.giftFolder.isEmpty() && !parms.NoGiftShelf()) shelves.Append(Shelf(parms.giftFolder));
}

void FolderOps::ListPuzzleFiles(const String& folder, KwFSParms& parms) const {
  if (folder.isEmpty()) return;
  QStringList patterns;
  for (const QString& suffix : QString::fromLatin1(PuzzleExtensions).split(QLatin1Char(',')))
    patterns << QStringLiteral("*.") + suffix;
  if (parms.WithSavedGames()) patterns << QStringLiteral("*.") + SavedGameSuffix;
  patterns << QStringLiteral("*.") + ThumbSuffix;
  // Name patterns apply to folders as well, so a folder called "x.puz" is in this listing and is
  // skipped in the loop. The progress range counts such folders too, which keeps the index and the
  // range in step.
  const QFileInfoList entries = QDir(folder).entryInfoList(
      patterns, QDir::AllEntries | QDir::NoDotAndDotDot, parms.SortByTime() ? QDir::Time : QDir::NoSort);
  ProgressReceiver* progress = parms.Progress();
  if (progress) progress->SetRange(0, entries.size());
  for (int i = 0; i < entries.size(); ++i) {
    if (entries[i].isDir()) continue;
    parms.files.Add(new String(entries[i].absoluteFilePath()));
    if (progress) progress->SetFraction(float(i));
  }
}

void FolderOps::ListShelfPuzzles(Shelf& shelf, KwFSParms& parms) const {
  InfoDKw* catalogue = InfoDKw::Get();
  // Without a catalogue every kind of shelf is listed from its path on disk.
  if (!catalogue || shelf.IsFolder()) {
    ListPuzzleFiles(shelf.GetPath(), parms);
    return;
  }
  arrIDItem items;
  if (shelf.IsPack())
    catalogue->PackContents(items, shelf, parms);
  else if (shelf.IsSpecial())
    catalogue->SpecialShelfContents(items, shelf, parms);
  else
    catalogue->ItemsOfShelf(items, shelf);
  for (int i = 0; i < items.Count(); ++i) parms.files.Add(new String(items.At(i)->GetFullPath()));
}

void FolderOps::ListShelvesPuzzles(arrShelf& shelves, KwFSParms& parms) const {
  // The paths of all shelves pile up in the one parms.files, in shelf order.
  for (int i = 0; i < shelves.Count(); ++i) ListShelfPuzzles(shelves[i], parms);
}

// Sorts each entry into puzzles, others or neither, and lets only puzzles decide the answer. A
// folder with the shelf file, a "cache" of two .jpg files and "notes.txt" gives puzzles 0 and
// others 1: the result is true with other set to 1, and DeleteShelfFolder still refuses it.
bool FolderOps::CanDeleteShelfFolder(const Shelf& shelf, int* other) const {
  const String path = shelf.GetPath();
  int puzzles = 0;
  int others = 0;
  const QFileInfoList entries =
      QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    // A link to a folder is judged by its name like a file, so its target is not looked into.
    if (entry.isDir() && !entry.isSymLink()) {
      if (!IsCompanionFolder(entry)) ++others;
    } else if (IsPuzzleFile(String(entry.fileName())) || IsSavedGameFile(String(entry.fileName()), false)) {
      ++puzzles;
    } else if (entry.fileName().compare(QLatin1String(kShelfFileName), Qt::CaseInsensitive) != 0) {
      ++others;
    }
  }
  if (other) *other = others;
  return puzzles == 0;
}

Error FolderOps::DeleteShelfFolder(const Shelf& shelf) const {
  const String path = shelf.GetPath();
  if (path.isEmpty() || !QFileInfo(path).isDir()) return Error(373, path);
  // Anything the check would keep stops the deletion before a file goes:
  // a shelf must not lose its shelf file and drop out of the gallery while
  // its folder stays.
  int other = 0;
  if (!CanDeleteShelfFolder(shelf, &other) || other > 0) return Error(kFolderNotEmpty, path);
  const QDir dir(path);
  RemoveCompanionFolder(dir.filePath(PictureCacheName), QStringLiteral("*.jpg"));
  RemoveCompanionFolder(dir.filePath(ScoresName), QStringLiteral("*.score"));
  const QString shelfPath = dir.filePath(kShelfFileName);
  // The shelf file's bytes are kept in memory because the file must go before the folder can be
  // removed, and that removal may still fail.
  QByteArray shelfBytes;
  const bool hadShelfFile = QFileInfo(shelfPath).isFile();
  if (hadShelfFile) {
    QFile read(shelfPath);
    if (read.open(QIODevice::ReadOnly)) shelfBytes = read.readAll();
    Error removed = File(String(shelfPath)).Remove();
    if (!removed.IsOk()) return removed;
  }
  Error result = Dir(path).RemoveDir();
  if (!result.IsOk() && hadShelfFile) {
    // Something arrived after the check, or the folder cannot go: the shelf
    // stays a shelf.
    QSaveFile restore(shelfPath);
    if (restore.open(QIODevice::WriteOnly)) {
      restore.write(shelfBytes);
      restore.commit();
    }
  }
  return result;
}
