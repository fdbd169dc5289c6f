/*
 * Carries out the puzzle model's requests for the mini score panel, the action bar and the menu
 * bar. The panel is not remembered here: it is looked up afresh through the current puzzle's
 * score, so a request does nothing while no puzzle or panel exists. The bars are found through
 * their own static accessors and may be missing too.
 */
#include "board/ActionBar.h"
#include "board/DeskBoardSide.h"
#include "board/DeskMenuBar.h"
#include "board/KwAppDesk.h"
#include "board/MiniScore.h"
#include "puzzle/Puzzle.h"

namespace {
// The cast gives null when the score has no view or one of another type, so callers need only a
// single null test.
WMiniScore* CurrentMiniScore() {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return nullptr;
  return dynamic_cast<WMiniScore*>(puzzle->score.MiniScore());
}
}  // namespace

ScoreView* DeskBoardSide::CreateMiniScore(Puzzle& puzzle) {
  Application* app = Application::Get();
  Window* desk = app ? app->MainWindow() : nullptr;
  if (!desk) return nullptr;
  auto* panel = new WMiniScore(desk, &puzzle.score);
  return panel;
}

// A null view, or one that is no WMiniScore, casts to null, and deleting null does nothing.
void DeskBoardSide::DeleteMiniScore(ScoreView* view) { delete dynamic_cast<WMiniScore*>(view); }

void DeskBoardSide::RefreshMiniScore() {
  if (WMiniScore* panel = CurrentMiniScore()) panel->PaintValues(nullptr);
}

void DeskBoardSide::ShowMiniScore(bool show) {
  WMiniScore* panel = CurrentMiniScore();
  if (!panel) return;
  if (show) {
    // Placed before it is shown, so that the panel does not appear at its old position first.
    panel->MoveHome();
    panel->show();
  } else {
    panel->hide();
  }
}

void DeskBoardSide::HideScorePanel() { ShowMiniScore(false); }

// On false, pos keeps the caller's value.
bool DeskBoardSide::MiniScorePos(Point& pos) {
  WMiniScore* panel = CurrentMiniScore();
  if (!panel) return false;
  pos = Point(panel->x(), panel->y());
  return true;
}

void DeskBoardSide::MoveMiniScore(const Point& pos) {
  if (WMiniScore* panel = CurrentMiniScore()) panel->move(pos.x, pos.y);
}

void DeskBoardSide::RefreshActionBar() {
  if (WAcBar* bar = WAcBar::Outer()) bar->ShowForMode();
}

void DeskBoardSide::UpdateDeskControls() {
  // Button states are asked at every paint; a repaint brings them up to date.
  WAcBar* bar = WAcBar::Outer();
  if (!bar) return;
  if (WAcBar* inner = bar->NormalBar()) inner->update();
  if (WAcBar* inner = bar->GiftBar()) inner->update();
}

void DeskBoardSide::UpdateMenuBar() {
  DeskMenuBar* menus = DeskMenuBar::Current();
  if (!menus) return;
  Puzzle* puzzle = Puzzle::Current();
  // Without a puzzle the condition is false, so the menus are built as for no game in play.
  menus->Build(puzzle && puzzle->IsPlaying());
}
