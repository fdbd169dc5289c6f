// The desk's answers to the re-rendering: the main board's solution frame
// and the box of its clock.

#include "board/BoardWindows.h"
#include "board/DeskBoardSide.h"

Rect DeskBoardSide::SolutionFrame() {
  const WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  return board ? board->solutionFrame : Rect();
}

// Only computes the frame; the board keeps its present one until SetSolutionFrame is called.
Rect DeskBoardSide::NewSolutionFrame() {
  const WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  return board ? board->ComputeFrameRect(false) : Rect();
}

void DeskBoardSide::SetSolutionFrame(const Rect& frame) {
  WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  if (!board) return;
  // The old area must be invalidated before the assignment, while its rectangle is still known.
  // InvalidateRect takes a null rectangle as the whole window, so a null frame, old or new,
  // repaints the entire board.
  board->InvalidateRect(board->solutionFrame);
  board->solutionFrame = frame;
  board->InvalidateRect(frame);
}

// Measures the main board's window, with the origin at 0,0.
Rect DeskBoardSide::DeskRect() {
  const WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  return board ? Rect(0, 0, board->width(), board->height()) : Rect();
}

void DeskBoardSide::InvalidateClock() {
  if (WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard))) board->InvalidateRect(board->ClockRect());
}
