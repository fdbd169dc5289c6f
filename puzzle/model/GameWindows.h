#pragma once
// The desk's windows as a game starts and is set out: the desk itself, the
// puzzle area, the mini image, the mirror boards, the scatter, the
// background, and commands to the board window.
//
// NullGameWindows answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include <QtCore/QtGlobal>


class Piece;
class Puzzle;
class ScatterParms;

class GameWindows {
 public:
  virtual ~GameWindows() = default;
  // The desk exists: restore it when minimised or marked for restoring,
  // show its action bar when asked, switch its menu bar to the game.
  virtual void PrepareDeskForGame(bool showActionBar) = 0;
  // The board exists: compute its puzzle-area rectangle; sizeOnly keeps
  // the area where it is and takes only its size.
  virtual void LayOutPuzzleArea(bool sizeOnly) = 0;
  // A new game's mini image: back to (0,0), moved to the bottom edge when
  // it covers much less of the puzzle area there.
  virtual void PlaceMiniImageAtStart() = 0;
  // The mirror boards on the further monitors ("useSecoMons").
  virtual void SetUpMirrorBoards(bool on) = 0;
  virtual void CloseMirrorBoards() = 0;
  // The desk's scatter of the pieces (Puzzle::Scatter); 0 without a desk.
  virtual int Scatter(Puzzle& puzzle, const ScatterParms& parms) = 0;
  // Brings the piece, or its group, back into the visible part of its window.
  virtual void BringIntoView(Piece& piece) = 0;
  // A load replaces the mini-image window by a new one over the desk.
  virtual void ReplaceMiniImage() = 0;
  // Sets the mini image's zoom back to 1 and redraws it, when it is shown.
  virtual void ResetMiniImageZoom() = 0;
  // The desk's background: a puzzle without one gets the default.
  virtual void EnsureDefaultBackground(Puzzle& puzzle) = 0;
  // The application forgets the path of its last board capture.
  virtual void ClearLastCapturePath() = 0;
  // Posts a command to the board window.
  virtual void PostBoardCommand(int cmd, qint64 param) = 0;
};

class NullGameWindows : public GameWindows {
 public:
  void PrepareDeskForGame(bool showActionBar) override { (void)showActionBar; }
  void LayOutPuzzleArea(bool sizeOnly) override { (void)sizeOnly; }
  void PlaceMiniImageAtStart() override {}
  void SetUpMirrorBoards(bool on) override { (void)on; }
  void CloseMirrorBoards() override {}
  int Scatter(Puzzle& puzzle, const ScatterParms& parms) override { return (void)puzzle, (void)parms, 0; }
  void BringIntoView(Piece& piece) override { (void)piece; }
  void ReplaceMiniImage() override {}
  void ResetMiniImageZoom() override {}
  void EnsureDefaultBackground(Puzzle& puzzle) override { (void)puzzle; }
  void ClearLastCapturePath() override {}
  void PostBoardCommand(int cmd, qint64 param) override { (void)cmd, (void)param; }
};
