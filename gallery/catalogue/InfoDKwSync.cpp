// The catalogue in line with the folders: the rebuild of a new catalogue,
// the synchronisation of one folder shelf, and the headers the readers hand
// over.

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Application.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

// Posted to every object, with the shelf's name, after a synchronisation
// changed the catalogue.
constexpr int CmdShelfSynced = 13562;
// The rebuild's progress entry, shown once it has run this long.
constexpr int TextRebuilding = 12983;
// Compared with the time since the end of the counting pass, so a rebuild whose files take less
// than ten seconds shows no entry.
constexpr qint64 ProgressAfterMs = 10000;

QMutex syncedLock;
// Hands out the shared list itself, not a copy, so a caller must hold syncedLock for as long as it
// uses the reference.
QStringList& SyncedFolders() {
  static QStringList folders;
  return folders;
}

QStringList FilesOf(KwFSParms& parms) {
  QStringList files;
  for (int i = 0; i < parms.files.Count(); ++i) files << QString(*parms.files.At(i));
  return files;
}

// Restores the rebuilding flag and the normal writes however the rebuild ends.
class RebuildScope {
 public:
  // Keeps the former flag, so that a scope opened while the flag is already set does not clear it
  // when it ends.
  RebuildScope(InfoDKw& catalogue) : catalogue(catalogue), was(catalogue.rebuilding) {
    catalogue.rebuilding = true;
    catalogue.MainDatabase()->Model()->SetFastMode(true);
  }
  ~RebuildScope() {
    catalogue.MainDatabase()->Model()->SetFastMode(false);
    catalogue.rebuilding = was;
    if (progress > 0 && CatalogueSeams::finishProgress) CatalogueSeams::finishProgress(progress);
  }
  // Stays 0 until an entry is shown; only a value above 0 is finished by the destructor.
  int progress = 0;

 private:
  InfoDKw& catalogue;
  bool was;
};

}  // namespace

void InfoDKw::ListShelfPuzzles(Shelf& shelf, KwFSParms& parms) {
  if (!shelf.IsFolder() || !CatalogueSeams::listPuzzleFiles) return;
  const String folder = shelf.GetPath();
  if (!folder.isEmpty()) CatalogueSeams::listPuzzleFiles(folder, parms);
}

// One parms goes to all shelves, because RebuildFromDisk takes its files.Count() as the total over
// them.
void InfoDKw::ListShelvesPuzzles(std::vector<Shelf>& shelves, KwFSParms& parms) {
  for (Shelf& shelf : shelves) ListShelfPuzzles(shelf, parms);
}

Error InfoDKw::StoreHeaderItem(PuzHeader& header) {
  AdoptRecord(header.galleryItem);
  return header.galleryItem.StoreHeader(header);
}

// Storing comes before the lookup, so the lookup can already find the item just stored. A failed
// store is marked seen and does not fail the reading of the header.
void InfoDKw::AfterHeaderRead(PuzHeader& header, const KwParms& parms) {
  if (parms.Has(KwParms::kStoreInCatalogue)) {
    Error stored = StoreHeaderItem(header);
    stored.MarkSeen();
  }
  if (parms.Has(KwParms::kSkipItemLookup)) return;
  // The header keeps its record when the catalogue holds none of its file.
  IDPuzzle item;
  item.BindTo(MainDatabase());
  if (!item.LoadForHeader(header)) return;
  // Stamps the uid with the present opening of the catalogue; HeaderThumbs::Uid reuses a header's
  // uid only while this stamp still equals Opening().
  item.openingOfRow = Opening();
  header.galleryItem = item;
}

