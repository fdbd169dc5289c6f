#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/Clock.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"

// Differences of program clock readings around the wrap of its 32-bit
// millisecond count, 2^31 ms (about 24.8 days) after the start.
class TestClockWrap : public QObject {
  Q_OBJECT

  std::unique_ptr<System> system;
  qint64 nowMs = 0;

  // Program time in 64-bit milliseconds since the start; the clock reads it
  // cut to 32 bits.
  void At(qint64 ms) { nowMs = ms; }

  // Start and now are program times; the expected difference is the true one.
  static void AddRows(bool backwards) {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("expected");
    const qint64 wrap = qint64(1) << 31;
    const qint64 round = qint64(1) << 32;
    QTest::newRow("plain") << qint64(1000) << qint64(1500) << qint64(500);
    QTest::newRow("none") << qint64(1000) << qint64(1000) << qint64(0);
    if (backwards) QTest::newRow("backwards") << qint64(1500) << qint64(1000) << qint64(-500);
    QTest::newRow("across the wrap") << wrap - 10 << wrap + 10 << qint64(20);
    QTest::newRow("from the last reading") << wrap - 1 << wrap << qint64(1);
    QTest::newRow("long across the wrap") << wrap - 1000 << wrap + 600000 << qint64(601000);
    if (backwards) QTest::newRow("backwards across the wrap") << wrap + 10 << wrap - 10 << qint64(-20);
    QTest::newRow("across the full round") << round - 5 << round + 5 << qint64(10);
    QTest::newRow("the longest") << qint64(0) << wrap - 1 << wrap - 1;
  }

 private slots:
  void init() {
    system.reset(new System);
    nowMs = 0;
    system->SetClockSource([this] { return nowMs * 1000000; });
  }
  void cleanup() { system.reset(); }

  void differences_data() { AddRows(true); }

  void differences() {
    QFETCH(qint64, start);
    QFETCH(qint64, now);
    QFETCH(qint64, expected);
    At(start);
    const qint32 startReading = System::ElapsedMs();
    const TimeMark mark;
    At(now);
    QCOMPARE(qint64(MsBetween(startReading, System::ElapsedMs())), expected);
    QCOMPARE(mark.Elapsed(), expected);
  }

  // A hold that spans the wrap leaves exactly its own length out.
  void holdAcrossTheWrap_data() { AddRows(false); }
  void holdAcrossTheWrap() {
    QFETCH(qint64, start);
    QFETCH(qint64, now);
    QFETCH(qint64, expected);
    Clock clock;
    At(start);
    const qint32 startReading = System::ElapsedMs();
    clock.Step(1, String());
    At(now);
    QCOMPARE(clock.Now().Ms(), qint64(startReading));
    clock.Step(-1, String());
    QCOMPARE(clock.Now().Elapsed(), expected);
    At(now + 250);
    QCOMPARE(clock.Now().Elapsed(), expected);
    QCOMPARE(qint64(MsBetween(clock.Now().Ms(), System::ElapsedMs())), expected);
  }
};

ZE4_TEST(TestClockWrap)
#include "test_ClockWrap.moc"
