// The grid of cells of the grid-cut families: the layout of the cells, the
// tabs stored on both cells of an edge, and the neighbour links.

#include "puzzle/cut/CellGrid.h"

#include "Ze4/sys/Numeric.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

// --- GridCell ---

GridCell::GridCell(const Rect& rect) : cellRect(rect), boundRect(rect) {}

GridCell* GridCell::Neighbour(int s) const {
  if (s < 0 || s >= kSides || neighbours[s] < 0 || !grid) return nullptr;
  return grid->Cell(neighbours[s]);
}

const Rect* GridCell::GetSide(int s, int* direction, Point* apex, int* kind) const {
  const bool has = HasSide(s);
  if (direction) *direction = has ? directions[s] : 0;
  if (!has) return nullptr;
  if (apex) *apex = apexes[s];
  if (kind) *kind = kinds[s];
  return &tabRects[s];
}

bool GridCell::HasSide(int s) const { return s >= 0 && s < kSides && !tabRects[s].IsNull(); }

bool GridCell::HasAnySide() const {
  for (int s = 0; s < kSides; ++s)
    if (HasSide(s)) return true;
  return false;
}

void GridCell::SetSide(const Rect& rect, int s, int direction, const Point& apex, int kind) {
  if (s < 0 || s >= kSides) return;
  tabRects[s] = rect;
  directions[s] = direction;
  apexes[s] = apex;
  kinds[s] = kind;
  if (direction > 0) {
    if (grid && grid->GetPuzzle())
      if (Piece* piece = GetPiece(*grid->GetPuzzle())) piece->sideBits = quint8(piece->sideBits | (1u << s));
    boundRect.Unite(rect);
  }
}

Piece* GridCell::GetPiece(const Puzzle& puzzle) const { return puzzle.GetPiece(index); }

// --- CellGrid ---

GridCell* CellGrid::Cell(int i) const { return i >= 0 && i < cells.Count() ? cells.At(i) : nullptr; }

int CellGrid::AddCell(GridCell* cell) {
  cell->grid = this;
  const int i = cells.Add(cell);
  cell->index = i;
  return i;
}

Error CellGrid::Generate(Puzzle& owner, int shapeType) {
  puzzle = &owner;
  cells.Clear();
  baseCells.Clear();
  rows = owner.GetRows(-1);
  columns = owner.GetCols(-1);
  const Image* picture = owner.workingPicture.get();
  // Without a picture or a grid there is nothing to lay out; the callers
  // check both first, so this only keeps a stray call from dividing by 0.
  if (!picture || rows <= 0 || columns <= 0) {
    rows = columns = 0;
    return Error(Piece::ErrBuild, "Pc:build");
  }
  const int W = picture->Width();
  const int H = picture->Height();
  cellWidth = qint32(RoundTo(double(float(W) / float(columns)), 1));
  cellHeight = qint32(RoundTo(double(float(H) / float(rows)), 1));
  pictureSize = Size(W, H);
  const float fw = float(W) / float(columns);
  const float fh = float(H) / float(rows);

  int y = 0;
  for (int i = 0; i < rows; ++i) {
    int h = int(float(i + 1) * fh - float(y));
    // The last row reaches the bottom edge: rows x fh in single precision
    // can come out a hair below H, which would leave a line of the picture
    // in no cell.
    if (y + h > H || i == rows - 1) h = H - y;
    int x = 0;
    for (int j = 0; j < columns; ++j) {
      int w = int(float(j + 1) * fw - float(x));
      if (x + w > W || j == columns - 1) w = W - x;
      auto* cell = new GridCell(Rect(x, y, w, h));
      const int index = AddCell(cell);
      if (j > 0) cell->neighbours[GridCell::kLeft] = index - 1;
      if (j < columns - 1) cell->neighbours[GridCell::kRight] = index + 1;
      if (i > 0) cell->neighbours[GridCell::kTop] = index - columns;
      if (i < rows - 1) cell->neighbours[GridCell::kBottom] = index + columns;
      x += w;
    }
    y += h;
  }

  switch (shapeType) {
    case 0: MakeZu4Edges(owner); break;
    case 1: MakeStarryEdges(owner); break;
    case 2: MakeStepEdges(owner, false); break;
    case 3: MakeDebrisEdges(owner); break;
    case 5: MakeStepEdges(owner, true); break;
    case 6: MakeCubistEdges(owner); break;
    default: break;  // 4 ("mosaic"), 7, 8 and 9: plain cells
  }
  return Error();
}

Error CellGrid::LinkPieces(Puzzle& owner, int shapeType, bool resizing) {
  Q_UNUSED(shapeType);
  if (resizing) return Error();
  for (int i = 0; i < cells.Count(); ++i) {
    const GridCell* cell = cells.At(i);
    Piece* piece = cell->GetPiece(owner);
    if (!piece) continue;
    for (int s = 0; s < GridCell::kSides; ++s) {
      const GridCell* other = cell->Neighbour(s);
      Piece* neighbour = other ? other->GetPiece(owner) : nullptr;
      // Both cells of an edge visit it, so each adds only its own link.
      if (neighbour) piece->AddNeighbour(*neighbour, true);
    }
  }
  return Error();
}

GridCell* CellGrid::LinkSide(Puzzle& owner, GridCell& cell, int s, int direction, const Rect& rect,
                             const Point& apex, int kind, int flags) {
  if (cell.HasSide(s)) return nullptr;
  GridCell* neighbour = cell.Neighbour(s);
  if (!neighbour) return nullptr;
  cell.SetSide(rect, s, direction, apex, kind);
  neighbour->SetSide(rect, OppositeSide(s), -direction, apex, kind);
  if (kind == kTabTriangle && (flags & (kLinkSharp | kLinkSharpAlt)) != 0) {
    if (Piece* piece = cell.GetPiece(owner)) piece->SetSharpTeeth(true);
    if (Piece* piece = neighbour->GetPiece(owner)) piece->SetSharpTeeth(true);
  }
  return &cell;
}
