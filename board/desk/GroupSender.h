#pragma once
// Sending a piece, with the pieces joined to it, from where it lies into
// another window: a free place of the group's size is looked for in an
// occupancy grid over the target window, shrinking the size a little after
// each failed try, and the group jumps or flies there. The desk answers
// Puzzle::SendToWindow and the board's sending commands through it. Main
// thread only.

#include "Ze4/sys/tPoint.h"
#include "app/graphics/WinId.h"

class Piece;
class Pieces;
class Puzzle;

class GroupSender {
 public:
  // The tries of the search; each after the first looks for a size 0.95
  // times the one before.
  static constexpr int kTries = 100;
  static constexpr double kShrink = 0.95;

  static void SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate);
  // The side of the grid's square cells: min(8, min(mean width, mean
  // height) - 4), but at least one pixel, so that tiny pieces still get a
  // grid.
  static int CellSide(const Puzzle& puzzle);
  // The desk's move of a set into a window for the board's commands: a set
  // that is one piece's group goes by SendToWindow (finishFirst: flying,
  // after the running animators ended), any other through the model's move
  // of every group it holds.
  static void MoveToWindow(Pieces& set, WinId target, bool finishFirst);
};
