#pragma once
// The desk's board windows: the base of every window that shows puzzle
// content (WinKw), the windows that show and move pieces (WPuz: the main
// board cWBoard, the boards on further monitors WSecoMon, the tray windows
// WTray), the mini image and the loupe. Each WPuz enters the desk's list
// while it exists, so that every change reaches every board.

#include <QtCore/QPointer>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "app/graphics/WinId.h"
#include "board/windows/Loupe.h"

class Bkg;
class CmdPaint;
class EvnCommand;
class EvnKey;
class EvnKwMeta;
class EvnTrackRect;
class KwTrackRect;
class EvnMou;
class OccupancyGrid;
class Painter;
class Piece;
class Pieces;
class Puzzle;
class QPinchGesture;
class QPixmap;
class QTime;
class QTouchEvent;
class TrackRect;
class Tray;
class WPuz;
class WTray;
struct BoardViewRecord;
struct ObstacleFlags;
using IdxPiece = qint32;

// The base of every window that shows puzzle content. It gathers the
// rectangles of deferred updates while the desk's update lock is held and
// repaints or invalidates them when they are flushed.
class WinKw : public Window {
 public:
  WinKw(IdNum id, Object* owner, const WPrms& prms);

  const void* ClassTag() const override;
  // The keys, the loupe keys and what the derived windows leave; the rest
  // goes to the framework's window handler.
  long Event(Evn& event) override;
  // Paints the area (window coordinates) with the painter, whose origin is
  // offset from the window's.
  virtual void Draw(Painter& painter, const Rect& area, const Point& offset) = 0;
  virtual WPuz* AsWPuz() { return nullptr; }
  // The window as a tray window; null for any other window.
  WTray* AsTrayWindow();

  // Invalidates the rectangle (window coordinates; null: the whole window),
  // or unites it into the pending rectangle while the desk's update lock is
  // held.
  void InvalidateRect(const Rect& rect);
  // A Qt repaint of the rectangle at once, then the pending Qt events.
  virtual void RepaintAt(const Rect& rect);
  // A Qt update of the rectangle.
  virtual void InvalidateArea(const Rect& rect);

  // The rectangle gathered while updates were deferred; null when none.
  Rect pending;

  // --- Board input ---
  // The tray operations of the digit keys: the trays' own
  // (BoardTray::ToggleByKey, CoveredByMaximizedTray); tests put in theirs.
  static void (*toggleTray)(Tray& tray);
  static bool (*trayCoveredByMaximized)(const Tray& tray);
  // A tray's state bit: raised over a maximised tray.
  enum : quint32 { kTrayRaised = 0x4 };
  // The tray goes to the front of the tray order, raised, its window active.
  static void RaiseTray(Tray& tray);
  // The bridge window of a running pointer re-capture; null when none.
  static Window* RecaptureBridge();

 private:
  void OnKey(EvnKey& key);
  // A digit key for a tray; false when it names none.
  bool TrayDigit(const EvnKey& key);
  // False when a stage 0 comes while a re-capture runs: it is dropped.
  bool Recapture(int stage);
  // The current board is rendered as a snapshot, without decorations.
  static bool InSnapshot();
};

// The desk's update code knows the windows by their older name.
using BoardView = WinKw;

class WPuz : public WinKw {
 public:
  // Enters the desk's list of board windows (and the desk's window record)
  // and leaves them when destroyed. The first form takes its window
  // parameters from the id; the second is given them (test boards).
  WPuz(Window* parent, WinId winId);
  WPuz(WinId winId, Object* owner, const WPrms& prms);
  ~WPuz() override;

