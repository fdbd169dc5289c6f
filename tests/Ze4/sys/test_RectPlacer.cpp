/*
 * Places a popup rectangle beside an anchor inside given bounds and checks the position, the side
 * code and whether it fitted. The placer gets a pointer to the target and Place() writes the
 * result through it, so anchor, bounds and preferred side are set first. Side codes are 6 left, 7
 * above, 8 right and 9 below, with 0 for no preference or no side.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/RectPlacer.h"
#include "tests/TestRegistry.h"

class TestRectPlacer : public QObject {
  Q_OBJECT
 private slots:
  void place_data() {
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QRectF>("anchor");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<QRectF>("placed");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("fits");
    const QRectF screen(0, 0, 1000, 800);
    const QSizeF pop(100, 50);
    QTest::newRow("below, centred") << screen << QRectF(400, 300, 200, 100) << pop << 0
                                    << QRectF(450, 400, 100, 50) << 9 << true;
    QTest::newRow("preferred right, top edges level") << screen << QRectF(400, 300, 200, 100) << pop << 8
                                                      << QRectF(600, 300, 100, 50) << 8 << true;
    QTest::newRow("preferred left") << screen << QRectF(400, 300, 200, 100) << pop << 6
                                    << QRectF(300, 300, 100, 50) << 6 << true;
    QTest::newRow("at the bottom: above, centred") << screen << QRectF(400, 760, 200, 40) << pop << 0
                                                   << QRectF(450, 710, 100, 50) << 7 << true;
    // On the right the popup would span 950 to 1050, beyond the edge at 1000, so it goes below.
    QTest::newRow("preferred right sticks out: below wins") << screen << QRectF(850, 300, 100, 100) << pop << 8
                                                            << QRectF(850, 400, 100, 50) << 9 << true;
    // Centring gives x = 10 + 20 - 50 = -20, which is slid along the edge to 0.
    QTest::newRow("slid right from the left edge") << screen << QRectF(10, 300, 40, 40) << pop << 0
                                                   << QRectF(0, 340, 100, 50) << 9 << true;
    QTest::newRow("slid left from the right edge") << screen << QRectF(960, 300, 30, 30) << pop << 0
                                                   << QRectF(900, 330, 100, 50) << 9 << true;
    QTest::newRow("nothing fits: first candidate, no side")
        << QRectF(0, 0, 100, 100) << QRectF(40, 40, 20, 20) << QSizeF(200, 200) << 0
        << QRectF(-100, 60, 200, 200) << 0 << false;
    // Only the position along the anchor's edge is slid: y goes from 40 to 100 - 200 = -100, while
    // x stays at the anchor's right edge, 60.
    QTest::newRow("nothing fits: preferred taken")
        << QRectF(0, 0, 100, 100) << QRectF(40, 40, 20, 20) << QSizeF(200, 200) << 8
        << QRectF(60, -100, 200, 200) << 8 << false;
  }
  void place() {
    QFETCH(QRectF, bounds);
    QFETCH(QRectF, anchor);
    QFETCH(QSizeF, size);
    QFETCH(int, preferred);
    QFETCH(QRectF, placed);
    QFETCH(int, side);
    QFETCH(bool, fits);
    // Place() must replace the start position 5, 5 and keep the size.
    RectF target(5, 5, float(size.width()), float(size.height()));
    RectPlacer placer(&target);
    placer.SetAnchor(RectF(anchor));
    placer.SetBounds(RectF(bounds));
    placer.SetPreferredSide(preferred);
    QCOMPARE(placer.Place(), fits);
    QCOMPARE(QRectF(target), placed);
    QCOMPARE(placer.ChosenSide(), side);
  }
};

ZE4_TEST(TestRectPlacer)
#include "test_RectPlacer.moc"
