/*
 * Checks that a Clock follows program time except while it is held, and afterwards stays behind by
 * the time held. The tests run on a fake time source: At sets nowMs, which the System reads
 * through the lambda installed in init. Step raises or lowers the depth of holding, and a hold
 * lasts while the depth is above 0.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/Clock.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"

// Steps are given as a list of (program time in ms, amount); the clock is
// read at the end.
using TimedSteps = QVector<QPair<qint64, int>>;
// The alias is needed here: the comma inside the full type would split the macro's argument.
Q_DECLARE_METATYPE(TimedSteps)

class TestClock : public QObject {
  Q_OBJECT

  std::unique_ptr<System> system;
  qint64 nowMs = 0;

  void At(qint64 ms) { nowMs = ms; }

 private slots:
  void init() {
    system.reset(new System);
    nowMs = 0;
    // The source counts in nanoseconds, so 1 ms is 1000000. The lambda reads nowMs at each call,
    // so a later At takes effect without installing it again.
    system->SetClockSource([this] { return nowMs * 1000000; });
  }
  void cleanup() { system.reset(); }

  void runsWithTheProgramClockWhenNeverHeld() {
    Clock clock;
    At(1234);
    QCOMPARE(clock.Now().Ms(), qint64(1234));
    QVERIFY(!clock.IsHeld());
  }

  void standsStillWhileHeldAndLeavesHeldTimeOut() {
    Clock clock;
    At(1000);
    clock.Step(1, String());
    At(1200);
    QCOMPARE(clock.Now().Ms(), qint64(1000));
    QVERIFY(clock.IsHeld());
    At(1500);
    clock.Step(-1, String());
    At(2000);
    QCOMPARE(clock.Now().Ms(), qint64(1500));
    QVERIFY(!clock.IsHeld());
  }

  void holds_data() {
    QTest::addColumn<TimedSteps>("steps");
    QTest::addColumn<qint64>("readAt");
    QTest::addColumn<qint64>("expected");
    // Nested: only the outermost start and end count.
    QTest::newRow("nested once") << TimedSteps{{100, 1}, {200, 1}, {300, -1}, {400, -1}} << qint64(1000)
                                 << qint64(1000 - 300);
    QTest::newRow("twice, both intervals")
        << TimedSteps{{100, 1}, {200, -1}, {500, 1}, {550, -1}} << qint64(1000) << qint64(1000 - 100 - 50);
    // The clock stopped at 500 when the second hold began, less the 100 of the first; the read
    // time 900 does not matter.
    QTest::newRow("read inside second hold")
        << TimedSteps{{100, 1}, {200, -1}, {500, 1}} << qint64(900) << qint64(500 - 100);
    // The depth goes 2, 1, 0, so the hold runs from 100 to 300.
    QTest::newRow("a step of two is one hold")
        << TimedSteps{{100, 2}, {200, -1}, {300, -1}} << qint64(1000) << qint64(1000 - 200);
    QTest::newRow("ended by a step of two")
        << TimedSteps{{100, 1}, {200, 1}, {300, -2}} << qint64(1000) << qint64(1000 - 200);
    // A release with nothing held leaves the depth below 0; the next hold
    // then starts only when the depth comes back up to 1.
    QTest::newRow("release before hold") << TimedSteps{{100, -1}, {200, 1}, {300, 1}, {400, -1}}
                                         << qint64(500) << qint64(400);
  }
  void holds() {
    QFETCH(TimedSteps, steps);
    QFETCH(qint64, readAt);
    QFETCH(qint64, expected);
    Clock clock;
    for (const auto& step : steps) {
      At(step.first);
      clock.Step(step.second, String("LoadPuz"));
    }
    At(readAt);
    QCOMPARE(clock.Now().Ms(), expected);
  }

  void incrementerHoldsForItsScope() {
    Clock clock;
    At(100);
    {
      // Raises the depth when made and lowers it at the closing brace, so 100 to 400 is left out:
      // 1000 - 300 = 700.
      Incrementer hold(&clock, "Scatter");
      At(400);
      QCOMPARE(clock.Now().Ms(), qint64(100));
    }
    At(1000);
    QCOMPARE(clock.Now().Ms(), qint64(700));
  }

  void systemOwnsTwoClocks() {
    Clock* first = system->HeldClock(0);
    Clock* second = system->HeldClock(1);
    QVERIFY(first && second && first != second);
    QCOMPARE(system->HeldClock(), first);
    // An index past the second clock gives null; the cast gives both sides of QCOMPARE the same
    // type.
    QCOMPARE(system->HeldClock(2), static_cast<Clock*>(nullptr));
    QCOMPARE(first->Mark(), 0);
    QCOMPARE(second->Mark(), 1);
    // Holding one leaves the other running.
    At(100);
    first->Step(1, String());
    At(300);
    QCOMPARE(first->Now().Ms(), qint64(100));
    QCOMPARE(second->Now().Ms(), qint64(300));
    first->Step(-1, String());
  }
};

ZE4_TEST(TestClock)
#include "test_Clock.moc"
