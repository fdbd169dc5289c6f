#pragma once
// Puzzles of the grid-cut families and the checks every generated grid must
// pass, for the grid and family tests.
//
//   gridcheck::GridShapePuzzle puzzle(6, 4, 5, 42);  // cubist, 4 x 5, seed 42
//   const quint32 draws = puzzle.Generate();
//   QVERIFY2(gridcheck::Faults(puzzle).isEmpty(), qPrintable(gridcheck::Faults(puzzle).join("; ")));

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/PieceZu4.h"
#include "puzzle/model/Puzzle.h"

namespace gridcheck {

// A puzzle of one grid-cut shape type with its pieces and its grid, over a
// plain opaque picture of the size given, its generator seeded; nothing
// generated yet.
class GridShapePuzzle : public Puzzle {
 public:
  GridShapePuzzle(int shape, int gridRows, int gridCols, quint32 seedValue, int width = 400, int height = 300)
      : seedValue(seedValue) {
    rows[0] = gridRows;
    cols[0] = gridCols;
    level.levelIndex = 0;
    level.shape = shape;
    SetPicture(width, height);
    cellGrid = std::make_unique<CellGrid>();
    for (int i = 0; i < gridRows * gridCols; ++i) pieces.Add(new PieceZu4(this, cellGrid.get(), i));
  }

  void SetPicture(int width, int height) {
    workingPicture = std::make_unique<Image>(ImgGeometry(width, height, 4));
    workingPicture->FillChannel(Channel::Alpha, 255).MarkSeen();
  }

  CellGrid& Grid() const { return *cellGrid; }
  GridCell& Cell(int i) const { return *cellGrid->Cell(i); }

  // Seeds the generator and generates the grid; the draws it took.
  quint32 Generate() {
    random.Seed(seedValue);
    const quint32 before = random.Draws();
    cellGrid->Generate(*this, level.shape).MarkSeen();
    return random.Draws() - before;
  }

  // A rescale to a new picture size; the draws it took.
  quint32 Rescale(int width, int height) {
    SetPicture(width, height);
    const quint32 before = random.Draws();
    cellGrid->Rescale(*this, level.shape, 0).MarkSeen();
    return random.Draws() - before;
  }