  // The window parameters of a board window of the id: the main board a
  // child, a further-monitor board top-level, a tray window after its tray.
  static WPrms ParamsFor(WinId winId);
  // Tray windows stay on top while the gallery shows or further monitors
  // carry boards.
  static bool DialogsStayOnTop();

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  void Draw(Painter& painter, const Rect& area, const Point& offset) override;
  WPuz* AsWPuz() override { return this; }
  virtual bool IsTray() const { return false; }
  virtual WTray* AsWTray() { return nullptr; }
  // The menu of what lies under the point (window coordinates).
  virtual void ContextMenu(const Point& point);
  // Draws the pieces meeting the area; returns what the painting reports.
  virtual String DrawPieces(Painter& painter, const Rect& area, const Point& offset);
  // Property 72 is the cross-fade overlay's opacity; the rest go to the
  // widget's setter.
  bool SetAniValue(IdNum property, const QVariant& value) override;
  bool SetAniValue(IdNum property, const AniValue& value, Animation* animation) override;
  // Acts on state 2 (the window's animation ended): the overlay goes and a
  // change of puzzle's fade clears the application's busy flag.
  virtual void AniEnded(int state);
  void AniEvent(int kind, Animation* animation) override;

  // Bits of the flag word.
  enum : quint16 {
    kRubberBand = 0x1,
    kSnapshot = 0x2,
    kEdgeResize = 0x4,
    kHiddenForMaximized = 0x10,
    kPuzzleChangeFade = 0x100,
  };
  // The unset coordinate of a point.
  static constexpr qint32 kUnset = std::numeric_limits<qint32>::min();

  // Starts a cross-fade from the picture (the window as it was): the
  // overlay is drawn over everything at its opacity, from 1.0 down.
  void StartOverlay(const QPixmap& picture);
  const QPixmap* Overlay() const { return overlay.get(); }

  Point sparePoint;
  int moveCounters[2] = {0, 0};
  Rect solutionFrame;
  Point miniImagePos;
  int miniImageCovered = 0;
  Point currentPieceCentre;
  Piece* currentPiece = nullptr;
  quint16 flags = 0;
  int adjusting = 0;
  int sideFlags = 0;
  Rect piecesRect;
  Rect lastGeometry;
  int edgeFlags = 0;
  int touchCount = 0;
  qint64 quietTime = 0;
  String lastClockText;
  int clockTimer = 0;
  Size clockSize;
  std::unique_ptr<QPixmap> overlay;
  float overlayOpacity = 1.0f;

  WinId GetWinId() const { return winId; }
  // The window on the screen.
  virtual Rect ScreenRect() const;
  // Before a mirror board closes, the pieces lying on it go back to the
  // main board; the least board has none.
  virtual void BringPiecesBack() {}

  // What a binding found for the command it runs: the piece (-1: none) and
  // the pointer in this window's coordinates.
  // Both also make them the window's current piece and point, which the
  // board's commands act on.
  void RecordPiece(IdxPiece piece);
  void RecordPointer(const PosInWin& pos);
  void ClearRecordedPiece() { recordedPiece = -1; }
  IdxPiece recordedPiece = -1;
  PosInWin recordedPointer;
  // The rubber-band (or keyboard pick) rectangle; none while not set.
  TrackRect* trackRect = nullptr;

  // --- Dragging across windows ---
  // Moves the system pointer to the point of this window; through the
  // pointer seam, since offscreen and Wayland refuse to move it.
  void WarpCursor(const Point& inWindow);
  static void (*warpPointer)(const Point& screenPoint);
  // The dragged group's mouse moves from this window to the other: this one
  // releases the grab it holds, the other takes it, hides the pointer, and
  // its tray comes to the front of the tray order.
  virtual void HandOverMouse(WPuz& to);

