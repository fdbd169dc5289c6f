#include <QtTest/QtTest>
#include <functional>
#include <memory>

#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/PieceZu4.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/CutTestKit.h"
#include "tests/puzzle/GridCheckKit.h"

// The debris (3) and cubist (6) grid families: their draw sequences, which
// stored games rebuild their shapes from, the grid invariants on what they
// make, and the shapes each family promises.

namespace {

constexpr int kDebris = 3;
constexpr int kCubist = 6;
constexpr int kLeft = GridCell::kLeft;
constexpr int kRight = GridCell::kRight;
constexpr int kBottom = GridCell::kBottom;

// A grid puzzle over the cutting tests' picture, so that its cut can be
// laid back on it.
struct FamilyPuzzle : gridcheck::GridShapePuzzle {
  FamilyPuzzle(int shape, int gridRows, int gridCols, quint32 seed, int width, int height)
      : GridShapePuzzle(shape, gridRows, gridCols, seed, width, height) {
    workingPicture = cuttest::MakePicture(width, height);
  }
  const GridCell& Cell(int row, int col) const { return Cell(row * cols[0] + col); }
  using GridShapePuzzle::Cell;
};

// The tables of grids: a row for each family and grid named.
struct GridRow {
  const char* name;
  int rows, cols, width, height;
};
void AddGridRows(std::initializer_list<GridRow> grids) {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("cols");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  for (int type : {kDebris, kCubist})
    for (const GridRow& g : grids)
      QTest::newRow(qPrintable(QString(type == kDebris ? "debris " : "cubist ") + g.name))
          << type << g.rows << g.cols << g.width << g.height;
}
// The puzzle of the current row of such a table.
FamilyPuzzle FetchedPuzzle(quint32 seed) {
  QFETCH(int, type);
  QFETCH(int, rows);
  QFETCH(int, cols);
  QFETCH(int, width);
  QFETCH(int, height);
  return FamilyPuzzle(type, rows, cols, seed, width, height);
}

Point CornerOf(const Rect& r, int corner) {
  switch (corner) {
    case RectF::kTopLeft:
      return Point(r.x, r.y);
    case RectF::kTopRight:
      return Point(r.Right(), r.y);
    case RectF::kBottomRight:
      return Point(r.Right(), r.Bottom());
    case RectF::kBottomLeft:
      return Point(r.x, r.Bottom());
    default:
      return Point(0, 0);
  }
}

// The corner (a Rect anchor code) the side's apex sits at; 0 for none.
int ApexCorner(const GridCell& cell, int s) {
  for (int c = RectF::kTopLeft; c <= RectF::kBottomLeft; ++c)
    if (cell.HasSide(s) && cell.apexes[s] == CornerOf(cell.tabRects[s], c)) return c;
  return 0;
}

// The middle of the tab rect's far edge from the owning cell.
bool ApexInMiddle(const GridCell& cell, int s) {
  const Rect& r = cell.tabRects[s];
  const bool vertical = s == kLeft || s == kRight;
  const Point& p = cell.apexes[s];
  return vertical ? p.y == r.y + r.height / 2 && (p.x == r.x || p.x == r.Right())
                  : p.x == r.x + r.width / 2 && (p.y == r.y || p.y == r.Bottom());
}

int Odd(int v) { return v % 2 == 0 ? v - 1 : v; }

// The grid kit's faults, and tabs of no area, which no family may store.
QString GridFault(const Puzzle& puzzle) {
  QStringList faults = gridcheck::Faults(puzzle);
  const CellGrid& grid = *puzzle.cellGrid;
  for (int i = 0; i < grid.CellCount(); ++i)
    for (int s = 0; s < GridCell::kSides; ++s) {
      const Rect& tab = grid.Cell(i)->tabRects[s];
      if (grid.Cell(i)->HasSide(s) && (tab.width <= 0 || tab.height <= 0))
        faults << QString("cell %1 side %2: an empty tab").arg(i).arg(s);
    }
  return faults.join("; ");
}

// A draw whose value steers the sequence, on a generator seeded like the
// puzzle's; the others only advance it, as any bound does.
struct Replay {
  explicit Replay(quint32 seed) { random.Seed(seed); }
  int Draw(int n) {
    ++count;
    return random.Int(n);
  }
  void Skip(int draws) {
    for (int k = 0; k < draws; ++k) Draw(1);
  }
  RandomGen random;
  int count = 0;
};

// Debris on one row of columns: no cell has a top or bottom neighbour, so
// the codes stay 0 and the carry never changes. Each right edge draws its
// first code, and its second when the first is 2; each bottom side draws
// its code from the left side's shard (none for a knob at the bottom-left
// corner, 2 codes for a hole apexed elsewhere than bottom-right, else 3);
// then one unused R(10) per cell and, for each right edge left without a
// shard, its direction and the tooth's two unused draws.
int DebrisOneRowDraws(quint32 seed, int cols) {
  Replay replay(seed);
  // The left side of the next cell: 0 none, 1 knob at bottom-left,
  // 2 hole apexed not at bottom-right, 3 anything else.
  int left = 0;
  int teeth = 0;
  for (int c = 0; c < cols; ++c) {
    int next = 0;
    if (c < cols - 1) {
      const int c1 = replay.Draw(3) + 1;
      const int c2 = c1 == 2 ? replay.Draw(3) + 1 : 2;
      if (c1 == 1)
        next = 3;  // hole here, knob apexed top-left there
      else if (c1 == 3)
        next = 2;  // knob here, hole apexed top-right there
      else if (c2 == 1)
        next = 1;  // hole here, knob apexed bottom-left there
      else if (c2 == 3)
        next = 3;  // knob here, hole apexed bottom-right there
      else
        ++teeth;  // no shard: a tooth in phase 2
    }
    if (left != 1) replay.Draw(left == 2 ? 2 : 3);
    left = next;
  }
  return replay.count + cols + 3 * teeth;
}

// Debris on one column: no right edges. Each cell's bottom code is drawn
// (the carry is back to 0 after every cell that has a cell below, and the
// last one keeps that 0); a code of 2 with a cell below draws R(2) and one
// more. Then R(10) per cell and three draws per bottom edge left free.
int DebrisOneColumnDraws(quint32 seed, int rows) {
  Replay replay(seed);
  int teeth = 0;
  for (int r = 0; r < rows; ++r) {
    const int c3 = replay.Draw(3) + 1;
    if (r == rows - 1) continue;
    int c4 = 2;
    if (c3 == 2) c4 = replay.Draw(2) == 0 ? replay.Draw(3) + 1 : (replay.Draw(2) != 0 ? 1 : 3);
    if (c3 == 2 && c4 == 2) ++teeth;
  }
  return replay.count + rows + 3 * teeth;
}

// One cubist try on a fresh cell (all three kinds in the pool) that cannot
// overlap anything: direction, choice, the rectangle's or triangle's mode
// draw (and R(3) after a triangle mode 3), size, place unless a centred
// rectangle, and for a triangle the factor draw unless its factors are
// equal and TabRect's two place draws.
int CubistFirstTryDraws(Replay& replay, float aspect) {
  const int before = replay.count;
  replay.Draw(100);
  const int choice = replay.Draw(3);
  if (choice == 1) {
    const bool centred = replay.Draw(2) == 1;
    replay.Skip(centred ? 1 : 2);
  } else if (choice == 2) {
    replay.Skip(2);
  } else {
    const int m = replay.Draw(6);
    bool equalFactors = false;
    if (m == 3) {
      replay.Draw(3);
      equalFactors = true;
    } else if (m > 3) {
      equalFactors = qMin(aspect * 0.75f, 0.75f) == 0.5f;
    }
    replay.Skip(2 + (equalFactors ? 0 : 1) + 2);
  }
  return replay.count - before;
}

}  // namespace

