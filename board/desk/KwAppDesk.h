#pragma once
// The application object the program really makes: the game's application
// with the desk's part. Its handler sees every event addressed to the
// application first and passes on what it does not take. It keeps the
// desk's companion windows, the list of board windows, the running
// animators, turns input into commands through the bindings, and repeats
// board updates on every board window and the mini image.

#include <QtCore/QPointer>
#include <functional>
#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Singleton.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "app/KwApp.h"
#include "app/graphics/DeskWindows.h"
#include "Ze4/win/window/Window.h"
#include "app/options/SecoMonUpdate.h"
#include "board/desk/BoardSeams.h"
#include "board/menus/GrMenu.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniImage.h"
#include "puzzle/model/Puzzle.h"

class AnimatorList;
class EvnAppActivation;
class EvnClipboard;
class EvnCommand;
class EvnEntersTip;
class EvnOtherProcess;
class EvnSysDrag;
class EvnSysOpenFile;
class Image;
class KeyMover;
class QryHelpInfo;
class DeskRoles;
class TrackRect;
class Tray;
class WKwDesk;

class KwAppDesk : public KwApp {
 public:
  KwAppDesk();
  ~KwAppDesk() override;

  // The desk, or null while there is none.
  static KwAppDesk* Get();

  const void* ClassTag() const override;
  void End() override;
  void EndRequested() override;
  long Event(Evn& event) override;
  // The gallery window when it is shown, else the proposed parent (the
  // main window when none is proposed).
  QWidget* DialogParent() override;
  QWidget* DialogParent(QWidget* proposed);
  // Nothing of the desk can fail yet.
  Error DeskStatus() override { return Error(); }
  Window* GetGallery() override { return gallery; }
  // The command line's start-up test closes the desk window; help opens
  // over the main board.
  Object* DeskWindowObject() override;
  AWindow* HelpParent() override;

  // --- Bindings ---
  // Not yet worked out, and no piece.
  enum : IdxPiece { kPieceUnknown = -2, kNoPiece = -1 };
  CommandBinding* FindBinding(Evn* event) override;
  CommandBinding* RunBinding(const BindingKey* key, Evn* event, Object* target) override;
  CommandBinding* FindBinding(Evn* event, Object* target);
  // Whether the binding applies with the modifiers; the piece index (-2 not
  // yet known) is worked out once and shared by the bindings of one input.
  bool BindingApplies(const CommandBinding& binding, int modifiers, IdxPiece& piece, const PosInWin& pointer);
  CommandBinding* DispatchInput(const BindingKey* key, Evn* event, Object* target);
  CommandBinding* FindShortcut(ArrayR<ShortcutHolder>& holders, Evn* event, Object* target);

  // --- Board keys ---
  // Appends the board's key and mouse rows in the order the look-up tries
  // them; "mouseByKeyboard" trades Space and Return and moves the rotations
  // and the zoom keys off the bare arrows.
  static void BuildBoardKeys(CommandBindings& table, bool mouseByKeyboard);
  // A table built from the current setting replaces the application's one:
  // made with the desk, and again whenever "mouseByKeyboard" changes.
  void RebuildBoardKeys();
  // The setting "mouseByKeyboard": the keyboard moves the pointer.
  static bool MouseByKeyboard();

  // What the bindings ask of the game: play is on, a group is dragged, the
  // first piece of the dragged group, the piece under a point (-1 for
  // none). Tests put in their own game.
  virtual bool GameInPlay();
  virtual bool IsDragging();
  virtual IdxPiece DraggedPiece();
  virtual IdxPiece PieceAtPoint(const PosInWin& pos);
  // The system pointer on the screen and the keyboard's modifiers; tests
  // put in theirs (offscreen and Wayland cannot move the pointer).
  static Point (*pointerPos)();
  static int (*keyModifiers)();
  // The pointer on the screen through that seam.
  static Point PointerOnScreen();

  // --- Companion windows ---
  QPointer<Window> gallery;
  QPointer<Window> editor;
  // Every board window, in the order they were made; not owned.
  ArrayP<WPuz> SecoMonList;
  // --- The capture tool ---
  // While above 0 a board keeps its selection when it loses the focus, so
  // the tool's controls can be used on it.
  int SelectionKeepCount = 0;
  // The last file dropped on the capture tool, which names the saved
  // pictures; a new game empties it.
  String CaptureName;
  // Replaces the dragged group's automatic shadow size while not 0.
  static int& SpriteShadowOverride();
  Loupe* GetLoupe() const { return loupe.get(); }
  void SetLoupe(std::unique_ptr<Loupe> made);
  QPointer<WImage> miniImage;
  // The running animators; the desk owns them and makes them the current
  // list while it lives.
  AnimatorList* RunningAnimators() const { return animators; }
  // What the window code reads of the desk (WinId, positions).
  DeskWindows& Windows() { return windows; }