  // --- Board painting ---
  // A paint command of the window: its content, then the running animators.
  void Paint(CmdPaint& paint);
  // The corner icons and the clock's box in window coordinates; grow adds
  // 3 pixels on every side.
  Rect PinIconRect(bool grow) const;
  Rect LoupeIconRect(bool grow) const;
  Rect ClockRect() const;
  bool ShowsMiniImage() const;
  // The ghost picture's opacity from "ghostTransparency", which is raised
  // to its minimum first.
  static float GhostOpacity();
  static constexpr double kGhostMinimum = 3.0000000000000004;
  // The board window is painted for a picture of the puzzle rather than
  // for the screen: no decorations.
  static void SetCapturing(bool on);
  // A tray window shows the mini image by its tray's own choice as well.
  bool trayShowsMiniImage = false;
  // The pieces the last Draw painted.
  int piecesDrawn = 0;
  // Above 0 while an anchored piece's halo is being built.
  static int haloBuilding;
  // The clock's time; none: the system's.
  static QTime (*clockNow)();

  // --- Geometry ---
  // The solution frame for the current puzzle's picture in this window:
  // centred with "solutionFrameCentered" (or for the gift player) unless
  // keepAtCorner, else hugging the top right. Empty without a picture.
  Rect ComputeFrameRect(bool keepAtCorner) const;
  // Moves the solution frame; the anchored pieces follow it.
  void SetFrameRect(const Rect& rect);
  // Every piece lying in this window; empty without any.
  Rect PiecesBounds() const;
  // A tray window asks its tray; any other the widget.
  bool IsMinimized() const;
  bool IsFurtherBoard() const { return winId.Value() < WinId::kMainBoard; }
  // The current board's solution frame; shifted moves it by twice the
  // high-resolution factor each way.
  static RectF FrameRectF(bool shifted);
  // Marks in the grid what pieces sent into this window must not cover;
  // each marked rectangle (window coordinates) is also appended to marked.
  void MarkObstacles(OccupancyGrid& grid, const ObstacleFlags& flags, std::vector<Rect>* marked = nullptr) const;
  // Makes this the active window; a tray comes to the front of the tray
  // order first.
  using Window::Activate;
  void Activate();
  // The pointer goes from the previous window (none: from nowhere) to this.
  void SwitchActive(WPuz* previous);
  // Sends the piece's group (none: the piece under the pointer, or the
  // selection while a tracking rectangle is up) into the target window.
  void SendToWindow(WinId target, Piece* piece);
  // The desk's move of a group, or of a set, into a window; finishFirst
  // ends the running piece animations first. Until the desk plugs in its
  // own, the set goes through Pieces::SendToWindow.
  static void (*moveToWindow)(Pieces& set, WinId target, bool finishFirst);