class TestGridFamiliesB : public QObject {
  Q_OBJECT

 private slots:
  // Counts worked out from the families' draw rules, walked on a generator
  // seeded alike (the helpers above say how); larger grids are pinned, as
  // the draws are what a stored seed rebuilds the shapes from.
  void drawCounts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("draws");
    for (quint32 seed : {1u, 7u, 1234u, 99991u}) {
      const QByteArray s = QByteArray::number(seed);
      // One cell: debris draws the bottom code and the unused R(10);
      // cubist has no inner edge and draws nothing.
      QTest::newRow("debris 1x1 " + s) << kDebris << 1 << 1 << 40 << 40 << seed << 2;
      QTest::newRow("cubist 1x1 " + s) << kCubist << 1 << 1 << 40 << 40 << seed << 0;
      QTest::newRow("debris 1x2 " + s)
          << kDebris << 1 << 2 << 80 << 40 << seed << DebrisOneRowDraws(seed, 2);
      QTest::newRow("debris 1x6 " + s)
          << kDebris << 1 << 6 << 240 << 40 << seed << DebrisOneRowDraws(seed, 6);
      QTest::newRow("debris 2x1 " + s)
          << kDebris << 2 << 1 << 40 << 80 << seed << DebrisOneColumnDraws(seed, 2);
      QTest::newRow("debris 7x1 " + s)
          << kDebris << 7 << 1 << 40 << 210 << seed << DebrisOneColumnDraws(seed, 7);
      // One inner edge on a fresh cell: its first try has nothing to
      // overlap. A 1 x 2 grid of 40 x 40 cells has the aspect 1; a 2 x 1
      // grid of 80 x 20 cells has 0.25 along its bottom edge, the negative
      // factor bound of the truncated square.
      Replay wide(seed), tall(seed);
      QTest::newRow("cubist 1x2 " + s)
          << kCubist << 1 << 2 << 80 << 40 << seed << CubistFirstTryDraws(wide, 1.0f);
      QTest::newRow("cubist 2x1 " + s)
          << kCubist << 2 << 1 << 80 << 40 << seed << CubistFirstTryDraws(tall, 0.25f);
    }
    QTest::newRow("debris 4x5 pinned") << kDebris << 4 << 5 << 400 << 300 << 5u << 63;
    QTest::newRow("debris 9x12 pinned") << kDebris << 9 << 12 << 600 << 450 << 77u << 344;
    QTest::newRow("cubist 4x5 pinned") << kCubist << 4 << 5 << 400 << 300 << 5u << 3276;
    QTest::newRow("cubist 9x12 pinned") << kCubist << 9 << 12 << 600 << 450 << 77u << 65849;
    QTest::newRow("cubist 6x3 wide pinned") << kCubist << 6 << 3 << 360 << 180 << 3u << 503;
  }
  void drawCounts() {
    QFETCH(int, type);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(quint32, seed);
    QFETCH(int, draws);
    FamilyPuzzle puzzle(type, rows, cols, seed, width, height);
    QCOMPARE(int(puzzle.Generate()), draws);
  }

  // The grid rules hold on every grid the families make, across seeds,
  // shapes of cell and the one-row and one-column grids.
  void gridInvariants_data() {
    AddGridRows({{"square cells", 8, 10, 800, 640},
                 {"uneven widths", 7, 3, 1000, 601},
                 {"wide cells", 6, 3, 360, 90},
                 {"tall cells", 3, 6, 90, 360},
                 {"one row", 1, 9, 450, 60},
                 {"one column", 9, 1, 60, 450},
                 {"tiny cells", 12, 12, 96, 96}});
  }
  void gridInvariants() {
    for (quint32 seed = 1; seed <= 12; ++seed) {
      FamilyPuzzle puzzle = FetchedPuzzle(seed);
      const int rows = puzzle.GetRows(-1), cols = puzzle.GetCols(-1);
      puzzle.Generate();
      const QString fault = GridFault(puzzle);
      QVERIFY2(fault.isEmpty(), qPrintable(QString("seed %1, %2").arg(seed).arg(fault)));
      int tabs = 0;
      for (int i = 0; i < puzzle.Grid().CellCount(); ++i)
        for (int s = 0; s < 4; ++s) tabs += puzzle.Cell(i).HasSide(s) ? 1 : 0;
      if (rows * cols > 1) QVERIFY2(tabs > 0, "the grid has no tab at all");
    }
  }

  // A stored seed rebuilds the same grid; another seed makes another one.
  void sameSeedSameGrid_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("debris") << kDebris;
    QTest::newRow("cubist") << kCubist;
  }
  void sameSeedSameGrid() {
    QFETCH(int, type);
    const auto text = [type](quint32 seed) {
      FamilyPuzzle puzzle(type, 6, 7, seed, 420, 360);
      puzzle.Generate();
      QStringList list;
      for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
        const GridCell& cell = puzzle.Cell(i);
        list << cell.cellRect.ToString(",") + "/" + cell.boundRect.ToString(",");
        for (int s = 0; s < 4; ++s)
          list << QString("%1 %2 %3 %4,%5 %6")
                      .arg(s)
                      .arg(cell.directions[s])
                      .arg(cell.kinds[s])
                      .arg(cell.apexes[s].x)
                      .arg(cell.apexes[s].y)
                      .arg(QString(cell.tabRects[s].ToString(",")));
      }
      return list.join(';');
    };
    QCOMPARE(text(31), text(31));
    QVERIFY(text(31) != text(32));
  }

  // Debris: triangles only. The shards of phase 1 span their edge (a right
  // one narrowed only where it meets the hole from the left), are half a
  // cell deep and have their apex at a corner; the teeth of phase 2 span
  // the edge less a pixel at each end, centred, extent/2 + 1 deep, with the
  // apex in the middle of the far edge. Neither sets sharp teeth.
  void debrisShardsAndTeeth() {
    int shards = 0, teeth = 0;
    for (quint32 seed = 1; seed <= 10; ++seed) {
      FamilyPuzzle puzzle(kDebris, 6, 8, seed, 480, 300);  // cells 60 x 50
      puzzle.Generate();
      for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
        const GridCell& cell = puzzle.Cell(i);
        QVERIFY(!puzzle.GetPiece(i)->HasSharpTeeth());
        for (int s : {kRight, kBottom}) {
          if (!cell.HasSide(s)) continue;
          const QString at = QString("seed %1 cell %2 side %3").arg(seed).arg(i).arg(s);
          QCOMPARE(cell.kinds[s], int(kTabTriangle));
          const Rect& tab = cell.tabRects[s];
          const Rect& box = cell.cellRect;
          const int along = s == kRight ? box.height : box.width;
          const int depth = s == kRight ? tab.width : tab.height;
          const int extent = s == kRight ? tab.height : tab.width;
          if (ApexCorner(cell, s) != 0) {
            ++shards;
            if (s == kRight) {
              QVERIFY2(depth == (box.height + 1) / 2 || extent < along, qPrintable(at));
              QVERIFY2(tab.y >= box.y && tab.Bottom() <= box.Bottom(), qPrintable(at));
            } else {
              // (w + 1) / 2 = 30 exceeds h / 2 = 25: limited and narrowed.
              QCOMPARE(depth, box.height / 2);
              QCOMPARE(extent, box.width - 2 * ((box.width + 1) / 2 - box.height / 2));
            }
          } else {
            ++teeth;
            QVERIFY2(ApexInMiddle(cell, s), qPrintable(at));
            QCOMPARE(extent, Odd(along - 2));
            QCOMPARE(depth, extent / 2 + 1);
            const int start = s == kRight ? tab.y - box.y : tab.x - box.x;
            QCOMPARE(start, (along - extent) / 2);
          }
        }
      }
    }
    QVERIFY(shards > 0);
    QVERIFY(teeth > 0);
  }

  // In a cell taller than wide, a right hole meets the hole from the left:
  // it starts past that one and is shortened by twice the overlap. In cells
  // more than twice as tall as wide nothing is left of it; such an edge
  // gets no shard (its draws made all the same) rather than a tab of
  // negative size.
  void debrisNarrowedShards_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("keepsSome");
    QTest::newRow("cells 40 x 70: narrowed") << 240 << true;
    QTest::newRow("cells 15 x 70: none left") << 90 << false;
  }
  void debrisNarrowedShards() {
    QFETCH(int, width);
    QFETCH(bool, keepsSome);
    int narrowed = 0;
    for (quint32 seed = 1; seed <= 20; ++seed) {
      FamilyPuzzle puzzle(kDebris, 3, 6, seed, width, 210);
      puzzle.Generate();
      QCOMPARE(GridFault(puzzle), QString());
      for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
        const GridCell& cell = puzzle.Cell(i);
        const Rect& tab = cell.tabRects[kRight];
        if (!cell.HasSide(kRight) || ApexCorner(cell, kRight) == 0 || cell.directions[kRight] > 0)
          continue;
        if (tab.height == cell.cellRect.height) continue;
        ++narrowed;
        const int e = cell.cellRect.height - tab.height;
        QCOMPARE(tab.x, cell.cellRect.Right() - (cell.cellRect.height + 1) / 2 + 1 + e / 2);
      }
    }
    QCOMPARE(narrowed > 0, keepsSome);
  }

  // Cubist: every tab's figure by its kind. Knobs of rectangles and
  // ellipses begin one pixel inside their cell; a rectangle hole reaches
  // two pixels past the edge, an ellipse hole max(depth / 10, 4) - 1;
  // ellipses are odd both ways; half-disc and truncated-square triangles
  // give both pieces sharp teeth.
  void cubistFigures() {
    int counts[4] = {0, 0, 0, 0};
    for (quint32 seed = 1; seed <= 10; ++seed) {
      FamilyPuzzle puzzle(kCubist, 6, 8, seed, 480, 360);  // cells 60 x 60
      puzzle.Generate();
      for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
        const GridCell& cell = puzzle.Cell(i);
        for (int s : {kRight, kBottom}) {
          if (!cell.HasSide(s)) continue;
          const QString at = QString("seed %1 cell %2 side %3").arg(seed).arg(i).arg(s);
          const Rect& tab = cell.tabRects[s];
          const int line = s == kRight ? cell.cellRect.Right() : cell.cellRect.Bottom();
          const int first = s == kRight ? tab.x : tab.y;
          const int last = s == kRight ? tab.Right() : tab.Bottom();
          const int depth = s == kRight ? tab.width : tab.height;
          const int extent = s == kRight ? tab.height : tab.width;
          const int dir = cell.directions[s];
          ++counts[cell.kinds[s]];
          switch (cell.kinds[s]) {
            case kTabRectangle:
              if (dir > 0)
                QVERIFY2(first == line - 1, qPrintable(at));
              else
                QVERIFY2(last == line + 2, qPrintable(at));
              QVERIFY2(depth == extent || depth == extent / 2, qPrintable(at));
              break;
            case kTabEllipse:
              if (dir > 0)
                QVERIFY2(first == line - 1, qPrintable(at));
              else
                QVERIFY2(last == line - 1 + qMax(depth / 10, 4), qPrintable(at));
              QVERIFY2(depth % 2 == 1 && extent % 2 == 1, qPrintable(at));
              break;
            case kTabTriangle: {
              const bool halfDisc = depth == extent / 2 + 1 && ApexInMiddle(cell, s);
              const bool square = depth == extent && ApexInMiddle(cell, s);
              const Point& p = cell.apexes[s];
              const bool atEnd = s == kRight ? (p.y == tab.y || p.y == tab.Bottom())
                                             : (p.x == tab.x || p.x == tab.Right());
              const bool truncated = depth == extent && atEnd;
              QVERIFY2(halfDisc || square || truncated, qPrintable(at));
              if (halfDisc || truncated) {
                QVERIFY2(puzzle.GetPiece(i)->HasSharpTeeth(), qPrintable(at));
                QVERIFY2(puzzle.GetPiece(cell.neighbours[s])->HasSharpTeeth(), qPrintable(at));
              }
              break;
            }
            default:
              QFAIL(qPrintable(at + ": kind"));
          }
        }
      }
    }
    for (int kind : {int(kTabEllipse), int(kTabRectangle), int(kTabTriangle)})
      QVERIFY(counts[kind] > 0);
  }

  // A side offers first the kinds its cell has none of yet: the right side
  // none of its left and top kinds, the bottom side none of its left and
  // right ones. Checked on the first row, where a knob never meets a hole
  // (the right neighbour has no top tab), so every side is placed long
  // before the last quarter of the tries lets any kind in.
  void cubistPrefersMissingKinds() {
    int offered = 0;
    for (quint32 seed = 1; seed <= 30; ++seed) {
      FamilyPuzzle puzzle(kCubist, 3, 7, seed, 490, 210);
      puzzle.Generate();
      for (int i = 0; i < 7; ++i) {
        const GridCell& cell = puzzle.Cell(i);
        const QString at = QString("seed %1 cell %2").arg(seed).arg(i);
        if (i < 6) QVERIFY2(cell.kinds[kRight] != cell.kinds[kLeft], qPrintable(at + " right"));
        QVERIFY2(cell.kinds[kBottom] != cell.kinds[kLeft], qPrintable(at + " bottom"));
        QVERIFY2(cell.kinds[kBottom] != cell.kinds[kRight], qPrintable(at + " bottom"));
        if (cell.kinds[kLeft] > 0 && cell.kinds[kRight] > 0 &&
            cell.kinds[kLeft] != cell.kinds[kRight])
          ++offered;
      }
    }
    // Some bottoms had only one kind left to take.
    QVERIFY(offered > 0);
  }

  // Cells twice as wide as high: the truncated-square triangle of a bottom
  // side has the high factor 0.375 under its low 0.5, and the factor draw
  // takes the negative bound as it is, so the tabs come out from 0.39 to
  // 0.5 of the width, never wider.
  void cubistNegativeFactorBound() {
    int narrower = 0;
    for (quint32 seed = 1; seed <= 40; ++seed) {
      FamilyPuzzle puzzle(kCubist, 6, 3, seed, 360, 360);  // cells 120 x 60
      puzzle.Generate();
      for (int i = 0; i < puzzle.Grid().CellCount(); ++i) {
        const GridCell& cell = puzzle.Cell(i);
        if (!cell.HasSide(kBottom) || cell.kinds[kBottom] != kTabTriangle) continue;
        const Rect& tab = cell.tabRects[kBottom];
        const Point& p = cell.apexes[kBottom];
        const bool atEnd = p.x == tab.x || p.x == tab.Right();
        if (!atEnd || tab.width != tab.height) continue;
        const int half = Odd(int(float(cell.cellRect.width) * 0.5f));
        QVERIFY2(tab.width <= half, qPrintable(QString("seed %1 cell %2").arg(seed).arg(i)));
        if (tab.width < half) ++narrower;
      }
    }
    QVERIFY(narrower > 0);
  }

  // An edge whose every try overlaps stays straight on both cells, after
  // the thousand tries: the cell below the first row has a hole over all of
  // its top, and so has its right neighbour.
  void cubistEdgeWithNoRoomStaysStraight() {
    FamilyPuzzle puzzle(kCubist, 2, 2, 9, 80, 80);
    puzzle.level.shape = 4;  // plain cells, then the tabs by hand
    puzzle.Generate();
    CellGrid& grid = puzzle.Grid();
    for (int top : {0, 1}) {
      GridCell& above = *grid.Cell(top);
      const Rect& below = grid.Cell(top + 2)->cellRect;
      QVERIFY(grid.LinkSide(puzzle, above, kBottom, 1, below, Point(0, 0), kTabRectangle, 0));
    }
    const quint32 before = puzzle.random.Draws();
    grid.MakeCubistEdges(puzzle);
    QVERIFY(!grid.Cell(2)->HasSide(kRight));
    QVERIFY(!grid.Cell(3)->HasSide(kLeft));
    // At least four draws a try.
    QVERIFY(puzzle.random.Draws() - before >= 4000u);
    QCOMPARE(GridFault(puzzle), QString());
  }

  // Cut through the game's passes, every knob fills its neighbour's hole:
  // the pieces laid back cover the picture with seams within one pixel,
  // on square, wide and tall cells, narrowed shards included.
  void cutPiecesFitTogether_data() {
    AddGridRows({{"square cells", 4, 5, 251, 201},
                 {"wide cells", 5, 3, 240, 125},
                 {"tall cells", 3, 6, 240, 210}});
  }
  void cutPiecesFitTogether() {
    for (quint32 seed : {3u, 11u, 2027u}) {
      FamilyPuzzle puzzle = FetchedPuzzle(seed);
      puzzle.random.Seed(seed);
      QVERIFY(puzzle.CreatePieces().Check());
      QCOMPARE(GridFault(puzzle), QString());
      QCOMPARE(cuttest::Composite(puzzle).Faults(), QString());
    }
  }
};

ZE4_TEST(TestGridFamiliesB)
#include "test_GridFamiliesB.moc"
