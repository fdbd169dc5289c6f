#pragma once
// The model half of the gallery window: the shelves the player can pick,
// the puzzles and saved games of the open shelf, the list models of the
// window's list boxes, the thumbnail loader and the watcher of the open
// shelf's folder. It opens a shelf (from the catalogue when one is open,
// else from the shelf's folder), filters and sorts the items, marks
// duplicates and deleted items, links each saved game to its puzzle and
// fills the saved-games pane of the selected puzzle.
//
// The window derives from it, makes the controls and overrides the virtual
// operations; every member runs on the main thread. The loader only reads
// the item list, and the list never changes while it runs: every rebuild
// stops it first.

#include <memory>
#include <vector>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/window/Window.h"
#include "gallery/Shelf.h"
#include "gallery/folders/FileSystemWatcher.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/model/GalleryItem.h"
#include "gallery/model/ThreadLoadThumbs.h"

class ALayout;
class Application;
class CmdDrawItem;
class EvnCommand;
class Painter;
class RectF;
class AWidget;
class Button;
class ComboBox;
class HeaderArray;
class InfoDKwBatch;
class Label;
class ListBox;
class PuzHeader;
class PuzzleMove;

class BaseGallery : public Window {
 public:
  // The window's id, and the ids of the controls the model works with.
  enum : int {
    WindowId = 12393,
    IdButton = 13315,
    IdShelves = 13278,
    IdPuzzles = 13322,
    IdSavedGames = 13324,
    IdSavedGamesCaption = 13325,
    IdDescription = 13328,
    IdShowNew = 13341,
    IdShowInProgress = 13342,
    IdShowCompleted = 13343,
    IdPlayer = 13350,
    IdSortName = 13352,
    IdFilter = 13358,
    TextAllPlayers = 13339,
    TextPackDeleted = 13349,
    // Cancelled by the player.
    ErrCancelled = 353,
    CmdShelfRemoved = 13319,
  };
  // The sort orders' text ids.
  enum : int { SortByTitle = 13354, SortInProgress = 13355, SortRecent = 13356, SortOldest = 13357 };
  // The ten flags.
  enum : int {
    FlagSavedApart = 2,
    FlagWindow3 = 3,
    FlagHasDuplicates = 4,
    FlagKeepDuplicates = 5,
    FlagHasDeleted = 6,
    FlagShowDeleted = 7,
    FlagSelectionMark = 8,
    FlagDescription = 9,
    FlagCount = 10,
  };

  BaseGallery(IdNum id, Object* parent, const WPrms& prms, const GalleryParms& parms);
  ~BaseGallery() override;

  // --- Virtual operations, in this order ---
  const void* ClassTag() const override;
  // The gallery's commands, the changes of its two lists; what it does not
  // take goes to the window's default.
  long Event(Evn& event) override;
  virtual bool NoSavedTint() = 0;
  virtual Size GetThumbSize() = 0;
  virtual Color GetBackColor();
  virtual Hsl GetThumbHsl(PuzHeader* header, GalleryItem* item);
  virtual bool CloseGallery(bool quiet, IdNum command);
  virtual void DescribeItem(String& text, GalleryParms& parms);
  virtual void ShowShelf(GalleryParms& parms);
  virtual void AfterFill();

  // --- Opening shelves ---
  // An empty spec: the shelf selected in the shelves list.
  void OpenShelf(const Shelf& shelf = Shelf());
  void ReopenShelf();
  void LoadShelf(GalleryParms& parms);
  // While it lives, the gallery's headers are lent to a window that keeps
  // pointers to them (the labels window): a reload of the shelf, which
  // would delete them, waits and runs once the last lender is gone.
  class HeadersLent {
   public:
    explicit HeadersLent(BaseGallery& gallery) : gallery(gallery) { ++gallery.headersLent; }
    ~HeadersLent();
    HeadersLent(const HeadersLent&) = delete;
    HeadersLent& operator=(const HeadersLent&) = delete;

