#pragma once
// The jigsaw side generator of the shape types 10 (jigsaw), 11 (drips) and
// 15 (jiggy): six cubic segments per side, a shoulder, a neck rising into a
// round head, the head, the neck back and a shoulder to the far corner. The
// head is moved along the side until its box keeps clear of the tabs around
// the piece. Every number comes from the puzzle's generator in a fixed order
// of draws (a saved game keeps only the seed), draws whose value is unused
// included.

#include <QtCore/QVector>
#include <functional>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Parameters.h"
#include "puzzle/cut/PieceBz.h"

class Puzzle;

// The generator's options.
class PuzzParms : public Parameters {
 public:
  PuzzParms() = default;
  PuzzParms(const PuzzParms&) = default;
  PuzzParms& operator=(const PuzzParms&) = default;

  Flag32 drips;
  Flag32 jiggy;
};

// What a side generator knows of the side it writes and its draws on the
// puzzle's generator.
class SideFrame {
 public:
  // amp = L / ampDivisor; v is the variation of U.
  SideFrame(PieceBz& piece, int side, float variation, float ampDivisor);

  // An integer in [0, n) from the puzzle's generator.
  int R(int n);
  // Uniform over the middle v-share of [lo, hi], rounded to single precision.
  float U(float lo, float hi);
  // -1 or +1 from R(1000).
  int Sign();
  // A vector along the side and across it, into the cell for across > 0.
  PointF Off(float along, float across) const;
  // base + Off(along, across).
  PointF At(float along, float across) const;
  // Node 6s + i of the piece.
  BezierNode& N(int i) { return piece.Node(PieceBz::kNodesPerSide * s + i); }
  // The piece at a cell relative to this one, or null outside the grid.
  PieceBz* Cell(int dRow, int dCol) const { return piece.At(row + dRow, col + dCol); }
  // Where the side starts: the end of the side before it, the corner the
  // pieces up left share, or the cell's corner moved along the border by
  // shift(), which is called only where the corner moves.
  PointF StartPoint(const std::function<float()>& shift);
  // Where the side ends: the start of the outline, the corner the piece up
  // right shares, or the cell's far corner moved by shift() along the
  // border or, inside the picture, along (first call) and across.
  PointF EndPoint(const std::function<float()>& shift);
  // The top-right, bottom-right and bottom-left cells of the grid, whose
  // generated sides keep the picture's corners in place.
  bool IsCornerCell() const;

  PieceBz& piece;
  Puzzle& puzzle;
  int s;
  int row, col, rows, cols, lastRow, lastCol;
  float L, amp, v;
  PointF base;
  GridSide record;
  // The piece across the side, or null.
  PieceBz* across = nullptr;
};

PointF Plus(const PointF& a, const PointF& b);
// a + (b - a) x t per coordinate.
PointF Lerp(const PointF& a, const PointF& b, float t);

// Writes side s of a first cell.
void EdgeJigsaw(PieceBz& piece, int s, const PuzzParms& style);
// A new head position along the side whose moved box keeps clear of the
// others, candidates alternately from the low and the high end; 0 when none.
float FindFreeShift(int s, const RectF& rect, const QVector<RectF>& others, float offset, float lo, float hi, float amp);
// Two tab boxes come too close: a margin of up to 5 pixels for boxes in line.
bool TabRectsTouch(const RectF& a, const RectF& b);
