/*
 * Passes the model's repaint, loupe, animation and window requests on to the desk. A repaint goes
 * either straight to one board window or, through KwAppDesk::UpdateSecoMons, to the boards as a
 * group. The loupe and the list of running animators may be absent, and each use tests for that
 * first.
 */
#include "board/DeskBoardSide.h"

#include <QtCore/QCoreApplication>

#include "board/animation/Animator.h"
#include "board/desk/AutoPlayer.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"

void DeskBoardSide::Invalidate(WinId window, const Rect& rect) {
  WPuz* board = PuzWindowOf(window);
  // An id such as 101, the current board, is replaced by the found window's own id before
  // coordinates are worked out from it.
  if (board) window = board->GetWinId();
  // The further-monitor boards continue the board's plane: what reaches past
  // its window shows on whichever boards hold that part of the screen.
  if (desk.mirrorBoards & 1) {
    const Rect local = window.LocalRect(false);
    // If the local rectangle is 800 wide, one reaching to 820 is converted to screen coordinates
    // and sent to the group, and the direct call below is skipped. A null rectangle means the
    // whole window and takes the direct way.
    if (!rect.IsNull() && !RectContains(local, rect)) {
      KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, window.RectToScreen(rect), 0));
      return;
    }
  }
  if (board) board->InvalidateRect(rect);
}

void DeskBoardSide::InvalidateBoard() {
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, Rect(), SecoMonUpdate::kBoardsOnly));
}

void DeskBoardSide::UpdateMirrorBoards(const Rect& rect) {
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, rect, SecoMonUpdate::kBoardsOnly));
}

void DeskBoardSide::CloseMirrorBoards() { desk.OpenSecoMons(false); }

void DeskBoardSide::SetUpMirrorBoards(bool on) { desk.OpenSecoMons(on); }

bool DeskBoardSide::IsLoupeShown() { return desk.GetLoupe() && desk.GetLoupe()->IsShown(); }

void DeskBoardSide::RefreshLoupe() {
  if (Loupe* loupe = desk.GetLoupe()) loupe->RefreshOnSecoMons();
}

void DeskBoardSide::ReattachLoupe() {
  Loupe* loupe = desk.GetLoupe();
  if (!loupe || !loupe->IsShown()) return;
  // The window is set before the repaint, so that the loupe already belongs to the main board when
  // it draws.
  loupe->window = desk.MainBoard();
  loupe->Repaint();
}

void DeskBoardSide::StopPieceAnimations(int ms) {
  if (AnimatorList* list = desk.RunningAnimators()) FinishAnimators(*list, ms);
}

// Event handlers run inside this call, so the caller's state may have changed when it returns.
void DeskBoardSide::RunPendingWindowEvents() { QCoreApplication::processEvents(); }

// The leading :: picks the free function; without it the method would call itself without end.
void DeskBoardSide::StopAutoPlayer() { ::StopAutoPlayer(); }
void DeskBoardSide::ShowGallery() { desk.ShowGallery(String()); }

// --- Board context menu ---

bool DeskBoardSide::IsPieceMenuOpen() { return !desk.pieceMenuWindow.isNull(); }