  // --- Desk services ---
  WPuz* MainBoard() const;
  // The board a command acts on: the active board window, the first open
  // tray with useTray, else the main board.
  WPuz* CommandWindow(bool useTray);
  Tray* FirstOpenTray();
  void MoveTrayInOrder(int tray, int position);
  // The screen position of a minimised tray's button.
  Point MinimizedTrayPos(int trayIndex);

  // --- Board-window updates ---
  // The union of the screen rectangles of the main board and the mirror
  // boards; null with none.
  Rect SecoMonsRect();
  static void UpdateSecoMons(const SecoMonUpdate& update);
  void UpdateSecoMon(BoardView& window, const SecoMonUpdate& update);
  // Opens one mirror board per further screen, or closes them all.
  void OpenSecoMons(bool open);
  PosInWin PointerPosInWin();
  TrackRect* SecoMonTrackRect();

  // --- Dragging across windows ---
  // Fits the request over all board windows: into its own window, else
  // wholly into another, else straddling its own and another, else at the
  // nearest place found.
  WinFitRequest& FitToWindows(WinFitRequest& request);
  // The rectangle, in the coordinates of the window of the id, moved to
  // where it may stand among the board windows (on the screen); true when
  // it had to move, else it stays.
  bool ResolveOnSecoMons(Rect& rect, WinId window);

  GrMenu& RotateGrMenu() { return rotateGrMenu; }

  // --- Geometry ---
  // The board or tray window at a screen position; skipMinimized passes
  // over minimised trays.
  WPuz* BoardWindowAt(const Point& screenPos, bool skipMinimized);

  // --- Mini image window ---
  // Hides the mini-image window (show false), or makes it on first use,
  // shows it after the fade (ms) and raises it; the change is reported as
  // option 13024. The least form until the desk's handler fills it.
  void ShowMiniImageWindow(Window* window, bool show, int fadeMs);

  // --- Flights and trays ---
  // Puts the buttons of minimised trays in their row, showing each window
  // (hiding an empty one when "hideEmptyTrays" is on).
  void PlaceTrays();

  // --- Command handler ---
  // Command ids the handler takes or sends.
  enum : int {
    CmdQuitQuery = 37,
    CmdPostQuit = 151,
    CmdQuit = 165,
    CmdDiagnostics = 213,
    CmdFolderReport = 214,
    CmdToDeskWindow = 215,
    CmdCloudRestart = 216,
    CmdGalleryLastPuz = 12435,
    // The diagnostics' command that starts the automatic player.
    CmdAutoPlay = 12451,
    CmdZoomOut = 12438,
    CmdZoomIn = 12439,
    CmdToggleAcBar = 12453,
    CmdToMainBoard = 12470,
    CmdGallery = 12482,
    CmdToggleFullScreen = 12522,
    CmdOptions = 13009,
    CmdGallery2 = 13016,
    CmdCreator = 13021,
    CmdSave = 13022,
    CmdToggleMiniImage = 13023,
    CmdShowMiniImage = 13024,
    CmdHideMiniImage = 13025,
    CmdZoomDialog = 13026,
    CmdOptionsAccount = 13063,
    CmdSaveAs = 13272,
    CmdTipsAndTricks = 12481,
  };
  // Answers of the dialogs and message boxes the handler reads.
  enum : int { AnswerNo = 130, AnswerCancel = 131, AnswerYes = 132, AnswerLoadAgain = 163, AnswerDownload = 13757 };
  // Re-delivery delays while the program is busy, and the first delivery of
  // a file request; the quit's fade and the longest the quit waits for it.
  static constexpr int kBusyRetryMs = 200;
  static constexpr int kFirstDeliveryRetryMs = 500;
  static constexpr int kQuitFadeMs = 350;
  static constexpr int kQuitFadeLimitMs = 2000;
  static constexpr int kMiniImageShowDelayMs = 50;
  // A clipboard change noticed this soon while playing is the player's own copy.
  static constexpr int kOwnCopyMs = 99;

  // What the handler asks of the desk window, its bars and the subsystems
  // above the desk (DeskHandlerHooks in board/desk/BoardSeams.h).
  using HandlerHooks = DeskHandlerHooks;