  quint32 seedValue;
};

inline QString RectText(const Rect& r) { return QString("%1,%2,%3,%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height); }

// Every cell's rectangles and tabs as one line, for comparing grids.
inline QString CellText(const GridCell& cell) {
  QString text = RectText(cell.cellRect) + " | " + RectText(cell.boundRect);
  for (int s = 0; s < GridCell::kSides; ++s)
    text += QString(" | %1 %2 %3 %4 %5")
                .arg(RectText(cell.tabRects[s]))
                .arg(cell.directions[s])
                .arg(cell.kinds[s])
                .arg(cell.apexes[s].x)
                .arg(cell.apexes[s].y);
  return text;
}

inline QStringList GridText(const CellGrid& grid) {
  QStringList lines;
  for (int i = 0; i < grid.CellCount(); ++i) lines << CellText(*grid.Cell(i));
  return lines;
}

// The faults of the grid: cells that do not tile the area from (0, 0) to
// the picture size (or, with tileWhole false, to the cells' own far
// corner) exactly once, neighbour indexes that are not the layout's or not
// symmetric, and tabs that are not stored alike on both cells of their edge
// with opposite directions, lie on a border side, or are missing from the
// bounding rect and the knob mask.
inline QStringList Faults(const Puzzle& puzzle, bool tileWhole = true) {
  QStringList faults;
  const CellGrid* grid = puzzle.cellGrid.get();
  if (!grid) return QStringList{"no grid"};
  const int rows = puzzle.GetRows(-1), cols = puzzle.GetCols(-1);
  if (grid->CellCount() != rows * cols) faults << QString("%1 cells for %2 x %3").arg(grid->CellCount()).arg(rows).arg(cols);
  int width = 0, height = 0;
  for (int i = 0; i < grid->CellCount(); ++i) {
    const Rect& r = grid->Cell(i)->cellRect;
    width = qMax(width, r.x + r.width);
    height = qMax(height, r.y + r.height);
  }
  if (tileWhole && puzzle.workingPicture &&
      (width != puzzle.workingPicture->Width() || height != puzzle.workingPicture->Height()))
    faults << QString("cells reach %1 x %2").arg(width).arg(height);
  std::vector<int> cover(size_t(width) * size_t(height), 0);
  for (int i = 0; i < grid->CellCount(); ++i) {
    const GridCell& cell = *grid->Cell(i);
    const Rect& r = cell.cellRect;
    if (cell.index != i || cell.grid != grid) faults << QString("cell %1: index %2 or grid wrong").arg(i).arg(cell.index);
    if (r.width <= 0 || r.height <= 0) faults << QString("cell %1 empty").arg(i);
    for (int y = qMax(r.y, 0); y < r.y + r.height && y < height; ++y)
      for (int x = qMax(r.x, 0); x < r.x + r.width && x < width; ++x) ++cover[size_t(y) * size_t(width) + size_t(x)];
    const int row = i / qMax(cols, 1), col = i % qMax(cols, 1);
    const int expect[GridCell::kSides] = {col > 0 ? i - 1 : -1, row > 0 ? i - cols : -1,
                                          col < cols - 1 ? i + 1 : -1, row < rows - 1 ? i + cols : -1};
    for (int s = 0; s < GridCell::kSides; ++s) {
      if (cell.neighbours[s] != expect[s])
        faults << QString("cell %1 side %2: neighbour %3, not %4").arg(i).arg(s).arg(cell.neighbours[s]).arg(expect[s]);
      const GridCell* other = cell.Neighbour(s);
      const int o = CellGrid::OppositeSide(s);
      if (other && other->neighbours[o] != i) faults << QString("cell %1 side %2: not symmetric").arg(i).arg(s);
      if (!cell.HasSide(s)) {
        if (cell.directions[s] != 0) faults << QString("cell %1 side %2: direction without a tab").arg(i).arg(s);
        continue;
      }
      if (!other) {
        faults << QString("cell %1 side %2: tab on the border").arg(i).arg(s);
        continue;
      }
      const int d = cell.directions[s];
      if (d != 1 && d != -1) faults << QString("cell %1 side %2: direction %3").arg(i).arg(s).arg(d);
      if (cell.kinds[s] < kTabEllipse || cell.kinds[s] > kTabTriangle)
        faults << QString("cell %1 side %2: kind %3").arg(i).arg(s).arg(cell.kinds[s]);
      if (other->tabRects[o].NotEquals(cell.tabRects[s]) || other->directions[o] != -d ||
          other->kinds[o] != cell.kinds[s] || other->apexes[o] != cell.apexes[s])
        faults << QString("cell %1 side %2: not stored alike on cell %3").arg(i).arg(s).arg(other->index);
      if (d > 0) {
        if (cell.boundRect.Union(cell.tabRects[s]).NotEquals(cell.boundRect))
          faults << QString("cell %1 side %2: knob outside the bounding rect").arg(i).arg(s);
        const Piece* piece = puzzle.GetPiece(i);
        if (piece && (piece->sideBits & (1u << s)) == 0)
          faults << QString("cell %1 side %2: knob not on the piece's mask").arg(i).arg(s);
      }
    }
    if (cell.boundRect.Union(cell.cellRect).NotEquals(cell.boundRect))
      faults << QString("cell %1: bounding rect misses the cell").arg(i);
  }
  int gaps = 0, overlaps = 0;
  for (int c : cover) {
    gaps += c == 0 ? 1 : 0;
    overlaps += c > 1 ? 1 : 0;
  }
  if (gaps || overlaps) faults << QString("%1 pixels uncovered, %2 covered twice").arg(gaps).arg(overlaps);
  return faults;
}

}  // namespace gridcheck
