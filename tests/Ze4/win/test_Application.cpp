/*
 * Checks the Application object: what it publishes to the lower layers, how its timer drives the
 * event queue, and how system events turn into posted ones, along with the helpers for texts,
 * fonts and child widgets. Tests that change application state mostly build a FreshApp, while a
 * few use the shared one. Posted events are checked by reading the queue under its lock or by a
 * Receiver that collects deliveries. The queue outlives the single test, so tests that post drain
 * it before their local targets disappear.
 */
#include <QtTest/QtTest>
#include <QtGui/QFileOpenEvent>
#include <QtCore/QTimer>
#include <QtCore/QTimerEvent>
#include <memory>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

namespace {
// A pre-handler that takes every event it sees when told to.
class Taker : public Object {
 public:
  bool takes = false;
  // Counts the events that reach this handler, whether or not it takes them.
  int seen = 0;
  void HandlerEvent(Evn& event) override {
    ++seen;
    if (takes) event.SetHandled();
  }
};

// Does no work, so the thread ends at once and the test is left with the announcement of that end.
class QuickWork : public Thread {
 public:
  void Do() override {}
};

// The queued events of the type for the target.
template <class E>
QVector<E*> Queued(const Object* target) {
  // Pointers are copied out while the events stay queued, so callers read them before DrainQueue.
  // The lock covers just the scan and is released on return.
  QVector<E*> found;
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (auto* event = dynamic_cast<E*>(record->event))
      if (record->target == target) found << event;
  }
  return found;
}

