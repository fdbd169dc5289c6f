#include <QtCore/QDir>
#include <QtCore/QVector>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/PieceZu4.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/CutTestKit.h"
#include "tests/puzzle/GridCheckKit.h"

Q_DECLARE_METATYPE(Rect)

namespace {

constexpr int kZu4 = 0, kStarry = 1, kSteps = 2, kMosaic = 4, kSquare = 5;

// A grid puzzle of rows x columns cells of one size over the cutting
// tests' picture, its generator seeded; Build generates the grid.
class FamilyPuzzle : public gridcheck::GridShapePuzzle {
 public:
  FamilyPuzzle(int shape, int gridRows, int gridCols, int cellW, int cellH, quint32 seedValue)
      : GridShapePuzzle(shape, gridRows, gridCols, seedValue, gridCols * cellW, gridRows * cellH) {
    workingPicture = cuttest::MakePicture(gridCols * cellW, gridRows * cellH);
    random.Seed(seedValue);
  }

  // The draws the build took.
  int Build() { return int(Generate()); }
  GridCell& At(int i) const { return Cell(i); }
  int Stars() const {
    int n = 0;
    for (int i = 0; i < CountPieces(); ++i) n += GetPiece(i)->IsStarCell() ? 1 : 0;
    return n;
  }
};

QString RectText(const Rect& r) { return gridcheck::RectText(r); }
QString GridFault(const FamilyPuzzle& puzzle) { return gridcheck::Faults(puzzle).join("; "); }

// The tab of one inner edge seen from the cell on its left (top).
struct EdgeTab {
  Rect rect;
  int dir = 0;
  int side = 0;
  const GridCell* cell = nullptr;
};

QVector<EdgeTab> EdgeTabs(const FamilyPuzzle& puzzle) {
  QVector<EdgeTab> list;
  for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
    const GridCell& cell = puzzle.At(i);
    for (const int s : {GridCell::kRight, GridCell::kBottom})
      if (cell.HasSide(s)) list.append({cell.tabRects[s], cell.directions[s], s, &cell});
  }
  return list;
}

int InnerEdges(int rows, int cols) { return rows * (cols - 1) + cols * (rows - 1); }

}  // namespace

class TestGridFamiliesA : public QObject {
  Q_OBJECT

