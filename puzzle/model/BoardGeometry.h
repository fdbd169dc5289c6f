#pragma once
// Where things lie on the board: its puzzle area and solution frame, its
// scale, the part the player sees, and the picture's size on it.
//
// NullBoardGeometry answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"


class BoardGeometry {
 public:
  virtual ~BoardGeometry() = default;
  // The top-left corner of the board's puzzle area, in board coordinates.
  virtual Point PuzzleAreaTopLeft() = 0;
  // The screen's scaling factor of the board.
  virtual float ScaleFactor() = 0;
  // Resets the two points of the board's puzzle-area record.
  virtual void ResetPuzzleArea() = 0;
  // The main board's solution frame, and the frame it would take for the
  // current picture (centred or at the top right, as the options say).
  virtual Rect SolutionFrame() = 0;
  virtual Rect NewSolutionFrame() = 0;
  // Stores the main board's solution frame and repaints the old and the new
  // one; the pieces stay where they are.
  virtual void SetSolutionFrame(const Rect& frame) = 0;
  // The desk window's own rectangle, in the main board's coordinates.
  virtual Rect DeskRect() = 0;
  // The part of the board the player sees, in the board's coordinates.
  virtual Rect BoardVisibleRect() = 0;
  // Moves the rectangle (keeping its size) so that it lies wholly in the
  // visible part of the window; true when it had to. Without a desk nothing
  // is hidden and the rectangle stays.
  virtual bool FitRectInView(Rect& rect, WinId window) = 0;
  // The size of the picture on the board for the preview flag and the piece
  // scale; without a board the picture's own size scaled by the piece scale.
  virtual SizeF PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) = 0;
  // Re-fits the board's frame unless the desk is maximised or full screen.
  virtual void RefitBoardFrame() = 0;
};

class NullBoardGeometry : public BoardGeometry {
 public:
  Point PuzzleAreaTopLeft() override { return Point(); }
  float ScaleFactor() override { return 1.0f; }
  void ResetPuzzleArea() override {}
  Rect SolutionFrame() override { return Rect(); }
  Rect NewSolutionFrame() override { return Rect(); }
  void SetSolutionFrame(const Rect& frame) override { (void)frame; }
  Rect DeskRect() override { return Rect(); }
  Rect BoardVisibleRect() override { return Rect(); }
  bool FitRectInView(Rect& rect, WinId window) override { return (void)rect, (void)window, false; }
  SizeF PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) override {
    (void)preview;
    return SizeF(float(picture.x) * pieceScale, float(picture.y) * pieceScale);
  }
  void RefitBoardFrame() override {}
};
