#pragma once
// The score as the desk shows it: the score panel, the title line and the
// mini score window.
//
// NullScoreDisplay answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/tPoint.h"

class Puzzle;
class ScoreView;

class ScoreDisplay {
 public:
  virtual ~ScoreDisplay() = default;
  virtual void HideScorePanel() = 0;
  virtual void RefreshScoreLine() = 0;
  virtual void RefreshMiniScore() = 0;
  // Creates the mini score window on the desk; none without a desk.
  virtual ScoreView* CreateMiniScore(Puzzle& puzzle) = 0;
  virtual void DeleteMiniScore(ScoreView* view) = 0;
  // Shows or hides the mini score window.
  virtual void ShowMiniScore(bool show) = 0;
  // The mini score window's position; false when there is no such window.
  virtual bool MiniScorePos(Point& pos) = 0;
  virtual void MoveMiniScore(const Point& pos) = 0;
};

class NullScoreDisplay : public ScoreDisplay {
 public:
  void HideScorePanel() override {}
  void RefreshScoreLine() override {}
  void RefreshMiniScore() override {}
  ScoreView* CreateMiniScore(Puzzle& puzzle) override { return (void)puzzle, nullptr; }
  void DeleteMiniScore(ScoreView* view) override { (void)view; }
  void ShowMiniScore(bool show) override { (void)show; }
  bool MiniScorePos(Point& pos) override { return (void)pos, false; }
  void MoveMiniScore(const Point& pos) override { (void)pos; }
};
