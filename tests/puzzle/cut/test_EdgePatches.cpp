#include <QtTest/QtTest>

#include "Ze4/sys/System.h"
#include "puzzle/cut/EdgePatches.h"
#include "puzzle/cut/PieceBz.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BezierKit.h"

using bztest::BzPuzzle;

class TestEdgePatches : public QObject {
  Q_OBJECT

 private slots:
  void patchesOnOneCellRunStraight() {
    BzPuzzle puzzle(12, 1, 1, 9, 80, 40);
    // One unused draw per side; no border side draws more.
    QCOMPARE(int(puzzle.Build()), 4);
    const PieceBz& piece = *puzzle.Bz(0);
    const QPointF corners[] = {QPointF(0, 0), QPointF(80, 0), QPointF(80, 40), QPointF(0, 40)};
    for (int s = 0; s < 4; ++s) {
      const BezierNode& n = piece.Node(6 * s);
      QCOMPARE(n.a.ToQPointF(), corners[s]);
      QCOMPARE(n.b.ToQPointF(), corners[(s + 1) % 4]);
      QCOMPARE(n.c.ToQPointF(), corners[s] + (corners[(s + 1) % 4] - corners[s]) * 0.25);
      QCOMPARE(n.d.ToQPointF(), corners[(s + 1) % 4] + (corners[s] - corners[(s + 1) % 4]) * 0.25);
      for (int i = 1; i < 6; ++i) QVERIFY(piece.Node(6 * s + i).IsEmpty());
    }
  }

  // Side 0 of the left cell moves its end along the top border (two draws);
  // the inner side 1 draws one unused value, two unused R(1000) and four
  // bulge values; sides 2 and 3 draw only their unused value.
  void patchesDrawTheUnusedValues() {
    BzPuzzle puzzle(12, 1, 2, 9, 80, 40);
    QCOMPARE(int(puzzle.Build()), 3 + 7 + 1 + 1);
  }

  void patchesSecondCellCopiesOneNodePerInnerSide() {
    BzPuzzle puzzle(12, 1, 2, 21, 80, 40);
    puzzle.Build();
    const PieceBz& second = *puzzle.Bz(1);
    QCOMPARE(int(second.NodeCount(3)), 6);
    // Three straight border sides of six nodes each, then the copied node.
    QCOMPARE(second.CountNodes(), 19);
    QVERIFY(second.Node(18) == puzzle.Bz(0)->Node(6).Reversed());
    // The shared side bows out of the first cell.
    QVERIFY(puzzle.Bz(0)->Node(6).c.x > 40 || puzzle.Bz(0)->Node(6).d.x > 40);
  }

  void patchesLeaveInnerCornersInLine_data() {
    QTest::addColumn<int>("seed");
    for (int seed : {3, 30, 300}) QTest::newRow(qPrintable(QString::number(seed))) << seed;
  }
  void patchesLeaveInnerCornersInLine() {
    QFETCH(int, seed);
    BzPuzzle puzzle(12, 3, 3, quint32(seed), 90, 90);
    puzzle.Build();
    // The centre cell's top side leaves its start corner straight on from
    // the bottom side of the cell up left: the three points are in line.
    const BezierNode& top = puzzle.Bz(1, 1)->Node(0);
    const BezierNode& upLeft = puzzle.Bz(0, 0)->Node(12);
    QCOMPARE(top.a.ToQPointF(), upLeft.a.ToQPointF());
    const QPointF u = upLeft.c.ToQPointF() - top.a.ToQPointF();
    const QPointF v = top.c.ToQPointF() - top.a.ToQPointF();
    QVERIFY(std::fabs(u.x() * v.y() - u.y() * v.x()) < 1e-2 * (1 + std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y())));
    QVERIFY(u.x() * v.x() + u.y() * v.y() < 0);
  }

  void wavesDrawOnlyFromTheProgramGenerator() {
    BzPuzzle puzzle(13, 2, 3, 5, 90, 60);
    QCOMPARE(int(puzzle.Build()), 0);
    const PieceBz& piece = *puzzle.Bz(0, 0);
    for (int s = 0; s < 4; ++s) {
      GridSide record;
      piece.GetSide(record, s);
      const int count = piece.NodeCount(s);
      if (record.border) {
        QCOMPARE(count, 1);
      } else {
        QVERIFY(count >= 7 && count <= 15 && count % 2 == 1);
      }
    }
  }

  void latticeKeepsTheEdges_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("1x1") << 1 << 1;
    QTest::newRow("2x3") << 2 << 3;
    QTest::newRow("4x4") << 4 << 4;
  }
  void latticeKeepsTheEdges() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    BzPuzzle puzzle(13, rows, cols, 1, 40 * cols, 40 * rows);
    CornerLattice lattice(puzzle);
    lattice.Jitter(0.75f);
    QCOMPARE(lattice.Points().Count(), (rows + 1) * (cols + 1));
    for (int i = 0; i <= rows; ++i)
      for (int j = 0; j <= cols; ++j) {
        const Point p = lattice.Points().At(i * (cols + 1) + j);
        if (i == 0 || i == rows) QCOMPARE(p.y, 40 * i);
        if (j == 0 || j == cols) QCOMPARE(p.x, 40 * j);
        QVERIFY(std::abs(p.x - 40 * j) <= 15 && std::abs(p.y - 40 * i) <= 15);
      }
    // Side 1 of a cell starts where its side 0 ends.
    QCOMPARE(lattice.CornerOfSide(1, 0, 0, false).x, lattice.CornerOfSide(0, 0, 0, true).x);
    QCOMPARE(lattice.CornerOfSide(3, 0, 0, true).y, lattice.CornerOfSide(0, 0, 0, false).y);
  }
};

ZE4_TEST(TestEdgePatches)
#include "test_EdgePatches.moc"