   private:
    BaseGallery& gallery;
  };
  Shelf GetCurrentShelf();
  GalleryItem* GetCurrentItem();
  void ShowSavedGames(GalleryItem* item, bool flag);
  void LinkSavedGame(PuzHeader* saved);
  void ReadFilters();
  // A pack puzzle fetched so that it can be opened; 353 for one marked
  // deleted.
  Error PrepareItem(PuzHeader* header);
  // Reads the header and its thumbnail at the window's size; an unreadable
  // one keeps its error as title.
  Error LoadThumb(PuzHeader* header);
  static bool IsAutoBackupFile(const String& path);
  // The "dltd" attribute of the header's catalogue item.
  static int DeletedAttribute(PuzHeader& header);
  // The folders the catalogue was compared with since the program started.
  static bool FolderChecked(const String& path);
  static void ForgetCheckedFolders();

  // --- Flags, marks and sort order ---
  bool Flag(int i) const { return (flags[i] & 1) != 0; }
  void SetFlag(int i, bool on) { flags[i] = on ? (flags[i] | 1) : (flags[i] & ~1u); }
  bool IsSavedApart() const { return Flag(FlagSavedApart); }
  void SetSavedApart(bool on) { SetFlag(FlagSavedApart, on); }
  bool HasDuplicates() const { return Flag(FlagHasDuplicates); }
  void SetHasDuplicates(bool on) { SetFlag(FlagHasDuplicates, on); }
  bool IsKeepDuplicates() const { return Flag(FlagKeepDuplicates); }
  void SetKeepDuplicates(bool on = true) { SetFlag(FlagKeepDuplicates, on); }
  void ClearKeepDuplicates() { SetFlag(FlagKeepDuplicates, false); }
  bool HasDeleted() const { return Flag(FlagHasDeleted); }
  void SetHasDeleted(bool on) { SetFlag(FlagHasDeleted, on); }
  void ClearHasDeleted() { SetFlag(FlagHasDeleted, false); }
  bool IsShowDeleted() const { return Flag(FlagShowDeleted); }
  void SetShowDeleted(bool on) { SetFlag(FlagShowDeleted, on); }
  bool IsFlag1() const { return Flag(1); }
  // Deleted items are shown: ShowDeleted and the display mode is not 1.
  bool DeletedListed() const;
  // The text id of the sort letter; empty: the option's letter; a letter
  // not in the table: 13354.
  static int GetSortId(const String& letter);
  // The letter of a sort id, or the id of a letter (see GetSortId); the
  // search for a letter starts at the last hit.
  static int SortLookup(int id, String& letter);
  void SetSortOrder(const String& letter, bool reshow);

  // --- Selection and lookup ---
  PuzHeader* FindHeaderByFile(const String& path);
  PuzHeader* FindDuplicatedHeader(const String& path);
  GalleryItem* SelectFile(const String& path, bool select);
  bool HasFile(const String& path);
  ListBox* GetActiveList();
  GalleryItem* GetActiveItem(bool puzzlesOnly);
  PuzHeader* GetActiveHeader();
  void SelectHeader(PuzHeader* header);
  void SelectHeaders(const ArrayP<PuzHeader>& list, bool mark);
  void SelectFiles(const ArrayP<String>& paths, bool mark);
  void ClearSelection();
  void ResetSelection(int row, bool notify);
  void ReselectListed();
  PuzHeader* GetSelectedHeader(int i);
  // Not owning: the headers stay the gallery's.
  void GetSelectedHeaders(ArrayP<PuzHeader>& out, bool skipSaved);
  bool IsSelected(PuzHeader* header);
  void RefreshLists();
  void RemoveCurrentShelf();
  // The item of the puzzles list whose header's file is the path.
  GalleryItem* FindItemByFile(const String& path);
  // Hands the event to the window's default handling.
  long PassEvent(Evn& event);

  // --- The loader's results ---
  // The loader's 13361: the header of the row takes over what the loader
  // read, unless the row belongs to an earlier listing. True when taken.
  bool TakeLoadedRow(qint64 run, int row);

