#include <QtTest/QtTest>

#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/PieceZu4.h"
#include "puzzle/model/Piece.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/GridCheckKit.h"

using gridcheck::GridShapePuzzle;

namespace {

QString Join(const QList<int>& values) {
  QStringList list;
  for (int v : values) list << QString::number(v);
  return list.join(',');
}

QString FaultText(const Puzzle& puzzle, bool tileWhole = true) { return gridcheck::Faults(puzzle, tileWhole).join("; "); }

// A knob of each kind, placed by hand with the shared tab calculations.
void PlaceTabs(GridShapePuzzle& p) {
  CellGrid& grid = p.Grid();
  GridCell& a = p.Cell(0);
  const Rect ellipse = TabRect(a.cellRect, p, GridCell::kRight, 1, kTabHalfDisc, 0.5f, 0.5f, -1, -1, false);
  grid.LinkSide(p, a, GridCell::kRight, 1, ellipse, Point(), kTabEllipse, 0);
  const Rect square = TabRect(a.cellRect, p, GridCell::kBottom, -1, kTabSquare, 0.4f, 0.4f, -1, -1, false);
  grid.LinkSide(p, a, GridCell::kBottom, -1, square, Point(), kTabRectangle, 0);
  GridCell& b = p.Cell(p.Grid().Columns() + 1);
  const Rect tooth = TabRect(b.cellRect, p, GridCell::kLeft, 1, kTabHalfDisc, 0.6f, 0.6f, -1, -1, false);
  const Point apex = TabApex(b.cellRect, p, tooth, GridCell::kLeft, 1, kApexMiddle);
  grid.LinkSide(p, b, GridCell::kLeft, 1, tooth, apex, kTabTriangle, 0);
  // A tab flush with the top of its edge.
  GridCell& c = p.Cell(1);
  const Rect flush = TabRect(c.cellRect, p, GridCell::kRight, 1, kTabTruncSquare, 0.3f, 0.3f, -1, 0, true);
  grid.LinkSide(p, c, GridCell::kRight, 1, flush, Point(), kTabRectangle, 0);
}

}  // namespace

class TestCellGrid : public QObject {
  Q_OBJECT