  // --- Mini image ---
  // The mini image's rectangle in this window: the picture at half size,
  // grown by 2, at the window's mini-image position; empty without a
  // picture or a main board. At its default place on a board (left below 5)
  // placed is set to 1 and "adjustMiniImage" moves it out of the solution
  // frame; else placed is set to 0.
  Rect GetMiniImageRect(int* placed = nullptr) const;
  // The parts of outer above, left of, below and right of inner, in that
  // order.
  static ArrayR<Rect> FreeStrips(const Rect& outer, const Rect& inner);
  // Works out again whether a piece of this window covers the mini image
  // (for a round puzzle: its visible pixels) and repaints the mini image
  // when that changed.
  void UpdateMiniImageCover();
  // --- Board context menu ---
  // The menu of the piece at the point (this window's coordinates, the
  // piece's own window): the piece and the point stay recorded for the
  // commands while the menu is open.
  void PieceMenu(const Point& point, Piece& piece);
  // --- Touch and keyboard moves ---
  // A swipe of two fingers side by side turns the piece under the pointer,
  // or the carried group, by a quarter; true when the touch had exactly two
  // points (begin 194, update 195, end 196 as Qt numbers them).
  bool OnTouch(const QTouchEvent& touch);
  bool OnTouch(int qtType, const arrPointF& points);
  // A pinch changes nothing on the board.
  void OnPinch(const QPinchGesture& pinch);
  // The wheel may turn pieces: no two fingers rest on the pad and the quiet
  // time after they lifted has passed.
  bool WheelMayTurn() const;
  static constexpr qint64 kWheelQuietMs = 1000;
  // The two rotation buttons of tablet mode around the carried group whose
  // first piece is given, in the desk's first graphic menu.
  static void ShowRotateButtons(Piece& piece);
  enum : int { CmdRotateLeft = 13077, CmdRotateRight = 13078 };
  // The pointer glides to the next piece in the direction (KeyMover's
  // direction bits); a walk in one direction passes each piece once.
  void HopToPiece(int direction);
  // Where a rubber-band selection starts for the pointer (window
  // coordinates), by the mouse or by Space; none when none starts.
  std::optional<PointF> SelectionStart(const PointF& pointer) const;
  // The window's picture as it is now fades out over what comes (0: 300 ms).
  void StartCrossFade(int durationMs);
  // Animated properties: the cross-fade overlay's opacity, and the pointer
  // on the screen, which glides through the pointer seam.
  enum : int { kPropOverlayOpacity = 72, kPropPointer = 85 };
  // --- Tray windows ---
  // Edge-resize mode: while the player drags a left or top edge the
  // window's content is scrolled back, so that nothing moves on the
  // screen. The edge flags (1 left, 2 top) are set before it begins.
  void BeginEdgeResize();
  void EndEdgeResize();
  // Ends the mode of the desk's edge-resize window, when there is one.
  static void EndDeskEdgeResize();
  // The minimum size that keeps every piece of the window inside it,
  // measured from the sides given (1 left or 4 right, 2 top or 8 bottom);
  // 100 x 100 while no game is played.
  void UpdateMinSize(int sides, bool keepCurrentSize);
  // The same from the sides nearest the pointer, when they changed or force.
  void UpdateMinSizeBySide(bool force);
  // Every piece of the window goes to the board: from a tray at its place
  // on the screen. A nailed group stays unless force; an emptied tray then
  // minimises.
  void MovePiecesToBoard(bool force);
  // Qt's minimum size; a negative component is left as it is.
  static void SetMinSize(QWidget& window, const Size& size);
  // --- Board command handler ---
  // Selects every visible piece of this window whose centre lies in the
  // rectangle (whole groups), and unselects every other; with a tracking
  // rectangle its counts of selected and nailed pieces follow.
  void SelectInRect(const Rect& rect, KwTrackRect* track);
  // Ends the tracking rectangle, if any, with commit.
  void EndTrackRect();
  // The window that board-wide commands act on: the frontmost open tray
  // when trays are allowed, else the active board window, else the main
  // board. Null without any board.
  static WPuz* ActiveBoardWindow(bool trayAllowed);

 private:
  long HandleMeta(EvnKwMeta& meta);
  long HandleCommand(EvnCommand& command);
  void Pick(EvnKwMeta& meta);
  void Drop(EvnKwMeta& meta);
  void Rotate(EvnKwMeta& meta);
  void TrackRectEvent(EvnTrackRect& event);
  void ClockTick();
  void DragDropped(Evn& drag);
  void SetCursorNow();
  bool TrayToolTip(Evn& query);

  void DrawPlane(Painter& painter, const Rect& rect, const Point& offset);
  void DrawPauseScreen(Painter& painter, const Bkg* bkg, float frameHeight);
  void DrawSolutionFrame(Painter& painter, const Rect& frame, const Bkg* bkg, bool round);
  void DrawGhost(Painter& painter, Puzzle& puzzle, const Rect& frame);
  void DrawAnchorHalos(Painter& painter, Puzzle& puzzle, const Point& offset);
  void DrawMiniImage(Painter& painter, Puzzle& puzzle, const Point& offset);
  void DrawClock(Painter& painter, const Point& offset);
  void DrawVersion(Painter& painter, const Point& offset);

  WinId winId;
};

// --- Geometry ---
// The board window of the id (101: the current board), or null for the
// desk, the screen, a tray without a window and an id no window carries.
WPuz* PuzWindowOf(WinId id);
// Whether the piece shows in the window's rectangle (null: the whole
// window): directly when it lies in that window, through the screen when
// neither it nor the window is a tray; else false.
bool OverlapsRect(const WPuz& window, const Piece& piece, const Rect* rect);


