#pragma once
// Where pieces sent into a window may land: the window's area cut into
// cells, each free or taken. The desk builds one over the target window,
// marks what must stay clear (WPuz::MarkObstacles) and asks for free places
// one group after another; each placement marks its own area. Main thread
// only.

#include <QtCore/QtGlobal>
#include <vector>

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

// What WPuz::MarkObstacles keeps clear; the desk's move parameters carry it.
struct ObstacleFlags {
  bool frame = false;
  // The frame grown by one piece on every side while a game is played.
  bool growFrame = false;
  // Tray windows that are not minimised (minimised trays always count).
  bool openTrays = false;
  bool miniImage = false;
  // The selection (tracking) rectangle.
  bool selection = false;
};

class OccupancyGrid {
 public:
  // The answer of FindFreePlace when nothing fits.
  static constexpr int kNoPlace = -9999;

  // Over a window of the pixel size, in cells of the cell size (at least
  // one pixel each way); the grid's size is rounded up.
  OccupancyGrid(const Size& windowSize, const Size& cellSize);

  // Takes every cell the pixel rectangle touches, from its top-left cell
  // on; cells outside the grid are left out.
  void MarkRect(const Rect& pixels);
  // Outside the grid counts as free.
  bool IsCellUsed(const Point& cell) const;
  // Taken when any cell inside is, or when the area reaches the last
  // column or row or beyond.
  bool IsAreaUsed(const Rect& cells) const;

  // Each side rounded up to whole cells.
  Size PixelsToCells(const Size& pixels) const;
  Point CellToPixel(const Point& cell) const;
  Size CellsToPixels(const Size& cells) const;

  // The top-left pixel of a free area of the size whose margin also fits
  // in the grid, or (kNoPlace, kNoPlace). The search starts at a random
  // cell, or with restart just before where the last one ended, and never
  // wraps to rows above its start. A found place is remembered, not marked.
  Point FindFreePlace(const Size& pixels, const Size& margin, bool restart);

  const Size& GridSize() const { return gridSize; }
  const Size& CellSize() const { return cellSize; }
  // The cell just right of the area last placed; (0, 0) before any.
  const Point& Cursor() const { return cursor; }

 private:
  std::vector<quint8> cells;
  Size gridSize;
  Size cellSize;
  Point cursor;
};
