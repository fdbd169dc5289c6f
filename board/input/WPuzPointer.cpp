// A board window's hold of the pointer: the warp of the cursor to a point in
// the window and the hand-over of the pressed mouse to another board window.

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <limits>

#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"

void WPuz::WarpCursor(const Point& inWindow) {
  if (warpPointer) warpPointer(PosInWin(inWindow, GetWinId()).ToScreen());
}

void WPuz::HandOverMouse(WPuz& to) {
  if (&to == this) return;
  // Only a grab the drag holds moves over; taking one that no press made
  // would swallow the player's next click.
  if (QWidget::mouseGrabber() == this) {
    releaseMouse();
    to.grabMouse();
  }
  to.setCursor(Qt::BlankCursor);
  if (to.GetWinId().IsTray())
    if (KwAppDesk* desk = KwAppDesk::Get()) desk->MoveTrayInOrder(to.GetWinId().Value(), 0);
}
