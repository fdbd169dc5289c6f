#pragma once
// The gallery window: the shelves on the left, the puzzles and saved games
// of the open shelf as thumbnail cards on the right, the filter bar and the
// command buttons below. The model half (shelves, items, thumbnails, folder
// watching) is BaseGallery's; the window adds its style, its sizes from the
// screen, the controls, the start shelf, the painting of its cells and
// chrome, the puzzle groups of the grid and its notifications.
//
// The same window, given a shelf to write to, runs modally as the shelf
// chooser of the installer, the puzzle creator and the puzzle-folder
// window: then it has no filter bar and no command row and is never the
// application's gallery.

#include <QtCore/QList>
#include <QtCore/QString>
#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/options/AnimationParms.h"
#include "gallery/Shelf.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/model/BaseGallery.h"

class ALayout;
class CmdDrawItem;
class CmdPaint;
class ComboBox;
class EvnDirectoryChanged;
class EvnInMUBox;
class EvnCtl;
class EvnCtlChanged;
class EvnDrag;
class EvnKey;
class MUBox;
class QryToolTip;
class WLabelsParms;
class GalleryItem;
class Image;
class ProgressReceiver;
class QFont;
class QryMeasureItem;
class QShowEvent;

// The sizes the gallery takes from the screen: its cells, its columns and
// the widths of its parts. Kept apart from the window so that a screen's
// sizes can be worked out without one.
struct GallerySizes {
  // One thumbnail cell of the items list.
  Size CellSize;
  // CellSize negated: the thumbnail maker decodes pictures reduced by the
  // largest power of two that keeps them at least the cell's size.
  Size ThumbRequest;
  // One cell of the saved-games list.
  Size SavedCellSize;
  int LeftWidth = 0;
  int RightWidth = 0;
  int GridWidth = 0;
  Point Margins;
  int ShelvesWidth = 0;
  int ColumnGap = 0;
  Size ItemsMinSize;
  int SavedGap = 0;

  // What ComputeSizes found besides the members.
  struct Result {
    Size windowSize;
    int columns = 1;
    int rows = 0;
  };

  // The cell, shelves and gap sizes of a screen (full rectangle of screen
  // 0) at the resolution factor.
  void SetFromScreen(const Rect& screen, float factor, bool savedApart);
  // The columns and the initial window size; the widths and ItemsMinSize
  // are set on the way. The height is held to 0.9 of heightLimit.
  Result ComputeSizes(const Rect& screen, int savedsApart, int scrollBar, int heightLimit);
};

class WDir : public BaseGallery, public GallerySizes {
 public:
  // Control, command and text ids of the window.
  enum : int {
    IdShelfDisplayMode = 13317,
    IdViewDropDown = 13318,
    IdNewShelf = 13359,
    IdShelfFilterClear = 13409,
    IdShelfButton1 = 13290,
    IdShelfButton2 = 13293,
    IdShelfButton3 = 13294,
    IdShelfButton4 = 13295,
    IdPuzzlesCaption = 13333,
    IdSavedCaption = 13334,
    TextSavedCaption = 13337,
    TextShow = 13340,
    TextSortBy = 13351,
    IdSettings = 13346,
    IdChoose = 13372,
    IdCancel = 131,
    IdClose = 164,
    IdOpenItem = 13364,
    IdCreate = 13021,
    IdPacksPage = 13366,
    IdMainPage = 13367,
    IdOptions = 13009,
    TextOptions = 13010,
    IdNewVersion = 13369,
    IdCheckVersion = 13368,
    IdDelete = 13381,
    IdHelp = 169,
    TextTitle = 13277,
    TextTitleEnd = 13530,
    CmdFirstShow = 12444,
    BoxNewShelf = 13406,
    BoxRename = 13379,
    AnswerOk = 130,
  };
  // DirFlags bits.
  enum : quint16 { DirFirstShown = 0x40, DirCreated = 0x100 };
  // DisplayMode bits.
  enum : int { ModeCompact = 1, ModeRowPerGroup = 2 };
  // The in-app messages a modeless gallery is shown, and how long after it
  // opened.
  static constexpr const char* MessageContext = "gallery";
  enum : int { MessageContextDelayMs = 3000 };

  // Builds, sizes, fills and shows the window. A chooser (parms with a
  // picked shelf) returns only once its modal loop has ended.
  explicit WDir(const GalleryParms& parms);
  ~WDir() override;

  // Runs the gallery as a modal shelf chooser: the shelf the player chose,
  // or an empty one when the chooser was cancelled.
  static Shelf ChooseShelf();
  // Makes the chooser the shelf button of the puzzle-folder window, the
  // installers and the puzzle maker.
  static void InstallShelfChooser();
  // Above 0 while a gallery is being built; the desk does not show a
  // hidden gallery again meanwhile.
  static int& GalleryBuildCount();

