/*
 * Checks SidePlacement, which puts a rectangle on one side of a target within bounds, and
 * OppositeSide, which mirrors a side code. The options are plain fields that must be filled before
 * Place(), which rewrites the rectangle through the pointer given at construction and leaves the
 * chosen code in side. When nothing fits, Place() returns false but still positions the rectangle.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/SidePlacement.h"
#include "tests/TestRegistry.h"

class TestSidePlacement : public QObject {
  Q_OBJECT
 private slots:
  // An arrow-shaped rectangle (wider than tall) beside targets on a
  // 1000 x 800 screen, centred along the edge and turned above and below.
  void place_data() {
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QRectF>("placed");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("fits");
    // Centred along the edge: y = 300 + (100 - 40) / 2 = 330.
    QTest::newRow("preferred right, centred on the edge")
        << QRectF(400, 300, 100, 100) << 8 << true << QRectF(500, 330, 100, 40) << 8 << true;
    QTest::newRow("preferred left") << QRectF(400, 300, 100, 100) << 6 << true << QRectF(300, 330, 100, 40) << 6
                                    << true;
    // The right side would reach 990 + 100 = 1090. Below, the rectangle is turned to 40 x 100 and
    // centred at 930 + 10 = 940.
    QTest::newRow("right edge: below, turned") << QRectF(930, 300, 60, 60) << 8 << true
                                               << QRectF(940, 360, 40, 100) << 9 << true;
    QTest::newRow("right edge, low: above, turned") << QRectF(930, 740, 60, 60) << 8 << true
                                                    << QRectF(940, 640, 40, 100) << 7 << true;
    // Unturned, it would be centred at 910 and end at 1010, so it is slid back to 900.
    QTest::newRow("not turned below") << QRectF(930, 300, 60, 60) << 8 << false << QRectF(900, 360, 100, 40) << 9
                                      << true;
    QTest::newRow("no preference: below first") << QRectF(400, 300, 100, 100) << 0 << true
                                                << QRectF(430, 400, 40, 100) << 9 << true;
    QTest::newRow("nothing fits: the preferred side")
        << QRectF(0, 0, 1000, 800) << 8 << false << QRectF(1000, 380, 100, 40) << 8 << false;
    // The first side tried is kept and reported as 9, not as 0.
    QTest::newRow("nothing fits, no preference: the first side")
        << QRectF(0, 0, 1000, 800) << 0 << false << QRectF(450, 800, 100, 40) << 9 << false;
  }
  void place() {
    QFETCH(QRectF, target);
    QFETCH(int, preferred);
    QFETCH(bool, rotate);
    QFETCH(QRectF, placed);
    QFETCH(int, side);
    QFETCH(bool, fits);
    RectF own(0, 0, 100, 40);
    SidePlacement placement(&own);
    placement.target = RectF(target);
    placement.bounds = RectF(0, 0, 1000, 800);
    placement.preferredSide = preferred;
    // Without this the edges are level, as the next slot shows with y = 100.
    placement.centreAlong = true;
    placement.rotateVertical = rotate;
    QCOMPARE(placement.Place(), fits);
    QCOMPARE(QRectF(own), placed);
    QCOMPARE(placement.side, side);
  }

  void aGivenOrderAndGapAreKept() {
    RectF own(0, 0, 50, 20);
    SidePlacement placement(&own);
    placement.target = RectF(100, 100, 50, 50);
    placement.bounds = RectF(0, 0, 1000, 800);
    // Both sides have room, so the first in the list has to win.
    placement.sides << SidePlacement::kLeft << SidePlacement::kRight;
    placement.gap = PointF(5, 5);
    QVERIFY(placement.Place());
    QCOMPARE(placement.side, int(SidePlacement::kLeft));
    // The horizontal gap moves x to 100 - 50 - 5 = 45; the vertical gap has no effect on a left
    // placement.
    QCOMPARE(QRectF(own), QRectF(45, 100, 50, 20));
  }

  void oppositeSides_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("opposite");
    const int pairs[][2] = {{2, 4}, {3, 5}, {6, 8}, {7, 9}, {10, 12}, {11, 13}};
    // Each pair is checked both ways, so taking the opposite twice must give the first code back.
    for (const auto& pair : pairs) {
      QTest::addRow("%d", pair[0]) << pair[0] << pair[1];
      QTest::addRow("%d", pair[1]) << pair[1] << pair[0];
    }
    QTest::newRow("centre stays") << 1 << 1;
    QTest::newRow("unknown stays") << 42 << 42;
  }
  void oppositeSides() {
    QFETCH(int, code);
    QFETCH(int, opposite);
    QCOMPARE(OppositeSide(code), opposite);
  }
};

ZE4_TEST(TestSidePlacement)
#include "test_SidePlacement.moc"