 private slots:
  void layoutOfCells_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("widths");
    QTest::addColumn<QString>("heights");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::newRow("1000 x 600, 2 x 3") << 1000 << 600 << 2 << 3 << "333,333,334" << "300,300" << 333 << 300;
    QTest::newRow("one row") << 401 << 100 << 1 << 4 << "100,100,100,101" << "100" << 100 << 100;
    QTest::newRow("one column") << 50 << 100 << 3 << 1 << "50" << "33,33,34" << 50 << 33;
    QTest::newRow("fractions add up") << 100 << 10 << 1 << 7 << "14,14,14,15,14,14,15" << "10" << 14 << 10;
    QTest::newRow("one cell") << 37 << 23 << 1 << 1 << "37" << "23" << 37 << 23;
    QTest::newRow("half rounds away") << 25 << 10 << 1 << 2 << "12,13" << "10" << 13 << 10;
  }
  // Row-major cells that tile the picture; widths differ by one pixel at
  // most, the larger ones where the fractions add up.
  void layoutOfCells() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, rows);
    QFETCH(int, cols);
    GridShapePuzzle puzzle(4, rows, cols, 1, width, height);
    QCOMPARE(int(puzzle.Generate()), 0);
    QList<int> widths, heights;
    for (int c = 0; c < cols; ++c) widths << puzzle.Cell(c).cellRect.width;
    for (int r = 0; r < rows; ++r) heights << puzzle.Cell(r * cols).cellRect.height;
    QTEST(Join(widths), "widths");
    QTEST(Join(heights), "heights");
    QTEST(int(puzzle.Grid().cellWidth), "cellWidth");
    QTEST(int(puzzle.Grid().cellHeight), "cellHeight");
    QCOMPARE(puzzle.Grid().pictureSize.x, width);
    QCOMPARE(puzzle.Grid().pictureSize.y, height);
    // Tiling, indexes r x columns + c and the neighbours of the layout.
    QCOMPARE(FaultText(puzzle), QString());
  }

  void plainTypesAreTheirCells_data() {
    QTest::addColumn<int>("shape");
    for (int shape : {4, 7, 8, 9}) QTest::newRow(qPrintable(QString("type %1").arg(shape))) << shape;
  }
  void plainTypesAreTheirCells() {
    QFETCH(int, shape);
    GridShapePuzzle puzzle(shape, 4, 5, 11);
    QCOMPARE(int(puzzle.Generate()), 0);
    for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
      QVERIFY(!puzzle.Cell(i).HasAnySide());
      QVERIFY(!puzzle.Cell(i).boundRect.NotEquals(puzzle.Cell(i).cellRect));
    }
    QCOMPARE(FaultText(puzzle), QString());
  }

  void generatedGridsHold_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    const struct {
      int rows, cols, width, height;
    } grids[] = {{1, 1, 90, 60}, {1, 6, 600, 80}, {5, 1, 70, 500}, {3, 4, 400, 300}, {8, 11, 997, 601}};
    for (int shape = 0; shape <= 9; ++shape)
      for (const auto& g : grids)
        QTest::newRow(qPrintable(QString("type %1, %2 x %3").arg(shape).arg(g.rows).arg(g.cols)))
            << shape << g.rows << g.cols << g.width << g.height;
  }
  // Every family, every seed: the grid invariants hold, and the same seed
  // gives the same cells and tabs with the same number of draws.
  void generatedGridsHold() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, width);
    QFETCH(int, height);
    for (quint32 seed : {1u, 2u, 12345u, 0x7fffffffu}) {
      GridShapePuzzle first(shape, rows, cols, seed, width, height);
      const quint32 draws = first.Generate();
      QVERIFY2(gridcheck::Faults(first).isEmpty(), qPrintable(QString("seed %1: ").arg(seed) + FaultText(first)));
      GridShapePuzzle again(shape, rows, cols, seed, width, height);
      QCOMPARE(again.Generate(), draws);
      QCOMPARE(gridcheck::GridText(again.Grid()), gridcheck::GridText(first.Grid()));
    }
  }

  // A second Generate starts from no cells.
  void generateAgainStartsAfresh() {
    GridShapePuzzle puzzle(4, 2, 3, 1, 300, 200);
    puzzle.Generate();
    puzzle.Generate();
    QCOMPARE(puzzle.Grid().CellCount(), 6);
    QCOMPARE(FaultText(puzzle), QString());
  }

  void linkSide_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("sharp");
    // A 2 x 3 grid: cell 1 is top-middle.
    QTest::newRow("right knob") << 1 << 2 << 1 << 0 << true << false;
    QTest::newRow("bottom tooth, flag 1") << 1 << 3 << 3 << 1 << true << true;
    QTest::newRow("left tooth, flag 8") << 1 << 0 << 3 << 8 << true << true;
    QTest::newRow("tooth, other flags") << 1 << 0 << 3 << 6 << true << false;
    QTest::newRow("ellipse, flag 1") << 1 << 0 << 1 << 1 << true << false;
    QTest::newRow("top border") << 1 << 1 << 1 << 0 << false << false;
    QTest::newRow("right border") << 2 << 2 << 3 << 1 << false << false;
    QTest::newRow("left border") << 3 << 0 << 2 << 0 << false << false;
  }
  // Both cells of the edge with opposite directions, the knob on the
  // owner's mask and bounding rect; a border side is refused.
  void linkSide() {
    QFETCH(int, cell);
    QFETCH(int, side);
    QFETCH(int, kind);
    QFETCH(int, flags);
    QFETCH(bool, stored);
    QFETCH(bool, sharp);
    GridShapePuzzle puzzle(4, 2, 3, 1, 300, 200);
    puzzle.Generate();
    GridCell& c = puzzle.Cell(cell);
    const Rect tab = TabRect(c.cellRect, puzzle, side, 1, kTabHalfDisc, 0.5f, 0.5f, -1, -1, false);
    const Point apex(7, 9);
    GridCell* result = puzzle.Grid().LinkSide(puzzle, c, side, 1, tab, apex, kind, flags);
    QCOMPARE(result == &c, stored);
    QCOMPARE(c.HasSide(side), stored);
    QCOMPARE(puzzle.GetPiece(cell)->HasSharpTeeth(), sharp);
    if (!stored) {
      QCOMPARE(puzzle.GetPiece(cell)->sideBits, quint8(0));
      QVERIFY(!c.boundRect.NotEquals(c.cellRect));
      return;
    }
    GridCell& other = *c.Neighbour(side);
    QCOMPARE(other.directions[CellGrid::OppositeSide(side)], -1);
    QCOMPARE(other.kinds[CellGrid::OppositeSide(side)], kind);
    QCOMPARE(other.apexes[CellGrid::OppositeSide(side)], apex);
    QCOMPARE(puzzle.GetPiece(other.index)->HasSharpTeeth(), sharp);
    QCOMPARE(puzzle.GetPiece(other.index)->sideBits, quint8(0));
    QCOMPARE(puzzle.GetPiece(cell)->sideBits, quint8(1u << side));
    // The hole leaves the neighbour's bounding rect alone.
    QVERIFY(!other.boundRect.NotEquals(other.cellRect));
    QCOMPARE(FaultText(puzzle), QString());
    // The edge has its tab: a second one is refused from either cell.
    QVERIFY(!puzzle.Grid().LinkSide(puzzle, c, side, -1, tab, Point(), kTabRectangle, 0));
    QVERIFY(!puzzle.Grid().LinkSide(puzzle, other, CellGrid::OppositeSide(side), 1, tab, Point(), kTabRectangle, 0));
    QCOMPARE(c.directions[side], 1);
    QCOMPARE(c.kinds[side], kind);
  }

  // Each cell lists its neighbours on its piece once (left, top, right,
  // bottom), so every pair is linked both ways; while resizing nothing moves.
  void linkPieces() {
    GridShapePuzzle puzzle(4, 3, 4, 1, 400, 300);
    puzzle.Generate();
    QVERIFY(puzzle.Grid().LinkPieces(puzzle, 4, false).Check());
    QCOMPARE(Join(QList<int>(puzzle.GetPiece(5)->neighbours.begin(), puzzle.GetPiece(5)->neighbours.end())),
             QString("4,1,6,9"));
    QCOMPARE(puzzle.GetPiece(0)->CountNeighbours(), 2);
    QCOMPARE(puzzle.GetPiece(11)->CountNeighbours(), 2);
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      const Piece* piece = puzzle.GetPiece(i);
      for (int k = 0; k < piece->CountNeighbours(); ++k) {
        const Piece* other = puzzle.GetPiece(piece->GetNeighbour(k));
        QVERIFY(other);
        QCOMPARE(other->IndexOfNeighbour(piece) >= 0, true);
        QCOMPARE(piece->neighbours.count(other->index), 1);
      }
    }
    QVERIFY(puzzle.Grid().LinkPieces(puzzle, 4, true).Check());
    QCOMPARE(puzzle.GetPiece(5)->CountNeighbours(), 4);
  }

  // Building one puzzle's grid while another puzzle is current (and has
  // its own grid) touches neither the other's cells nor its pieces.
  void buildReachesOnlyItsOwnPuzzle() {
    GridShapePuzzle first(4, 3, 4, 5, 400, 300);
    first.Generate();
    PlaceTabs(first);
    Puzzle::SetCurrent(&first);
    const QStringList cells = gridcheck::GridText(first.Grid());
    QList<int> masks;
    for (int i = 0; i < first.CountPieces(); ++i) masks << first.GetPiece(i)->sideBits << first.GetPiece(i)->flags;

    for (int shape = 0; shape <= 9; ++shape) {
      GridShapePuzzle second(shape, 4, 3, 9, 300, 280);
      second.Generate();
      PlaceTabs(second);
      QCOMPARE(FaultText(second), QString());
      // The second grid's look-ups stay in it.
      QCOMPARE(second.Cell(4).Neighbour(GridCell::kRight), &second.Cell(5));
      QCOMPARE(second.Grid().GetPuzzle(), static_cast<Puzzle*>(&second));
    }
    QCOMPARE(gridcheck::GridText(first.Grid()), cells);
    QList<int> after;
    for (int i = 0; i < first.CountPieces(); ++i) after << first.GetPiece(i)->sideBits << first.GetPiece(i)->flags;
    QCOMPARE(after, masks);
    QCOMPARE(FaultText(first), QString());
    Puzzle::SetCurrent(nullptr);
  }
};

