#pragma once
// The grid-cut shape families (types 0 to 9): the picture is split into
// rows x columns of rectangular cells, one per piece, and a family generator
// puts tabs on the edges between cells. Every tab is one simple figure (an
// ellipse, a rectangle or a triangle) given by a rectangle in picture pixels,
// stored on both cells of its edge: direction +1 on the cell whose knob it is,
// -1 on the neighbour, where it is a hole. A piece fills its cell, adds its
// knobs and cuts out its holes, so two neighbours always fit.
//
// A grid belongs to one puzzle, which owns it. Generate and Rescale tell the
// grid its puzzle, and every cell knows its grid, so neighbour look-ups and
// the piece flags that tabs set never reach another puzzle's grid or pieces,
// whichever puzzle is current.
//
// The tabs come only from the puzzle's own random generator, in a fixed
// order of draws (unused ones included, negative bounds passed as they
// are), so the order and the number of draws are part of the saved-game
// format.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class CellGrid;
class Piece;
class Puzzle;

// The figure of a tab.
enum TabKind : qint32 { kTabNone = -1, kTabEllipse = 1, kTabRectangle = 2, kTabTriangle = 3 };

// One cell. Sides are numbered 0 left, 1 top, 2 right, 3 bottom.
class GridCell {
 public:
  enum : int { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3, kSides = 4 };

  // Cell and bounding rect both the rectangle; no tabs, no neighbours.
  explicit GridCell(const Rect& rect);
  GridCell(const GridCell& other) = default;
  GridCell& operator=(const GridCell& other) = default;

  // The cell across side s in this cell's own grid; none on the border.
  GridCell* Neighbour(int s) const;
  // The tab rect of side s, or none when the side has no tab (direction
  // then 0); the outputs that are given receive the side's values.
  const Rect* GetSide(int s, int* direction = nullptr, Point* apex = nullptr, int* kind = nullptr) const;
  bool HasSide(int s) const;
  bool HasAnySide() const;
  // Stores one side's tab. A knob (direction > 0) also marks the side on
  // the outward-side mask of the grid's puzzle's piece and widens the
  // bounding rect.
  void SetSide(const Rect& rect, int s, int direction, const Point& apex, int kind);
  // The puzzle's piece at the cell's index; none when there is none.
  Piece* GetPiece(const Puzzle& puzzle) const;
  CellGrid* Grid() const { return grid; }

  // --- Fields ---
  Rect cellRect;
  // The cell rect united with every knob's rect.
  Rect boundRect;
  Rect tabRects[kSides];
  // The apex of a triangle tab; (0, 0) for the other kinds.
  Point apexes[kSides];
  // -1 on the picture's border.
  qint32 neighbours[kSides] = {-1, -1, -1, -1};
  // +1 knob, -1 hole, 0 no tab.
  qint32 directions[kSides] = {0, 0, 0, 0};
  // A TabKind; kTabNone while the side has no tab.
  qint32 kinds[kSides] = {kTabNone, kTabNone, kTabNone, kTabNone};
  qint32 index = 0;
  // The grid the cell was added to (CellGrid::AddCell); none before.
  CellGrid* grid = nullptr;
};

// The cells of one puzzle of a grid-cut type. The puzzle owns it; a rebuild
// at another picture size keeps it and rescales it.
class CellGrid {
 public:
  // Bits of LinkSide's flags: with a triangle, either gives both pieces the
  // sharp-teeth flag.
  enum : int { kLinkSharp = 0x1, kLinkSharpAlt = 0x8 };

  CellGrid() = default;
  ~CellGrid() = default;
  CellGrid(const CellGrid&) = delete;
  CellGrid& operator=(const CellGrid&) = delete;

  // Lays out the cells over the puzzle's picture for the current level and
  // runs the family generator of the shape type.
  Error Generate(Puzzle& puzzle, int shapeType);
  // Scales the cells as generated to the puzzle's picture now, drawing
  // nothing (GridRescale.cpp). The scale is not used: the factor comes from
  // the picture sizes.
  Error Rescale(Puzzle& puzzle, int shapeType, float scale);
  // Lists every cell's neighbours on its piece; while resizing the links
  // already exist and nothing is done.
  Error LinkPieces(Puzzle& puzzle, int shapeType, bool resizing);