// The board inside the desk window (WinId -1); the first one made is the
// layout's main board.
class cWBoard : public WPuz {
 public:
  explicit cWBoard(Window* parent);
  ~cWBoard() override;
};

// A board filling further monitor n (WinId -(n+1)); it continues the
// board's plane and never shows the mini image.
class WSecoMon : public WPuz {
 public:
  WSecoMon(Window* parent, const Rect& screenRect, int screen);
  ~WSecoMon() override;
  int Screen() const { return screen; }

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Shows the window (answered by the framework).
  static constexpr int kCmdShow = 158;
  static constexpr int kShowDelayMs = 500;

 private:
  int screen;
};

// A tray's window: the tray's number is its WinId.
class WTray : public WPuz {
 public:
  WTray(Tray& tray, Object* owner, const WPrms& prms);
  ~WTray() override;
  Tray& GetTray() const { return tray; }

  const void* ClassTag() const override;
  bool IsTray() const override { return true; }
  WTray* AsWTray() override { return this; }

  // --- Sprite of the dragged group ---
  // Refits the window to its pieces after they changed: it grows to hold
  // pieces that stick out (to the left or top without moving them on the
  // screen), within the screens, and its title bar stays reachable.
  virtual void UpdateTrayView();
  // The same for the tray window of the id, only while its tray is open: a
  // minimised tray keeps its square, a maximised one its screen.
  static void RefitOpenTray(WinId window);

  // --- Tray windows ---
  // The commands of a tray window. Those that change the tray's state act
  // only on their posted copy; a direct one is posted again.
  enum : int {
    CmdMinimize = 131,
    CmdCloseRequest = 151,
    CmdMinimizeUnlessMinimized = 12395,
    CmdToggleHideEmpty = 12516,
    CmdOpen = 13100,
    CmdMinimizeTray = 13115,
    CmdToggleOpen = 13116,
    CmdPiecesToBoard = 13117,
    CmdToggleMaximized = 13118,
  };
  // Text ids of the title and of the minimised square's tip.
  enum : int { TxtTray = 13716, TxtPieces = 13696, TxtTrayTip = 12417 };
  long Event(Evn& event) override;
  // Open: the layers under the pieces; minimised: the tray's square.
  // Always an empty text.
  String DrawPieces(Painter& painter, const Rect& area, const Point& offset) override;
  // "Tray 4 (12 pieces)" or "Tray: name (12 pieces)", then the extra text.
  void UpdateTitle(const String& extra);
  // Hides the window for a maximised tray and marks it; showing again
  // acts only on a marked window.
  void HideForMaximized(bool hide);
  // Enters edge-resize mode when a resize moved the left or top edge.
  void DetectEdgeResize();
  // Scrolls the content back by the size change (old - new) of a dragged
  // left or top edge.
  void ScrollForEdgeResize(const Size& change);

 private:
  // Steps of the handler; each returns whether the event is taken.
  bool OnCommand(EvnCommand& command);
  bool OnMouse(EvnMou& mou);
  void OnSize(const Size& size, const Size& oldSize);

  Tray& tray;
};

// The application's record of the board layout, exchanged with saved
// games: the desk window, the main board, the mini image's place on the
// board and its window's, the solution frame's moved corner.
class BoardLayout {
 public:
  static BoardLayout& Get();

  // Saving (loading false) fills the layout from the windows; loading
  // applies the layout to them.
  static void Sync(BoardLayout& layout, bool loading);
  // The saved game's board view and the global layout, both ways.
  static void ToRecord(BoardViewRecord& record);
  static void FromRecord(const BoardViewRecord& record);

  QPointer<Window> desk;
  QPointer<WPuz> mainBoard;
  Point miniImagePos;
  Point miniImageWindowPos;
  Point frameCorner{WPuz::kUnset, WPuz::kUnset};
};
