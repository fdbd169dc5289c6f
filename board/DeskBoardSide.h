#pragma once
// The desk's side of what the puzzle model asks of the windows: its
// repaints reach every board window that shows the area, the mirror boards
// open and close, the loupe and the running animations answer.

#include "puzzle/BoardSide.h"

class KwAppDesk;

class DeskBoardSide : public BoardSide {
 public:
  explicit DeskBoardSide(KwAppDesk& desk) : desk(desk) {}

  // The window's rectangle goes to every board window that shows it; a
  // board's change is repeated on its mirror boards.
  void Invalidate(WinId window, const Rect& rect) override;
  void InvalidateBoard() override;
  void UpdateMirrorBoards(const Rect& rect) override;
  void CloseMirrorBoards() override;
  void SetUpMirrorBoards(bool on) override;
  bool IsLoupeShown() override;
  void RefreshLoupe() override;
  void StopPieceAnimations(int ms) override;
  void RunPendingWindowEvents() override;

  // --- Bars ---
  // The mini score on the desk window, the action bar's buttons and inner
  // bars, the menu bar's set.
  ScoreView* CreateMiniScore(Puzzle& puzzle) override;
  void DeleteMiniScore(ScoreView* view) override;
  void RefreshMiniScore() override;
  void ShowMiniScore(bool show) override;
  void HideScorePanel() override;
  bool MiniScorePos(Point& pos) override;
  void MoveMiniScore(const Point& pos) override;
  void RefreshActionBar() override;
  void UpdateDeskControls() override;
  void UpdateMenuBar() override;

 private:
  KwAppDesk& desk;
};