  // --- Fields ---
  GalleryParms params;
  quint32 flags[FlagCount] = {};
  Button* button = nullptr;
  ListBox* shelvesList = nullptr;
  arrShelfModel shelves;
  ListBox* puzzlesList = nullptr;
  ListBox* savedList = nullptr;
  Label* description = nullptr;
  ALayout* descriptionLayout = nullptr;
  // Owning; the loader reads it, so changes hold its mutex.
  ArrayP<PuzHeader> headers;
  arrGalleryItem items;
  arrGalleryItem savedItems;
  ThreadLoadThumbs thumbs;
  FileSystemWatcher watcher;
  int showNew = 0;
  bool showCompleted = false;
  bool showInProgress = false;
  Color shelvesBack;
  Color savedBack;
  // The backgrounds the lists show now.
  Color puzzlesColor;
  Color savedColor;
  ArrayR<int> selection;
  qint32 inProgressCount = 0;
  qint32 neverStartedCount = 0;
  qint32 completedCount = 0;
  void* reference1 = nullptr;
  void* reference2 = nullptr;
  // The busy cursor a long change of the window runs under; command 123
  // ends it and forgets it.
  std::unique_ptr<OPleaseWait> pleaseWait;
  // While above 0, opening a folder shelf starts no folder check.
  int dbSyncBlock = 0;

 protected:
  // Fills the items from the headers by the filters; the player names met
  // go to players.
  void FillItems(const String& search, const String& player, ArrayP<String>& players);
  // Marks duplicates (and removes them unless kept).
  void MarkDuplicates();
  // The recency keys of the sorts other than by title.
  void MakeTimeKeys(const String& letter);
  // Puts the puzzles model (re)attached to its list box.
  void AttachItems();
  // Compares the shelf's folder with the catalogue on its batch thread.
  void StartFolderCheck(const Shelf& shelf);
  // Stops and deletes the last folder comparison.
  void DropFolderCheck();
  // The last folder comparison started; null before the first.
  InfoDKwBatch* FolderCheck() const { return folderCheck.get(); }

 public:
  // Moving and deleting puzzles ---------------------------------------
  enum : int {
    TextMoveQuestion = 13445,
    TextTitleClash = 13446,
    TextDeleteQuestion = 13448,
    TextOlderSavedGames = 13450,
    TextLockedSavedGame = 13451,
    TextSavedGamesLine = 13454,
    TextMoreLines = 13455,
    TextPuzzlesCount = 12459,
    TextSavedGamesCount = 12460,
    TextAnd = 309,
  };
  // The moves' and deletions' boxes: the text, the kind bits and the key a
  // remembered answer is kept under; answers the chosen button's id. Null:
  // a message box on the gallery. Tests answer in its place.
  static inline int (*moveBox)(BaseGallery* gallery, const String& text, int kind, const String& key) = nullptr;
  // Moves the selected puzzles and saved games, each puzzle with all its
  // saved games, into the shelf of the parms (its folder); a quiet move
  // asks nothing and leaves the lists to the shelf shown again. The moved
  // files are added to the parms' moved lists.
  Error MovePuzzles(const ArrayP<PuzHeader>& selection, GalleryParms& parms);
  // Checks a move and lists its files: the sources and, index for index,
  // their destinations.
  Error PrepareMove(const ArrayP<PuzHeader>& selection, ArrayP<String>& sources, ArrayP<String>& destinations,
                    GalleryParms& parms);
  // The gallery's delete command: the rows selected in the puzzles list
  // (or the saved-games list), each behind its password; the deletion's
  // questions are its own, a cancelled password prompt gives 353.
  Error DeleteSelected(bool fromSavedGames);
  // Asks once and deletes the headers' files, each puzzle with its saved
  // games; the rows came from the list. Cancelled (353) when the player
  // refused or a saved game is locked by a password; else the first
  // failure to remove a file.
  Error DeletePuzzles(const ArrayP<PuzHeader>& toDelete, ListBox* list);
  // Drops the rows of the file from the gallery's lists.
  void RemoveFileItems(const String& path);
  // Flies the thumbnail of the source's row to the target shelf's row.
  void AnimateMove(const String& source, const Shelf& target);
  void SetSelectionMark() { SetFlag(FlagSelectionMark, true); }
  void ClearSelectionMark() { SetFlag(FlagSelectionMark, false); }
  // The index of the first header whose file is the path (without case).
  static int FindItemIndex(const ArrayP<PuzHeader>& list, const String& path);

