#include <QtTest/QtTest>

#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/PieceZu4.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/CutTestKit.h"
#include "tests/puzzle/GridCheckKit.h"

using gridcheck::GridShapePuzzle;

namespace {

// A grid puzzle over the cutting tests' picture, built as a game start does.
struct CutGrid : GridShapePuzzle {
  CutGrid(int shape, int gridRows, int gridCols, quint32 seed, int width, int height)
      : GridShapePuzzle(shape, gridRows, gridCols, seed, width, height) {
    workingPicture = cuttest::MakePicture(width, height);
    random.Seed(seed);
  }
};

// Knobs and holes of every kind on the inner edges of a 3 x 4 grid.
void PlaceEveryKind(Puzzle& p) {
  CellGrid& grid = *p.cellGrid;
  const int kinds[] = {kTabEllipse, kTabRectangle, kTabTriangle};
  int k = 0;
  for (int i = 0; i < grid.CellCount(); ++i) {
    GridCell& cell = *grid.Cell(i);
    for (int s : {GridCell::kRight, GridCell::kBottom}) {
      if (!cell.Neighbour(s)) continue;
      const int kind = kinds[k % 3];
      const int direction = (k / 3) % 2 == 0 ? 1 : -1;
      const int mode = kind == kTabRectangle ? kTabSquare : kTabHalfDisc;
      const Rect tab = TabRect(cell.cellRect, p, s, direction, mode, 0.45f, 0.45f, -1, -1, false);
      const Point apex =
          kind == kTabTriangle ? TabApex(cell.cellRect, p, tab, s, direction, kApexMiddle) : Point();
      grid.LinkSide(p, cell, s, direction, tab, apex, kind, 0);
      ++k;
    }
  }
}

// Every knob fills its neighbour's hole: seams within one pixel.
void CheckComposite(const Puzzle& puzzle) { QCOMPARE(cuttest::Composite(puzzle).Faults(), QString()); }

bool SameRgb(const Color& a, const Color& b) {
  return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

}  // namespace

class TestPieceZu4 : public QObject {
  Q_OBJECT

 private slots:
  void plainPiecesAreExactlyTheirCells_data() {
    QTest::addColumn<int>("shape");
    for (int shape : {4, 7, 8, 9}) QTest::newRow(qPrintable(QString("type %1").arg(shape))) << shape;
  }
  void plainPiecesAreExactlyTheirCells() {
    QFETCH(int, shape);
    CutGrid puzzle(shape, 3, 4, 1, 121, 97);
    QVERIFY(puzzle.CreatePieces().Check());
    QVERIFY(!puzzle.ColourMap());
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      const auto* piece = dynamic_cast<PieceZu4*>(puzzle.GetPiece(i));
      QVERIFY(piece);
      const GridCell& cell = *piece->GetCell();
      QVERIFY(!piece->homeRect.NotEquals(cell.cellRect));
      QVERIFY(!piece->cellRect.NotEquals(cell.cellRect));
      QCOMPARE(piece->CountNeighbours(), (i % 4 > 0) + (i % 4 < 3) + (i / 4 > 0) + (i / 4 < 2));
    }
    const cuttest::Composite sum(puzzle);
    // Not one pixel shared, not one missing.
    QCOMPARE(sum.CountOff(0), 0);
    QCOMPARE(sum.wrongColour, 0);
  }

  // Hand-placed knobs and holes of every kind, cut through the passes of a
  // rebuild at the same size, composite back without holes or wide seams.
  void knobsFillTheirNeighboursHoles() {
    CutGrid puzzle(4, 3, 4, 1, 161, 121);
    QVERIFY(puzzle.CreatePieces().Check());
    PlaceEveryKind(puzzle);
    puzzle.state |= Puzzle::StPiecesKept;
    QVERIFY(puzzle.CreatePieces(1.0f).Check());
    QCOMPARE(gridcheck::Faults(puzzle).join("; "), QString());
    CheckComposite(puzzle);
    // The middle of a knob belongs to the knob's piece, not the cell's.
    const GridCell& cell = *puzzle.cellGrid->Cell(0);
    const Rect& knob = cell.tabRects[GridCell::kRight];
    QCOMPARE(cell.directions[GridCell::kRight], 1);
    const cuttest::Composite sum(puzzle);
    const int mx = knob.x + knob.width * 3 / 4, my = knob.y + knob.height / 2;
    QCOMPARE(sum.owner[size_t(my * sum.width + mx)], 0);
    cuttest::WritePulledApart(puzzle, "grid-hand-placed");
  }

