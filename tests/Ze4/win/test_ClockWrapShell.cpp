#include <QtCore/QTimerEvent>
#include <QtTest/QtTest>

#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/Ze4/win/instance/InstancePair.h"

namespace {

// The program clock's 32-bit millisecond count wraps here, about 24.8 days
// after the start; a ClockScope starts at 5000 ms.
constexpr qint64 kWrapMs = qint64(1) << 31;
constexpr qint64 kScopeStartMs = 5000;

// One tick as a modal loop's timer gives it.
void Tick(Application& app) {
  const int id = 987655;
  app.ModalTimers().Add(id);
  QTimerEvent tick(id);
  QCoreApplication::sendEvent(&app, &tick);
  app.ModalTimers().Remove(app.ModalTimers().indexOf(id));
}

}  // namespace

// The running copy's watch and the application's heartbeat keep their
// rhythm when the clock's count wraps under them.
class TestClockWrapShell : public QObject {
  Q_OBJECT

 private slots:
  // The watch takes a request 500 ms after its last look, also when those
  // 500 ms span the wrap.
  void watchAcrossTheWrap_data() {
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("answered");
    QTest::newRow("499 ms") << qint64(499) << 0;
    QTest::newRow("500 ms") << qint64(500) << 1;
    QTest::newRow("10 s") << qint64(10000) << 1;
  }
  void watchAcrossTheWrap() {
    QFETCH(qint64, step);
    QFETCH(int, answered);
    testclock::ClockScope clock;
    qint64 at = kScopeStartMs;
    auto to = [&](qint64 ms) {
      clock.Advance(ms - at);
      at = ms;
    };
    instancetest::InstancePair pair("ze4-wrap");
    QVERIFY(pair.Open());
    SharedMemory& running = pair.running;
    SharedMemory& starting = pair.starting;
    ProbeObject& application = pair.application;

    // The watch's mark is shared by the process; this look sets it 300 ms
    // before the wrap whatever earlier tests left.
    to(kWrapMs - 300);
    running.Watch(&application);
    QCOMPARE(application.events, 0);
    QVERIFY(starting.Request(1, String("one")));
    to(kWrapMs - 300 + step);
    running.Watch(&application);
    QCOMPARE(application.events, answered);
    String text;
    QCOMPARE(starting.ReadAnswer(text), answered);

    // Leave the mark just after the next round of the count, where the
    // small times of a later test lie ahead of it; in hops shorter than
    // half a round, so that each one runs forward.
    to(kWrapMs + 10000);
    running.Watch(&application);
    to(2 * kWrapMs + 100);
    running.Watch(&application);
    QCOMPARE(application.events, 1);
    QCOMPARE(System::ElapsedMs(), 100);
  }

  // Inside a long operation the heartbeat steps the game every 200 ms, also
  // when those 200 ms span the wrap.
  void tickAcrossTheWrap_data() {
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("steps");
    QTest::newRow("199 ms") << qint64(199) << 0;
    QTest::newRow("200 ms") << qint64(200) << 1;
    QTest::newRow("10 s") << qint64(10000) << 1;
  }
  void tickAcrossTheWrap() {
    QFETCH(qint64, step);
    QFETCH(int, steps);
    testapp::FreshApp fresh;
    testapp::TestApp& app = fresh.App();
    testclock::ClockScope clock;
    clock.Advance(kWrapMs - kScopeStartMs - 100);
    app.Refresh();
    app.SetNesting(1);
    Tick(app);
    QCOMPARE(app.gameSteps, 0);
    clock.Advance(step);
    Tick(app);
    QCOMPARE(app.gameSteps, steps);
  }
};

ZE4_TEST(TestClockWrapShell)
#include "test_ClockWrapShell.moc"