 private slots:
  // The number of draws is part of what a saved game means. Worked out per
  // family from its rules:
  // - ZU4: an edge placed at the first try takes 7 draws (depth, breadth
  //   kind, breadth, direction, overhang, shift, shift side). With cells
  //   300 wide in one row (or 300 tall in one column) the depth stays under
  //   half the cell and no knob can come near another, so every edge is
  //   placed at once.
  // - starry: one draw per cell for the star search, then 4 per tooth
  //   (direction, two unused, the size factor) on every inner edge that is
  //   not a star's point; the star count is read from the pieces.
  // - steps: 4 draws per try (depth, extent, end, direction), square 5 (a
  //   place along the edge, and the end draw is R(1)); border sides draw too.
  //   A single cell meets nothing: 2 sides of one try. In one row of cells
  //   200 x 40 the right tabs stay clear of the left ones and the bottom
  //   (border) tabs sit at the far end, clear of them too: 4 sides of one try.
  void drawCounts_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("cellW");
    QTest::addColumn<int>("cellH");
    QTest::addColumn<int>("draws");  // -1: starry, by its formula
    const quint32 seeds[] = {1, 77, 20261216};
    for (const quint32 seed : seeds) {
      auto row = [seed](const char* name) -> QTestData& { return QTest::newRow(QString("%1 seed %2").arg(name).arg(seed).toLatin1()); };
      row("zu4 1x1") << kZu4 << 1 << 1 << 100 << 100 << 0;
      row("zu4 1x2") << kZu4 << 1 << 2 << 100 << 100 << 7;
      row("zu4 2x1") << kZu4 << 2 << 1 << 100 << 100 << 7;
      row("zu4 1x4 wide") << kZu4 << 1 << 4 << 300 << 100 << 3 * 7;
      row("zu4 5x1 tall") << kZu4 << 5 << 1 << 100 << 300 << 4 * 7;
      row("starry 1x1") << kStarry << 1 << 1 << 60 << 60 << 1;
      row("starry 1x3") << kStarry << 1 << 3 << 60 << 60 << 3 + 4 * 2;
      row("starry 2x2") << kStarry << 2 << 2 << 60 << 60 << 4 + 4 * 4;
      row("starry 3x3") << kStarry << 3 << 3 << 60 << 60 << 9 + 4 * (12 - 4);
      row("starry 2x5") << kStarry << 2 << 5 << 60 << 60 << 10 + 4 * 13;
      row("starry 6x7") << kStarry << 6 << 7 << 50 << 40 << -1;
      row("steps 1x1") << kSteps << 1 << 1 << 100 << 100 << 2 * 4;
      row("steps 1x1 tiny") << kSteps << 1 << 1 << 4 << 4 << 2 * 4;
      row("square 1x1") << kSquare << 1 << 1 << 100 << 100 << 2 * 5;
      row("square 1x1 tiny") << kSquare << 1 << 1 << 4 << 4 << 2 * 5;
      row("steps 1x2 wide") << kSteps << 1 << 2 << 200 << 40 << 4 * 4;
    }
  }
  void drawCounts() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, cellW);
    QFETCH(int, cellH);
    QFETCH(int, draws);
    const quint32 seed = quint32(QString(QTest::currentDataTag()).section(' ', -1).toUInt());
    FamilyPuzzle puzzle(shape, rows, cols, cellW, cellH, seed);
    const int taken = puzzle.Build();
    if (draws < 0) draws = rows * cols + 4 * (InnerEdges(rows, cols) - 4 * puzzle.Stars());
    QCOMPARE(taken, draws);
    const QString fault = GridFault(puzzle);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  // A side that finds no room anywhere: a tab over the whole cell and far
  // around it leaves nothing after trimming. Steps mode tries 16 times at
  // the ends (4 draws each), then 81 times anywhere (5 each); square mode,
  // with no trimmed candidate to fall back on, 81 times (5 each). Both
  // sides of the single cell stay without a tab.
  void blockedSideGivesUp_data() {
    QTest::addColumn<bool>("square");
    QTest::addColumn<int>("draws");
    QTest::newRow("steps") << false << 2 * (16 * 4 + 81 * 5);
    QTest::newRow("square") << true << 2 * (81 * 5);
  }
  void blockedSideGivesUp() {
    QFETCH(bool, square);
    QFETCH(int, draws);
    FamilyPuzzle puzzle(kMosaic, 1, 1, 100, 100, 5);
    puzzle.Build();
    GridCell& cell = puzzle.At(0);
    cell.SetSide(Rect(-500, -500, 1100, 1100), GridCell::kLeft, 0, Point(0, 0), kTabRectangle);
    const quint32 before = puzzle.random.Draws();
    puzzle.Grid().MakeStepEdges(puzzle, square);
    QCOMPARE(int(puzzle.random.Draws() - before), draws);
    QVERIFY(!cell.HasSide(GridCell::kRight));
    QVERIFY(!cell.HasSide(GridCell::kBottom));
  }

  // The same seed gives the same cells and tabs; another seed others.
  void sameSeedSameGrid_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("zu4 4x5") << kZu4 << 4 << 5;
    QTest::newRow("starry 5x5") << kStarry << 5 << 5;
    QTest::newRow("steps 4x5") << kSteps << 4 << 5;
    QTest::newRow("square 4x5") << kSquare << 4 << 5;
  }
  void sameSeedSameGrid() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    FamilyPuzzle first(shape, rows, cols, 60, 50, 31);
    FamilyPuzzle again(shape, rows, cols, 60, 50, 31);
    FamilyPuzzle other(shape, rows, cols, 60, 50, 32);
    QCOMPARE(first.Build(), again.Build());
    other.Build();
    QCOMPARE(gridcheck::GridText(again.Grid()), gridcheck::GridText(first.Grid()));
    QVERIFY(gridcheck::GridText(other.Grid()) != gridcheck::GridText(first.Grid()));
  }

  // Every family keeps the grid's invariants, over seeds and grid sizes,
  // tiny cells (negative draw bounds) and uneven ones included.
  void invariants_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("cellW");
    QTest::addColumn<int>("cellH");
    const int shapes[] = {kZu4, kStarry, kSteps, kSquare};
    const char* names[] = {"zu4", "starry", "steps", "square"};
    for (int k = 0; k < 4; ++k) {
      const auto row = [&](const char* size) -> QTestData& { return QTest::newRow(QString("%1 %2").arg(names[k]).arg(size).toLatin1()); };
      row("1x6") << shapes[k] << 1 << 6 << 50 << 40;
      row("6x1") << shapes[k] << 6 << 1 << 50 << 40;
      row("5x7") << shapes[k] << 5 << 7 << 64 << 48;
      row("8x8 small") << shapes[k] << 8 << 8 << 8 << 8;
      row("6x6 tiny") << shapes[k] << 6 << 6 << 3 << 3;
      row("4x9 flat") << shapes[k] << 4 << 9 << 90 << 20;
    }
  }
  void invariants() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, cellW);
    QFETCH(int, cellH);
    for (quint32 seed = 1; seed <= 12; ++seed) {
      FamilyPuzzle puzzle(shape, rows, cols, cellW, cellH, seed * 7919u);
      puzzle.Build();
      const QString fault = GridFault(puzzle);
      QVERIFY2(fault.isEmpty(), qPrintable(QString("seed %1: %2").arg(seed * 7919u).arg(fault)));
    }
  }

  // ZU4 knobs are ellipses straddling their edge, within the cell's span
  // along it. With 100-pixel cells the
  // first depth lies from 25 to 49 and the breadth from 20 to 60, both odd.
  void zu4Ovals() {
    for (quint32 seed = 1; seed <= 40; ++seed) {
      FamilyPuzzle single(kZu4, 1, 2, 100, 100, seed);
      single.Build();
      const Rect tab = single.At(0).tabRects[GridCell::kRight];
      QVERIFY2(tab.width >= 25 && tab.width <= 49 && tab.width % 2 == 1, qPrintable(RectText(tab)));
      QVERIFY2(tab.height >= 20 && tab.height <= 60 && tab.height % 2 == 1, qPrintable(RectText(tab)));

      FamilyPuzzle puzzle(kZu4, 4, 5, 70, 55, seed);
      puzzle.Build();
      for (const EdgeTab& t : EdgeTabs(puzzle)) {
        const Rect& cell = t.cell->cellRect;
        QCOMPARE(t.cell->kinds[t.side], int(kTabEllipse));
        const bool right = t.side == GridCell::kRight;
        const int line = right ? cell.Right() : cell.Bottom();
        const int near = right ? t.rect.x : t.rect.y;
        const int far = right ? t.rect.Right() : t.rect.Bottom();
        QVERIFY2(near < line && far > line, qPrintable(RectText(t.rect)));
        const int from = right ? t.rect.y : t.rect.x;
        const int to = right ? t.rect.Bottom() : t.rect.Right();
        QVERIFY2(from >= (right ? cell.y : cell.x) && to <= (right ? cell.Bottom() : cell.Right()),
                 qPrintable(RectText(t.rect)));
      }
    }
  }

  // Below 3 x 3 there is no inner cell and so no star: every edge gets a
  // tooth. On 3 x 3 the centre is the only star; its points take their size
  // from its own sides, the cell below it gets knobs on both its sides, and
  // every piece but the star has sharp teeth.
  void starryStarsAndTeeth() {
    for (quint32 seed = 1; seed <= 10; ++seed) {
      FamilyPuzzle small(kStarry, 2, 2, 60, 60, seed);
      small.Build();
      QCOMPARE(small.Stars(), 0);
      QCOMPARE(EdgeTabs(small).size(), InnerEdges(2, 2));

      FamilyPuzzle puzzle(kStarry, 3, 3, 100, 80, seed);
      puzzle.Build();
      QCOMPARE(puzzle.Stars(), 1);
      QVERIFY(puzzle.GetPiece(4)->IsStarCell());
      QCOMPARE(EdgeTabs(puzzle).size(), InnerEdges(3, 3));
      const GridCell& star = puzzle.At(4);
      const Rect& c = star.cellRect;
      for (int s = 0; s < 4; ++s) {
        QCOMPARE(star.directions[s], 1);
        QCOMPARE(star.kinds[s], int(kTabTriangle));
      }
      // Square points: base and height equal, the apex in the middle of the
      // far edge, one pixel over the cell.
      QCOMPARE(RectText(star.tabRects[0]), RectText(Rect(c.x - 30, c.y + 24, 31, 31)));
      QCOMPARE(RectText(star.tabRects[1]), RectText(Rect(c.x + 25, c.y - 48, 49, 49)));
      QCOMPARE(RectText(star.tabRects[2]), RectText(Rect(c.Right(), c.y + 24, 31, 31)));
      QCOMPARE(RectText(star.tabRects[3]), RectText(Rect(c.x + 15, c.Bottom(), 69, 69)));
      QCOMPARE(star.apexes[0].x, c.x - 30);
      QCOMPARE(star.apexes[0].y, c.y + 24 + 15);
      QCOMPARE(star.apexes[3].x, c.x + 15 + 34);
      QCOMPARE(star.apexes[3].y, c.Bottom() + 68);
      QCOMPARE(puzzle.At(7).directions[GridCell::kLeft], 1);
      QCOMPARE(puzzle.At(7).directions[GridCell::kRight], 1);
      for (int i = 0; i < 9; ++i) {
        QCOMPARE(puzzle.GetPiece(i)->HasSharpTeeth(), i != 4);
        if (i != 4) QVERIFY(!puzzle.GetPiece(i)->IsStarCell());
      }
      for (const EdgeTab& t : EdgeTabs(puzzle)) QCOMPARE(t.cell->kinds[t.side], int(kTabTriangle));
    }
  }

  // Step and square tabs are rectangles whose edge on the cell boundary
  // lies on the cell's last column (row) for a knob and one pixel past it
  // for a hole. Square tabs keep the margin from both ends of their edge.
  void stepAndSquareRectangles_data() {
    QTest::addColumn<bool>("square");
    QTest::newRow("steps") << false;
    QTest::newRow("square") << true;
  }
  void stepAndSquareRectangles() {
    QFETCH(bool, square);
    for (quint32 seed = 1; seed <= 20; ++seed) {
      FamilyPuzzle puzzle(square ? kSquare : kSteps, 5, 5, 100, 100, seed);
      puzzle.Build();
      QVERIFY(!EdgeTabs(puzzle).isEmpty());
      for (const EdgeTab& t : EdgeTabs(puzzle)) {
        QCOMPARE(t.cell->kinds[t.side], int(kTabRectangle));
        const Rect& cell = t.cell->cellRect;
        const bool right = t.side == GridCell::kRight;
        const int line = right ? cell.Right() : cell.Bottom();
        if (t.dir > 0)
          QCOMPARE(right ? t.rect.x : t.rect.y, line);
        else
          QCOMPARE(right ? t.rect.Right() : t.rect.Bottom(), line + 1);
        if (square) {
          const int from = right ? t.rect.y - cell.y : t.rect.x - cell.x;
          const int to = right ? cell.Bottom() - t.rect.Bottom() : cell.Right() - t.rect.Right();
          QVERIFY2(from >= 10 && to >= 10, qPrintable(RectText(t.rect)));
        }
      }
    }
  }

  // Steps: in one row every right tab sits flush with the top or the bottom
  // of its edge. On a full grid a tab that ends at the far end of its edge
  // runs on along the same side of the next cell, the same size and way.
  void stepsRunAcrossCorners() {
    for (quint32 seed = 1; seed <= 20; ++seed) {
      FamilyPuzzle row(kSteps, 1, 6, 200, 40, seed);
      row.Build();
      QCOMPARE(EdgeTabs(row).size(), 5);
      for (const EdgeTab& t : EdgeTabs(row))
        QVERIFY2(t.rect.y == 0 || t.rect.Bottom() == 39, qPrintable(RectText(t.rect)));

      FamilyPuzzle puzzle(kSteps, 5, 5, 80, 80, seed);
      puzzle.Build();
      int runs = 0;
      for (const EdgeTab& t : EdgeTabs(puzzle)) {
        const bool right = t.side == GridCell::kRight;
        const Rect& cell = t.cell->cellRect;
        if ((right ? t.rect.Bottom() : t.rect.Right()) != (right ? cell.Bottom() : cell.Right())) continue;
        const GridCell* next = t.cell->Neighbour(right ? GridCell::kBottom : GridCell::kRight);
        if (!next) continue;
        ++runs;
        const Rect moved = right ? Rect(t.rect.x, t.rect.Bottom() + 1, t.rect.width, t.rect.height)
                                 : Rect(t.rect.Right() + 1, t.rect.y, t.rect.width, t.rect.height);
        QCOMPARE(RectText(next->tabRects[t.side]), RectText(moved));
        QCOMPARE(next->directions[t.side], t.dir);
      }
      QVERIFY(runs > 0);
    }
  }

  // Cut through the game's passes, the pieces lay back into the picture:
  // none missing, no pixel uncovered, none taken from the wrong place, and
  // every knob fills its neighbour's hole (seams within one pixel). The cut
  // is written to the temporary folder, pieces a little apart, for a look.
  void cutPiecesFitTogether_data() {
    QTest::addColumn<int>("shape");
    QTest::newRow("zu4") << kZu4;
    QTest::newRow("starry") << kStarry;
    QTest::newRow("steps") << kSteps;
    QTest::newRow("square") << kSquare;
  }
  void cutPiecesFitTogether() {
    QFETCH(int, shape);
    FamilyPuzzle puzzle(shape, 4, 5, 61, 53, 2026);
    QVERIFY(puzzle.CreatePieces().Check());
    QCOMPARE(cuttest::Composite(puzzle).Faults(), QString());
    cuttest::WritePulledApart(puzzle, QString("grid-family-%1").arg(QTest::currentDataTag()));
  }

  // The trimming of a new tab against the tabs around it, on two cells side
  // by side (100 x 100 each: a gap of 18 pixels, 2 in square mode beside a
  // tab of the other direction in the cell itself).
  void clearTabTrims_data() {
    QTest::addColumn<int>("holder");  // cell whose top side holds the tab met
    QTest::addColumn<Rect>("met");
    QTest::addColumn<int>("metDir");
    QTest::addColumn<int>("dir");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<bool>("steps");
    QTest::addColumn<bool>("overlap");
    QTest::addColumn<Rect>("result");
    // A knob on the right side keeps its left edge: only its top can move.
    QTest::newRow("knob lowered") << 0 << Rect(80, -10, 30, 20) << 1 << 1 << Rect(99, 0, 20, 50) << true << true
                                  << Rect(99, 28, 20, 22);
    QTest::newRow("clear") << 0 << Rect(20, -10, 30, 20) << 1 << 1 << Rect(99, 0, 20, 50) << true << false
                           << Rect(99, 0, 20, 50);
    // The neighbour's tabs count too.
    QTest::newRow("neighbour's tab") << 1 << Rect(100, -10, 30, 20) << -1 << 1 << Rect(99, 0, 20, 50) << true
                                     << true << Rect(99, 28, 20, 22);
    // A hole keeps its right edge; square tabs come within 2 pixels of a
    // tab of the other direction in the same cell.
    QTest::newRow("hole, steps gap") << 0 << Rect(80, -10, 30, 20) << 1 << -1 << Rect(90, 0, 11, 50) << true
                                     << true << Rect(90, 28, 11, 22);
    QTest::newRow("hole, square gap") << 0 << Rect(80, -10, 30, 20) << 1 << -1 << Rect(90, 0, 11, 50) << false
                                      << true << Rect(90, 12, 11, 38);
    QTest::newRow("square, same way") << 0 << Rect(80, -10, 30, 20) << -1 << -1 << Rect(90, 0, 11, 50) << false
                                      << true << Rect(90, 28, 11, 22);
    QTest::newRow("no room left") << 0 << Rect(60, -10, 80, 90) << 1 << 1 << Rect(99, 0, 20, 50) << true << true
                                  << Rect();
  }
  void clearTabTrims() {
    QFETCH(int, holder);
    QFETCH(Rect, met);
    QFETCH(int, metDir);
    QFETCH(int, dir);
    QFETCH(Rect, rect);
    QFETCH(bool, steps);
    QFETCH(bool, overlap);
    QFETCH(Rect, result);
    CellGrid grid;
    grid.cellWidth = 100;
    grid.cellHeight = 100;
    GridCell* left = new GridCell(Rect(0, 0, 100, 100));
    GridCell* right = new GridCell(Rect(100, 0, 100, 100));
    grid.AddCell(left);
    grid.AddCell(right);
    left->neighbours[GridCell::kRight] = 1;
    right->neighbours[GridCell::kLeft] = 0;
    grid.Cell(holder)->SetSide(met, GridCell::kTop, metDir, Point(0, 0), kTabRectangle);
    QCOMPARE(ClearTab(grid, 0, GridCell::kRight, dir, rect, steps), overlap);
    QCOMPARE(RectText(rect), RectText(result));
  }
};

ZE4_TEST(TestGridFamiliesA)
#include "test_GridFamiliesA.moc"