 private:
  Error PlanMove(const ArrayP<PuzHeader>& selection, PuzzleMove& move, GalleryParms& parms);
  int AskMove(const String& text, int kind, const String& key = String());
  // End of moving and deleting puzzles ---------------------------------

 private:
  std::unique_ptr<InfoDKwBatch> folderCheck;
  int headersLent = 0;
  bool reloadWaiting = false;

  // Shelf list, panel and drawing
 public:
  enum : int {
    IdShelfFilter = 13394,
    IdShelfKindControl = 13359,
    TextGiftShelfDescription = 13329,
    TextLabelsDescription = 13331,
    CmdRedrawShelfRow = 189,
  };
  // Rebuilds the shelf list for the display mode and selects parms' shelf
  // (or index); with neither, the window is asked (13319) what to show.
  void BuildShelfList(GalleryParms& parms);
  // Selects parms' shelf, switching the display mode to its kind first.
  void SelectShelf(GalleryParms& parms);
  // Stores a new mode and rebuilds the list; the same mode changes nothing.
  void SetDisplayMode(int kind);
  // "viewInGallery"; 1 without a catalogue.
  int GetDisplayMode();
  // The description under the shelves list of the selected shelf.
  void ShowShelfDescription();
  // One row of the shelves list.
  void DrawShelf(CmdDrawItem& command);
  // 12600, 12601 or 12602 for the kind listed.
  IdNum GetShelfRowStyle();
  bool ShelfThumbsShown();
  // The room under a row's picture for its title plate.
  float ShelfThumbInset();
  static void DrawTitlePlate(Painter& painter, const RectF& textArea, const RectF& plate, bool selected);
  // The shelf-thumbnail jobs queued by the drawing; finished ones go when
  // the next one is queued, the rest with the gallery.
  struct ShelfThumbJobEnd {
    void operator()(InfoDKwBatch* job) const;
  };
  using ShelfThumbJob = std::unique_ptr<InfoDKwBatch, ShelfThumbJobEnd>;
  std::vector<ShelfThumbJob> shelfThumbJobs;

 private:
  void QueueShelfThumbJob(const Size& size, int rows);
  // End of shelf list, panel and drawing

  // Commands ------------------------------------------------------------
 public:
  // The shelf list again, at the selected shelf.
  void ReloadShelves(bool skipIfSame);
  // 12600, 12601 or 12602 for the kind viewed; the current one changes
  // nothing.
  void SetShelfRowStyle(IdNum command);
  // The puzzle or saved game of the active list's current row.
  void OpenSelectedPuzzle(EvnCommand& command);
  // The web service has a session and reported a version newer than ours.
  static bool IsNewerVersionAvailable();
  // With a newer version known, an arrow points at the download link
  // (control 13369) while it is shown.
  void PointAtDownloadLink();
  // The letter of a shelf kind in "modeDisplayShelves", 0 for none.
  static char ShelfKindLetter(int kind);

 private:
  // False for a command the gallery does not carry out.
  bool RunCommand(EvnCommand& command);
  void ChangeView(int command);
  void OpenSelectedShelf();
  void RunViewMenu();
  void RunRowStyleMenu();
  void RunShelfMenu();
  void ShelfMenuPause(Application* app);
  void DeleteCurrentShelfFolder();
  void RunShelfOperation();
  // The pack puzzle of the active row is marked deleted in the catalogue.
  void HideActivePackPuzzle();
  // The current puzzle's saved game read again, or added to the headers.
  void RefreshCurrentSavedGame();
  // The catalogue closed and opened again on the player's puzzle folder.
  void RebuildCatalogue();
  // End of commands -----------------------------------------------------
};

int BaseGalleryClassMarker();