// One tick of the application's dispatch timer.
void Tick(Application& app) {
  // Carries the application's own timer id and is sent synchronously, so a test gets exactly one
  // tick without running an event loop or waiting for real time.
  QTimerEvent tick(app.TimerId());
  QCoreApplication::sendEvent(&app, &tick);
}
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
    // The queue is read after the worker has ended; reading it earlier could miss an announcement
    // not yet posted.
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
    // The announcement holds the address of the local thread object, so it is removed before that
    // object goes out of scope.
    DrainQueue();
  }

  // The input events find the application's drag record and wheel step.
  void lendsItsInputStateToTheEvents() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    QCOMPARE(InputLink::dragState, &app.Drag());
    app.SetWheelStep(60);
    QCOMPARE(InputLink::WheelStep(), 60);
    // With no application in place the links fall back to neutral values: no drag record, and a
    // wheel step of 120 instead of the 60 set above.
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
    // Unlike the alive flag, this one stays set after the application is gone, so "not there any
    // more" can be told from "never there".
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
      // Registering the same handler twice leaves one entry, so the event is seen once and not
      // twice. When both guards end, the list is empty and the later event passes the handler by.
      GlobalPreHandler again(&taker);
      QCOMPARE(app.PreHandlers().Count(), 1);
      TestEvn event;
      SendEvn(event, &target);
      QCOMPARE(taker.seen, 1);
      // A taken event stops at the pre-handler and never reaches its target.
      QCOMPARE(target.got.size(), takes ? 0 : 1);
    }
    QCOMPARE(app.PreHandlers().Count(), 0);
    TestEvn later;
    SendEvn(later, &target);
    QCOMPARE(taker.seen, 1);
  }

  void timerIntervalFollowsTheRate_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("interval");
    QTest::newRow("default rate") << 100 << 10;
    // The interval is 1000 divided by the rate: 1000 / 100 gives 10, and 1000 / 30 gives 33 with
    // the fraction dropped.
    QTest::newRow("rate 30, integer division") << 30 << 33;
  }
  void timerIntervalFollowsTheRate() {
    QFETCH(int, rate);
    QFETCH(int, interval);
    testapp::FreshApp fresh;
    fresh.App().dispatchRate = rate;
    QCOMPARE(fresh.App().TimerInterval(), interval);
  }

  // One timer however often it is started; stopping without one is harmless.
  void dispatchTimerStartsOnce() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.StopTimer();
    QCOMPARE(app.TimerId(), 0);
    app.StartTimer();
    const int id = app.TimerId();
    QVERIFY(id != 0);
    app.StartTimer();
    QCOMPARE(app.TimerId(), id);
    app.StopTimer();
    QCOMPARE(app.TimerId(), 0);
  }

  // Each tick delivers what is due, unless the dispatch lock is up, and then
  // runs the game's after-dispatch step. While Qt events are processed in a
  // guarded loop it delivers at most every 200 ms.
  void timerTickDispatches_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("nesting");
    QTest::addColumn<qint64>("sinceLast");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<int>("gameSteps");
    QTest::newRow("plain tick") << false << 0 << qint64(0) << 1 << 1;
    // The lock holds back the delivery alone; the game's step still runs. A nested tick that comes
    // too soon skips both.
    QTest::newRow("dispatch locked") << true << 0 << qint64(0) << 0 << 1;
    QTest::newRow("nested, too soon") << false << 1 << qint64(199) << 0 << 0;
    QTest::newRow("nested, 200 ms on") << false << 1 << qint64(200) << 1 << 1;
  }
  void timerTickDispatches() {
    QFETCH(bool, locked);
    QFETCH(int, nesting);
    QFETCH(qint64, sinceLast);
    QFETCH(int, delivered);
    QFETCH(int, gameSteps);
    ManualClock clock;
    // The application is built and its timer started at 10000, and the clock then moves on by
    // sinceLast. A nested tick at 10199 is therefore 199 ms on and does nothing, while one at
    // 10200 delivers.
    clock.SetMs(10000);
    testapp::FreshApp fresh;
    testapp::TestApp& app = fresh.App();
    app.StartTimer();
    clock.SetMs(10000 + sinceLast);
    Receiver target;
    PostEvn(new TestEvn, &target);
    if (locked) app.LockDispatch();
    app.SetNesting(nesting);
    Tick(app);
    QCOMPARE(target.got.size(), delivered);
    QCOMPARE(app.gameSteps, gameSteps);
    // In the rows without delivery the event is still queued for the local receiver, so it has to
    // go before the receiver does.
    DrainQueue();
  }

  // A file handed over by the system becomes one posted open request.
  void fileOpenEventIsPosted() {
    Application& app = *testapp::Shared();
    // The shared application may have events waiting from earlier tests; emptying the queue makes
    // the count below depend on this one event.
    DrainQueue();
    QFileOpenEvent open(QStringLiteral("/tmp/a.puz"));
    // The handler returns false even though it has posted the request.
    QVERIFY(!app.event(&open));
    const QVector<EvnSysOpenFile*> posted = Queued<EvnSysOpenFile>(&app);
    QCOMPARE(posted.size(), 1);
    QCOMPARE(QString(posted[0]->path), QString("/tmp/a.puz"));
    DrainQueue();
  }

  // Changes in the background after the game started are counted and told
  // when the application becomes active again; any other change is posted.
  void clipboardChangesAreCountedInTheBackground_data() {
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("posted");
    QTest::addColumn<int>("counted");
    QTest::newRow("before the game's start") << false << false << 3 << 0;
    QTest::newRow("started, in the background") << true << false << 0 << 3;
    QTest::newRow("started, active") << true << true << 3 << 0;
  }
  void clipboardChangesAreCountedInTheBackground() {
    QFETCH(bool, started);
    QFETCH(bool, active);
    QFETCH(int, posted);
    QFETCH(int, counted);
    ManualClock clock;
    clock.SetMs(700);
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    DrainQueue();
    Application::SetGameStarted(started);
    app.SetActive(active);
    for (int i = 0; i < 3; ++i) app.OnClipboardChanged();
    // The started flag is static and would carry over into other tests, so it is reset before a
    // failing comparison can leave the function.
    Application::SetGameStarted(false);
    QCOMPARE(Queued<EvnClipboard>(&app).size(), posted);
    QCOMPARE(app.UnannouncedClipboardChanges(), counted);
    // Removes the changes posted so far, so that what is found next comes from the activation
    // alone.
    DrainQueue();
    QEvent activate(QEvent::ApplicationActivate);
    app.event(&activate);
    const QVector<EvnClipboard*> told = Queued<EvnClipboard>(&app);
    // Three counted changes collapse into a single event carrying the clock time of the change,
    // 700. With nothing counted, activation posts no clipboard event. Either way the counter ends
    // at 0.
    QCOMPARE(told.size(), counted > 0 ? 1 : 0);
    if (!told.isEmpty()) QCOMPARE(told[0]->changedAt, 700);
    QCOMPARE(app.UnannouncedClipboardChanges(), 0);
    QVERIFY(app.IsActive());
    DrainQueue();
  }

  void joinsTexts_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("joined");
    QTest::newRow("none") << QStringList{} << " and " << "";
    QTest::newRow("one") << QStringList{"a"} << " and " << "a";
    QTest::newRow("last separator") << QStringList{"a", "b", "c"} << " and " << "a, b and c";
    // Without a separator of its own, the last item is joined like the others.
    QTest::newRow("no last separator") << QStringList{"a", "b", "c"} << "" << "a, b, c";
  }
  void joinsTexts() {
    QFETCH(QStringList, items);
    QFETCH(QString, last);
    QFETCH(QString, joined);
    QCOMPARE(QString(JoinTexts(items, String(", "), String(last))), joined);
  }

  // A pixel size moves by at least one pixel; a point size only scales.
  void stepsFontSizes_data() {
    QTest::addColumn<double>("pixel");
    QTest::addColumn<double>("point");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("steppedPixel");
    QTest::addColumn<double>("steppedPoint");
    // 8 * 0.945 is 7.56, a move of less than one pixel, so the size goes a full pixel down to 7.
    QTest::newRow("8 px, medium at 1.05") << 8.0 << 0.0 << 1.05 * 0.9 << 7.0 << 0.0;
    // 8 * 0.84 is 6.72, already more than a pixel down, so the scaled value is kept with its
    // fraction.
    QTest::newRow("8 px, small at 1.05") << 8.0 << 0.0 << 1.05 * 0.8 << 6.72 << 0.0;
    // The minimum step works upwards too: 8 * 1.08 is 8.64, which is raised to 9.
    QTest::newRow("8 px, medium at 1.2") << 8.0 << 0.0 << 1.2 * 0.9 << 9.0 << 0.0;
    // Point sizes have no minimum step: 13 * 0.9 gives 11.7. The size that is 0 stays 0.
    QTest::newRow("13 pt, medium") << 0.0 << 13.0 << 0.9 << 0.0 << 11.7;
    QTest::newRow("13 pt, small") << 0.0 << 13.0 << 0.8 << 0.0 << 10.4;
  }
  void stepsFontSizes() {
    QFETCH(double, pixel);
    QFETCH(double, point);
    QFETCH(double, factor);
    QFETCH(double, steppedPixel);
    QFETCH(double, steppedPoint);
    const FontSizePair stepped = StepFontSize(FontSizePair{pixel, point}, factor);
    // The sizes are products of doubles, so they are compared with a small tolerance instead of
    // exactly.
    QVERIFY(qAbs(stepped.pixel - steppedPixel) < 1e-9);
    QVERIFY(qAbs(stepped.point - steppedPoint) < 1e-9);
  }

  // The three standard fonts exist after a rebuild; the message font is
  // left to its reader.
  void rebuildsTheStandardFonts() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.RebuildFonts();
    QVERIFY(app.SmallFont() && app.MediumFont() && app.NormalFont());
    QCOMPARE(app.MessageFont(), static_cast<QFont*>(nullptr));
    const QFont standard;
    // QFont reports -1 for the unit it was not set in, so point sizes are compared only when the
    // default font is given in points.
    if (standard.pointSizeF() > 0 && standard.pixelSize() <= 0)
      QVERIFY(app.SmallFont()->pointSizeF() < app.NormalFont()->pointSizeF());
  }

  // The first framework widget with the id, in Qt's order of the children.
  void findsChildWidgetsById() {
    // The tree is top with plain, first and second as children, and deep below first. Qt's parent
    // ownership deletes the children along with top.
    auto top = std::make_unique<Window>(IdNum(1), nullptr, WPrms());
    auto* plain = new QWidget(top.get());
    auto* first = new Window(IdNum(7), top.get(), WPrms());
    auto* second = new Window(IdNum(7), top.get(), WPrms());
    auto* deep = new Window(IdNum(9), first, WPrms());
    // A bare QWidget carries no framework id; placed ahead of the others, it makes the search step
    // over a child of a foreign type.
    Q_UNUSED(plain);
    QCOMPARE(FindChild(top.get(), IdNum(7)), static_cast<AWidget*>(first));
    // The match lies below first, so the search must descend past the direct children.
    QCOMPARE(FindChild(top.get(), IdNum(9)), static_cast<AWidget*>(deep));
    QCOMPARE(FindChild(top.get(), IdNum(8)), static_cast<AWidget*>(nullptr));
    QCOMPARE(FindChild(nullptr, IdNum(7)), static_cast<AWidget*>(nullptr));
    // The starting widget has id 7 itself, yet the result is null: only its descendants are
    // searched.
    QCOMPARE(FindChild(second, IdNum(7)), static_cast<AWidget*>(nullptr));
  }

  // Guarded event processing counts its nesting while it runs.
  void guardedProcessingCountsItsNesting() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    int seen = -1;
    // The zero timer fires inside ProcessQtEvents, so the lambda reads the nesting while the
    // guarded loop runs. Had it not fired, seen would still be -1. Once the call returns, the
    // count is back at 0.
    QTimer::singleShot(0, &app, [&] { seen = app.QtEventNesting(); });
    ProcessQtEvents(&app);
    QCOMPARE(seen, 1);
    QCOMPARE(app.QtEventNesting(), 0);
  }
};

ZE4_TEST(TestApplication)
#include "test_Application.moc"
