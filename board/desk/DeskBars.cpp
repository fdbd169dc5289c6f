#include "board/desk/DeskBars.h"

#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnCommand.h"
#include "board/DeskBoardSide.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/menus/ActionBar.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/MiniScore.h"
#include "puzzle/model/Puzzle.h"

namespace deskbars {

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

bool GiftPlayer() {
  KwApp* app = KwApp::Get();
  return app && app->IsGiftPlayer();
}

Color DefaultTextColour() {
  const QColor colour = QApplication::palette().color(QPalette::WindowText);
  return Color(colour.red(), colour.green(), colour.blue());
}

bool RefusedCommand(Evn& event) {
  if (event.kind != EvnCommand::evnKind) return false;
  // The flag word of a window asking before it runs a command.
  enum : quint16 { kAskedByWindow = 0x80 };
  Application* app = Application::Get();
  if (!app || app->IsCommandAllowed(static_cast<EvnCommand&>(event).cmd, kAskedByWindow)) return false;
  event.SetHandled(false);
  return true;
}

}  // namespace deskbars

namespace {
WMiniScore* CurrentMiniScore() {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return nullptr;
  return dynamic_cast<WMiniScore*>(puzzle->score.MiniScore());
}
}  // namespace

ScoreView* DeskBoardSide::CreateMiniScore(Puzzle& puzzle) {
  WKwDesk* desk = WKwDesk::Get();
  if (!desk) return nullptr;
  return new WMiniScore(desk, &puzzle.score);
}

void DeskBoardSide::DeleteMiniScore(ScoreView* view) { delete dynamic_cast<WMiniScore*>(view); }

void DeskBoardSide::RefreshMiniScore() {
  if (WMiniScore* panel = CurrentMiniScore()) panel->PaintValues(nullptr);
}

void DeskBoardSide::ShowMiniScore(bool show) {
  WMiniScore* panel = CurrentMiniScore();
  if (!panel) return;
  if (show) {
    panel->MoveHome();
    panel->show();
  } else {
    panel->hide();
  }
}

void DeskBoardSide::HideScorePanel() { ShowMiniScore(false); }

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
  menus->Build(puzzle && puzzle->IsPlaying());
}
