#pragma once
// The piece of the Bezier shape families: jigsaw (10), drips (11), patches
// (12), waves (13) and jiggy (15). Its outline is a closed chain of cubic
// segments in picture pixels running clockwise round the cell, side by side:
// 0 top, 1 right, 2 bottom, 3 left. The first cells of the checkerboard
// generate their sides; the second cells copy every shared side from their
// neighbours, reversed, so both pieces of an edge hold the very same curve.
//
// The outlines of every family but waves come only from the puzzle's own
// random generator, in a fixed order of draws (a saved game keeps only the
// seed), so the order and the number of draws below are part of the
// saved-game format.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "puzzle/model/Piece.h"

class QPainter;
class QPainterPath;

// One cubic segment from a to b with the controls c (next to a) and d (next
// to b). An empty node has a, c and d at (0, 0); b may still carry a point
// (the end of a side). Drawing and copying skip empty nodes.
struct BezierNode {
  PointF a;
  PointF b;
  PointF c;
  PointF d;

  bool IsEmpty() const;
  // The same curve traced from b to a.
  BezierNode Reversed() const;
  void Scale(float factor);
  bool operator==(const BezierNode& other) const;
};

class PieceBz : public Piece {
 public:
  enum : int { kSides = 4, kNodesPerSide = 6, kNodes = kSides * kNodesPerSide };

  PieceBz(Puzzle* owner, IdxPiece index);
  ~PieceBz() override;

  // Generates the sides of a first cell for the shape type; with a scale
  // above 0 only rescales the outline already built, drawing nothing.
  Error BuildOutline(int shapeType, float scale) override;
  // Copies every shared side of a second cell from its (first-cell)
  // neighbours, reversed; border sides run straight between the points
  // the neighbours along the border left there.
  Error FinishOutline() override;
  // Fills the outline in the colour, sets the image rectangle from the
  // outline and keeps the colour.
  void DrawShape(Painter& painter, const ShapeDrawParms& parms) override;
  // Strokes the turned outline over the target's opaque pixels only.
  void DrawMask(Painter& painter, const ShapeDrawParms& parms) override;
  void DrawShape(Painter& painter, const GraphicsParms& parms) override;
  void DrawMask(Painter& painter, const GraphicsParms& parms) override;
  // DrawShape in two halves, for a caller that paints elsewhere or later:
  // the first sets the image rectangle and keeps the colour, and gives the
  // outline to fill; the second fills it, anti-aliased, in the colour.
  QPainterPath ShapeFor(const Color& fill);
  static void FillShape(QPainter& qp, const QPainterPath& path, const Color& fill);
  // A path of its own of the outline ShapeFor gives, changing nothing: for
  // painters on other threads, since a path shared between threads is not
  // safe to fill (it keeps a cache of its own that a fill fills in).
  QPainterPath Outline() const;
  void RotateOutline(const Angle& angle) override;
  // The piece's image from the working picture through its own outline.
  Error CutPicture(const Image& working) override;

  // --- Used by the edge generators ---
  int CountNodes() const { return nodes.Count(); }
  BezierNode& Node(int i) { return nodes[i]; }
  const BezierNode& Node(int i) const { return nodes.at(i); }
  const ArrayR<BezierNode>& Nodes() const { return nodes; }
  const ArrayR<BezierNode>& RotatedNodes() const { return rotatedNodes; }
  int NodeCount(int side) const { return nodeCounts[side]; }
  void SetNodeCount(int side, int count) { nodeCounts[side] = quint8(count); }
  // The first node of the side: the counts of the sides before it.
  int CountNodesBefore(int side) const;
  // The box of the nodes 6s + 1 to 6s + 4: the tab without its shoulders.
  RectF SideBounds(int side) const;
  const RectF& SideRect(int side) const { return sideRects[side]; }
  // Stores the side's tab box; a positive sign also marks the side a knob
  // (never clears the mark).
  static void SetSideRect(PieceBz& piece, int side, const RectF& rect, int sign);
  // Node first runs straight from start to end with both controls at the
  // midpoint; the next five are emptied, the last one keeping end in b.
  int StraightSide(int first, const PointF& start, const PointF& end);
  int StraightSegment(int first, const PointF& start, const PointF& end);
  // Appends empty nodes until there are first + count.
  void EnsureNodes(int first, int count);
  // Sides with a tab box whose knob mark is set (sign > 0) or clear.
  static int CountSidesWithTab(const PieceBz& piece, int sign);
  // The piece of the puzzle at a cell, when it is a PieceBz.
  PieceBz* At(int row, int col) const;
  // The home cell: the grid cell in the picture, each corner truncated.
  void SetHomeCell();

 private:
  // The outline through the points of the list (the nodes or the turned
  // ones), skipping the nodes that are empty.
  QPainterPath OutlinePath(const ArrayR<BezierNode>& points) const;
  // The outline's box rounded, one pixel larger, and kept inside the picture.
  Rect ImageRectOf(const QPainterPath& path) const;

  // Reserved only when the outline is drawn, so that the pieces, made in a
  // row, lie together in memory.
  ArrayR<BezierNode> nodes{ArrayR<BezierNode>::Unreserved()};
  quint8 nodeCounts[kSides] = {0, 0, 0, 0};
  ArrayR<BezierNode> rotatedNodes{ArrayR<BezierNode>::Unreserved()};
  RectF sideRects[kSides];
};
