#include <QtTest/QtTest>
#include <QtWidgets/QToolTip>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/TipState.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/Ze4/win/TipTestKit.h"

using namespace testapp;
using namespace tiptest;

namespace {
// The shared application with an empty tooltip state, left empty again.
class FreshTips {
 public:
  FreshTips() { Reset(); }
  ~FreshTips() {
    QToolTip::hideText();
    Reset();
    // Showing widgets activates the application, which posts its notice.
    DispatchPosted(&fresh.App(), true);
  }
  TipState& tips() { return fresh.App().Tips(); }

 private:
  void Reset() { fresh.App().Tips() = TipState(); }
  FreshApp fresh;
};
}  // namespace

class TestTipState : public QObject {
  Q_OBJECT

 private slots:
  // A tip comes only after the hover has lasted longer than the delay, and
  // only once for that hover; a new hover waits its own delay.
  void tipComesOnceAfterTheDelay_data() {
    QTest::addColumn<int>("waitedMs");
    QTest::addColumn<bool>("off");
    QTest::addColumn<bool>("newHoverMeanwhile");
    QTest::addColumn<int>("asked");
    QTest::newRow("just the delay") << 800 << false << false << 0;
    QTest::newRow("past the delay") << 801 << false << false << 1;
    QTest::newRow("service off") << 5000 << true << false << 0;
    QTest::newRow("other item restarts the wait") << 801 << false << true << 0;
  }
  void tipComesOnceAfterTheDelay() {
    QFETCH(int, waitedMs);
    QFETCH(bool, off);
    QFETCH(bool, newHoverMeanwhile);
    QFETCH(int, asked);
    queuetest::ManualClock clock;
    clock.system->SetHoverDelayMs(800);
    FreshTips fresh;
    TipState& tips = fresh.tips();
    tips.Clear();
    tips.SetOff(off);
    TipControl control;
    control.show();
    tips.Offer(Over(&control, 5));
    clock.AddMs(waitedMs / 2);
    if (newHoverMeanwhile) tips.Offer(Over(&control, 5, 2));
    clock.AddMs(waitedMs - waitedMs / 2);
    tips.Tick();
    tips.Tick();
    QCOMPARE(control.asked.size(), asked);
    QCOMPARE(tips.IsShown(), asked == 1);
    if (asked) QCOMPARE(QToolTip::text(), QString(Shared()->HelpHtml("Tip")));
  }

  // The application hears of every hover entered and left; a shown tip is
  // hidden with a leave of its own.
  void hoversAreEnteredAndLeft_data() {
    QTest::addColumn<bool>("withControl");
    QTest::addColumn<int>("secondId");
    QTest::addColumn<int>("secondItem");
    QTest::addColumn<bool>("otherArea");
    QTest::addColumn<bool>("tipShown");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("same hover twice") << true << 5 << 1 << false << false << QStringList{"+5"};
    QTest::newRow("other id") << true << 6 << 1 << false << false << QStringList{"+5", "-5", "+6"};
    QTest::newRow("other item") << true << 5 << 2 << false << false << QStringList{"+5", "-5", "+5"};
    QTest::newRow("other area") << true << 5 << 1 << true << false << QStringList{"+5", "-5", "+5"};
    QTest::newRow("tip shown") << true << 6 << 1 << false << true << QStringList{"+5", "-5", "-5", "+6"};
    QTest::newRow("no control, nothing left") << false << 6 << 1 << false << false << QStringList{"+5", "+6"};
  }
  void hoversAreEnteredAndLeft() {
    QFETCH(bool, withControl);
    QFETCH(int, secondId);
    QFETCH(int, secondItem);
    QFETCH(bool, otherArea);
    QFETCH(bool, tipShown);
    QFETCH(QStringList, heard);
    FreshTips fresh;
    TipState& tips = fresh.tips();
    TipListener listener;
    TipControl control;
    HoverParms over = Over(withControl ? &control : nullptr, 5);
    tips.Offer(over);
    if (tipShown) tips.ShowTip();
    over.id = IdNum(secondId);
    over.item = secondItem;
    if (otherArea) over.area = Rect(0, 0, 20, 10);
    tips.Offer(over);
    QCOMPARE(listener.log, heard);
    QVERIFY(tips.State() & TipState::Entered);
    QCOMPARE(tips.Hover().id.Get(), secondId);
    QVERIFY(!tips.IsShown());
  }

