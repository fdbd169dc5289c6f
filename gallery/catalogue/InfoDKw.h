#pragma once
// The game's catalogue: the item store with the game's vocabulary of
// puzzles ("pz"), saved games ("ps", related to their puzzle by "c"),
// shelves ("sh"), packs of the web service ("pk") and categories (labels
// of type "C1"). At most one is open, in the player's puzzles folder, in
// the file "database." beside its thumbnail file; while "noDB.dat" lies
// there none is opened. The root shelf file "kwshelf.dat" keeps "builtDb":
// 1 once the catalogue was built from the folders, 0 while that is due.
//
// Every user of the catalogue tests Get() first and does without it when
// there is none. Made, used and closed on the main thread; its workers stop
// and are waited for before it goes.

#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <atomic>
#include <vector>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/Singleton.h"
#include "Ze4/sys/String.h"
#include "gallery/Shelf.h"
#include "gallery/itemdb/InfoD.h"
#include "puzzle/files/IDPuzzle.h"

class CatalogueDatabase;
class CatalogueWebClient;
class Image;
class InfoDKwBatch;
class Object;
class KwFSParms;
class KwParms;
class MessageStore;
class ProgressReceiver;
class PuzHeader;

class InfoDKw : public InfoD {
 public:
  // The catalogue's data version, kept in the version item.
  enum : int { DataVersion = 1 };
  // Failures of its own: no catalogue is open; a pack puzzle's file id is
  // not a plain file name.
  enum : int { ErrNotOpen = 19251, ErrBadFileId = 19252 };

  // --- Vocabulary ---
  static constexpr const char* TypePuzzle = "pz";
  static constexpr const char* TypeSavedGame = "ps";
  static constexpr const char* TypeShelf = "sh";
  static constexpr const char* TypePack = "pk";
  static constexpr const char* LabelTypeStore = "SP";
  static constexpr const char* LabelTypeApp = "AP";
  static constexpr const char* LabelTypeCategory = "C1";
  static constexpr const char* LabelScore = "@Score";
  static constexpr const char* LabelShelf = "@Shelf";
  static constexpr const char* LabelPack = "@Pack";
  static constexpr const char* PropVersion = "VersionID";
  static constexpr const char* VersionGuid = "@@@ID@@@";
  static constexpr const char* RelationChild = "c";
  // --- Files of the puzzles folder ---
  static constexpr const char* MainFileName = "database.";
  static constexpr const char* NoDatabaseFileName = "noDB.dat";
  static constexpr const char* BuiltKey = "builtDb";
  // A pack puzzle's file in the pack cache.
  static constexpr const char* PuzzleSuffix = ".KwzlPuzzle";

  // Opens the store of the parameters (the outcome in parms.error) and,
  // when that succeeded, makes sure of the version item and the fixed labels.
  explicit InfoDKw(DBParms& parms);
  ~InfoDKw() override;

  // The open catalogue, or null.
  static InfoDKw* Get();

  // Opens the catalogue in the folder (empty: the puzzles folder), afresh
  // when it is missing or a rebuild is due; discarding the thumbnails
  // starts their file empty. 405 with an empty text while "noDB.dat" is
  // there. A file that is not a database or is damaged is kept aside under
  // a name of its own and the catalogue made afresh; a file another
  // program holds locked is left as it is. An open that fails leaves no
  // catalogue and removes the files it made.
  static Error Open(const String& folder, bool discardThumbs);
  // Stops and waits for the store's workers, then deletes the catalogue.
  static bool Close();

  const void* ClassTag() const override;
  // A new record of the catalogue's item class, IDPuzzle.
  IDItem* NewItem() override;

  // True while the catalogue is being rebuilt from the folders.
  bool rebuilding = false;

  // --- Named counters and shelf thumbnails ---
  // While this counter is held, shelf thumbnails are deleted only once it
  // is released, each shelf once.
  static constexpr const char* CounterBlockShelfThumbs = "blockDeleteThumbShelf";
  // Adds the amount to the named counter; a counter back at 0 goes, and
  // the release of the block deletes the shelf thumbnails queued meanwhile.
  // Any thread.
  void Step(int amount, const String& name) override;
  // The counter's value, 0 when it is not held.
  int Counter(const String& name) const;
  // The names of the shelves whose thumbnails wait for the block's end.
  QStringList QueuedShelfThumbs() const;
  // Deletes the shelf's stored thumbnail and tells every object (command
  // 12422), or queues the shelf while the block is held. Any thread.
  Error DeleteShelfThumbs(Shelf& shelf);
  // The category's shelf thumbnail and its label ("C1" alone).
  Error DeleteCategory(const String& name);
  // Deletes the categories no item carries.
  Error PurgeUnusedCategories();

