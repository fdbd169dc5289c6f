// The command handler of every window that shows pieces: the game's pick,
// drop and turn, the board's commands, the selection rectangle and the
// window events; what it leaves goes to WinKw::Event.

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/TrackRect.h"
#include "board/BoardWindows.h"
#include "board/KwAppDesk.h"
#include "puzzle/BoardRecords.h"
#include "puzzle/GameEvents.h"

long (*WPuz::pointerInput)(WPuz& window, Evn& event) = nullptr;
void (*WPuz::hopToPiece)(WPuz& window, int direction) = nullptr;
void (*WPuz::openScatterDialog)(WPuz& active) = nullptr;
void (*WPuz::openTrayOptions)(WPuz& window, qint64 param) = nullptr;
void (*WPuz::openBkgChooser)(QWidget* parent, WPuz& window) = nullptr;

long WPuz::Event(Evn& event) {
  // The board paints itself first; the loupe's lens then goes over it.
  if (event.kind == CmdPaint::evnKind) Paint(static_cast<CmdPaint&>(event));
  // Pointer and keys: what the board's own steps leave goes on to the base.
  if ((event.kind == EvnMou::evnKind || event.kind == EvnKey::evnKind) && pointerInput &&
      (pointerInput(*this, event), event.IsHandled()))
    return 1;
  return WinKw::Event(event);
}

void WPuz::SelectInRect(const Rect& rect, KwTrackRect* track) { (void)rect, (void)track; }

void WPuz::EndTrackRect() {}

WPuz* WPuz::ActiveBoardWindow(bool trayAllowed) {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->CommandWindow(trayAllowed) : nullptr;
}
