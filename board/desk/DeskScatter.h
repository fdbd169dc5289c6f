#pragma once
// Scattering loose pieces over free cells of one window, and the list of
// chosen cells that stands for them in the overlap test. The desk answers
// Puzzle::Scatter through it. Main thread only.

#include <vector>

#include "Ze4/sys/tRect.h"

class OccupancyGrid;
class Piece;
class Puzzle;
class ScatterParms;

// The chosen cells, merged where they line up: a cell next to the last one
// on its row, or below the last one in its column, widens it. Because the
// walk moves in quarter cells, a candidate that overlaps no merged
// rectangle overlaps no chosen cell.
class ScatterCells {
 public:
  static void Add(std::vector<Rect>& list, const Rect& cell);
};

class DeskScatter {
 public:
  // 1 when it ran or had nothing to move; 0 for a minimised tray, or when
  // not even cells of one pixel leave room (nothing moves then, but an
  // undo step may already hold the pieces).
  static int Scatter(Puzzle& puzzle, const ScatterParms& parms);
  // The piece is loose, lies in the window and none of the parameters'
  // reasons keeps it where it is.
  static bool ScattersPiece(const Puzzle& puzzle, const Piece& piece, const ScatterParms& parms);
  // Marks in the grid, and appends to the list when one is given, what the
  // scatter must leave free: the pieces that stay, the window's own
  // obstacles and the extra ones, in the window's coordinates.
  static void CollectObstacles(const Puzzle& puzzle, OccupancyGrid& grid, const ScatterParms& parms,
                               std::vector<Rect>* list);
  // The cell side the grid loop starts from before its first shrink: twice
  // the mean piece side, plus one.
  static int StartCellSide(const Puzzle& puzzle);
};
