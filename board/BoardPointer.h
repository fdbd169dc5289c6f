#pragma once
// The pointer and key side of a board window: what a WPuz does with the
// framework's mouse and key events. Presses, releases and wheel turns become
// the game's pick, drop and turn (EvnKwMeta sent to the same window at
// once), commands, and the window's own states: the rubber band, the hover
// texts of the corner icons, the nail and mini-image drags, and the tablet
// mode in which a picked group stays on the finger until a tap puts it down.
// Main thread only.

#include "Ze4/sys/tPoint.h"
#include "app/graphics/WinId.h"

class AWidget;
class EvnKey;
class EvnMou;
class Piece;
class WPuz;

// The board's tablet mode, one record for the whole program.
class TabletState {
 public:
  static TabletState& Get();

  // On sets the active bit. Off clears the active and tap-started bits and
  // closes the first graphic menu.
  static void SetActive(bool on);
  static bool IsActive() { return Get().active; }
  // Opens the rotation buttons around the carried group while the finger is
  // off it in tablet mode, and closes them otherwise.
  static void UpdateMenu();

  bool active = false;
  // A finger (or the left button) holds the carried group.
  bool fingerDown = false;
  // The current press began on the carried group.
  bool tapStarted = false;
  // [0] is read before the second graphic menu closes; while [1] is set no
  // rotation buttons open.
  bool menuStates[2] = {false, false};
  // Where the current press or tablet pick began (window coordinates).
  PointF pressPoint;

  // The application's graphic menus (0 first, 1 second): whether one is
  // open, and its closing (flags: the closing parameters' bits). Filled by
  // the graphic menus; none: no menu is ever open.
  static bool (*menuOpen)(int which);
  static void (*closeMenu)(int which, int flags);
  // Opens the two rotation buttons around the piece of the carried group in
  // the window; none: nothing opens.
  static void (*showRotateButtons)(WPuz& window, Piece& piece);
};

// --- Board pointer ---
// The steps of a board window's handler for pointer and key input. Each
// leaves the event's handled mark cleared for what the window base is to
// see too; the return value is the handler's result.
long OnPointer(WPuz& window, EvnMou& mou);
long OnBoardKey(WPuz& window, EvnKey& key);

// What the pointer steps ask of the parts beside and above them. Each is
// filled by the part that owns it; while one is empty the step does without.
struct BoardPointerHooks {
  // The rubber band's start: true with the start point (window coordinates)
  // when one starts now (the press point with the button held over a large
  // enough area, or the keyboard mouse's point); none: the press point rule
  // alone.
  bool (*selectionStart)(WPuz& window, PointF& start) = nullptr;
  // The keyboard mouse takes the key; none: it takes none.
  bool (*keyMoverKey)(WPuz& window, EvnKey& key) = nullptr;
  // A tray window's minimum size follows its side (not forced).
  void (*updateMinSizeBySide)(WPuz& window) = nullptr;
  // The desk's edge-resize mode ends.
  void (*endDeskEdgeResize)() = nullptr;
  // The background chooser opens in its frame mode over the window.
  void (*openFrameBackground)(WPuz& window) = nullptr;
  // The piece is placed at the point with its forcing flag.
  void (*placePieceAt)(Piece& piece, const PosInWin& at) = nullptr;
};
BoardPointerHooks& PointerHooks();

// The nail picture flies from the icon's point to the press point, and a
// nail there becomes the application's current drag.
void StartNailDrag(AWidget* window, WinId id, const Point& icon, const Point& at);
