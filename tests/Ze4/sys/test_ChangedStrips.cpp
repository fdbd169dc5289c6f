/*
 * Checks the strips that Rect::ChangedStrips reports for the edge lines of two rectangles a and b.
 * Each row gives both rectangles and the expected list, order included; ToQ turns the result into
 * QRects for the comparison.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/tRect.h"
#include "tests/TestRegistry.h"

// Lets a column of the test table hold a list of QRect.
Q_DECLARE_METATYPE(QVector<QRect>)

namespace {
QVector<QRect> ToQ(const QVector<Rect>& list) {
  QVector<QRect> out;
  for (const Rect& r : list) out << r.ToQRect();
  return out;
}
}  // namespace

class TestChangedStrips : public QObject {
  Q_OBJECT
 private slots:
  void strips_data() {
    QTest::addColumn<QRect>("a");
    QTest::addColumn<QRect>("b");
    // Left, top, right, bottom strips, or a and b when they share no pixel.
    QTest::addColumn<QVector<QRect>>("expected");
    QTest::newRow("same rectangle: the four edge lines")
        << QRect(10, 20, 30, 40) << QRect(10, 20, 30, 40)
        << QVector<QRect>{QRect(10, 20, 1, 40), QRect(10, 20, 30, 1), QRect(39, 20, 1, 40), QRect(10, 59, 30, 1)};
    // Each strip runs from one edge line to the other, both included: left edges 10 and 13 give x
    // 10 to 13, width 4. Its length spans both rectangles, 10 to 42, hence 33.
    QTest::newRow("moved 3 to the right")
        << QRect(10, 20, 30, 40) << QRect(13, 20, 30, 40)
        << QVector<QRect>{QRect(10, 20, 4, 40), QRect(10, 20, 33, 1), QRect(39, 20, 4, 40), QRect(10, 59, 33, 1)};
    QTest::newRow("far apart: a then b")
        << QRect(0, 0, 10, 10) << QRect(100, 100, 5, 5) << QVector<QRect>{QRect(0, 0, 10, 10), QRect(100, 100, 5, 5)};
    QTest::newRow("far apart, b first") << QRect(100, 100, 5, 5) << QRect(0, 0, 10, 10)
                                         << QVector<QRect>{QRect(100, 100, 5, 5), QRect(0, 0, 10, 10)};
    QTest::newRow("nested: the ring, grown by 2")
        << QRect(98, 98, 104, 54) << QRect(100, 100, 100, 50)
        << QVector<QRect>{QRect(98, 98, 3, 54), QRect(98, 98, 104, 3), QRect(199, 98, 3, 54),
                          QRect(98, 149, 104, 3)};
    // Right edge 9 and left edge 9 share a pixel column, so strips are made. One pixel further, as
    // in the next row, a and b come back whole.
    QTest::newRow("touching edge lines overlap")
        << QRect(0, 0, 10, 10) << QRect(9, 0, 10, 10)
        << QVector<QRect>{QRect(0, 0, 10, 10), QRect(0, 0, 19, 1), QRect(9, 0, 10, 10), QRect(0, 9, 19, 1)};
    QTest::newRow("side by side without overlap")
        << QRect(0, 0, 10, 10) << QRect(10, 0, 10, 10) << QVector<QRect>{QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)};
  }
  void strips() {
    QFETCH(QRect, a);
    QFETCH(QRect, b);
    QFETCH(QVector<QRect>, expected);
    QVector<Rect> list;
    Rect::ChangedStrips(Rect(a.x(), a.y(), a.width(), a.height()), Rect(b.x(), b.y(), b.width(), b.height()), list);
    QCOMPARE(ToQ(list), expected);
  }

  void appendsWithoutClearing() {
    QVector<Rect> list{Rect(1, 2, 3, 4)};
    Rect::ChangedStrips(Rect(0, 0, 5, 5), Rect(0, 0, 5, 5), list);
    // One old entry plus four strips.
    QCOMPARE(list.size(), 5);
    QCOMPARE(list.first(), Rect(1, 2, 3, 4));
  }

  void setEdgesIsInclusive() {
    Rect r;
    // Right and bottom belong to the rectangle: 14 - 5 + 1 = 10 wide, 6 - 6 + 1 = 1 high.
    r.SetEdges(5, 6, 14, 6);
    QCOMPARE(r, Rect(5, 6, 10, 1));
  }
};

ZE4_TEST(TestChangedStrips)
#include "test_ChangedStrips.moc"
