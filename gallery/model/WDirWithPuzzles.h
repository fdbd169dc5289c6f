#pragma once
// The puzzle-folder window: the player searches every disk or one folder for
// puzzle files outside the program's shelves, sees the folders that hold
// them and their thumbnails, and copies or moves the chosen ones into a
// shelf, or makes a shelf of the user's puzzles root from a shelf folder
// found elsewhere. One window exists at a time (id 12731); it runs modally
// while the player chooses and while results are shown, and stays on screen
// without blocking while a search runs. The gallery is hidden while it is
// shown and comes back, reloaded, when it goes.

#include <functional>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/win/window/Window.h"
#include "gallery/Shelf.h"
#include "gallery/folders/SearcherPuzzles.h"

class CmdDrawItem;
class EvnCommand;
class ListBox;
class ProgressBar;

class WDirWithPuzzles : public Window, public ProgressReceiver {
 public:
  enum : int {
    WindowId = 12731,
    IdSearchAll = 12734,
    IdSearchFolder = 12732,
    TextChooseFolder = 12733,
    IdProgress = 12735,
    TextIntro = 12736,
    TextConfirmClose = 12737,
    IdFoundCount = 12738,
    TextScanning = 12740,
    IdFolderList = 12742,
    TextAllFolders = 12743,
    IdPuzzleList = 12744,
    IdTargetCaption = 12747,
    IdTargetTitle = 12748,
    IdSelectAll = 12749,
    IdAdd = 12750,
    TextAdded = 12751,
    ErrSameName = 12752,
    TextNothingFound = 12753,
    IdHide = 12754,
    IdMove = 12755,
    IdMakeShelf = 12756,
    TextNoTarget = 12757,
    TextSummary = 12758,
    IdLabel = 103,
    IdChooseTarget = 157,
    CmdRaise = 158,
    IdOk = 130,
    IdCancel = 131,
    IdHelp = 169,
    CmdShowInFolder = 13376,
    TextCompleted = 13725,
    CmdQuitRequest = 37,
    // Carries the progress bar's range from the scanning thread.
    CmdProgressRange = 12735,
    ErrFileInShelf = 376,
  };
  // Message box kinds.
  enum : int { BoxInformation = 17, BoxCritical = 24, BoxQuestion = 50 };

  // Builds the window; unless told not to show it, runs it modally, so the
  // constructor returns when the window is hidden or closed or a search
  // starts.
  explicit WDirWithPuzzles(bool dontShow);
  ~WDirWithPuzzles() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  // On the scanning thread: posts the stored progress to the window.
  void Refresh() override;

  // Brings the window back when it exists, else opens a new one.
  static void OpenOrRaise();

  void StartSearch(const String& root);
  void UpdateControls();
  void ShowWindow(bool show);
  void FillPuzzleList(const String& entry);
  void SetGalleryHidden(bool on) { galleryHidden = on; }
  bool IsGalleryHidden() const { return galleryHidden; }

  // Copies (or, with the move box ticked, moves) the file into the shelf's
  // folder; code 376 when a file of that name is there already.
  Error AddPuzzleToShelf(const String& path, const Shelf& shelf);
  // Copies every listed puzzle, the last first, into the folder shelf of
  // that name in the user's puzzles root, made when missing.
  Error ImportShelfFolder(const String& name, ArrayP<String>& added);
  // The catalogue and the gallery learn that the shelf got new puzzles.
  void AfterShelfChanged(Shelf& shelf);

  // The results of the finished search (command 35 with 34).
  void ShowResults();
  // The selected puzzles into the target shelf (12750).
  void AddSelected();
  // The chosen "* " folder becomes a shelf (12756).
  void MakeShelfOfFolder();
  // Right press on one of the lists: the menu that shows the entry's folder.
  void RunEntryMenu(int listId);

  // What the window asks of the program; tests put in their own. A box
  // answers the id of the button chosen.
  static inline std::function<int(AWindow* parent, const String& text, int kind)> box;
  static inline std::function<String(AWindow* parent, const String& caption)> chooseFolder;
  // Lets the player pick a shelf in the gallery's picker form; false when
  // the player picked none.
  static inline std::function<bool(Shelf& picked)> pickShelf;
  static inline std::function<void(const String& path)> showInFolder;
  // The popup menu over its one action; answers the chosen command or 0.
  static inline std::function<int(WDirWithPuzzles& window, int action)> runMenu;

  SearcherPuzzles* searcher = nullptr;
  FoundFileList foundFiles;
  FolderMap folders;
  ListBox* folderList = nullptr;
  ArrayP<String> folderEntries;
  ListBox* puzzleList = nullptr;
  ArrayP<String> puzzlePaths;
  Size cellSize;
  ProgressBar* progressBar = nullptr;
  Shelf targetShelf;
  bool galleryHidden = false;
  String menuPath;

 private:
  void Build();
  void OnCommand(EvnCommand& command);
  void Close(EvnCommand& command);
  void ChooseTarget();
  void DrawCell(CmdDrawItem& draw);
  Size MeasureCell();
  int Ask(const String& text, int kind, bool withParent = true);
  void Centre();
  // The gallery is shown again and reloads its current shelf.
  void BringGalleryBack();
  String AllFoldersEntry() const;
};

// The marker function behind WDirWithPuzzles's ClassTag.
int WDirWithPuzzlesClassMarker();

// Removes the prefix from the start of the text; false when it was not there.
bool StripPrefix(String& text, const String& prefix);
// The text after the first occurrence of the marker, empty without one.
String TextAfter(const String& text, const String& marker);
// Shows an information box of text 12751 with the count of the files added,
// after the window's controls are brought up to date.
void ReportFilesAdded(WDirWithPuzzles* window, const ArrayP<String>& added);
// Makes the shelf's folder and its shelf file when they are missing.
Error EnsureShelfExists(const Shelf& shelf);
