#include "board/DeskBoardSide.h"

#include <QtCore/QCoreApplication>

#include "board/Animator.h"
#include "board/BoardWindows.h"
#include "board/KwAppDesk.h"

void DeskBoardSide::Invalidate(WinId window, const Rect& rect) {
  const WinId id = window == WinId(WinId::kCurrentBoard) ? WinId(WinId::kMainBoard) : window;
  QWidget* widget = id.GetWindow();
  auto* board = dynamic_cast<WPuz*>(widget);
  if (!board) return;
  if (!id.IsBoard()) {
    board->InvalidateRect(rect);
    return;
  }
  // A board's change shows on the main board and every mirror board: it
  // goes out in screen coordinates.
  const Rect local = rect.IsNull() ? Rect(0, 0, board->width(), board->height()) : rect;
  Rect onScreen = local;
  onScreen.MoveTo(local.TopLeft() + board->ScreenRect().TopLeft());
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, onScreen, SecoMonUpdate::kBoardsOnly));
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

void DeskBoardSide::StopPieceAnimations(int ms) {
  if (AnimatorList* list = desk.RunningAnimators()) FinishAnimators(*list, ms);
}

void DeskBoardSide::RunPendingWindowEvents() { QCoreApplication::processEvents(); }
