/*
 * Divides a window into cells and keeps one byte for each, row after row, so that places are
 * searched in whole cells instead of pixels. Sizes are rounded up on the way in, and found cells
 * are multiplied back to pixels on the way out. The search only reads the cells and moves the
 * cursor, from which a later call can go on.
 */
#include "board/windows/OccupancyGrid.h"

#include "Ze4/sys/System.h"

namespace {
// 41 pixels in cells of 20 give (41 + 19) / 20 = 3, and a size of 0 or less gives 0. The divisor
// must be at least 1, which the constructor ensures for cellSize.
int CeilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

OccupancyGrid::OccupancyGrid(const Size& windowSize, const Size& cellSize)
    : cellSize(qMax(1, cellSize.x), qMax(1, cellSize.y)) {
  gridSize = PixelsToCells(windowSize);
  cells.assign(size_t(gridSize.x) * size_t(gridSize.y), 0);
}

void OccupancyGrid::MarkRect(const Rect& pixels) {
  const Point first(pixels.x / cellSize.x, pixels.y / cellSize.y);
  const Size span = PixelsToCells(Size(pixels.width, pixels.height));
  for (int y = qMax(0, first.y); y < first.y + span.y && y < gridSize.y; ++y)
    for (int x = qMax(0, first.x); x < first.x + span.x && x < gridSize.x; ++x)
      cells[size_t(y) * size_t(gridSize.x) + size_t(x)] = 1;
}

bool OccupancyGrid::IsCellUsed(const Point& cell) const {
  if (cell.x < 0 || cell.y < 0 || cell.x >= gridSize.x || cell.y >= gridSize.y) return false;
  return cells[size_t(cell.y) * size_t(gridSize.x) + size_t(cell.x)] != 0;
}

bool OccupancyGrid::IsAreaUsed(const Rect& area) const {
  if (area.x + area.width - 1 >= gridSize.x || area.y + area.height - 1 >= gridSize.y) return true;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (IsCellUsed(Point(x, y))) return true;
  return false;
}

Size OccupancyGrid::PixelsToCells(const Size& pixels) const {
  return Size(CeilDiv(pixels.x, cellSize.x), CeilDiv(pixels.y, cellSize.y));
}

Point OccupancyGrid::CellToPixel(const Point& cell) const {
  return Point(cell.x * cellSize.x, cell.y * cellSize.y);
}

Size OccupancyGrid::CellsToPixels(const Size& cells) const {
  return Size(cells.x * cellSize.x, cells.y * cellSize.y);
}

Point OccupancyGrid::FindFreePlace(const Size& pixels, const Size& margin, bool restart) {
  const Size size = PixelsToCells(pixels);
  const Size edge = PixelsToCells(margin);
  const Size range(gridSize.x - size.x, gridSize.y - size.y);
  // An area as wide or as high as the grid is refused, since the scan below needs x + size.x to
  // stay under gridSize.x.
  if (range.x <= 0 || range.y <= 0) return Point(kNoPlace, kNoPlace);
  Point start;
  start.x = Random(range.x + 1);
  start.y = Random(range.y + 1);
  if (restart) start = Point(qMax(0, cursor.x - size.x), qMax(0, cursor.y - size.y));
  // Only the first band of rows starts at the start column; the scan goes
  // down from there and never comes back to the rows above it.
  for (int y = start.y; y + size.y < gridSize.y; ++y) {
    for (int x = y - start.y < size.y ? start.x : 0; x + size.x < gridSize.x; ++x) {
      // The corner cell alone rules out many places before the whole area is walked.
      if (IsCellUsed(Point(x, y))) continue;
      if (IsAreaUsed(Rect(x, y, size.x, size.y))) continue;
      if (x + edge.x >= gridSize.x || y + edge.y >= gridSize.y) continue;
      cursor = Point(x + size.x, y);
      return CellToPixel(Point(x, y));
    }
  }
  return Point(kNoPlace, kNoPlace);
}
