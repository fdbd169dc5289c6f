#pragma once
// The piece of the grid-cut shape families (types 0 to 9): its outline is
// its grid cell with the cell's knobs added and its holes cut out. The cells
// belong to the puzzle's CellGrid; the piece only names its grid.

#include "puzzle/model/Piece.h"

class CellGrid;
class GridCell;

class PieceZu4 : public Piece {
 public:
  // The grid's cells need not exist yet.
  PieceZu4(Puzzle* owner, CellGrid* grid, IdxPiece index);
  // The grid is left alone.
  ~PieceZu4() override = default;

  // The cell at the piece's index; none before the grid has it.
  GridCell* GetCell() const;
  CellGrid* GetGrid() const { return grid; }

  // The outline comes from the grid: nothing to build or finish.
  Error BuildOutline(int shapeType, float scale) override;
  Error FinishOutline() override { return Error(); }
  // Fills the cell, the knobs in the colour and the holes in the colour
  // map's black, and records the colour, the image rectangle (the cell's
  // bounding rect) and the home cell. With the outline flag set nothing is
  // drawn and nothing recorded.
  void DrawShape(Painter& painter, const ShapeDrawParms& parms) override;
  // A grid piece has no outline to stroke: draws nothing.
  void DrawMask(Painter& painter, const ShapeDrawParms& parms) override;
  void DrawShape(Painter& painter, const GraphicsParms& parms) override;
  void DrawMask(Painter& painter, const GraphicsParms& parms) override;
  // A grid piece keeps no turned outline.
  void RotateOutline(const Angle& angle) override;
  // The piece's image from the working picture through its own shape.
  Error CutPicture(const Image& working) override;

 private:
  CellGrid* grid;
};