  // Appends the cell (owned from here on), makes this its grid; its index.
  int AddCell(GridCell* cell);
  int CellCount() const { return cells.Count(); }
  // The cell at the index; none outside the grid.
  GridCell* Cell(int index) const;
  // The puzzle of the last Generate or Rescale; none before.
  Puzzle* GetPuzzle() const { return puzzle; }
  int Rows() const { return rows; }
  int Columns() const { return columns; }

  // Puts the tab on side s of the cell and, opposite, on its neighbour,
  // when the side has no tab yet and has a neighbour: the cell; else none
  // and nothing changes.
  GridCell* LinkSide(Puzzle& puzzle, GridCell& cell, int s, int direction, const Rect& rect, const Point& apex,
                     int kind, int flags);
  static int OppositeSide(int s) { return (s + 2) % 4; }

  // --- The family generators (one file each) ---
  void MakeZu4Edges(Puzzle& puzzle);                // type 0, GridZu4Edges.cpp
  void MakeStarryEdges(Puzzle& puzzle);             // type 1, GridStarryEdges.cpp
  void MakeStepEdges(Puzzle& puzzle, bool square);  // types 2 and 5, GridStepEdges.cpp
  void MakeDebrisEdges(Puzzle& puzzle);             // type 3, GridDebrisEdges.cpp
  void MakeCubistEdges(Puzzle& puzzle);             // type 6, GridCubistEdges.cpp

  // --- Fields ---
  // RoundTo(W / columns, 1) and RoundTo(H / rows, 1): the generators' size
  // limits.
  qint32 cellWidth = 0;
  qint32 cellHeight = 0;
  // The picture's size when the cells were generated.
  Size pictureSize;
  // Row-major: index = row x columns + column, the index of its piece.
  ArrayP<GridCell> cells;
  // The cells as generated, kept by the first rescale.
  ArrayP<GridCell> baseCells;

 private:
  Puzzle* puzzle = nullptr;
  qint32 rows = 0;
  qint32 columns = 0;
};

// Bits of TabRect's mode.
enum : int { kTabHalfDisc = 0x1, kTabSquare = 0x2, kTabHalveDepth = 0x4, kTabTruncSquare = 0x8 };
// Bits of TabApex's mode.
enum : int { kApexRandomEnd = 0x1, kApexMiddle = 0x2, kApexNearerEnd = 0x4 };

// The rectangle of a tab on one side of a cell: a knob (direction >= 0)
// outside the cell, overlapping its outermost pixels by one, a hole
// (direction < 0) inside against the edge. The extent is a fraction of the
// side between the low and high factors (drawn unless they are equal);
// a margin >= 0 places the tab at random with that margin, or with fixed at
// exactly the margin; corner (a Rect anchor code) keeps one end of a tab
// narrowed by the halved depth. Draws from the puzzle's generator (TabShapes.cpp).
Rect TabRect(const Rect& cellRect, Puzzle& puzzle, int side, int direction, int mode, float lowFactor,
             float highFactor, int corner, int margin, bool fixed);
// The apex of a triangle tab on the tab rect's edge farthest from the cell
// that owns it; (0, 0) for direction 0 or no mode bit.
Point TabApex(const Rect& cellRect, Puzzle& puzzle, const Rect& tabRect, int side, int direction, int mode);

// --- Family helpers' declarations ---
// Steps and square (GridStepEdges.cpp): keeps a new tab on side s of the cell
// at the index clear of the tabs already on the cell and on its neighbour
// across s, each grown by a gap, by trimming the rect in place; the edge on
// the cell boundary never moves, and a rect with no room left becomes null.
// True when any tab was met. steps is false for the square type.
bool ClearTab(const CellGrid& grid, int index, int side, int direction, Rect& rect, bool steps);
