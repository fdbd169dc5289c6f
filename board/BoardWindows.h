#pragma once
// The desk's board windows in their least form: the main board, the tray
// windows and the mirror boards on further monitors (each a WPuz with its
// WinId), the mini image and the loupe. Each board window enters the desk's
// list while it exists, so that every change reaches every board.

#include <vector>

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "app/graphics/WinId.h"

class Bkg;
class CmdPaint;
class OccupancyGrid;
class Painter;
class Piece;
class Pieces;
class Puzzle;
class QPixmap;
class QTime;
class TrackRect;
class Tray;
struct ObstacleFlags;
using IdxPiece = qint32;

// A window that repeats the board's changes: it gathers the rectangles of
// deferred updates and repaints or invalidates them when they are flushed.
class BoardView : public Window {
 public:
  BoardView(IdNum id, Object* owner, const WPrms& prms);

  // Invalidates the rectangle (window coordinates; null: the whole window),
  // or gathers it while a mirror-board update lock is held.
  void InvalidateRect(const Rect& rect);
  // A Qt repaint of the rectangle at once, then the pending Qt events.
  virtual void RepaintAt(const Rect& rect);
  // A Qt update of the rectangle.
  virtual void InvalidateArea(const Rect& rect);

  // The rectangle gathered while updates were deferred; null when none.
  Rect pending;
};

class WPuz : public BoardView {
 public:
  // Enters the desk's list of board windows (and the desk's window record)
  // and leaves them when destroyed.
  WPuz(WinId winId, Object* owner, const WPrms& prms);
  ~WPuz() override;

  WinId GetWinId() const { return winId; }
  // The window on the screen.
  virtual Rect ScreenRect() const;
  // Before a mirror board closes, the pieces lying on it go back to the
  // main board; the least board has none.
  virtual void BringPiecesBack() {}

  // What a binding found for the command it runs: the piece (-1: none) and
  // the pointer in this window's coordinates.
  void RecordPiece(IdxPiece piece) { recordedPiece = piece; }
  void RecordPointer(const PosInWin& pos) { recordedPointer = pos; }
  void ClearRecordedPiece() { recordedPiece = -1; }
  IdxPiece recordedPiece = -1;
  PosInWin recordedPointer;
  // The pick rectangle of the keyboard; none while not set.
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

  // --- drag images ---
  // Where the mini image is drawn in this window; null when it shows none.
  virtual Rect GetMiniImageRect(int flag = 0) const { return (void)flag, miniImageRect; }
  Rect miniImageRect;
  // --- Board painting ---
  // Paints the whole content of the rectangle (empty: the whole window),
  // every drawing moved by the offset: the layers under the pieces, then
  // the pieces, the carried group, the cross-fade and the maker's banner.
  virtual void Draw(Painter& painter, const Rect& rect, const Point& offset);
  // The layers under the pieces and the fixed decorations; "/paused" when
  // the pause screen was drawn instead, else empty.
  virtual String DrawPieces(Painter& painter, const Rect& rect, const Point& offset);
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
  // Bits of paintFlags.
  enum : quint16 { kPaintSnapshot = 0x2, kPaintEdgeResize = 0x4 };
  enum : int { kUnsetCoordinate = -2147483647 - 1 };
  quint16 paintFlags = 0;
  Point miniImagePos;
  int miniImageCovered = 0;
  bool trayShowsMiniImage = false;
  QPixmap* overlay = nullptr;
  float overlayOpacity = 1.0f;
  String lastClockText;
  int clockTimer = 0;
  Size clockSize;
  // The pieces the last Draw painted.
  int piecesDrawn = 0;
  // Above 0 while an anchored piece's halo is being built.
  static int haloBuilding;
  // Seams of the layers above: whether the catalogue database is open
  // (none: it is), how many scores pages are open (none: 0), and the
  // clock's time (none: the system's).
  static bool (*catalogueOpen)();
  static int (*scoresPagesOpen)();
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
  virtual bool IsMinimized() const;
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
  // The solution frame, in window coordinates; empty until a game starts.
  Rect frameRect;

 private:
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

// The board repeated on a further monitor: screen n has WinId -1 - n.
class WSecoMon : public WPuz {
 public:
  WSecoMon(Window* parent, const Rect& screenRect, int screen);
  ~WSecoMon() override;
  int Screen() const { return screen; }

 private:
  int screen;
};

// A tray's window: the tray's number is its WinId.
class WTray : public WPuz {
 public:
  WTray(Tray& tray, Object* owner, const WPrms& prms);
  ~WTray() override;
  Tray& GetTray() const { return tray; }

  // --- Sprite of the dragged group ---
  // Refits the window to its pieces after they changed; the least tray
  // only counts the requests.
  virtual void UpdateTrayView() { ++trayViewUpdates; }
  int trayViewUpdates = 0;

 private:
  Tray& tray;
};

// The mini image of the solution.
class WImage : public BoardView {
 public:
  WImage(Object* owner, const WPrms& prms);
  ~WImage() override;
};

// The magnifier over the board.
class Loupe {
 public:
  bool IsShown() const { return shown; }
  // Its area on the mirror boards is repainted: the rectangle, grown by 2
  // pixels, while it is shown.
  void RefreshOnSecoMons();

  bool shown = false;
  // On the screen.
  Rect rect;

  // --- Geometry ---
  // The lens square on the screen: lensSide wide, centred on the centre.
  Rect LensRect() const;
  // The board position that a position seen through the lens shows, in
  // the given position's window; any other position unchanged.
  PosInWin MapThrough(const PosInWin& position) const;
  // What the lens magnifies and how much (zoom above 0).
  PosInWin centre;
  int lensSide = 0;
  float zoom = 2.0f;
};

// --- Flights and highlights ---
// The window the animators draw into while it paints. The board windows
// answer themselves; any other window none, and then the piece effects
// draw nothing into it.
class WinKw {
 public:
  virtual ~WinKw() = default;
  virtual WPuz* AsWPuz() { return nullptr; }
};
