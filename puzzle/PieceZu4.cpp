/*
 * A piece that finds its cell in the grid by its own index, or gets null without a grid. Outline
 * and drawing calls do nothing, and BuildOutline still reports success, whereas CutPicture returns
 * a build error.
 */
#include "puzzle/PieceZu4.h"

#include "puzzle/CellGrid.h"

PieceZu4::PieceZu4(Puzzle* owner, CellGrid* grid, IdxPiece index) : Piece(owner, index), grid(grid) {}

GridCell* PieceZu4::GetCell() const { return grid ? grid->Cell(index) : nullptr; }

Error PieceZu4::BuildOutline(int, float) { return Error(); }
void PieceZu4::DrawShape(Painter&, const ShapeDrawParms&) {}
void PieceZu4::DrawMask(Painter&, const ShapeDrawParms&) {}
void PieceZu4::DrawShape(Painter&, const GraphicsParms&) {}
void PieceZu4::DrawMask(Painter&, const GraphicsParms&) {}
void PieceZu4::RotateOutline(const Angle&) {}
Error PieceZu4::CutPicture(const Image&) { return Error(Piece::ErrBuild, "Pc:build"); }
