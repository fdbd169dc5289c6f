/*
 * Tests the System object that is reachable through a static getter, its clock, and the random
 * functions. Each case gets a fresh System whose clock reads the nanos field, so a case moves time
 * by assigning to it. A fresh generator starts in a known state, which lets exact draws be
 * compared. Where a result comes from the time of day, a fixed DateTime source makes it
 * repeatable.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"

class TestSystem : public QObject {
  Q_OBJECT

  std::unique_ptr<System> system;
  // Clock reading in nanoseconds. The source lambda reads it through this on every call, so an
  // assignment takes effect at the next query.
  qint64 nanos = 0;

 private slots:
  void init() {
    system.reset(new System);
    nanos = 0;
    system->SetClockSource([this] { return nanos; });
  }
  void cleanup() {
    system.reset();
    // The now source is static and outlives the System, so a fixed time set by one case would
    // otherwise leak into the next.
    DateTime::SetNowSource(nullptr);
  }

  void publishesItselfWhileAlive() {
    QCOMPARE(System::Get(), system.get());
    system.reset();
    QCOMPARE(System::Get(), static_cast<System*>(nullptr));
    QCOMPARE(System::ElapsedMs(), 0);
  }

  void elapsedMsIsLow32BitsOfTheClock_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<qint32>("expected");
    QTest::newRow("start") << qint64(0) << 0;
    QTest::newRow("a second") << qint64(1000) << 1000;
    QTest::newRow("last before wrap") << qint64(2147483647) << 2147483647;
    // 2^31 + 5 ms keeps its low 32 bits, which read as a signed number give 5 - 2^31 =
    // -2147483643.
    QTest::newRow("wraps negative") << qint64(2147483648LL + 5) << qint32(-2147483643);
    QTest::newRow("full turn") << qint64(4294967296LL + 7) << 7;
  }
  void elapsedMsIsLow32BitsOfTheClock() {
    QFETCH(qint64, ms);
    QFETCH(qint32, expected);
    nanos = ms * 1000000 + 999999;  // part milliseconds do not count
    QCOMPARE(System::ElapsedMs(), expected);
  }

  void timeMarkMeasuresFromItsReading() {
    nanos = 250 * 1000000LL;
    // Without an argument the mark takes the clock's current 250 ms, so it later measures 1250 -
    // 250 = 1000. The mark given 100 ignores the clock and measures 1150.
    const TimeMark mark;
    const TimeMark given(100);
    nanos = 1250 * 1000000LL;
    QCOMPARE(mark.Elapsed(), qint64(1000));
    QCOMPARE(given.Elapsed(), qint64(1150));
  }

  void nanoMarks() {
    nanos = 123456789;
    quint64 mark = 0;
    NanoMark(mark);
    QCOMPARE(mark, quint64(123456789));
    nanos += 42;
    QCOMPARE(NanosSince(mark), quint64(42));
  }

  // Without a source the System's own monotonic clock counts.
  void realClockRuns() {
    system->SetClockSource(nullptr);
    const quint64 before = System::ElapsedNs();
    QVERIFY(before > 0);
    QVERIFY(System::ElapsedNs() >= before);
    // This holds for readings below 2^31 ms, about 24.8 days; past that the low 32 bits turn
    // negative.
    QVERIFY(System::ElapsedMs() >= 0);
  }

  // A fresh System's generator starts in the fixed initial state.
  void programGeneratorStartsFixed() {
    QVector<int> got;
    // A negative limit mirrors the range, so the draws lie in -4 to 0. The expected values hold
    // only if nothing has drawn from this System before.
    for (int i = 0; i < 6; ++i) got << Random(-5);
    QCOMPARE(got, (QVector<int>{-3, -1, -2, -1, -1, -4}));
  }

  // kind picks the function: 0 Random, 1 RandomRange, 2 RandomSign, anything else RandomFromClock.
  // Column b matters only to RandomRange, and lo and hi are both inclusive.
  void randomRanges_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::newRow("Random(1)") << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("Random(0)") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("Random(-5)") << 0 << -5 << 0 << -4 << 0;
    QTest::newRow("Random(10)") << 0 << 10 << 0 << 0 << 9;
    QTest::newRow("Random(INT_MIN)")
        << 0 << std::numeric_limits<int>::min() << 0 << std::numeric_limits<int>::min() + 1 << 0;
    // Bounds given in reverse order must still yield 2 to 5.
    QTest::newRow("RandomRange(5,2)") << 1 << 5 << 2 << 2 << 5;
    QTest::newRow("RandomSign(true)") << 2 << 1 << 0 << -1 << 1;
    QTest::newRow("RandomFromClock(7)") << 3 << 7 << 0 << 0 << 6;
  }
  void randomRanges() {
    QFETCH(int, kind);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, lo);
    QFETCH(int, hi);
    system->SetClockSource(nullptr);
    for (int i = 0; i < 300; ++i) {
      int v = 0;
      switch (kind) {
        case 0:
          v = Random(a);
          break;
        case 1:
          v = RandomRange(a, b);
          break;
        case 2:
          v = RandomSign(a != 0);
          break;
        default:
          v = RandomFromClock(a);
          break;
      }
      QVERIFY2(v >= lo && v <= hi, qPrintable(QString::number(v)));
    }
    // With false, 0 is not an allowed result; with true, the row above lets it pass.
    for (int i = 0; i < 100; ++i) QVERIFY(qAbs(RandomSign(false)) == 1);
    const double r = RandomReal(2.0, 3.0);
    QVERIFY(r > 2.0 && r < 3.0);
  }

  void randomizeSeedsAndSkips_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<quint64>("used");
    QTest::addColumn<QVector<int>>("next");
    QTest::newRow("777 skips 87") << quint64(777) << quint64(777)
                                  << QVector<int>{589, 338, 452, 765, 142};
    // Only the low 32 bits seed; the skip count comes from the whole number.
    QTest::newRow("2^32+5") << quint64(4294967301ULL) << quint64(4294967301ULL)
                            << QVector<int>{996, 138, 404, 568, 129};
    // 0 takes the milliseconds since midnight: 01:02:03.456 is 3723456.
    QTest::newRow("0 from the time of day")
        << quint64(0) << quint64(3723456) << QVector<int>{291, 774, 323};
  }
  void randomizeSeedsAndSkips() {
    QFETCH(quint64, seed);
    QFETCH(quint64, used);
    QFETCH(QVector<int>, next);
    DateTime::SetNowSource([] { return QDateTime(QDate(2026, 12, 15), QTime(1, 2, 3, 456)); });
    // Seeding has to come before the draws below, and the call returns the full 64-bit number it
    // used, which in these rows differs from the argument only for 0.
    QCOMPARE(Randomize(seed), used);
    QVector<int> got;
    for (int i = 0; i < next.size(); ++i) got << Random(1000);
    QCOMPARE(got, next);
  }

  void randomFromClock_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("expected");
    QTest::newRow("1") << 1 << 0;
    // The fixed time has a millisecond part of 456, so for n up to 1000 the result is 456 mod n,
    // here 56.
    QTest::newRow("100") << 100 << 56;
    QTest::newRow("1000") << 1000 << 456;
    // 456 + Random(5) x 1000, the first Random(5) of a fresh System being 3.
    QTest::newRow("5000") << 5000 << 3456;
    // 2500 holds two whole thousands, so Random(2) chooses 0 or 1 of them, and a draw of 1 gives
    // 1456.
    QTest::newRow("2500") << 2500 << 456 + 1000 * 1;  // Random(2) first draw: 1
  }
  void randomFromClock() {
    QFETCH(int, n);
    QFETCH(int, expected);
    DateTime::SetNowSource([] { return QDateTime(QDate(2026, 12, 15), QTime(1, 2, 3, 456)); });
    QCOMPARE(RandomFromClock(n), expected);
  }

  void drawsWithoutSystemUseFallback() {
    system.reset();
    // With no System alive a draw must still work and keep its range; the exact value is left
    // open.
    const int v = Random(10);
    QVERIFY(v >= 0 && v < 10);
  }
};

ZE4_TEST(TestSystem)
#include "test_System.moc"
