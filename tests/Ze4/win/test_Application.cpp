#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/Application.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

namespace {
// A pre-handler that takes every event it sees when told to.
class Taker : public Object {
 public:
  bool takes = false;
  int seen = 0;
  void HandlerEvent(Evn& event) override {
    ++seen;
    if (takes) event.SetHandled();
  }
};

class QuickWork : public Thread {
 public:
  void Do() override {}
};
}  // namespace

class TestApplication : public QObject {
  Q_OBJECT

 private slots:
  // A worker that announces its end reaches the application only by posting.
  void endedThreadIsPostedToTheApplication_data() {
    QTest::addColumn<bool>("notify");
    QTest::newRow("announces its end") << true;
    QTest::newRow("stays silent") << false;
  }
  void endedThreadIsPostedToTheApplication() {
    QFETCH(bool, notify);
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    QuickWork work;
    work.SetNotifyEnd(notify);
    work.Start();
    QVERIFY(work.Wait(-1));
    int announced = 0;
    {
      MutexLocker lock(QueueLock());
      for (int i = 0; i < QueueCount(); ++i) {
        const QueueRecord* record = QueueRecordAt(i);
        auto* ended = dynamic_cast<EvnThreadEnded*>(record->event);
        if (ended && record->target == &app && ended->thread == &work) ++announced;
      }
    }
    QCOMPARE(announced, notify ? 1 : 0);
    DrainQueue();
  }

  // The input events find the application's drag record and wheel step.
  void lendsItsInputStateToTheEvents() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    QCOMPARE(InputLink::dragState, &app.Drag());
    app.SetWheelStep(60);
    QCOMPARE(InputLink::WheelStep(), 60);
    testapp::NoApp none;
    QCOMPARE(InputLink::dragState, static_cast<DragState*>(nullptr));
    QCOMPARE(InputLink::WheelStep(), 120);
  }

  // The object layer sees the application while it lives, and no longer.
  void publishesItselfWhileItLives() {
    {
      testapp::FreshApp fresh;
      Application& app = fresh.App();
      QCOMPARE(Application::Get(), &app);
      QCOMPARE(AppLink::application.load(), static_cast<Object*>(&app));
      QCOMPARE(AppLink::preHandlers.load(), &app.PreHandlers());
      QVERIFY(AppHooks::alive);
      QVERIFY(!Application::IsTerminating());
      app.SetTerminating();
      QVERIFY(AppLink::IsTerminating());
    }
    testapp::NoApp none;
    QCOMPARE(Application::Get(), static_cast<Application*>(nullptr));
    QCOMPARE(AppLink::application.load(), static_cast<Object*>(nullptr));
    QCOMPARE(AppLink::preHandlers.load(), static_cast<ObjectList*>(nullptr));
    QVERIFY(!AppHooks::alive);
    QVERIFY(AppHooks::everConstructed);
  }

  void preHandlerSeesSentEvents_data() {
    QTest::addColumn<bool>("takes");
    QTest::newRow("looks only") << false;
    QTest::newRow("takes the event") << true;
  }
  void preHandlerSeesSentEvents() {
    QFETCH(bool, takes);
    Application& app = *testapp::Shared();
    Taker taker;
    taker.takes = takes;
    Receiver target;
    {
      GlobalPreHandler first(&taker);
      GlobalPreHandler again(&taker);
      QCOMPARE(app.PreHandlers().Count(), 1);
      TestEvn event;
      SendEvn(event, &target);
      QCOMPARE(taker.seen, 1);
      QCOMPARE(target.got.size(), takes ? 0 : 1);
    }
    QCOMPARE(app.PreHandlers().Count(), 0);
    TestEvn later;
    SendEvn(later, &target);
    QCOMPARE(taker.seen, 1);
  }
};

ZE4_TEST(TestApplication)
#include "test_Application.moc"
