#include <QtTest/QtTest>

#include "Ze4/sys/System.h"
#include "board/windows/OccupancyGrid.h"
#include "tests/TestRegistry.h"

Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(Size)

namespace {

const Point kNoPlace(OccupancyGrid::kNoPlace, OccupancyGrid::kNoPlace);

// The cells that are used, row by row: "." free, "#" used.
QString Picture(const OccupancyGrid& grid) {
  QString text;
  for (int y = 0; y < grid.GridSize().y; ++y) {
    if (y) text += '/';
    for (int x = 0; x < grid.GridSize().x; ++x) text += grid.IsCellUsed(Point(x, y)) ? '#' : '.';
  }
  return text;
}

// Every cell used except those of the cell rectangles.
void FillAllBut(OccupancyGrid& grid, const QVector<Rect>& free) {
  for (int y = 0; y < grid.GridSize().y; ++y)
    for (int x = 0; x < grid.GridSize().x; ++x) {
      bool keep = false;
      for (const Rect& r : free) keep = keep || r.Contains(Point(x, y));
      if (!keep) grid.MarkRect(Rect(grid.CellToPixel(Point(x, y)), grid.CellToPixel(Point(x, y))));
    }
}

}  // namespace

class TestOccupancyGrid : public QObject {
  Q_OBJECT

 private slots:
  void sizesRoundUp_data() {
    QTest::addColumn<Size>("window");
    QTest::addColumn<Size>("cell");
    QTest::addColumn<Size>("grid");
    QTest::newRow("exact") << Size(100, 50) << Size(10, 10) << Size(10, 5);
    QTest::newRow("one pixel more") << Size(101, 51) << Size(10, 10) << Size(11, 6);
    QTest::newRow("cells wider than tall") << Size(100, 100) << Size(25, 10) << Size(4, 10);
    QTest::newRow("no area") << Size(0, 0) << Size(10, 10) << Size(0, 0);
  }
  void sizesRoundUp() {
    QFETCH(Size, window);
    QFETCH(Size, cell);
    const OccupancyGrid grid(window, cell);
    QTEST(grid.GridSize(), "grid");
    QCOMPARE(grid.Cursor(), Point(0, 0));
    QCOMPARE(grid.PixelsToCells(Size(26, 1)), Size((26 + cell.x - 1) / cell.x, 1));
    QCOMPARE(grid.CellToPixel(Point(2, 3)), Point(2 * cell.x, 3 * cell.y));
    QCOMPARE(grid.CellsToPixels(Size(2, 3)), Size(2 * cell.x, 3 * cell.y));
  }

  // The cells go from the top-left cell on by the size in whole cells, not
  // by where the rectangle ends; what lies outside the grid is left out.
  void markingFromTheTopLeftCell_data() {
    QTest::addColumn<Rect>("pixels");
    QTest::addColumn<QString>("cells");
    QTest::newRow("one cell") << Rect(0, 0, 10, 10) << "#.../..../....";
    QTest::newRow("inside one cell") << Rect(3, 3, 2, 2) << "#.../..../....";
    QTest::newRow("a pixel more") << Rect(0, 0, 11, 10) << "##../..../....";
    QTest::newRow("across a cell edge") << Rect(15, 5, 10, 10) << ".#../..../....";
    QTest::newRow("past the right edge") << Rect(25, 15, 30, 30) << "..../..##/..##";
    QTest::newRow("left of the grid") << Rect(-15, 0, 10, 10) << "..../..../....";
    QTest::newRow("empty") << Rect(10, 10, 0, 0) << "..../..../....";
  }
  void markingFromTheTopLeftCell() {
    QFETCH(Rect, pixels);
    OccupancyGrid grid(Size(40, 30), Size(10, 10));
    grid.MarkRect(pixels);
    QTEST(Picture(grid), "cells");
  }

  void areaTest_data() {
    QTest::addColumn<Rect>("cells");
    QTest::addColumn<bool>("used");
    // A 4 x 3 grid with cell (1, 1) used.
    QTest::newRow("free corner") << Rect(2, 0, 2, 1) << false;
    QTest::newRow("holds the used cell") << Rect(0, 0, 2, 2) << true;
    QTest::newRow("last column inside") << Rect(3, 2, 1, 1) << false;
    QTest::newRow("beyond the last column") << Rect(3, 0, 2, 1) << true;
    QTest::newRow("beyond the last row") << Rect(2, 2, 1, 2) << true;
  }
  void areaTest() {
    QFETCH(Rect, cells);
    OccupancyGrid grid(Size(40, 30), Size(10, 10));
    grid.MarkRect(Rect(10, 10, 10, 10));
    QTEST(grid.IsAreaUsed(cells), "used");
    QVERIFY(!grid.IsCellUsed(Point(-1, 0)));
    QVERIFY(!grid.IsCellUsed(Point(4, 0)));
  }