class TestGridRescale : public QObject {
  Q_OBJECT

 private slots:
  void rescaleDrawsNothingAndStartsFromTheBase_data() {
    QTest::addColumn<int>("shape");
    for (int shape = 0; shape <= 9; ++shape) QTest::newRow(qPrintable(QString("type %1").arg(shape))) << shape;
  }
  // Half size then full size is full size directly; no rescale draws.
  void rescaleDrawsNothingAndStartsFromTheBase() {
    QFETCH(int, shape);
    for (quint32 seed : {3u, 808u}) {
      GridShapePuzzle direct(shape, 5, 6, seed, 603, 401);
      direct.Generate();
      PlaceTabs(direct);
      QCOMPARE(int(direct.Rescale(1206, 802)), 0);
      QCOMPARE(FaultText(direct), QString());

      GridShapePuzzle twice(shape, 5, 6, seed, 603, 401);
      twice.Generate();
      PlaceTabs(twice);
      QCOMPARE(int(twice.Rescale(301, 200)), 0);
      QCOMPARE(FaultText(twice, false), QString());
      QCOMPARE(int(twice.Rescale(1206, 802)), 0);
      QCOMPARE(gridcheck::GridText(twice.Grid()), gridcheck::GridText(direct.Grid()));
      QCOMPARE(twice.Grid().pictureSize.x, 603);
      for (int i = 0; i < twice.CountPieces(); ++i)
        QVERIFY(!twice.GetPiece(i)->homeRect.NotEquals(twice.Cell(i).boundRect));
    }
  }