Error InfoDKw::RebuildFromDisk(ArrayP<String>* readable) {
  if (readable) readable->Clear();
  RebuildScope scope(*this);
  // Declared after scope and so destroyed before it: the transaction has ended by the time scope
  // switches fast mode off.
  DBTransaction all(MainDatabase());
  std::vector<Shelf> shelves;
  if (CatalogueSeams::collectAllShelves) CatalogueSeams::collectAllShelves(shelves);
  // A first listing only counts the files, to give the progress entry its total; each shelf is
  // listed again when its turn comes.
  KwFSParms counting;
  counting.SetWithSavedGames();
  ListShelvesPuzzles(shelves, counting);
  const int total = counting.files.Count();
  const qint64 started = ItemDbNowMs();
  int done = 0;
  KwParms store;
  // This is the option AfterHeaderRead checks before it stores a header's record.
  store.SetStoreInCatalogue();
  for (Shelf& shelf : shelves) {
    KwFSParms listing;
    listing.SetWithSavedGames();
    ListShelfPuzzles(shelf, listing);
    const QStringList files = FilesOf(listing);
    // Puzzles first, so that each saved game finds its puzzle's item.
    for (const bool games : {false, true}) {
      // Each file is seen in both rounds but loaded in one: with 3 puzzles and 2 saved games, done
      // reaches 3 after the first round and 5 after the second.
      for (const QString& file : files) {
        if (PuzHeader::IsSavedGameFile(String(file)) != games) continue;
        PuzHeader header;
        header.SetFile(String(file));
        Error read = header.LoadHeader(store);
        if (read.Check() && readable) readable->Add(new String(file));
        // Counts files that failed to load too, or the progress would never reach the total.
        ++done;
        if (scope.progress == 0 && ItemDbNowMs() - started > ProgressAfterMs && CatalogueSeams::startProgress)
          scope.progress = CatalogueSeams::startProgress(IdNum(TextRebuilding), total);
        if (scope.progress > 0 && CatalogueSeams::setProgress) CatalogueSeams::setProgress(scope.progress, float(done));
      }
    }
  }
  Error committed = all.Commit();
  committed.MarkSeen();
  return Error();
}

