#pragma once
// The application object the program really makes: the game's application
// with the desk's part. Its handler sees every event addressed to the
// application first and passes on what it does not take. It keeps the
// desk's companion windows, the list of board windows, the running
// animators, turns input into commands through the bindings, and repeats
// board updates on every board window and the mini image.

#include <QtCore/QPointer>
#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Singleton.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "app/KwApp.h"
#include "app/graphics/DeskWindows.h"
#include "Ze4/win/window/Window.h"
#include "app/options/SecoMonUpdate.h"
#include "board/BoardWindows.h"
#include "board/GrMenu.h"
#include "puzzle/Puzzle.h"

class AnimatorList;
class DeskBoardSide;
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
  long Event(Evn& event) override;
  // The gallery window when it is shown, else the proposed parent (the
  // main window when none is proposed).
  QWidget* DialogParent() override;
  QWidget* DialogParent(QWidget* proposed);
  // Nothing of the desk can fail yet.
  Error DeskStatus() override { return Error(); }
  Window* GetGallery() override { return gallery; }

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

  // --- Companion windows ---
  QPointer<Window> gallery;
  QPointer<Window> editor;
  // Every board window, in the order they were made; not owned.
  ArrayP<WPuz> SecoMonList;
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

  // --- Flights and trays ---
  // Puts the buttons of minimised trays in their row, showing each window
  // (hiding an empty one when "hideEmptyTrays" is on).
  void PlaceTrays();

  // --- Desk window ---
  // The program's main window, made at the start of play; null without.
  WKwDesk* Desk() const;
  bool CreateDeskWindow() override;
  void EndDeskWindow() override;
  // Hides the gallery window when it is shown.
  void HideGallery();

 private:
  Singleton<KwAppDesk> registration;
  GrMenu rotateGrMenu;
  DeskWindows windows;
  std::unique_ptr<Loupe> loupe;
  AnimatorList* animators = nullptr;
  std::unique_ptr<DeskBoardSide> boardSide;
  // The program's one puzzle, current while the application lives.
  std::unique_ptr<Puzzle> puzzle;
};

// The factory the program entry hands to the framework: makes the desk
// application; the entry goes on with the start.
Application* CreateApplication(AppCreateRecord& record);