  // At the size of generation the cells come back as they were and the
  // tabs within the one pixel that the snap to the cell's edge moves; the
  // bounding rects now also hold the holes.
  void rescaleToTheSameSize() {
    GridShapePuzzle puzzle(4, 3, 4, 1, 400, 300);
    puzzle.Generate();
    PlaceTabs(puzzle);
    QList<GridCell> before;
    for (int i = 0; i < puzzle.Grid().CellCount(); ++i) before << puzzle.Cell(i);
    puzzle.Rescale(400, 300);
    for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
      const GridCell& cell = puzzle.Cell(i);
      const GridCell& old = before[i];
      QCOMPARE(gridcheck::RectText(cell.cellRect), gridcheck::RectText(old.cellRect));
      QVERIFY(!cell.boundRect.Union(old.boundRect).NotEquals(cell.boundRect));
      for (int s = 0; s < 4; ++s) {
        QCOMPARE(cell.directions[s], old.directions[s]);
        QCOMPARE(cell.kinds[s], old.kinds[s]);
        QCOMPARE(cell.apexes[s], old.apexes[s]);
        const Rect& a = cell.tabRects[s];
        const Rect& b = old.tabRects[s];
        QVERIFY(qAbs(a.x - b.x) <= 1 && qAbs(a.y - b.y) <= 1 && qAbs(a.Right() - b.Right()) <= 1 &&
                qAbs(a.Bottom() - b.Bottom()) <= 1);
        if (cell.directions[s] != 0) QVERIFY(!cell.boundRect.Union(a).NotEquals(cell.boundRect));
      }
    }
  }

  // Another aspect ratio: the smaller factor on both axes; the cells still
  // abut and cover less than the picture on the other axis.
  void otherAspectRatioTakesTheSmallerFactor() {
    GridShapePuzzle puzzle(4, 3, 4, 1, 400, 300);
    puzzle.Generate();
    PlaceTabs(puzzle);
    puzzle.Rescale(800, 900);
    QCOMPARE(FaultText(puzzle, false), QString());
    const GridCell& last = puzzle.Cell(11);
    QCOMPARE(last.cellRect.Right(), 799);
    QCOMPARE(last.cellRect.Bottom(), 599);
  }

  // A tab flush with its cell's corner stays flush with the scaled corner,
  // and the two cells of the edge keep one rectangle.
  void flushTabStaysFlush_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("0.7") << 280 << 210;
    QTest::newRow("1.33") << 533 << 400;
    QTest::newRow("0.33") << 133 << 100;
  }
  void flushTabStaysFlush() {
    QFETCH(int, width);
    QFETCH(int, height);
    GridShapePuzzle puzzle(4, 3, 4, 1, 401, 301);
    puzzle.Generate();
    PlaceTabs(puzzle);
    puzzle.Rescale(width, height);
    const GridCell& cell = puzzle.Cell(1);
    const Rect& tab = cell.tabRects[GridCell::kRight];
    QCOMPARE(tab.y, cell.cellRect.y);
    QCOMPARE(tab.x, cell.cellRect.Right());
    QCOMPARE(FaultText(puzzle, false), QString());
  }

  // A grid never generated has nothing to scale from.
  void rescaleWithoutGenerateFails() {
    GridShapePuzzle puzzle(4, 2, 2, 1);
    Error error = puzzle.Grid().Rescale(puzzle, 4, 1.0f);
    QVERIFY(error.IsCode(Piece::ErrBuild));
    error.MarkSeen();
  }
};

ZE4_TEST(TestCellGrid)
ZE4_TEST(TestGridRescale)
#include "test_CellGrid.moc"
