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
class Evn;
class EvnKey;
class EvnMou;
class Piece;
class WPuz;

// --- Board pointer ---
// The steps of a board window's handler for pointer and key input. Each
// leaves the event's handled mark cleared for what the window base is to
// see too; the return value is the handler's result.
long OnPointer(WPuz& window, EvnMou& mou);
long OnBoardKey(WPuz& window, EvnKey& key);
// Either of the two by the event's kind; anything else is left unhandled.
long OnBoardInput(WPuz& window, Evn& event);
// Opens the rotation buttons around the carried group while the finger is
// off it in tablet mode, and closes them otherwise; nothing without a desk.
void UpdateTabletMenu();
// Closes the desk's rotation buttons; nothing without a desk.
void CloseTabletMenu();

// What the pointer steps ask of the parts beside and above them. Each is
// filled by the part that owns it; while one is empty the step does without.
struct BoardPointerHooks {
  // The background chooser opens in its frame mode over the window.
  void (*openFrameBackground)(WPuz& window) = nullptr;
};
BoardPointerHooks& PointerHooks();