  // --- Puzzle files moving and going ---
  // The item of the header's guid, and its file's full path.
  bool FindItemOfHeader(PuzHeader& header, String* path);
  // The file (or a pack puzzle installed from ":pk:" + pack + "/" + file
  // id) moved to the new path: its item follows, older items of the old
  // path go. 408 when the catalogue does not know the file.
  Error ItemFileMoved(const String& oldPath, const String& newPath);
  // The file was deleted: its item goes, a pack's only puzzle stays marked
  // "dltd" for the pack. 408 when the catalogue does not know the file.
  Error ItemFileDeleted(const String& path);
  // A header whose stored thumbnail is missing: a pack puzzle the pack no
  // longer lists loses its row, a saved game whose file went loses its
  // item, any other header is read again. Always false.
  bool RecheckItemOfHeader(PuzHeader& header);

  // --- Thumbnails ---
  // An item's thumbnail ("i") with the text naming what it was made from;
  // one row per item.
  Error StoreThumb(int uid, const QByteArray& bytes, const String& source);
  // The stored bytes; false when there are none or, for a source given,
  // they were made from another one.
  bool GetThumb(int uid, QByteArray& bytes, const String& source);
  bool GetThumbImage(int uid, Image& image, const String& source);
  bool HasThumb(int uid);
  // Whether there was one to delete.
  bool DeleteThumb(int uid);
  // A shelf's thumbnail under its kind letter and key, stored as JPEG.
  bool GetShelfThumb(Shelf& shelf, Image& image);
  Error StoreShelfThumb(Shelf& shelf, Image& image);
  // Fetches the thumbnails of a pack's puzzles from the web service into a
  // folder of its own and stores those bigger than the ones stored; the
  // pack's shelf thumbnail goes, and notify hears command 189 (13563).
  // A nonzero stop counter leaves the files unimported. One download at a
  // time in the program; any thread.
  Error DownloadPackThumbs(const String& packCode, Object* notify, const std::atomic<int>* stop);
  // The thumbnails of the headers' items, for the puzzle files.
  static void InstallThumbnails();

  // --- The catalogue and the folders on disk ---
  // Stores every shelf's puzzles, then their saved games, in one fast
  // transaction; with a list, the files read well go into it (emptied
  // first). Single files that fail are left out, never reported.
  Error RebuildFromDisk(ArrayP<String>* readable);
  // Brings the batch's folder shelf in line with its folder: items of files
  // that went go, new files get items, marked pack puzzles whose file is
  // back lose the mark. A stop request ends it between files or items; a
  // complete run sets the batch's pending flag when something was left.
  void SyncFolderShelf(InfoDKwBatch& batch);
  // The same at once on the calling thread.
  void SyncFolderNow(const Shelf& shelf);
  // The folders synchronised in this run (main thread). A prefix is
  // matched without regard to case.
  static void MarkFolderSynced(const String& path);
  static bool IsFolderSynced(const String& path);
  static void ForgetSyncedFolders(const String& prefix);
  // The header readers hand each header read well: stored when the parms
  // ask for it, then the header's own record looked up unless they skip it.
  void AfterHeaderRead(PuzHeader& header, const KwParms& parms);
  // The header stored through its own record.
  static Error StoreHeaderItem(PuzHeader& header);
  // The puzzle files (and with the parms' flag the saved games) of a
  // folder shelf, and of every folder shelf of the list, appended.
  static void ListShelfPuzzles(Shelf& shelf, KwFSParms& parms);
  static void ListShelvesPuzzles(std::vector<Shelf>& shelves, KwFSParms& parms);

