#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/BusyCursor.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace {

using testclock::ClockScope;

// The shape of the override cursor on top, or -1 when none is set.
int TopCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? int(cursor->shape()) : -1;
}

const int kWait = int(Qt::WaitCursor);

}  // namespace

class TestBusyCursor : public QObject {
  Q_OBJECT

 private slots:
  // Whatever a test left, no override cursor goes on to the next one.
  void cleanup() {
    QCOMPARE(TopCursor(), -1);
    QCOMPARE(OPleaseWait::ShownCount(), 0);
  }

  // The cursor shows at the first refresh once the delay has passed, and
  // never from refreshes before it; a delay of -1 waits for a step.
  void delayDecidesWhenTheCursorShows_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<QList<int>>("refreshAt");
    QTest::addColumn<bool>("shown");
    QTest::newRow("refreshed only before the delay") << 500 << QList<int>{100, 499} << false;
    QTest::newRow("refreshed at the delay") << 500 << QList<int>{100, 500} << true;
    QTest::newRow("delay 0 at the first refresh") << 0 << QList<int>{0} << true;
    QTest::newRow("delay -1 is never started by refreshes") << -1 << QList<int>{1000} << false;
  }
  void delayDecidesWhenTheCursorShows() {
    QFETCH(int, delay);
    QFETCH(QList<int>, refreshAt);
    QFETCH(bool, shown);
    ClockScope clock;
    OPleaseWait wait(delay);
    int now = 0;
    for (int at : refreshAt) {
      clock.Advance(at - now);
      now = at;
      wait.Pulse();
    }
    QCOMPARE(wait.IsShown(), shown);
    QCOMPARE(TopCursor(), shown ? kWait : -1);
    wait.End();
    QCOMPARE(TopCursor(), -1);
  }

  // Nested waits raise one cursor, which goes when the last of them ends.
  void nestedWaitsShareOneCursor() {
    ClockScope clock;
    OPleaseWait outer(0);
    {
      OPleaseWait inner(200);
      clock.Advance(200);
      inner.Pulse();
      QVERIFY(inner.IsShown());
      QCOMPARE(OPleaseWait::ShownCount(), 2);
      outer.End();
      QCOMPARE(TopCursor(), kWait);
    }
    QCOMPARE(TopCursor(), -1);
  }

  // A step starts a wait that did not start by itself and a step below 1
  // ends it; a scoped Incrementer does both; a restarted wait starts over.
  void stepsStartAndEndAWait() {
    ClockScope clock;
    OPleaseWait wait(-1);
    wait.Step(1);
    QCOMPARE(TopCursor(), kWait);
    wait.Step(0);
    QVERIFY(!wait.IsStarted());
    QCOMPARE(TopCursor(), -1);
    {
      Incrementer busy(&wait);
      QCOMPARE(TopCursor(), kWait);
    }
    QCOMPARE(TopCursor(), -1);

    // A wait that shows the cursor gives it back when restarted.
    wait.Step(1);
    wait.Restart(500);
    QCOMPARE(TopCursor(), -1);
    QCOMPARE(OPleaseWait::ShownCount(), 0);
    wait.Start();
    QVERIFY(!wait.IsShown());
    clock.Advance(500);
    wait.SetText(String("loading"));
    QCOMPARE(TopCursor(), kWait);
  }

  // While the suppression count is up no wait raises the cursor; one that
  // shows it already keeps it.
  void suppressionHoldsTheCursorBack() {
    ClockScope clock;
    OPleaseWait shown(0);
    {
      Incrementer hold(OPleaseWait::SuppressionCount());
      OPleaseWait held(0);
      clock.Advance(100000);
      held.Pulse();
      QVERIFY(!held.IsShown());
      QVERIFY(shown.IsShown());
      QCOMPARE(TopCursor(), kWait);
    }
    shown.End();
  }

  // A pauser takes the busy cursor away and gives it back when the last
  // pauser goes and a wait still shows; it never takes or sets a cursor that
  // is not the busy cursor's.
  void pausersTakeTheCursorAwayForAWhile_data() {
    QTest::addColumn<bool>("waitShows");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<bool>("endWhilePaused");
    QTest::newRow("while a wait shows") << true << false << false;
    QTest::newRow("pauser in a pauser") << true << true << false;
    QTest::newRow("wait ends while paused") << true << true << true;
    QTest::newRow("while no wait shows") << false << false << false;
    QTest::newRow("nested while no wait shows") << false << true << false;
  }
  void pausersTakeTheCursorAwayForAWhile() {
    QFETCH(bool, waitShows);
    QFETCH(bool, nested);
    QFETCH(bool, endWhilePaused);
    ClockScope clock;
    // Somebody else's cursor under ours, which must survive everything.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    const int below = int(Qt::CrossCursor);
    {
      OPleaseWait wait(waitShows ? 0 : -1);
      QCOMPARE(TopCursor(), waitShows ? kWait : below);
      {
        OPleaseWaitPauser outer;
        QCOMPARE(TopCursor(), below);
        if (nested) {
          OPleaseWaitPauser inner;
          QCOMPARE(TopCursor(), below);
        }
        QCOMPARE(TopCursor(), below);
        if (endWhilePaused) wait.End();
        QCOMPARE(TopCursor(), below);
      }
      QCOMPARE(TopCursor(), waitShows && !endWhilePaused ? kWait : below);
    }
    QCOMPARE(TopCursor(), below);
    QGuiApplication::restoreOverrideCursor();
  }
  // A cursor that other code sets while the busy cursor is up stays when the
  // busy cursor goes, whether its wait ends or a pauser takes it away; only
  // the busy cursor leaves the stack.
  void cursorsSetAboveTheBusyCursorStay_data() {
    QTest::addColumn<bool>("byPauser");
    QTest::newRow("the wait ends") << false;
    QTest::newRow("a pauser comes") << true;
  }
  void cursorsSetAboveTheBusyCursorStay() {
    QFETCH(bool, byPauser);
    ClockScope clock;
    OPleaseWait wait(0);
    QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    {
      std::unique_ptr<OPleaseWaitPauser> pauser;
      if (byPauser)
        pauser = std::make_unique<OPleaseWaitPauser>();
      else
        wait.End();
      QCOMPARE(TopCursor(), int(Qt::IBeamCursor));
      QGuiApplication::restoreOverrideCursor();
      QCOMPARE(TopCursor(), -1);
    }
    QCOMPARE(TopCursor(), byPauser ? kWait : -1);
    wait.End();
  }
};

ZE4_TEST(TestBusyCursor)
#include "test_BusyCursor.moc"
