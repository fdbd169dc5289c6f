/*
 * Checks where a cell's tab rectangle and its apex are placed, and how many random numbers each
 * takes. Worked cases fix the geometry with equal factors or modes that need no draw. The other
 * tests copy the puzzle's generator before the call and repeat its draws on the copy, so the order
 * of draws is checked along with the result. A change that adds, drops or reorders a draw fails
 * here even if the rectangles still look right.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Numeric.h"
#include "puzzle/cut/CellGrid.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/GridCheckKit.h"

using gridcheck::GridShapePuzzle;

// QtTest keeps row values in a QVariant, so both types must be declared before they can serve as
// columns.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)

class TestTabRect : public QObject {
  Q_OBJECT

 private slots:
  // Sides run 0 left, 1 top, 2 right, 3 bottom. Direction 1 is a knob outside the cell and -1 a
  // hole inside it. A knob shares one pixel line with its cell: in the first row x is 10 - 26 + 1
  // = -15, while the hole simply starts at 10.
  void rectOfWorkedCases_data() {
    QTest::addColumn<Rect>("cell");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    QTest::addColumn<int>("corner");
    QTest::addColumn<Rect>("expected");
    // Half-disc at 0.5 on 101 pixels: extent odd(51), depth 26, offset 25.
    QTest::newRow("half-disc left knob") << Rect(10, 20, 101, 101) << 0 << 1 << 1 << 0.5f << 0.5f << -1
                                         << Rect(-15, 45, 26, 51);
    QTest::newRow("half-disc left hole") << Rect(10, 20, 101, 101) << 0 << -1 << 1 << 0.5f << 0.5f << -1
                                         << Rect(10, 45, 26, 51);
    // A negative factor: the whole side less 2 x 3, odd(94) = 93, no draw.
    QTest::newRow("half-disc shrink top knob") << Rect(0, 0, 100, 100) << 1 << 1 << 1 << -3.0f << -3.0f << -1
                                               << Rect(3, -46, 93, 47);
    // A negative low factor is a shrink in pixels, so the high one is neither read nor drawn
    // against: the result equals that of the row above.
    QTest::newRow("half-disc shrink, high ignored") << Rect(0, 0, 100, 100) << 1 << 1 << 1 << -3.0f << 0.9f << -1
                                                    << Rect(3, -46, 93, 47);
    // Square at 0.4 on 100: odd(40) = 39 both ways, centred at 30.
    QTest::newRow("square right knob") << Rect(0, 0, 100, 100) << 2 << 1 << 2 << 0.4f << 0.4f << -1
                                       << Rect(99, 30, 39, 39);
    // The hole ends on the cell's last column: 100 - 39 = 61. The knob above starts on that
    // column, 99.
    QTest::newRow("square right hole") << Rect(0, 0, 100, 100) << 2 << -1 << 2 << 0.4f << 0.4f << -1
                                       << Rect(61, 30, 39, 39);
    QTest::newRow("square bottom knob") << Rect(0, 0, 100, 100) << 3 << 1 << 2 << 0.4f << 0.4f << -1
                                        << Rect(30, 99, 39, 39);
    // Truncated square at 0.5 on 100 x 60: left 29 x 29, top 49 x 49, not centred.
    QTest::newRow("truncated left knob") << Rect(0, 0, 100, 60) << 0 << 1 << 8 << 0.5f << 0.5f << -1
                                         << Rect(-28, 0, 29, 29);
    // Each side uses its own length: the left one half of 60, 30 made odd as 29, the top one half
    // of 100, 50 made odd as 49.
    QTest::newRow("truncated top hole") << Rect(0, 0, 100, 60) << 1 << -1 << 8 << 0.5f << 0.5f << -1
                                        << Rect(0, 0, 49, 49);
    // Halving alone on 100 x 30: too deep, narrowed to 30 x 15 at 70, or at
    // 0 for the left corners.
    QTest::newRow("halved top knob") << Rect(0, 0, 100, 30) << 1 << 1 << 4 << 0.5f << 0.9f << -1
                                     << Rect(70, -14, 30, 15);
    // Corners 2 and 5 put the narrowed rectangle at 0. Corner 4, like -1, leaves it at the far
    // end, 100 - 30 = 70.
    QTest::newRow("halved top knob, corner 2") << Rect(0, 0, 100, 30) << 1 << 1 << 4 << 0.5f << 0.5f << 2
                                               << Rect(0, -14, 30, 15);
    QTest::newRow("halved bottom hole, corner 5") << Rect(0, 0, 100, 30) << 3 << -1 << 4 << 0.5f << 0.5f << 5
                                                  << Rect(0, 15, 30, 15);
    QTest::newRow("halved bottom hole, corner 4") << Rect(0, 0, 100, 30) << 3 << -1 << 4 << 0.5f << 0.5f << 4
                                                  << Rect(70, 15, 30, 15);
    // The left depth is not limited: half of the whole height, rounded up.
    QTest::newRow("halved left knob") << Rect(0, 0, 100, 30) << 0 << 1 << 4 << 0.5f << 0.5f << -1
                                      << Rect(-14, 0, 15, 30);
    QTest::newRow("halved left knob, odd height") << Rect(0, 0, 100, 31) << 0 << 1 << 4 << 0.5f << 0.5f << -1
                                                  << Rect(-15, 0, 16, 31);
    // Half-disc then halving: extent 51, depth (51 + 1) / 2.
    QTest::newRow("half-disc halved right knob") << Rect(0, 0, 101, 101) << 2 << 1 << 5 << 0.5f << 0.5f << -1
                                                 << Rect(100, 25, 26, 51);
    // Side 4 does not exist and gives an empty rectangle instead of falling back to another side.
    QTest::newRow("no such side") << Rect(0, 0, 100, 100) << 4 << 1 << 1 << 0.5f << 0.5f << -1 << Rect();
  }
  // Equal factors and no margin: the rectangle comes from the mode alone,
  // with no draw.
  void rectOfWorkedCases() {
    QFETCH(Rect, cell);
    QFETCH(int, side);
    QFETCH(int, direction);
    QFETCH(int, mode);
    QFETCH(float, low);
    QFETCH(float, high);
    QFETCH(int, corner);
    QFETCH(Rect, expected);
    GridShapePuzzle puzzle(4, 1, 1, 5);
    // Counted from here, so that numbers drawn while the puzzle was built do not enter the
    // comparison.
    const quint32 before = puzzle.random.Draws();
    const Rect got = TabRect(cell, puzzle, side, direction, mode, low, high, corner, -1, false);
    QCOMPARE(gridcheck::RectText(got), gridcheck::RectText(expected));
    // A factor is drawn only for modes 1, 2 and 8 with unequal factors and
    // no shrink.
    const bool draws = (mode & 0xB) != 0 && low != high && !((mode & 1) && low < 0);
    QCOMPARE(int(puzzle.random.Draws() - before), draws ? 1 : 0);
  }

  // A factor costs one draw and a free place two, whatever the side; 3 is both together. Margin -1
  // asks for no place, and a fixed place uses the margin itself as the offset.
  void drawsOfFactorAndPlace_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("draws");
    QTest::newRow("factor") << 1 << 0.35f << 0.75f << -1 << false << 1;
    QTest::newRow("factor and place") << 2 << 0.35f << 0.75f << 4 << false << 3;
    QTest::newRow("place") << 2 << 0.4f << 0.4f << 0 << false << 2;
    QTest::newRow("fixed place") << 2 << 0.4f << 0.4f << 6 << true << 0;
    QTest::newRow("halving alone draws no factor") << 4 << 0.2f << 0.9f << -1 << false << 0;
    QTest::newRow("no mode") << 0 << 0.2f << 0.9f << 3 << false << 2;
  }
  // The factor's hundredths are a real fraction, then the place: r1 the
  // vertical offset, r2 the horizontal one; a fixed place draws nothing.
  void drawsOfFactorAndPlace() {
    QFETCH(int, mode);
    QFETCH(float, low);
    QFETCH(float, high);
    QFETCH(int, margin);
    QFETCH(bool, fixed);
    QFETCH(int, draws);
    for (quint32 seed : {1u, 77u, 4096u}) {
      GridShapePuzzle puzzle(4, 1, 1, seed);
      puzzle.random.Seed(seed);
      // A copy of the generator in the state TabRect will start from. It stays untouched until
      // both rectangles are made, then yields the same numbers for the expected values.
      RandomGen replay = puzzle.random;
      const Rect cell(0, 0, 100, 80);
      const Rect left = TabRect(cell, puzzle, 0, 1, mode, low, high, -1, margin, fixed);
      QCOMPARE(int(puzzle.random.Draws() - replay.Draws()), draws);
      // Winds the generator back so that the top tab gets the same draws as the left one, and one
      // replay can check both.
      puzzle.random = replay;
      const Rect top = TabRect(cell, puzzle, 1, 1, mode, low, high, -1, margin, fixed);

      float f = low;
      // For 0.35 to 0.75 the draw is Int(40), and a drawn 15 gives 0.35 + 0.15 = 0.5. This must
      // come before r1 and r2, as TabRect draws the factor first.
      if ((mode & 0xB) != 0 && low != high) f = low + float(replay.Int(int((high - low) * 100.0f))) / 100.0f;
      if (mode == 2) {
        // Cuts to a whole number and takes one off an even one, so 40 becomes 39 and 51 stays. An
        // odd extent has a middle pixel.
        const auto odd = [](double v) { return int(v) % 2 == 0 ? int(v) - 1 : int(v); };
        QCOMPARE(left.height, odd(RoundTo(double(80.0f * f), 1)));
        QCOMPARE(top.width, odd(RoundTo(double(100.0f * f), 1)));
      }
      if (fixed) {
        QCOMPARE(left.y, margin);
        QCOMPARE(top.x, margin);
      } else if (margin >= 0) {
        // Both offsets are drawn even though each side uses just one. The left tab takes the first
        // and the top tab the second, so swapping these lines would break the match.
        const int r1 = replay.Int(32000);
        const int r2 = replay.Int(32000);
        // The offset spreads over the room left between the margins. With margin 4 and height 39
        // on 80 that is 33 pixels, so y runs from 4 to 36 and the tab ends by 76.
        QCOMPARE(left.y, int(margin + r1 / 32000.0 * (80 - left.height - 2 * margin)));
        QCOMPARE(top.x, int(margin + r2 / 32000.0 * (100 - top.width - 2 * margin)));
        if (mode != 0) QVERIFY(left.y >= margin && left.y + left.height <= 80 - margin);
      }
    }
  }

  // The hundredths are not truncated away: over many seeds the factor takes
  // more than its low end.
  void factorRunsOverItsRange() {
    GridShapePuzzle puzzle(4, 1, 1, 3);
    int smallest = 1000, largest = 0;
    for (int i = 0; i < 400; ++i) {
      // On 1000 pixels one hundredth of the factor is 10 pixels, so each drawn step shows in the
      // width.
      const Rect r = TabRect(Rect(0, 0, 1000, 1000), puzzle, 1, 1, 2, 0.35f, 0.75f, -1, -1, false);
      smallest = qMin(smallest, r.width);
      largest = qMax(largest, r.width);
    }
    // The low end, 0.35 of 1000, is 350 and becomes the odd 349. At the top, 0.74 gives 739, which
    // the next check's range allows for.
    QCOMPARE(smallest, 349);
    QVERIFY(largest >= 730 && largest <= 749);
  }

  // For the tab at (10, 20), 5 wide and 9 high, the last column is 10 + 5 - 1 = 14, the last row
  // 28, and the middle (12, 24). A knob's far edge lies away from the cell; a hole's lies deeper
  // inside it, hence 10 against 14 on the left.
  void apexOfWorkedCases_data() {
    QTest::addColumn<Rect>("tab");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Point>("expected");
    const Rect tab(10, 20, 5, 9);
    // The middle of the far edge from the owning cell.
    QTest::newRow("left knob") << tab << 0 << 1 << 2 << Point(10, 24);
    QTest::newRow("left hole") << tab << 0 << -1 << 2 << Point(14, 24);
    QTest::newRow("top knob") << tab << 1 << 1 << 2 << Point(12, 20);
    QTest::newRow("top hole") << tab << 1 << -1 << 2 << Point(12, 28);
    QTest::newRow("right knob") << tab << 2 << 1 << 2 << Point(14, 24);
    QTest::newRow("right hole") << tab << 2 << -1 << 2 << Point(10, 24);
    QTest::newRow("bottom knob") << tab << 3 << 1 << 2 << Point(12, 28);
    QTest::newRow("bottom hole") << tab << 3 << -1 << 2 << Point(12, 20);
    // Nearer end to the cell's centre line (20 on both axes of the cell).
    QTest::newRow("nearer top end") << tab << 0 << 1 << 4 << Point(10, 20);
    // The tab covers rows 5 to 13, and 13 is closer to the centre line at 20. In the row above it
    // covers 20 to 28, so the top end wins.
    QTest::newRow("nearer bottom end") << Rect(10, 5, 5, 9) << 0 << 1 << 4 << Point(10, 13);
    QTest::newRow("nearer right end") << Rect(2, 40, 9, 5) << 3 << 1 << 4 << Point(10, 44);
    // Mode 6 asks for both the nearer end and the middle, and the nearer end goes first: 10, not
    // the middle 6.
    QTest::newRow("nearer before middle") << Rect(2, 40, 9, 5) << 3 << 1 << 6 << Point(10, 44);
    // Without a mode or a direction the answer is the point (0, 0), not a point on the tab.
    QTest::newRow("no mode") << tab << 0 << 1 << 0 << Point(0, 0);
    QTest::newRow("no direction") << tab << 0 << 0 << 2 << Point(0, 0);
  }
  void apexOfWorkedCases() {
    QFETCH(Rect, tab);
    QFETCH(int, side);
    QFETCH(int, direction);
    QFETCH(int, mode);
    QFETCH(Point, expected);
    GridShapePuzzle puzzle(4, 1, 1, 5);
    const quint32 before = puzzle.random.Draws();
    const Point got = TabApex(Rect(0, 0, 40, 40), puzzle, tab, side, direction, mode);
    QCOMPARE(got.x, expected.x);
    QCOMPARE(got.y, expected.y);
    // None of the modes in these rows has the random bit, so the generator must not move.
    QCOMPARE(int(puzzle.random.Draws() - before), 0);
  }

  // A random end takes one draw: not 0 the top (left) end, 0 the other.
  void apexAtRandomEndDrawsOnce() {
    for (quint32 seed : {2u, 9u, 31u, 500u}) {
      GridShapePuzzle puzzle(4, 1, 1, seed);
      puzzle.random.Seed(seed);
      RandomGen replay = puzzle.random;
      // Mode 7 sets the random bit along with the nearer and middle ones, and the random end takes
      // precedence.
      const Point vertical = TabApex(Rect(0, 0, 40, 40), puzzle, Rect(10, 20, 5, 9), 0, 1, 7);
      const Point horizontal = TabApex(Rect(0, 0, 40, 40), puzzle, Rect(10, 20, 5, 9), 1, -1, 1);
      QCOMPARE(int(puzzle.random.Draws() - replay.Draws()), 2);
      // The replay must follow the order of the calls above: the first draw belongs to the left
      // tab, the second to the top one.
      QCOMPARE(vertical.y, replay.Int(2) != 0 ? 20 : 28);
      QCOMPARE(vertical.x, 10);
      QCOMPARE(horizontal.x, replay.Int(2) != 0 ? 10 : 14);
      QCOMPARE(horizontal.y, 28);
    }
  }
};

ZE4_TEST(TestTabRect)
#include "test_TabRect.moc"