  // --- Shelves and their puzzles ---
  // Appends a pack shelf per pack item, in the player's pack order.
  void ListPackShelves(std::vector<Shelf>& out);
  // Makes the shelf the pack shelf of a pack item; any other item leaves
  // it alone.
  void ShelfFromPack(IDItem& pack, Shelf& shelf);
  // A pack item's id: its guid after ":pk:", empty for another guid.
  static String PackId(const IDItem& pack);
  // The uids of the items on the folder shelf, and with saved games the
  // saved games of every uid listed, the new ones too.
  QVector<int> ShelfItemUids(Shelf& shelf, bool withSavedGames);
  // A header for every item of the shelf and every saved game of those;
  // an item that gives no header is left out (and reported). The progress
  // gets 1 added, then the index of every twentieth item or so.
  Error GetShelfPuzzles(Shelf& shelf, bool noCloud, ProgressReceiver* progress, ArrayP<PuzHeader>& out);
  // Appends the shelf's items by its kind, with saved games when asked.
  arrIDItem& FillShelfItems(arrIDItem& items, Shelf& shelf, const KwFSParms& parms);
  // Appends the saved games of the items the list holds now, one query per
  // 250 items.
  void AddSavedGames(arrIDItem& items);

  // --- Shelves and packs ---
  // The puzzles of a pack shelf; asks the web service for the pack's list
  // when the catalogue holds fewer than the pack has.
  arrIDItem& PackContents(arrIDItem& out, Shelf& shelf, const KwFSParms& parms);
  // The puzzles of a special shelf by its text id (13306 to 13313).
  arrIDItem& SpecialShelfContents(arrIDItem& out, Shelf& shelf, const KwFSParms& parms);
  // Drops the stored thumbnail of every shelf that shows the puzzle.
  void DropShelfThumbsOfPuzzle(PuzHeader& header);

  // --- Queries (rows appended as item rows alone) ---
  arrIDItem& ItemsOfShelf(arrIDItem& out, Shelf& shelf);
  // The puzzle of every saved game not completed, each once.
  void SavedGamesInProgress(arrIDItem& out);
  void PuzzlesNeverStarted(arrIDItem& out, const KwFSParms& parms);
  // Puzzles with exactly count categories.
  void PuzzlesWithCategoryCount(int count, arrIDItem& out, const KwFSParms& parms);
  void AllPuzzles(arrIDItem& out, const KwFSParms& parms);
  void PackPuzzles(arrIDItem& out);
  // " AND path NOT LIKE ':pk:%' " when the parms leave packs out, else empty.
  static String NoCloudClause(const KwFSParms& parms);

  // --- The web service ---
  // Brings the pack items in line with the packs the session offers and
  // announces the new ones to the gallery (message 104 of "gallery").
  void UpdatePacksFromCloud(CatalogueWebClient* client);
  String RequestPackDescriptions(CatalogueWebClient* client);
  // The pack item's fields from its offered text and its description.
  void FillPackFromCloud(IDItem& pack, const String& entry, const String& description);
  // Fetches a pack puzzle's file (pack path ":pk:" + pack + "/" + file id)
  // into the folder (empty: the pack cache) and stores it in the catalogue.
  Error DownloadPackPuzzle(const String& packPath, PuzHeader& header, const String& folder);

  // Counts the openings of the program's catalogue, from 1.
  static int Opening();
  // The header's own record as a row of the catalogue open now: a row of
  // an earlier opening is looked up afresh.
  static void AdoptRecord(IDPuzzle& item);

  // The user interface's language code, as the pack titles follow it.
  static String LanguageCode();

  // --- The program's wiring ---
  // The application's start, end and change of data folder reach the
  // catalogue through this.
  static CatalogueDatabase& AppCatalogue();
  // The game's messages to the player are kept here.
  static MessageStore& AppMessages();
  // Fills the hooks the puzzle files leave to the catalogue.
  static void InstallSeams();

 private:
  void EnsureVersionAndLabels();

  // The counters and the queued shelves, shared with the batch thread.
  mutable QMutex counterLock;
  QMap<QString, int> counters;
  // Copies, so that a shelf made from a file keeps its folder.
  std::vector<Shelf> queuedShelfThumbs;

  Singleton<InfoDKw> publication;
};

// Every item of the list whose path holds "/" + file id + "." or whose guid
// is the pack puzzle's.
bool PackListHas(const arrIDItem& list, const String& packId, const String& fileId);
// The number of items less those that repeat an earlier item's guid.
int CountDistinctGuids(const arrIDItem& list);
// Shelf membership by the item's "@Shelf" property (in memory).
bool IsOnShelf(IDItem& item, Shelf& shelf);
void PutOnShelf(IDItem& item, Shelf& shelf);
// A pack puzzle's file id may name a file: a plain name, no folder, no
// "..", no NUL, no leading dot.
bool IsPlainFileId(const String& fileId);
