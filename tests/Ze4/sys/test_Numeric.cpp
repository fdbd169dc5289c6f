/*
 * Feeds tables of numbers to small helpers for rounding to a step, mapping one range to another,
 * comparing with a tolerance and testing a count. The rows concentrate on signs, halves, range
 * ends and single flag bits, where such arithmetic tends to go wrong.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Numeric.h"
#include "tests/TestRegistry.h"

class TestNumeric : public QObject {
  Q_OBJECT
 private slots:
  void rounding_data() {
    QTest::addColumn<int>("kind");  // 0 RoundTo, 1 RoundUpTo, 2 RoundDownTo
    QTest::addColumn<double>("x");
    QTest::addColumn<float>("step");
    QTest::addColumn<double>("expected");
    // Halves go away from zero, so 2.5 gives 3 and -2.5 in the next row gives -3.
    QTest::newRow("to 2.5 by 1") << 0 << 2.5 << 1.0f << 3.0;
    QTest::newRow("to -2.5 by 1") << 0 << -2.5 << 1.0f << -3.0;
    QTest::newRow("to 2.4 by 1") << 0 << 2.4 << 1.0f << 2.0;
    QTest::newRow("to -2.4 by 1") << 0 << -2.4 << 1.0f << -2.0;
    // 7 / 5 is 1.4, which rounds to 1 step and gives 5.
    QTest::newRow("to 7 by 5") << 0 << 7.0 << 5.0f << 5.0;
    QTest::newRow("to 0.3 by 0.25") << 0 << 0.3 << 0.25f << 0.25;
    QTest::newRow("up 2 by 0.5") << 1 << 2.0 << 0.5f << 2.0;
    QTest::newRow("up 2.1 by 0.5") << 1 << 2.1 << 0.5f << 2.5;
    // Up means towards positive infinity: -2.1 is -4.2 steps, which becomes -4 steps, or -2.0.
    QTest::newRow("up -2.1 by 0.5") << 1 << -2.1 << 0.5f << -2.0;
    // Down means towards negative infinity. Merely dropping the fraction would give 0.
    QTest::newRow("down -0.1 by 1") << 2 << -0.1 << 1.0f << -1.0;
    QTest::newRow("down 2.9 by 1") << 2 << 2.9 << 1.0f << 2.0;
  }
  void rounding() {
    QFETCH(int, kind);
    QFETCH(double, x);
    QFETCH(float, step);
    QFETCH(double, expected);
    const double got = kind == 0   ? RoundTo(x, step)
                       : kind == 1 ? RoundUpTo(x, step)
                                   : RoundDownTo(x, step);
    QCOMPARE(got, expected);
  }

  void mapLinear_data() {
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<float>("v");
    QTest::addColumn<float>("to0");
    QTest::addColumn<float>("to1");
    QTest::addColumn<float>("expected");
    // from 0..10 throughout
    QTest::newRow("inside") << false << 5.0f << 100.0f << 200.0f << 150.0f;
    // 20 lies at twice the source range, so the unclamped result is 100 + 2 * 100 = 300.
    QTest::newRow("beyond, free") << false << 20.0f << 100.0f << 200.0f << 300.0f;
    QTest::newRow("beyond, clamped") << true << 20.0f << 100.0f << 200.0f << 200.0f;
    QTest::newRow("below, clamped") << true << -5.0f << 100.0f << 200.0f << 100.0f;
    QTest::newRow("falling, inside") << true << 2.5f << 1.0f << 0.0f << 0.75f;
    // Here the target range runs from 1 down to 0, so clamping has to cope with a first end that
    // is the larger one.
    QTest::newRow("falling, beyond") << true << 20.0f << 1.0f << 0.0f << 0.0f;
    QTest::newRow("falling, below") << true << -20.0f << 1.0f << 0.0f << 1.0f;
  }
  void mapLinear() {
    QFETCH(bool, clamp);
    QFETCH(float, v);
    QFETCH(float, to0);
    QFETCH(float, to1);
    QFETCH(float, expected);
    QCOMPARE(MapLinear(clamp, v, 0.0f, 10.0f, to0, to1), expected);
  }

  void nearlyEqual() {
    // In binary, 1.05 - 1.0 comes out slightly above 0.05, and the added 1e-12 absorbs that.
    QVERIFY(NearlyEqual(1.0, 1.05, 0.05 + 1e-12));
    // A tolerance of 0 must still accept equal values, so the limit itself counts as near.
    QVERIFY(NearlyEqual(-1.0, -1.0, 0.0));
    QVERIFY(!NearlyEqual(1.0, 1.2, 0.1));
  }

  void countAtLeast1000_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<bool>("many");
    QTest::newRow("exactly 1000") << 1000 << 0u << true;
    QTest::newRow("999, flag clear") << 999 << 0u << false;
    // The lowest flag bit gives true whatever the count is.
    QTest::newRow("999, flag set") << 999 << 1u << true;
    // 0xFE sets the other seven bits of the low byte, which must have no effect.
    QTest::newRow("other bits only") << 5 << 0xFEu << false;
    QTest::newRow("negative") << -1 << 0u << false;
  }
  void countAtLeast1000() {
    QFETCH(int, count);
    QFETCH(unsigned, flags);
    CountRecord record;
    record.count = count;
    record.flags = flags;
    // QTEST compares the result with the "many" column of the current row, so that column needs no
    // QFETCH.
    QTEST(CountAtLeast1000(record), "many");
  }
};

ZE4_TEST(TestNumeric)
#include "test_Numeric.moc"
