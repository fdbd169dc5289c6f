/*
 * Carries out requests to refresh or close the controls around the board: action bar, menu bar,
 * loupe, piece menu and rotate menu. Each control is looked up at the time of the call, and for
 * most of them a missing one simply means nothing happens.
 */
#include "board/desk/DeskRoles.h"

#include "board/desk/KwAppDesk.h"
#include "board/input/TabletState.h"
#include "board/menus/ActionBar.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/Loupe.h"
#include "board/windows/MiniImage.h"
#include "puzzle/model/Puzzle.h"

void DeskBoardControls::RefreshActionBar() {
  if (WAcBar* bar = WAcBar::Outer()) bar->ShowForMode();
}

void DeskBoardControls::UpdateDeskControls() {
  // Button states are asked at every paint; a repaint brings them up to date.
  WAcBar* bar = WAcBar::Outer();
  if (!bar) return;
  if (WAcBar* inner = bar->NormalBar()) inner->update();
  if (WAcBar* inner = bar->GiftBar()) inner->update();
}

void DeskBoardControls::UpdateMenuBar() {
  DeskMenuBar* menus = DeskMenuBar::Current();
  if (!menus) return;
  Puzzle* puzzle = Puzzle::Current();
  // Without a current puzzle the menus are built as for no game, the same as with a puzzle that is
  // not being played.
  menus->Build(puzzle && puzzle->IsPlaying());
}

bool DeskBoardControls::IsLoupeShown() { return desk.GetLoupe() && desk.GetLoupe()->IsShown(); }

void DeskBoardControls::RefreshLoupe() {
  if (Loupe* loupe = desk.GetLoupe()) loupe->RefreshOnSecoMons();
}

void DeskBoardControls::ReattachLoupe() {
  Loupe* loupe = desk.GetLoupe();
  if (!loupe || !loupe->IsShown()) return;
  // The loupe is pointed at the present main board before it repaints; the other way round it
  // would paint from the board it held before. A hidden loupe keeps its old window.
  loupe->window = desk.MainBoard();
  loupe->Repaint();
}

bool DeskBoardControls::IsPieceMenuOpen() { return !desk.pieceMenuWindow.isNull(); }

void DeskBoardControls::FocusBoard() {
  if (WPuz* board = DeskRoles::MainBoardWindow()) board->setFocus(Qt::OtherFocusReason);
}

void DeskBoardControls::UpdateGraphicMenus() {
  TabletState::UpdateMenu();
}

void DeskBoardControls::CloseGraphicMenus() {
  // A closed menu stays as it is: closing animates.
  GrMenu& menu = desk.RotateGrMenu();
  if (menu.IsOpen()) menu.Close();
  // Cleared even when the menu was already closed, so the tablet state cannot keep the flag set
  // without an open menu.
  TabletState::Get().Set(TabletState::kMenuState1, false);
}

void DeskBoardControls::RebuildBoardMenu() { desk.FillRotateMenu(); }

void DeskBoardControls::CloseAuxWindow() {
  if (desk.miniImage) desk.miniImage->Hide();
}