  void familiesCutWithoutSeams_data() {
    QTest::addColumn<int>("shape");
    for (int shape = 0; shape <= 6; ++shape) QTest::newRow(qPrintable(QString("type %1").arg(shape))) << shape;
  }
  // Every family through the game's cut, at its size and after a resize.
  void familiesCutWithoutSeams() {
    QFETCH(int, shape);
    CutGrid puzzle(shape, 4, 5, 2024, 251, 201);
    QVERIFY(puzzle.CreatePieces().Check());
    QCOMPARE(gridcheck::Faults(puzzle).join("; "), QString());
    CheckComposite(puzzle);
    cuttest::WritePulledApart(puzzle, QString("grid-type-%1").arg(shape));
    puzzle.workingPicture = cuttest::MakePicture(502, 402);
    puzzle.state |= Puzzle::StPiecesKept;
    const quint32 before = puzzle.random.Draws();
    QVERIFY(puzzle.CreatePieces(2.0f).Check());
    QCOMPARE(puzzle.random.Draws(), before);
    CheckComposite(puzzle);
  }

  // Holes are painted in the map's black over whatever lay there, knobs in
  // the colour, also when the colour is black; the mask draws nothing and
  // records nothing.
  void drawingColoursAndMask() {
    GridShapePuzzle puzzle(4, 2, 2, 1, 100, 100);
    puzzle.Generate();
    GridCell& cell = *puzzle.cellGrid->Cell(0);
    const Rect knob = TabRect(cell.cellRect, puzzle, GridCell::kRight, 1, kTabSquare, 0.4f, 0.4f, -1, -1, false);
    puzzle.cellGrid->LinkSide(puzzle, cell, GridCell::kRight, 1, knob, Point(), kTabRectangle, 0);
    const Rect hole = TabRect(cell.cellRect, puzzle, GridCell::kBottom, -1, kTabSquare, 0.4f, 0.4f, -1, -1, false);
    puzzle.cellGrid->LinkSide(puzzle, cell, GridCell::kBottom, -1, hole, Point(), kTabRectangle, 0);
    PieceZu4& piece = *static_cast<PieceZu4*>(puzzle.GetPiece(0));
    const Point inKnob(knob.x + knob.width - 3, knob.y + knob.height / 2);
    const Point inHole(hole.x + hole.width / 2, hole.y + hole.height - 3);

    Image map(ImgGeometry(100, 100, 3));
    const Color white(255, 255, 255, 255), red(255, 0, 0, 255), black(0, 0, 0, 255);
    ShapeDrawParms parms;
    {
      Painter painter(map);
      painter.Fill(white);
      parms.colour = red;
      piece.DrawShape(painter, parms);
    }
    QVERIFY(SameRgb(map.GetPixel(10, 10), red));
    QVERIFY(SameRgb(map.GetPixel(inKnob.x, inKnob.y), red));
    QVERIFY(SameRgb(map.GetPixel(inHole.x, inHole.y), black));
    QVERIFY(SameRgb(map.GetPixel(80, 80), white));
    QVERIFY(SameRgb(piece.colour, red));
    QVERIFY(!piece.homeRect.NotEquals(cell.boundRect));
    QVERIFY(!piece.cellRect.NotEquals(cell.cellRect));

    {
      Painter painter(map);
      painter.Fill(white);
      parms.colour = black;
      piece.DrawShape(painter, parms);
    }
    QVERIFY(SameRgb(map.GetPixel(inKnob.x, inKnob.y), black));
    QVERIFY(SameRgb(map.GetPixel(10, 10), black));

    {
      Painter painter(map);
      painter.Fill(white);
      parms.colour = Color(0, 255, 0, 255);
      piece.DrawMask(painter, parms);
    }
    for (const Point& p : {Point(10, 10), inKnob, inHole}) QVERIFY(SameRgb(map.GetPixel(p.x, p.y), white));
    QVERIFY(SameRgb(piece.colour, black));
  }
};

ZE4_TEST(TestPieceZu4)
#include "test_PieceZu4.moc"
