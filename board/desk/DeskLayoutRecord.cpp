/*
 * Links a saved game's layout to the live windows: the board view passes through BoardLayout both
 * ways, and sizes are read anew on each call, a default Size meaning no window.
 */
#include "board/desk/DeskRoles.h"

#include "board/desk/DeskWindow.h"
#include "board/windows/BoardWindows.h"

void DeskLayoutRecord::FillBoardView(BoardViewRecord& view) { BoardLayout::ToRecord(view); }

void DeskLayoutRecord::ApplyBoardView(const BoardViewRecord& view) { BoardLayout::FromRecord(view); }

Size DeskLayoutRecord::BoardWindowSize() {
  const QWidget* board = WinId(WinId::kCurrentBoard).GetWindow();
  return board ? Size(board->width(), board->height()) : Size();
}

Size DeskLayoutRecord::DeskWindowSize() {
  const WKwDesk* window = WKwDesk::Get();
  return window ? Size(window->width(), window->height()) : Size();
}

// The frame rectangle's size, not the widget's own as in DeskWindowSize.
Size DeskLayoutRecord::DeskFrameSize() {
  WKwDesk* window = WKwDesk::Get();
  return window ? window->GetFrameRect().GetSize() : Size();
}

