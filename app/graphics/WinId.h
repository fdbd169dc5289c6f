#pragma once
// The coordinate space of a point, piece or rectangle of the game: the main
// board, a mirror board on a further monitor, a tray, the desk or the screen
// itself; and a point paired with its space. Positions move between spaces
// through the screen: each window's top-left corner on the screen is its
// origin.

#include <QtCore/QtGlobal>

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class QWidget;
class Tray;

class WinId {
 public:
  enum : qint32 {
    kTrayEnd = 100,  // trays are 0 to 99
    kDesk = 100,
    kCurrentBoard = 101,  // resolves to the main board
    kMainBoard = -1,
    kScreen = 900,
    kUnset = -998,
    kNone = -999,
  };

  WinId() = default;
  WinId(qint32 value) : value(value) {}
  WinId(const WinId& other) = default;
  WinId& operator=(const WinId& other) = default;
  bool operator==(const WinId& other) const { return value == other.value; }
  bool operator!=(const WinId& other) const { return value != other.value; }
  qint32 Value() const { return value; }

  // The mirror board on screen i (1, 2, ...): the complement of i.
  static WinId MirrorBoard(int screen) { return WinId(~screen); }

  bool IsTray() const { return value >= 0 && value < kTrayEnd; }
  // The main board or a mirror board. The unset and none values are
  // negative too but name no board.
  bool IsBoard() const { return value <= -1 && value != kUnset && value != kNone; }
  bool IsBoardOrDesk() const { return IsBoard() || value == kDesk; }
  bool IsUnset() const { return value == kUnset; }

  // The tray of the desk's list with this number; null for a board id.
  Tray* GetTray() const;
  // The window of the space: the main board for -1 and 101, the mirror
  // board, or the tray's window; none for the desk, the screen and ids
  // without a window.
  QWidget* GetWindow() const;
  // As GetWindow, and the desk window for 100.
  QWidget* GetWidget() const;
  // The space's window on the screen; with minimized set, a minimised tray
  // gives the rectangle it sits in while minimised; 101 gives the current
  // board's solution frame. Empty without a window (always for the desk).
  Rect ScreenRect(bool minimized = false) const;
  // The same area in the window's own coordinates: at (0, 0).
  Rect LocalRect(bool minimized = false) const;

  // --- Geometry ---
  bool IsCurrentBoard() const { return value == kCurrentBoard; }
  // A point or rectangle of the space on the screen: moved by the
  // top-left corner of the space's window, the size kept. Only for ids
  // with a window.
  Point PointToScreen(const Point& point) const;
  PointF PointFToScreen(const PointF& point) const;
  Rect RectToScreen(const Rect& rect) const;
  // A screen point in the space's own coordinates: less the top-left
  // corner of the space's window.
  Point GlobalToWin(const Point& point) const;
  // The board that 101 names; until one is registered, the main board.
  static void SetCurrentBoard(QWidget* board);
  static QWidget* CurrentBoard();

 private:
  qint32 value = kUnset;
};

class PosInWin {
 public:
  PosInWin() = default;
  // A screen point (id 900) is turned into main-board coordinates at once.
  PosInWin(const Point& point, WinId id);
  PosInWin(const PosInWin& other) = default;
  PosInWin& operator=(const PosInWin& other) = default;

  // Moves the point into the target's space and takes the target's id.
  void ConvertTo(WinId target);
  // The point in the target's space; unchanged for an unset target or the
  // point's own space.
  Point ToWin(WinId target) const;
  // The point in screen coordinates.
  Point ToScreen() const { return ToWin(WinId::kScreen); }

  Point point;
  WinId id;
};

// inner lies inside outer, the last row and column included.
bool RectContains(const Rect& outer, const Rect& inner);

// Where a rectangle (a dragged group, a piece) may stand among the board
// windows: asked for one window, answered with the place it may take.
struct WinFitRequest {
  enum : quint16 {
    kStayInTray = 0x0010,
    // The rectangle did not touch the window area at all.
    kOutside = 0x0100,
    // The rectangle was sent whole into another window.
    kMoved = 0x0200,
  };

  WinFitRequest() = default;
  WinFitRequest(WinId window, const Rect& rect, const Rect& previous = Rect());

  // Fits the request into that window (FitGroupInWin).
  WinFitRequest& FitInto(WinId target);

  // The window the rectangle is meant for.
  WinId window = WinId(WinId::kMainBoard);
  // Where the rectangle was before, on the screen; null when not given.
  Rect previous;
  // The rectangle asked for, on the screen.
  Rect rect;
  // How far the rectangle may reach beyond each side of a window area.
  Point margin;
  // Out: the part of the rectangle inside the window area, on the screen.
  Rect visible;
  // Out: the top-left corner where the rectangle may stand, in the space of
  // the window it ends in.
  PosInWin fitted;
  quint16 flags = 0;
  // Out: 0 when the rectangle may stand as asked, 1 when it had to move.
  qint32 adjusted = 0;
};

// Places the request's rectangle into the window of the id, margins
// included; a minimised tray takes its minimised rectangle.
WinFitRequest& FitGroupInWin(WinId id, WinFitRequest& request);

// Whether a group dragged across the border between target's window and
// the window other lies in both: as it is, or moved along one axis to where
// one of the windows pulled it. On true target's adjusted value and fitted
// position are set; on false target is unchanged. The caller may pass one
// record as source and target.
bool FitGroupAcrossWindows(const WinFitRequest& source, WinFitRequest& target, WinId other);

// The window under a screen point: the shown trays that are not minimised
// first, then the boards; the main board (-1) when none holds it.
WinId WindowAt(const Point& screenPoint);

// Tool windows and dialogs stay above the boards while the gallery shows or
// while boards are mirrored on further screens.
bool ToolWindowsOnTop();

// The space under a position: the first visible tray window over it (with
// skipMinimized, minimised trays are passed over), else the first mirror
// board over it, else the main board.
WinId WinIdAtScreenPos(const PosInWin& position, bool skipMinimized);

// Called inside long work on the main thread so that animations keep
// moving: steps them at most once in 15 ms. The desk's animation code plugs
// in the stepping; none (the default) steps nothing.
using AnimationStepper = void (*)();
void SetAnimationStepper(AnimationStepper stepper);
void StepAnimationsIfDue();