  // A new hover takes everything but the delay; an owner-drawn control is
  // repainted when it becomes hovered.
  void newHoverIsTakenWithoutItsDelay_data() {
    QTest::addColumn<bool>("ownerDrawn");
    QTest::newRow("plain control") << false;
    QTest::newRow("owner-drawn control") << true;
  }
  void newHoverIsTakenWithoutItsDelay() {
    QFETCH(bool, ownerDrawn);
    queuetest::ManualClock clock;
    clock.SetMs(5000);
    FreshTips fresh;
    TipState& tips = fresh.tips();
    const int delay = tips.Hover().delayMs;
    TipControl control;
    HoverParms over = Over(&control, 5);
    over.column = 3;
    over.pos = PointF(4, 5);
    over.delayMs = delay + 100;
    if (ownerDrawn) over.options = HoverParms::kOwnerDrawn;
    tips.Offer(over);
    QCOMPARE(control.repaints, ownerDrawn ? 1 : 0);
    QCOMPARE(tips.Hover().column, 3);
    QCOMPARE(tips.Hover().pos.x, 4.0f);
    QCOMPARE(tips.Hover().delayMs, delay);
    QCOMPARE(tips.HoverStart().Ms(), qint64(5000));
  }

  // A reset hides the tip, empties the hover and keeps every tip away until a
  // different hover comes.
  void resetBlocksTipsUntilAnotherHover_data() {
    QTest::addColumn<bool>("tipShown");
    QTest::addColumn<QStringList>("heardOnReset");
    QTest::newRow("tip shown") << true << QStringList{"-5", "-5"};
    QTest::newRow("tip pending") << false << QStringList{"-5", "-5"};
  }
  void resetBlocksTipsUntilAnotherHover() {
    QFETCH(bool, tipShown);
    QFETCH(QStringList, heardOnReset);
    queuetest::ManualClock clock;
    FreshTips fresh;
    TipState& tips = fresh.tips();
    TipControl control;
    tips.Offer(Over(&control, 5));
    if (tipShown) tips.ShowTip();
    TipListener listener;
    tips.Reset();
    QCOMPARE(listener.log, heardOnReset);
    QVERIFY(!tips.Hover().control);
    QCOMPARE(tips.Hover().id.Get(), 0);
    QVERIFY(tips.IsFinished());
    clock.AddMs(5000);
    tips.Tick();
    QVERIFY(!tips.IsShown());
    tips.Reset();
    QCOMPARE(listener.log, heardOnReset);  // nothing more to leave
    tips.Offer(Over(&control, 6));
    QVERIFY(!tips.IsFinished());
    clock.AddMs(5000);
    tips.Tick();
    QVERIFY(tips.IsShown());
  }

  // A press hides a shown tip at once and quietly; without one it gives the
  // hover up.
  void pressHidesTheTip() {
    FreshTips fresh;
    TipState& tips = fresh.tips();
    TipControl control;
    control.show();
    tips.Offer(Over(&control, 5));
    TipListener listener;
    tips.HideOnPress();
    QCOMPARE(listener.log, (QStringList{"-5", "+0"}));
    QVERIFY(!tips.Hover().control);

    tips.Offer(Over(&control, 5));
    tips.ShowTip();
    listener.log.clear();
    tips.HideOnPress();
    QVERIFY(listener.log.isEmpty());
    QVERIFY(tips.IsShown());
    QCOMPARE(tips.Hover().control, static_cast<AWidget*>(&control));
  }

  // A dying hovered control (or target) is forgotten by its own destructor;
  // its shown tip goes, and the leave then carries no id.
  void dyingHoveredWidgetIsForgotten_data() {
    QTest::addColumn<bool>("tipShown");
    QTest::addColumn<bool>("asTarget");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("tip shown") << true << false << QStringList{"-0"};
    QTest::newRow("tip pending") << false << false << QStringList{};
    QTest::newRow("dying target") << false << true << QStringList{};
  }
  void dyingHoveredWidgetIsForgotten() {
    QFETCH(bool, tipShown);
    QFETCH(bool, asTarget);
    QFETCH(QStringList, heard);
    FreshTips fresh;
    TipState& tips = fresh.tips();
    TipControl other;
    TipListener listener;
    {
      TipControl dying;
      HoverParms over = Over(&dying, 5);
      if (asTarget) over.control = &other;
      tips.Offer(over);
      if (tipShown) tips.ShowTip();
      listener.log.clear();
    }
    QCOMPARE(listener.log, heard);
    QVERIFY(!tips.Hover().control);
    QVERIFY(!tips.Hover().target);
    QVERIFY(!tips.IsShown());
    tips.ForgetWidget(&other);  // not hovered: nothing
    QCOMPARE(listener.log, heard);
  }
};

ZE4_TEST(TestTipState)
#include "test_TipState.moc"