  // --- Virtual operations ---
  const void* ClassTag() const override;
  long Event(Evn& event) override;
  // False: the gallery always dismisses itself before opening an item and
  // tints the saved games after their puzzle.
  bool NoSavedTint() override { return false; }
  Size GetThumbSize() override { return ThumbRequest; }
  Color GetBackColor() override;
  Hsl GetThumbHsl(PuzHeader* header, GalleryItem* item) override;
  // Hides the window (faded unless quiet or command 159); the window stays.
  bool CloseGallery(bool quiet, IdNum command) override;
  void DescribeItem(String& text, GalleryParms& parms) override;
  void ShowShelf(GalleryParms& parms) override;
  // The hues of the puzzle groups and the placeholders that keep groups in
  // rows.
  void AfterFill() override;
  void ArrangeGroups() { AfterFill(); }

  // --- Services ---
  void UpdateTitle();
  bool IsChooser() const { return params.pickedShelf != nullptr; }
  // After the data folder changed: the shelves listed again, the current
  // shelf (or the program's own one when its folder went) shown again.
  void RefreshAfterFolderChange();
  // The listed item of the file takes a copy of the picture as thumbnail.
  void ReplaceThumbnail(const String& path, const Image& picture);
  // The same for the application's gallery, when one is open.
  static void RefreshOpenGallery();
  // The application's gallery on a file (empty: where it was): the one
  // there shown again (its shelf listed anew, the last saved game
  // selected, faded in) unless a gallery is being built, else a new one.
  static void ShowGallery(const String& path);
  // The application's gallery dismissed, when it is shown.
  static void HideGallery();
  // Makes these the desk's gallery.
  static void InstallGallery();
  // The application's gallery; null while there is none.
  static WDir* OpenGallery();
  static void ReplaceOpenGalleryThumbnail(const String& path, const Image& picture);
  // A folder change came while the shelf could not be shown again; the
  // next load of the shelf clears it.
  bool ReloadPending() const { return Flag(FlagWindow3); }
  void SetReloadPending(bool on) { SetFlag(FlagWindow3, on); }
  // Dismissed: hidden or fading out, the folder reports held back.
  bool IsClosing() const { return closing; }

  // --- Window members ---
  // Combo box 13350; null in a chooser.
  ComboBox* FilterCombo = nullptr;
  ALayout* LeftColumn = nullptr;
  ALayout* RightColumn = nullptr;
  // The filter bar; null in a chooser.
  ALayout* BottomBar = nullptr;
  // The command-button row; empty in a chooser.
  CtlDefs ButtonDefs;
  std::unique_ptr<QFont> TitleFont;
  GalleryItem* SelectedGroupPuzzle = nullptr;
  GalleryItem* HoveredGroupPuzzle = nullptr;
  GalleryItem* LastSelectedItem = nullptr;
  GalleryItem* LastHoveredItem = nullptr;
  // ModeCompact, ModeRowPerGroup ("wDirThumbsMode").
  int DisplayMode = 0;
  // Half the free space between a cell and its card.
  PointF CardInset;
  quint16 DirFlags = 0;
  AnimationParms ShowAnim;

  // --- Item painting and puzzle groups ---
  // One cell of ItemsList or SavedList.
  void PaintItem(CmdDrawItem& draw);
  // The columns of ItemsList.
  int ItemsPerRow();
  // The point (in the list) lies outside the card's hot area of the row.
  bool IsOutsideHotArea(int row, const Point& pos);
  void TrackHoveredItem(GalleryItem* item);
  void TrackSelectedItem(GalleryItem* item);

  // --- Chrome ---
  // The window's background, the wedge to the selected shelf row and the
  // filter bar's frame.
  void PaintChrome(CmdPaint& paint);
  // The window's owner-drawn controls and rows; false for an id the window
  // does not draw.
  bool DrawChromeItem(CmdDrawItem& draw);
  // The row sizes of the three lists; false for another list.
  bool MeasureItem(QryMeasureItem& query);
  // The view button's font has been fitted.
  bool viewFontFitted = false;

  // --- Members added for the painting, groups and chrome ---
  enum : int { TextUnreadable = 321, TextSavedWithoutPicture = 12500 };
  // The window's fill, the far end of the gradient right of the shelves
  // (also the text of pressed and lit controls) and the filter bar's frame.
  static const Color ChromeFill;
  static const Color ChromeLight;
  static const Color ChromeOutline;
  // Drops the records without a header, then, when groups are shown,
  // gives every puzzle group its hue and pads the grid of columns as the
  // display mode asks (ModeRowPerGroup, ModeCompact).
  static void ArrangeGroupsOf(arrGalleryItem& model, int columns, int mode, bool groupsShown,
                              ProgressReceiver* wait);
  // The height of a shelves-list row in each of the three row styles.
  static Size ShelfRowSize(int listWidth, int scrollBar, int rowStyle, float factor);
  // The header is among the gallery's marked rows (the same file).
  bool IsMarkedItem(const PuzHeader* header) const;
  // The colour of the kind of shelves viewed, the accent of the wedge, and
  // the colour of captions and icons.
  Color KindColour();
  Color AccentColour();
  Color CaptionColour();
  int ChromeMargin();
  // The shadow behind a card of the size: one is kept, for the last size
  // asked; null when the size is empty.
  Image* CardShadow(const Size& card);
  std::unique_ptr<Image> cardShadow;

