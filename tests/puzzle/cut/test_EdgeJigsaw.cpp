#include <QtTest/QtTest>

#include "puzzle/cut/EdgeJigsaw.h"
#include "puzzle/cut/PieceBz.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BezierKit.h"

using bztest::BzPuzzle;

class TestEdgeJigsaw : public QObject {
  Q_OBJECT

 private slots:
  // A single cell has four border sides: every side still makes the draws
  // of one full attempt, so the count per side is fixed by the family and
  // the version the game was started with.
  void drawsOfABorderSide_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("startedVersion");
    QTest::addColumn<int>("perSide");
    // Direction, shift, shift2 and k; then 27 draws of one attempt.
    QTest::newRow("jigsaw") << 10 << 207 << 4 + 27;
    QTest::newRow("drips") << 11 << 207 << 4 + 27 + 6;
    QTest::newRow("jiggy 206") << 15 << 206 << 4 + 27 + 3;
    QTest::newRow("jiggy 207") << 15 << 207 << 4 + 27 + 3 + 4;
  }
  void drawsOfABorderSide() {
    QFETCH(int, shape);
    QFETCH(int, startedVersion);
    QFETCH(int, perSide);
    BzPuzzle puzzle(shape, 1, 1, 42, 40, 40);
    puzzle.generatorVersion = startedVersion;
    QCOMPARE(int(puzzle.Build()), 4 * perSide);
    const PieceBz& piece = *puzzle.Bz(0);
    for (int s = 0; s < 4; ++s) QVERIFY(piece.SideRect(s).IsNull());
    QCOMPARE(int(piece.sideBits), 0);
    // Straight from corner to corner.
    QCOMPARE(piece.Node(0).a.ToQPointF(), QPointF(0, 0));
    QCOMPARE(piece.Node(0).b.ToQPointF(), QPointF(40, 0));
    QCOMPARE(piece.Node(6).b.ToQPointF(), QPointF(40, 40));
    QCOMPARE(piece.Node(12).b.ToQPointF(), QPointF(0, 40));
    QCOMPARE(piece.Node(18).b.ToQPointF(), QPointF(0, 0));
  }

  // The tab-balance bias of later saved-game versions: a strongly negative
  // counter forces a hole (R(0) = 0), and the counter decays by 5 %; older
  // games draw R(100) and leave the counter alone.
  void balanceCounters_data() {
    QTest::addColumn<int>("savedVersion");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("counterAfter");
    QTest::addColumn<bool>("forcedHole");
    for (int seed : {1, 2, 3, 4, 5}) {
      QTest::newRow(qPrintable(QString("207 seed %1").arg(seed))) << 207 << seed << -9 << true;
      QTest::newRow(qPrintable(QString("202 seed %1").arg(seed))) << 202 << seed << -10 << false;
    }
  }
  void balanceCounters() {
    QFETCH(int, savedVersion);
    QFETCH(int, seed);
    QFETCH(int, counterAfter);
    QFETCH(bool, forcedHole);
    BzPuzzle puzzle(10, 1, 2, quint32(seed), 80, 40);
    puzzle.savedVersion = savedVersion;
    puzzle.shapeParms[1] = -10;
    puzzle.Build();
    // One inner edge, nothing to collide with: no flip, the counter only decays.
    QCOMPARE(puzzle.shapeParms[1], counterAfter);
    const bool knob = (puzzle.Bz(0)->sideBits & 0x2) != 0;
    QCOMPARE(puzzle.shapeParms[5], knob ? 1 : -1);
    if (forcedHole) QVERIFY(!knob);
    QCOMPARE(knob, !(puzzle.Bz(1)->sideBits & 0x8));
  }

  void keptStraightSidesHaveNoTab() {
    BzPuzzle puzzle(10, 1, 2, 7, 80, 40);
    puzzle.Bz(1)->SetFlag(Piece::kStraightSides, true);
    puzzle.Build();
    QVERIFY(puzzle.Bz(0)->SideRect(1).IsNull());
    const QVector<BezierNode> side = BzPuzzle::SideNodes(*puzzle.Bz(0), 1);
    QCOMPARE(side.size(), 1);
    // From the end of the top side, moved along the border, to the picture's
    // bottom edge; the controls halfway.
    QCOMPARE(side[0].a.y, 0.0f);
    QCOMPARE(side[0].b.y, 40.0f);
    QCOMPARE(side[0].c.x, (side[0].a.x + side[0].b.x) * 0.5f);
    QCOMPARE(side[0].d.y, 20.0f);
  }

  // The corners a corner cell generates stay where the grid puts them.
  void cornerCellsKeepTheirBorderPoints() {
    BzPuzzle puzzle(10, 3, 3, 2024, 90, 90);
    puzzle.Build();
    // Bottom-right cell, end of side 0: the top-right corner of the cell.
    const QVector<BezierNode> top = BzPuzzle::SideNodes(*puzzle.Bz(2, 2), 0);
    QCOMPARE(top.last().b.ToQPointF(), QPointF(90, 60));
    // Bottom-left cell, end of side 1: its bottom-right corner.
    const QVector<BezierNode> right = BzPuzzle::SideNodes(*puzzle.Bz(2, 0), 1);
    QCOMPARE(right.last().b.ToQPointF(), QPointF(30, 90));
  }

  void tabRectsTouch_data() {
    QTest::addColumn<QRectF>("a");
    QTest::addColumn<QRectF>("b");
    QTest::addColumn<bool>("touch");
    QTest::newRow("same centre") << QRectF(0, 0, 10, 10) << QRectF(-5, -5, 20, 20) << true;
    QTest::newRow("in line, 4 px apart") << QRectF(0, 0, 10, 10) << QRectF(14, 0, 10, 10) << true;
    QTest::newRow("in line, 5 px apart") << QRectF(0, 0, 10, 10) << QRectF(15, 0, 10, 10) << true;
    QTest::newRow("in line, 6 px apart") << QRectF(0, 0, 10, 10) << QRectF(16, 0, 10, 10) << false;
    QTest::newRow("diagonal, 1 px apart") << QRectF(0, 0, 10, 10) << QRectF(11, 11, 10, 10) << false;
    QTest::newRow("diagonal, corners meet") << QRectF(0, 0, 10, 10) << QRectF(10, 10, 10, 10) << true;
  }
  void tabRectsTouch() {
    QFETCH(QRectF, a);
    QFETCH(QRectF, b);
    QFETCH(bool, touch);
    const RectF ra(float(a.x()), float(a.y()), float(a.width()), float(a.height()));
    const RectF rb(float(b.x()), float(b.y()), float(b.width()), float(b.height()));
    QCOMPARE(TabRectsTouch(ra, rb), touch);
  }

  void findFreeShift_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QRectF>("obstacle");
    QTest::addColumn<float>("offset");
    QTest::addColumn<float>("expected");
    const QRectF none(1000, 1000, 1, 1);
    const QRectF lowEnd(-30, 0, 28, 10);
    const QRectF everywhere(-100, -100, 200, 200);
    QTest::newRow("free: the low end") << 0 << none << 0.0f << -10.0f;
    QTest::newRow("low end blocked: the high end") << 0 << lowEnd << 0.0f << 10.0f;
    QTest::newRow("side 2 moves the other way") << 2 << lowEnd << 0.0f << -10.0f;
    QTest::newRow("nothing free") << 0 << everywhere << 0.0f << 0.0f;
  }
  void findFreeShift() {
    QFETCH(int, side);
    QFETCH(QRectF, obstacle);
    QFETCH(float, offset);
    QFETCH(float, expected);
    const QVector<RectF> others{
        RectF(float(obstacle.x()), float(obstacle.y()), float(obstacle.width()), float(obstacle.height()))};
    QCOMPARE(FindFreeShift(side, RectF(0, 0, 10, 10), others, offset, -10, 10, 8), expected);
  }

  // Every tab box of the jigsaw family is stored on both pieces and, on a
  // roomy grid, keeps clear of the others around its pieces.
  void tabsKeepClear_data() {
    QTest::addColumn<int>("seed");
    for (int seed : {1, 77, 5000, 123456}) QTest::newRow(qPrintable(QString::number(seed))) << seed;
  }
  void tabsKeepClear() {
    QFETCH(int, seed);
    BzPuzzle puzzle(10, 4, 4, quint32(seed), 400, 400);
    puzzle.Build();
    int touching = 0;
    for (int i = 0; i < 16; ++i) {
      const PieceBz& piece = *puzzle.Bz(i);
      for (int s = 0; s < 4; ++s)
        for (int t = s + 1; t < 4; ++t)
          if (!piece.SideRect(s).IsNull() && !piece.SideRect(t).IsNull() &&
              TabRectsTouch(piece.SideRect(s), piece.SideRect(t)))
            ++touching;
    }
    QCOMPARE(touching, 0);
  }
};

ZE4_TEST(TestEdgeJigsaw)
#include "test_EdgeJigsaw.moc"
