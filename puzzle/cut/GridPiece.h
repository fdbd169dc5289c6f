#pragma once
// The stand-in piece whose outline is its rectangular grid cell, with no
// knobs. Puzzle::CreatePieces cuts every level's grid into such pieces
// until the shape families build their own outlines.

#include "puzzle/model/Piece.h"

class GridPiece : public Piece {
 public:
  GridPiece(Puzzle* owner, IdxPiece index) : Piece(owner, index) {}
  using Piece::DrawMask;
  using Piece::DrawShape;

  // The home rectangle is the cell; with a scale above 0 both are rescaled.
  Error BuildOutline(int shapeType, float scale) override;
  Error FinishOutline() override { return Error(); }
  // Fills the cell, turned by the outline's rotation, with the colour.
  void DrawShape(Painter& painter, const GraphicsParms& parms) override;
  void DrawMask(Painter& painter, const GraphicsParms& parms) override;
  void RotateOutline(const Angle& angle) override;
  // The cell's part of the working picture, fully opaque.
  Error CutPicture(const Image& working) override;

  // The rotation the outline was last made for, in degrees.
  int OutlineDegrees() const { return outlineDegrees; }

 private:
  // The outline at its rotation: the picture's own rectangle at (0, 0).
  RectF OutlineRect() const;

  int outlineDegrees = 0;
};