  static HandlerHooks& Hooks();
  // The web client as the handler reaches it, or its null object while
  // none is installed; the caller keeps the installed one alive (null: back
  // to the null object).
  static DeskWebService& WebService();
  static void SetWebService(DeskWebService* service);

  // The program-wide counters and markers of the handler.
  int quitNesting = 0;
  bool quitDone = false;
  int clipboardNesting = 0;
  bool clipboardCleared = false;
  // The setting keys the handler reads and writes.
  static constexpr const char* kLastPuzKey = "LastPuz";
  static constexpr const char* kLastImageClipbKey = "LastImageClipb";
  // The steps of the handler, each for its event kind.
  void OnCommand(EvnCommand& command);
  void Quit(EvnCommand& command);
  // What the quit does once nothing holds it up: the game closes, the
  // desk goes (faded out when asked) and the loop ends.
  void LeaveProgram(bool fade);
  void OnOtherProcess(EvnOtherProcess& message);
  void OnHelpInfo(QryHelpInfo& query);
  void OnEntersTip(EvnEntersTip& tip);
  void OnOpenFile(EvnSysOpenFile& request);
  // Until the load window and the installer exist they stand in for them:
  // the puzzle file or saved game is loaded into the current game.
  void PlayDocument(const String& path);
  void OnSysDrag(EvnSysDrag& drag);
  void OnClipboard(EvnClipboard& change);
  // False when the base handler is not to get the event.
  bool OnActivation(EvnAppActivation& activation);
  void OnDestroyed(Object* object);
  // Zooms the game by the factor (0.9 out, 1.1 in).
  void ZoomPuzzle(float factor);
  // The puzzle in play made again at the factor's scale around its
  // solution frame; nothing while none is played.
  static void RerenderCurrent(float factor);
  // The leave-game question; true when the player did not cancel.
  bool ConfirmLeave(bool withCancel);
  void BringDeskForward();
  bool DeskMinimised();
  Window* DeskWindow();
  // The gallery shown on a path (empty: where it was), and hidden.
  void GalleryOn(const String& path);
  // The same unless a game is being played.
  void ShowGallery(const String& path) override;
  void GalleryOff();
  // A gallery can be shown: a window or its maker is there, or the start-up
  // load can stand in for it.
  bool GalleryThere();
  int MiniImageMode();
  // Fades the desk window out before the quit closes it, waiting a bounded
  // time for the fade to end.
  void FadeOutDesk(Window& desk);
  // Run in each round of that wait instead of Qt's event processing; tests
  // move their clock here.
  static void (*fadeWaitStep)();
  // Delivers the event being handled again after the delay: its own queue
  // record when it came from the queue, else a posted copy.
  void Redeliver(Evn& event, int delayMs);
  // --- Desk window ---
  // The program's main window, made at the start of play; null without.
  WKwDesk* Desk() const;
  bool CreateDeskWindow() override;
  void EndDeskWindow() override;
  // Hides the gallery window when it is shown.
  void HideGallery();

  // --- Board context menu ---
  // Above 0 while a board window's context menu is built or shown.
  int contextMenus = 0;
  // The window whose piece menu is open; null while none is.
  QPointer<WPuz> pieceMenuWindow;
  // --- Tray windows ---
  // The puzzle window that last entered edge-resize mode; null when none.
  QPointer<WPuz> edgeResizeWindow;

 private:
  Singleton<KwAppDesk> registration;
  KwUiMenu rotateGrMenu;
  DeskWindows windows;
  std::unique_ptr<Loupe> loupe;
  AnimatorList* animators = nullptr;
  std::unique_ptr<DeskRoles> boardRoles;
  // The program's one puzzle, current while the application lives.
  std::unique_ptr<Puzzle> puzzle;

  // --- Keyboard mouse ---
 public:
  // The keyboard mouse while "mouseByKeyboard" is on; null otherwise.
  KeyMover* GetKeyMover() const { return keyMover.get(); }
  // Makes or deletes the keyboard mouse as the setting says: at the start,
  // and by the options window whenever the setting changes.
  void UpdateKeyMover();
  // After the animators, the keyboard mouse places the pointer.
  void OnTick() override;

 private:
  std::unique_ptr<KeyMover> keyMover;
};

// The factory the program entry hands to the framework: makes the desk
// application; the entry goes on with the start.
Application* CreateApplication(AppCreateRecord& record);