// Compares two lists, the folder's files and the shelf's item uids, and crosses off what agrees.
// The first pass goes through the items, the second through the files left over, the third through
// the items left over. With files A and B, and items 1 for A and 2 for a vanished C, the first
// pass crosses off A and 1, the second stores B, the third deletes item 2, and changes ends at 2.
void InfoDKw::SyncFolderShelf(InfoDKwBatch& batch) {
  Shelf* folderShelf = batch.FolderShelf();
  if (!folderShelf || !folderShelf->IsFolder()) return;
  Shelf& shelf = *folderShelf;
  Database* db = MainDatabase();
  const auto stopped = [&batch] { return batch.StopRequested() || Application::IsTerminating(); };

  KwFSParms listing;
  listing.SetWithSavedGames();
  ListShelfPuzzles(shelf, listing);
  QStringList files = FilesOf(listing);
  QVector<int> items;
  {
    // The transaction covers only the query for the uids and ends before the slow passes that read
    // files.
    DBTransaction brief(db);
    items = ShelfItemUids(shelf, true);
    Error committed = brief.Commit();
    committed.MarkSeen();
  }
  int changes = 0;

  // Items whose files are there.
  QVector<int> handled;
  // Runs backwards, so that removing an entry does not shift those still to be visited.
  for (int pos = items.size() - 1; pos >= 0; --pos) {
    if (stopped()) return;
    IDPuzzle item;
    item.BindTo(db);
    if (!item.LoadByUid(items.at(pos), true)) continue;
    const int at = files.indexOf(item.GetFullPath());
    if (at < 0) continue;
    if (item.type.Text() == TypePuzzle && !IsOnShelf(item, shelf)) continue;
    // A file that is present overrules the mark: it is taken off, and that counts as a change.
    if (item.GetAttrib("dltd").toInt() != 0) {
      item.SetAttribOnOff("dltd", false);
      Error saved = item.Save();
      saved.MarkSeen();
      ++changes;
    }
    handled << items.at(pos);
    files.removeAt(at);
    items.removeAt(pos);
  }
  // Should a uid be listed twice, its second visit no longer finds the file, which is crossed off
  // already. Without this line that leftover uid would reach the last pass and its item would be
  // deleted.
  for (int uid : handled) items.removeAll(uid);

  // Files without a matching item.
  KwParms headerOnly;
  // The lookups are made here by hand, so the header must keep the record read from its own file;
  // AfterHeaderRead would otherwise replace it with the catalogue's.
  headerOnly.SetHeaderOnly().SetSkipItemLookup();
  for (int at = files.size() - 1; at >= 0; --at) {
    if (stopped()) return;
    const String file(files.at(at));
    PuzHeader header;
    header.SetFile(file);
    Error read = header.LoadHeader(headerOnly);
    read.MarkSeen();
    bool found = false;
    if (header.IsSavedGame()) {
      IDPuzzle game;
      game.BindTo(db);
      if (game.LoadByPath(file, false)) {
        found = true;
        if (game.GetRelatedPuzzle().uid.ToInt() > 0) {
          files.removeAt(at);
          continue;
        }
        // A game not linked to its puzzle is stored anew, linked, once
        // its puzzle is there.
        if (QFileInfo::exists(header.puzzleFile)) {
          IDPuzzle again;
          again.BindTo(db);
          if (again.LoadByPath(file, true)) {
            Error deleted = again.Delete();
            deleted.MarkSeen();
          }
          found = false;
        }
      }
    } else {
      IDPuzzle item;
      item.BindTo(db);
      if (item.LoadForHeader(header)) {
        found = true;
        if (Shelf::OfFile(item.GetFullPath()).SameAs(shelf)) {
          if (IsOnShelf(item, shelf)) {
            files.removeAt(at);
          } else {
            PutOnShelf(item, shelf);
            Error saved = item.Save();
            saved.MarkSeen();
            ++changes;
          }
          continue;
        }
        // The item found belongs to a file in another folder. Taking its uid out of items keeps
        // the last pass from deleting it; if it was not listed, it is put on the shelf of this
        // name instead.
        Shelf named{shelf.GetName()};
        const int inItems = items.indexOf(item.uid.ToInt());
        if (inItems >= 0) {
          items.removeAt(inItems);
        } else {
          PutOnShelf(item, named);
          Error saved = item.Save();
          saved.MarkSeen();
          ++changes;
        }
        if (IsOnShelf(item, named)) files.removeAt(at);
      }
    }
    if (found) continue;
    // Read anew into a header that the lookups above have not touched. A file that fails here
    // stays in the list.
    PuzHeader fresh;
    fresh.SetFile(file);
    Error again = fresh.LoadHeader(headerOnly);
    if (!again.Check()) continue;
    Error stored = StoreHeaderItem(fresh);
    stored.MarkSeen();
    ++changes;
  }

  // Items whose files went. A saved game lives in the saved-games folder
  // as often as beside its puzzle: one whose file is still there keeps its
  // item.
  for (int pos = 0; pos < items.size(); ++pos) {
    if (batch.StopRequested()) return;
    IDPuzzle item;
    item.BindTo(db);
    if (item.LoadByUid(items.at(pos), true)) {
      if (item.IsSavedGame() && QFileInfo::exists(item.GetFullPath())) {
        // The next uid moves into the freed place, so pos steps back: after a removal at 2 the
        // loop visits 2 again.
        items.removeAt(pos--);
        continue;
      }
      Error deleted = item.Delete();
      deleted.MarkSeen();
    }
    ++changes;
  }

  // Files just stored and items just deleted are still in their lists, so a run that did either
  // ends as pending.
  batch.SetPending(!files.isEmpty() || !items.isEmpty());
  if (changes == 0) return;
  // Dropped before the command goes out, so that a receiver asking for the shelf's thumbnail does
  // not get the outdated one.
  Error dropped = DeleteShelfThumbs(shelf);
  dropped.MarkSeen();
  CommandToAll(IdNum(CmdShelfSynced), 0, 0, shelf.GetName(), 0);
}

// Runs on the caller's thread and returns when the passes are through; the batch is local, so its
// pending state is lost with it.
void InfoDKw::SyncFolderNow(const Shelf& shelf) {
  InfoDKwBatch batch(this);
  batch.SetUpFolderSync(shelf);
  SyncFolderShelf(batch);
}

void InfoDKw::MarkFolderSynced(const String& path) {
  QMutexLocker hold(&syncedLock);
  SyncedFolders() << path;
}

bool InfoDKw::IsFolderSynced(const String& path) {
  QMutexLocker hold(&syncedLock);
  // Matches the whole path with case, while ForgetSyncedFolders matches a beginning without case.
  return SyncedFolders().contains(path, Qt::CaseSensitive);
}

void InfoDKw::ForgetSyncedFolders(const String& prefix) {
  QMutexLocker hold(&syncedLock);
  QStringList& folders = SyncedFolders();
  // A path marked several times is in the list several times, so the loop goes through all
  // entries, backwards because it removes as it goes.
  for (int i = folders.size() - 1; i >= 0; --i)
    if (folders.at(i).startsWith(prefix, Qt::CaseInsensitive)) folders.removeAt(i);
}