 private:
  void TrackItem(GalleryItem* item, GalleryItem*& last, GalleryItem*& groupPuzzle);
  void DrawViewButton(CmdDrawItem& draw);
  void DrawNewVersionButton(CmdDrawItem& draw);

 public:
  // --- End of the members added for the painting, groups and chrome ---

  // --- Commands, the item menu, keys and pointer ---
  // The window's own commands; false leaves the command to the model.
  bool RunWindowCommand(EvnCommand& command);
  // The display-mode word after command 12613, 12614 or 12615 with the
  // new checked state of its entry.
  static int ThumbsModeAfter(int mode, int command, qint64 checked);
  // Stores the word ("wDirThumbsMode") and shows the shelf again.
  void SetThumbsMode(int mode);
  // Saved games apart or not: the window is replaced by a new one.
  void ToggleSavedApart();
  void RunSettingsMenu();
  void RunSortMenu();
  void OpenWebPage(const String& page);
  void OpenShelfFilter(Evn& event);
  void ShelfFilterTyped();
  // Parameter 99 only hides the filter.
  void CloseShelfFilter(qint64 param);
  bool RunItemCommand(EvnCommand& command);
  // The entries of the item menu for the current item and the selection,
  // 0 for a separator; the captions of the labels and the pack entries.
  QList<int> ItemMenuEntries(QString* labelsCaption = nullptr, QString* packCaption = nullptr);
  void RunItemMenu();
  void EditLabels();
  void ShowItemInFolder();
  // Refused with a message while the puzzle has saved games, else asks for
  // the new name.
  void AskRename();
  // The rename box for the current item, not yet run; the caller deletes it.
  MUBox* MakeRenameBox();
  void RenameAnswer(EvnInMUBox& answer);
  void SetMysteryMarks(bool on);
  // Ends the thumbnail loader's run before a puzzle file is rewritten.
  void StopThumbnails();
  // A puzzle the player's puzzle maker wrote.
  static bool IsSelfMade(const PuzHeader& header);
  // A message box over the gallery; its answer.
  int Tell(const String& text, int kind);
  // The command of a control's key, 0 for none; stop: the key goes no further.
  static int KeyCommand(qint64 code, bool* stop);
  void WindowKey(EvnKey& key);
  void RefreshCurrentItem();
  void ControlInput(EvnCtl& control);
  void RunCompletedMenu();
  void ItemListMouse(EvnCtl& control);
  void ItemsPointer(EvnCtl& control);
  // Clears the marked rows, leaving the lists' own selection.
  void ClearMarks();
  // The pointer went far enough from the press to start a drag.
  static bool DragReaches(const Point& from, const Point& to);
  void DragOver(EvnDrag& drag);
  // The drag over the row of the shelves list (-1: no row).
  void DragOverShelf(EvnDrag& drag, int row);
  // Starts dragging the current puzzle of a folder shelf once the pointer,
  // with the left button held, is far enough from the press; true when it
  // started.
  bool StartItemDrag(const Point& at, bool leftDown);
  void AnswerToolTip(QryToolTip& query);
  void ControlChanged(EvnCtlChanged& changed);
  // Repaints the band between the shelves and the items.
  void RepaintBridge();
  // The last puzzle row at or before the row; -1 for the row: the first
  // puzzle row of the list. -1 when there is none.
  int FirstPuzzleRowBefore(int row);
  // Tests answer the boxes and run the windows in their place.
  static inline int (*tellBox)(WDir* gallery, const String& text, int kind) = nullptr;
  static inline void (*runRenameBox)(WDir* gallery, MUBox& box) = nullptr;
  static inline void (*editLabels)(WDir* gallery, WLabelsParms& parms) = nullptr;
  std::unique_ptr<Object> renameBoxMaker;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Place(const Rect& screen, const Rect& available, Window* deskWindow, const Size& size);
  void BuildLayout(bool chooser, int screenWidth);
  void BuildBottomRows(int screenWidth);
  void StartShelf();
  void ShowSortCaption();
  void WatchFolders();
  // The notifications.
  void RunBoxAnswer(EvnInMUBox& box);
  void Rebuild();
  void FolderChanged(EvnDirectoryChanged& changed);
  bool RunCommand(EvnCommand& command);
  void FirstShow();
  void ForgetScannedFolder(const String& path);

  // The font of the shelf's title and buttons.
  std::unique_ptr<QFont> shelfFont;
  // The steps the window added to the watcher's pause while dismissed.
  int watchSuspended = 0;
  bool closing = false;
};

int WDirClassMarker();
