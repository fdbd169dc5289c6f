/*
 * Checks the path of an event through SendEvn: first the application's pre-handlers, then the
 * target's own handlers, then the target. The probe objects write their ids to a shared log,
 * positive for a call of Event and negative for a handler call, so a test compares the order of
 * calls as one list. Most of the cases concern chains that end early, because a handler took the
 * event or because a handler or the target went away. SendEvn returns the target's answer if the
 * target was reached and 1 in the tests where it was not.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {
// Stands in for the application while a test needs pre-handlers.
struct FakeApplication {
  // AppLink is given the addresses of both members, so the fixture has to live as long as events
  // are sent through it.
  Object application;
  ObjectList preHandlers;
  FakeApplication() {
    AppLink::preHandlers = &preHandlers;
    AppLink::application = &application;
  }
  ~FakeApplication() {
    // Undone in the destructor because a failing QCOMPARE returns from the test at once; the
    // pointers would otherwise outlive the objects they point to.
    AppLink::application = nullptr;
    AppLink::preHandlers = nullptr;
  }
};
}  // namespace

class TestSendEvn : public QObject {
  Q_OBJECT
 private slots:
  void withoutHandlersTargetGetsClearedEventAndAnswers() {
    ProbeObject target;
    target.answer = 7;
    Evn event;
    // Set beforehand to show that SendEvn clears it before the target sees the event.
    event.SetHandled();
    QCOMPARE(SendEvn(event, &target), 7L);
    QCOMPARE(target.events, 1);
    QVERIFY(!target.handledOnEntry);
    QVERIFY(!event.IsInHandlerChain());
  }

  void handlerThatHandlesEndsTheChain_data() {
    QTest::addColumn<bool>("passOn");
    QTest::addColumn<QVector<int>>("expected");
    QTest::addColumn<long>("answer");
    // Handlers 2 and 3 are forwarded to their Event (ids), the target is 1.
    QTest::newRow("taken") << false << QVector<int>{2} << 1L;
    // With pass-on, the handled mark from handler 2 does not stop the chain. Handler 3 and the
    // target still run, the target finds the mark cleared, and its answer 5 is returned instead of
    // 1.
    QTest::newRow("pass-on") << true << QVector<int>{2, 3, 1} << 5L;
  }
  void handlerThatHandlesEndsTheChain() {
    QFETCH(bool, passOn);
    QFETCH(QVector<int>, expected);
    QFETCH(long, answer);
    QVector<int> log;
    ProbeObject target(1, &log), first(2, &log), second(3, &log);
    target.answer = 5;
    first.onEvent = [](Evn& e) {
      e.SetHandled();
      return 1L;
    };
    target.AddHandler(&first);
    target.AddHandler(&second);
    Evn event;
    if (passOn) event.SetPassOn();
    QCOMPARE(SendEvn(event, &target), answer);
    QCOMPARE(log, expected);
    if (passOn) QVERIFY(!target.handledOnEntry);
  }

  void handlerWithOwnHandlerEventIsNotForwarded() {
    QVector<int> log;
    ProbeObject target(1, &log);
    ProbeHandler handler(2, &log);
    target.AddHandler(&handler);
    Evn event;
    QCOMPARE(SendEvn(event, &target), 0L);
    // The -2 is the handler call. No 2 follows, since an object with its own handler function does
    // not also get the event through Event.
    QCOMPARE(log, (QVector<int>{-2, 1}));
  }

  // While a handler of the target runs, a second send to that target goes straight to it. Running
  // the chain again would log a second -2 before the first 1. The guard that prevents this must be
  // gone once the outer send returns.
  void innerSendToSameTargetSkipsTheChain() {
    QVector<int> log;
    ProbeObject target(1, &log);
    ProbeHandler handler(2, &log);
    bool inner = false;
    handler.onHandler = [&](Evn&) {
      if (inner) return;
      inner = true;
      Evn again;
      SendEvn(again, &target);
    };
    target.AddHandler(&handler);
    Evn event;
    SendEvn(event, &target);
    QCOMPARE(log, (QVector<int>{-2, 1, 1}));
    QCOMPARE(Object::ChainGuards().Count(), 0);
  }

  void handlerThatDeletesTheTarget() {
    QVector<int> log;
    auto* target = new ProbeObject(1, &log);
    ProbeHandler handler(2, &log), later(3, &log);
    handler.onHandler = [&](Evn&) { delete target; };
    target->AddHandler(&handler);
    target->AddHandler(&later);
    Evn event;
    QCOMPARE(SendEvn(event, target), 1L);
    // After the target is deleted nothing may touch it or its handler list, so the second handler
    // is not called either.
    QCOMPARE(log, (QVector<int>{-2}));
  }

  // The handler behind one that dies during the chain still sees the event.
  void handlerThatDeletesItselfLeavesTheList_data() {
    QTest::addColumn<bool>("preHandler");
    QTest::newRow("own handler") << false;
    QTest::newRow("pre-handler") << true;
  }
  void handlerThatDeletesItselfLeavesTheList() {
    QFETCH(bool, preHandler);
    FakeApplication app;
    ProbeObject target(1);
    auto* handler = new ProbeHandler(2);
    ProbeHandler next(3);
    handler->onHandler = [&](Evn&) { delete handler; };
    ObjectList& list = preHandler ? app.preHandlers : target.handlers;
    if (preHandler) {
      list.Add(handler);
      list.Add(&next);
    } else {
      target.AddHandler(handler);
      target.AddHandler(&next);
    }
    Evn event;
    // The pre-handler also sees the dying handler's own notice.
    bool nextSawIt = false;
    // Keeps an earlier hit and compares addresses, because the notice of the dying handler is a
    // different event and must neither count as a hit nor erase one.
    next.onHandler = [&](Evn& e) { nextSawIt = nextSawIt || &e == &event; };
    QCOMPARE(SendEvn(event, &target), 0L);
    // The dead handler has left the list while the chain was walking it, and the walk still went
    // on to the next handler and the target.
    QCOMPARE(list.Count(), 1);
    QVERIFY(nextSawIt);
    QCOMPARE(target.events, 1);
  }

  void unregisteredTargetGetsNoEventWhenAChainRan_data() {
    QTest::addColumn<bool>("viaPreHandler");
    QTest::newRow("own handler") << false;
    QTest::newRow("pre-handler") << true;
  }
  // An unregistered target is treated like one that died during the chain: the handler runs, but
  // the target gets no event and the result is 1.
  void unregisteredTargetGetsNoEventWhenAChainRan() {
    QFETCH(bool, viaPreHandler);
    FakeApplication app;
    ProbeObject control(1);
    control.Unregister();
    ProbeHandler handler(2);
    if (viaPreHandler)
      app.preHandlers.Add(&handler);
    else
      control.AddHandler(&handler);
    Evn event;
    QCOMPARE(SendEvn(event, &control), 1L);
    QCOMPARE(handler.handlerCalls, 1);
    QCOMPARE(control.events, 0);
  }

  void preHandlersComeFirstAndCanTakeTheEvent_data() {
    QTest::addColumn<bool>("preTakes");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("pre-handler takes") << true << QVector<int>{-10};
    QTest::newRow("pre-handler passes") << false << QVector<int>{-10, 2, 1};
  }
  void preHandlersComeFirstAndCanTakeTheEvent() {
    QFETCH(bool, preTakes);
    QFETCH(QVector<int>, expected);
    FakeApplication app;
    QVector<int> log;
    ProbeObject target(1, &log), handler(2, &log);
    ProbeHandler pre(10, &log);
    if (preTakes) pre.onHandler = [](Evn& e) { e.SetHandled(); };
    app.preHandlers.Add(&pre);
    target.AddHandler(&handler);
    Evn event;
    QCOMPARE(SendEvn(event, &target), preTakes ? 1L : 0L);
    QCOMPARE(log, expected);
  }

  // Own handlers without a handler function have the event forwarded to their Event, but
  // pre-handlers do not, so just the target appears in the log.
  void preHandlerWithDefaultHandlerEventIsNotForwarded() {
    FakeApplication app;
    QVector<int> log;
    ProbeObject target(1, &log), pre(10, &log);
    app.preHandlers.Add(&pre);
    Evn event;
    SendEvn(event, &target);
    QCOMPARE(log, QVector<int>{1});
  }

  void preHandlersAreIgnoredWithoutAnApplication() {
    ObjectList preHandlers;
    ProbeHandler pre(10);
    preHandlers.Add(&pre);
    AppLink::preHandlers = &preHandlers;
    ProbeObject target(1);
    Evn event;
    SendEvn(event, &target);
    // Reset before the checks, since a failing one returns early and would leave AppLink pointing
    // at a local list.
    AppLink::preHandlers = nullptr;
    QCOMPARE(pre.handlerCalls, 0);
    QCOMPARE(target.events, 1);
  }
};

ZE4_TEST(TestSendEvn)
#include "test_SendEvn.moc"
