// The main board window and the layout of the board windows that the desk
// saves and restores.

#include "board/windows/BoardWindows.h"

#include <QtCore/QMutexLocker>
#include <algorithm>

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QGesture>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/AniValue.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"

cWBoard::cWBoard(Window* parent) : WPuz(parent, WinId(WinId::kMainBoard)) {
  BoardLayout& layout = BoardLayout::Get();
  if (!layout.mainBoard) layout.mainBoard = this;
}

cWBoard::~cWBoard() {
  BoardLayout& layout = BoardLayout::Get();
  // Clears just its own entry, so that destroying a further board leaves the first one registered.
  if (layout.mainBoard == this) layout.mainBoard = nullptr;
}

BoardLayout& BoardLayout::Get() {
  static BoardLayout layout;
  return layout;
}

// Whatever is missing, be it the board, the mini image's window or the puzzle, is skipped, and its
// part of the layout or window stays as it was.
void BoardLayout::Sync(BoardLayout& layout, bool loading) {
  KwAppDesk* desk = KwAppDesk::Get();
  WImage* miniWindow = desk ? desk->miniImage.data() : nullptr;
  WPuz* board = layout.mainBoard ? layout.mainBoard.data() : (desk ? desk->MainBoard() : nullptr);
  Puzzle* puzzle = Puzzle::Current();
  if (!loading) {
    if (miniWindow) layout.miniImageWindowPos = Point(miniWindow->frameGeometry().topLeft());
    if (board) layout.miniImagePos = board->miniImagePos;
    // Reset first, so that a frame the player has not moved is saved as unset rather than with an
    // older corner.
    layout.frameCorner = Point(WPuz::kUnset, WPuz::kUnset);
    if (board && puzzle && puzzle->solutionFrameMoved) layout.frameCorner = board->solutionFrame.TopLeft();
    return;
  }
  if (board) board->miniImagePos = layout.miniImagePos;
  if (miniWindow) miniWindow->move(layout.miniImageWindowPos.ToQPoint());
  // Unset means both coordinates; the frame then keeps its place and is not marked as moved.
  if (layout.frameCorner.x == WPuz::kUnset && layout.frameCorner.y == WPuz::kUnset) return;
  if (board) board->solutionFrame.MoveTo(layout.frameCorner);
  // Without this mark the next save would write the corner as unset.
  if (puzzle) puzzle->solutionFrameMoved = true;
}

void BoardLayout::ToRecord(BoardViewRecord& record) {
  BoardLayout& layout = Get();
  // Brings the layout up to date before it is copied.
  Sync(layout, false);
  record.miniImagePos = layout.miniImagePos;
  record.solutionPos = layout.frameCorner;
}

void BoardLayout::FromRecord(const BoardViewRecord& record) {
  BoardLayout& layout = Get();
  // The record has no place for the mini image's window, so Sync applies the one the layout
  // already holds.
  layout.miniImagePos = record.miniImagePos;
  layout.frameCorner = record.solutionPos;
  Sync(layout, true);
}
