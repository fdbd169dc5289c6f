/*
 * Finds, places and repaints the small score panel and keeps the desk's title line current. The
 * panel is looked up afresh through the current puzzle's score on each call, so with no puzzle or
 * no panel the panel calls change nothing.
 */
#include "board/desk/DeskRoles.h"

#include "board/desk/DeskWindow.h"
#include "board/windows/MiniScore.h"
#include "puzzle/model/Puzzle.h"

namespace {

WMiniScore* CurrentMiniScore() {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return nullptr;
  return dynamic_cast<WMiniScore*>(puzzle->score.MiniScore());
}

}  // namespace

// The desk becomes the panel's parent, so without a desk no panel is made and the caller gets
// null.
ScoreView* DeskScoreDisplay::CreateMiniScore(Puzzle& puzzle) {
  WKwDesk* desk = WKwDesk::Get();
  if (!desk) return nullptr;
  return new WMiniScore(desk, &puzzle.score);
}

void DeskScoreDisplay::DeleteMiniScore(ScoreView* view) { delete dynamic_cast<WMiniScore*>(view); }

void DeskScoreDisplay::RefreshMiniScore() {
  if (WMiniScore* panel = CurrentMiniScore()) panel->PaintValues(nullptr);
}

void DeskScoreDisplay::ShowMiniScore(bool show) {
  WMiniScore* panel = CurrentMiniScore();
  if (!panel) return;
  if (show) {
    panel->MoveHome();
    panel->show();
  } else {
    panel->hide();
  }
}

void DeskScoreDisplay::HideScorePanel() { ShowMiniScore(false); }

// When the answer is false, pos keeps whatever the caller had in it.
bool DeskScoreDisplay::MiniScorePos(Point& pos) {
  WMiniScore* panel = CurrentMiniScore();
  if (!panel) return false;
  pos = Point(panel->x(), panel->y());
  return true;
}

void DeskScoreDisplay::MoveMiniScore(const Point& pos) {
  if (WMiniScore* panel = CurrentMiniScore()) panel->move(pos.x, pos.y);
}

void DeskScoreDisplay::RefreshScoreLine() {
  if (WKwDesk* window = WKwDesk::Get()) window->UpdateTitle();
}

