#pragma once
// Repaints the model asks of the board windows: a rectangle wherever its
// window is shown, the whole board, the mini image, the completed frame, the
// clock and the mirror boards; and the waits that let window events run.
//
// NullBoardRepaint answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"

class Painter;

class BoardRepaint {
 public:
  virtual ~BoardRepaint() = default;
  // Repaints a rectangle given in the window's coordinates wherever that
  // window is shown (a board also on its mirror boards).
  virtual void Invalidate(WinId window, const Rect& rect) = 0;
  // Forgets the board's remembered rectangle and repaints the whole board.
  virtual void InvalidateBoard() = 0;
  // The offset that the window keeps between its coordinates and the
  // coordinates its pieces' rectangles are given in.
  virtual Point WindowOffset(WinId window) = 0;
  // Paints what the window shows under the area (background and the pieces
  // below an anchored one) with the offset; the anchored backdrop is made
  // from it. Without a board nothing is painted.
  virtual void PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) = 0;
  // Repaints the mini image's rectangle of the window.
  virtual void InvalidateMiniImage(WinId window) = 0;
  // Brings the window's mini image up to date with what its pieces cover.
  virtual void UpdateMiniImageCover(WinId window) = 0;
  // Repaints the band of the completed puzzle's frame.
  virtual void RepaintSolutionFrame() = 0;
  // Repaints the box where the main board draws its clock.
  virtual void InvalidateClock() = 0;
  // Sends an update of the rectangle (empty: the whole board) to every
  // mirror board.
  virtual void UpdateMirrorBoards(const Rect& rect) = 0;
  // Lets the window events that wait run now.
  virtual void RunPendingWindowEvents() = 0;
  // Lets the window events run for the time, so that a tray just restored
  // is on the screen before the group travels.
  virtual void WaitForWindows(int ms) = 0;
  // Set while the board window is rendered into a picture (its capture
  // bit), so that it paints for the picture rather than for the screen.
  virtual void SetCapturing(bool on) = 0;
};

class NullBoardRepaint : public BoardRepaint {
 public:
  void Invalidate(WinId window, const Rect& rect) override { (void)window, (void)rect; }
  void InvalidateBoard() override {}
  Point WindowOffset(WinId window) override { return (void)window, Point(); }
  void PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) override {
    (void)window, (void)painter, (void)area, (void)offset;
  }
  void InvalidateMiniImage(WinId window) override { (void)window; }
  void UpdateMiniImageCover(WinId window) override { (void)window; }
  void RepaintSolutionFrame() override {}
  void InvalidateClock() override {}
  void UpdateMirrorBoards(const Rect& rect) override { (void)rect; }
  void RunPendingWindowEvents() override {}
  void WaitForWindows(int ms) override { (void)ms; }
  void SetCapturing(bool on) override { (void)on; }
};
