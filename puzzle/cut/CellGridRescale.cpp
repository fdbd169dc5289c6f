// Rescaling the grid to a resized picture. Nothing is drawn: the cells and
// tabs as generated are scaled, so a resized puzzle keeps its shapes, and
// every rescale starts again from the cells as generated, so truncation
// never adds up.

#include <cmath>

#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

Rect Scaled(const Rect& r, float f) {
  return Rect(int(float(r.x) * f), int(float(r.y) * f), int(float(r.width) * f), int(float(r.height) * f));
}

bool Near(int a, int b) { return std::abs(a - b) < 2; }

// A tab that ran flush to an edge of its cell runs flush to the same edge of
// the scaled cell: from is the tab as generated in the cell as generated,
// to the scaled tab in the scaled cell.
void SnapToCell(const Rect& from, const Rect& oldCell, const Rect& newCell, Rect& to) {
  if (Near(from.Right(), oldCell.x)) to.SetRight(newCell.x);
  if (Near(from.x, oldCell.x)) to.SetLeft(newCell.x);
  if (Near(from.x, oldCell.Right())) to.SetLeft(newCell.Right());
  if (Near(from.Right(), oldCell.Right())) to.SetRight(newCell.Right());
  if (Near(from.Bottom(), oldCell.y)) to.SetBottom(newCell.y);
  if (Near(from.y, oldCell.y)) to.SetTop(newCell.y);
  if (Near(from.y, oldCell.Bottom())) to.SetTop(newCell.Bottom());
  if (Near(from.Bottom(), oldCell.Bottom())) to.SetBottom(newCell.Bottom());
}

}  // namespace

Error CellGrid::Rescale(Puzzle& owner, int shapeType, float scale) {
  Q_UNUSED(shapeType);
  Q_UNUSED(scale);
  puzzle = &owner;
  const Image* picture = owner.workingPicture.get();
  // A grid never generated has no size to scale from.
  if (!picture || pictureSize.x <= 0 || pictureSize.y <= 0 || cells.Count() == 0)
    return Error(Piece::ErrBuild, "Pc:build");
  const float f = qMin(float(picture->Width()) / float(pictureSize.x), float(picture->Height()) / float(pictureSize.y));
  if (baseCells.Count() == 0)
    for (int i = 0; i < cells.Count(); ++i) baseCells.Add(*cells.At(i));

  for (int i = 0; i < cells.Count() && i < baseCells.Count(); ++i) {
    const GridCell& base = *baseCells.At(i);
    GridCell& cell = *cells.At(i);
    cell.cellRect = Scaled(base.cellRect, f);
    // Neighbours abut: the left and top edges follow the cells done before.
    if (const GridCell* left = cell.Neighbour(GridCell::kLeft)) cell.cellRect.SetLeft(left->cellRect.Right() + 1);
    if (const GridCell* top = cell.Neighbour(GridCell::kTop)) cell.cellRect.SetTop(top->cellRect.Bottom() + 1);
    cell.boundRect = cell.cellRect;
    for (int s = 0; s < GridCell::kSides; ++s) {
      if (!cell.HasSide(s)) continue;
      Rect tab = Scaled(base.tabRects[s], f);
      cell.apexes[s] = Point(int(float(base.apexes[s].x) * f), int(float(base.apexes[s].y) * f));
      const bool counts = cell.directions[s] != 0;
      if (counts) cell.boundRect.Unite(tab);
      SnapToCell(base.tabRects[s], base.cellRect, cell.cellRect, tab);
      // Both cells of an edge end with the same rectangle: the one the
      // neighbour before this cell got.
      if (s == GridCell::kLeft || s == GridCell::kTop)
        if (const GridCell* other = cell.Neighbour(s)) tab = other->tabRects[OppositeSide(s)];
      cell.tabRects[s] = tab;
      // The tab as it ends up, snapped or taken over, lies inside the image
      // rectangle too.
      if (counts) cell.boundRect.Unite(tab);
    }
    if (Piece* piece = cell.GetPiece(owner)) piece->homeRect = cell.boundRect;
  }
  return Error();
}