  void noRoomForTheSize_data() {
    QTest::addColumn<Size>("pixels");
    QTest::addColumn<Size>("margin");
    QTest::addColumn<Point>("found");
    // A 10 x 10 grid of 10-pixel cells, searched from its top-left corner.
    QTest::newRow("as wide as the grid") << Size(100, 10) << Size() << kNoPlace;
    QTest::newRow("as tall as the grid") << Size(10, 100) << Size() << kNoPlace;
    QTest::newRow("one cell narrower") << Size(90, 90) << Size() << Point(0, 0);
    QTest::newRow("margin that fits") << Size(10, 10) << Size(90, 90) << Point(0, 0);
    QTest::newRow("margin to the last column") << Size(10, 10) << Size(100, 10) << kNoPlace;
  }
  void noRoomForTheSize() {
    QFETCH(Size, pixels);
    QFETCH(Size, margin);
    OccupancyGrid grid(Size(100, 100), Size(10, 10));
    const Point found = grid.FindFreePlace(pixels, margin, true);
    QTEST(found, "found");
    if (found == kNoPlace) QCOMPARE(grid.Cursor(), Point(0, 0));
  }

  // Only the last column and row are free: nothing is placed there.
  void neverTheLastColumnOrRow() {
    OccupancyGrid grid(Size(40, 40), Size(10, 10));
    FillAllBut(grid, {Rect(3, 0, 1, 4), Rect(0, 3, 4, 1)});
    QCOMPARE(grid.FindFreePlace(Size(10, 10), Size(), true), kNoPlace);
    for (int seed = 1; seed <= 10; ++seed) {
      Randomize(quint64(seed));
      QCOMPARE(grid.FindFreePlace(Size(10, 10), Size(), false), kNoPlace);
    }
  }

  // Placements marked one after another fill a band of rows from the left;
  // each restart begins just before the end of the previous one.
  void restartGoesOnFromTheCursor() {
    OccupancyGrid grid(Size(100, 100), Size(10, 10));
    const QVector<Point> expected{Point(0, 0), Point(20, 0), Point(40, 0), Point(60, 0),
                                  Point(0, 20)};
    const QVector<Point> cursors{Point(2, 0), Point(4, 0), Point(6, 0), Point(8, 0), Point(2, 2)};
    for (int i = 0; i < expected.size(); ++i) {
      const Point at = grid.FindFreePlace(Size(20, 20), Size(), true);
      QCOMPARE(at, expected[i]);
      QCOMPARE(grid.Cursor(), cursors[i]);
      grid.MarkRect(Rect(at.x, at.y, 20, 20));
    }
    // Back from the cursor (2, 2) by the size is (0, 0): rows 0 and 1 are
    // full up to the last column, which is never used.
    QCOMPARE(grid.FindFreePlace(Size(20, 20), Size(), true), Point(20, 20));
  }

  // A restart starts h rows above the cursor's row, at the column w left
  // of it, each clamped at 0.
  void restartStartsAboveTheCursor() {
    OccupancyGrid grid(Size(100, 100), Size(10, 10));
    FillAllBut(grid, {Rect(4, 6, 2, 2), Rect(0, 0, 2, 2)});
    // The first search from (0, 0) takes the top-left area.
    QCOMPARE(grid.FindFreePlace(Size(20, 20), Size(), true), Point(0, 0));
    grid.MarkRect(Rect(0, 0, 20, 20));
    QCOMPARE(grid.FindFreePlace(Size(20, 20), Size(), true), Point(40, 60));
    QCOMPARE(grid.Cursor(), Point(6, 6));
    // Back from (6, 6) by the size is (4, 4): the area at (4, 6) is found
    // again, as nothing marked it.
    QCOMPARE(grid.FindFreePlace(Size(20, 20), Size(), true), Point(40, 60));
  }

  // From a random start the scan runs down and never wraps to the rows
  // above it: the one free area at rows 5 and 6 is found only from a start
  // above it, or from its own band when the start column is 0.
  void randomStartNeverWraps() {
    OccupancyGrid grid(Size(100, 100), Size(10, 10));
    FillAllBut(grid, {Rect(0, 5, 2, 2)});
    int found = 0, missed = 0;
    for (int seed = 1; seed <= 60; ++seed) {
      Randomize(quint64(seed));
      Point start;
      start.x = Random(9);
      start.y = Random(9);
      Randomize(quint64(seed));
      const bool reachable = start.y <= 3 || (start.y <= 5 && start.x == 0);
      const Point at = grid.FindFreePlace(Size(20, 20), Size(), false);
      QCOMPARE(at, reachable ? Point(0, 50) : kNoPlace);
      ++(reachable ? found : missed);
    }
    QVERIFY(found > 0);
    QVERIFY(missed > 0);
  }
};

ZE4_TEST(TestOccupancyGrid)
#include "test_OccupancyGrid.moc"
