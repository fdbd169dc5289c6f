/*
 * Turns the model's repaint requests into invalidated rectangles, either on one board window or,
 * through KwAppDesk::UpdateSecoMons, on the further boards. RunPendingWindowEvents and
 * WaitForWindows run the event loop, so other handlers may change state before they return.
 */
#include "board/desk/DeskRoles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>

#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"

void DeskRepaint::SetCapturing(bool on) { WPuz::SetCapturing(on); }

void DeskRepaint::Invalidate(WinId window, const Rect& rect) {
  WPuz* board = PuzWindowOf(window);
  if (board) window = board->GetWinId();
  // The further-monitor boards continue the board's plane: what reaches past
  // its window shows on whichever boards hold that part of the screen.
  if (desk.mirrorBoards & 1) {
    const Rect local = window.LocalRect(false);
    // A null rectangle stays with the one window. With a local rectangle from 0 to 800, one at x
    // 780 and 40 wide ends at 820, so it goes out in screen coordinates and the direct call below
    // is skipped.
    if (!rect.IsNull() && !RectContains(local, rect)) {
      KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, window.RectToScreen(rect), 0));
      return;
    }
  }
  if (board) board->InvalidateRect(rect);
}

Point DeskRepaint::WindowOffset(WinId window) { return shared.WindowOffset(window); }

void DeskRepaint::InvalidateBoard() {
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, Rect(), SecoMonUpdate::kBoardsOnly));
}

void DeskRepaint::UpdateMirrorBoards(const Rect& rect) {
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, rect, SecoMonUpdate::kBoardsOnly));
}

void DeskRepaint::RunPendingWindowEvents() { QCoreApplication::processEvents(); }

void DeskRepaint::InvalidateClock() {
  if (WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard))) board->InvalidateRect(board->ClockRect());
}

void DeskRepaint::RepaintSolutionFrame() {
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->RepaintFrame(true);
}

void DeskRepaint::PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) {
  WPuz* board = PuzWindowOf(window);
  if (!board) return;
  // Raised, the board's paint stops before the halos: building one never
  // builds or draws another.
  ++WPuz::haloBuilding;
  board->DrawPieces(painter, area, offset);
  // Counted down, not set to 0, so that a nested call leaves the outer one's mark standing.
  --WPuz::haloBuilding;
}

void DeskRepaint::WaitForWindows(int ms) {
  QElapsedTimer waited;
  waited.start();
  // processEvents returns once nothing is pending, so it is called again until the time is up;
  // with ms at 0 it still runs once. A pass may itself last ms: for 50, one begun at 40 can end
  // near 90.
  do QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
  while (waited.elapsed() < ms);
}

void DeskRepaint::InvalidateMiniImage(WinId window) {
  WPuz* board = PuzWindowOf(window);
  if (!board) return;
  // An empty rectangle would repaint the whole window.
  const Rect area = board->GetMiniImageRect();
  if (area.width > 0 && area.height > 0) board->InvalidateRect(area);
}

void DeskRepaint::UpdateMiniImageCover(WinId window) {
  if (WPuz* board = PuzWindowOf(window)) board->UpdateMiniImageCover();
}

