/*
 * Checks how posted events travel from the queue to their receivers, with a clock that the tests
 * move by hand. A typical test posts one or more TestEvn objects, moves the clock, runs
 * DispatchPosted and then looks at what the receivers collected in got, whether the event died and
 * how many records are still queued. Since a pass may free an event, its serial is copied
 * beforehand and Died is asked about that number. A receiver's action runs inside its delivery,
 * which is how re-posting, nested passes and deletion during a dispatch are brought about.
 */
#include <QtTest/QtTest>
#include <memory>
#include <thread>
#include <vector>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/DispatchTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using namespace queuetest;

namespace {
// Counts its runs; reports its death through the flag it is given.
class CountingFunctor : public Functor {
 public:
  // Both pointers must outlive the functor, because the destructor still writes through died.
  CountingFunctor(int* runs, bool* died) : runs(runs), died(died) {}
  ~CountingFunctor() override { *died = true; }
  void Do(bool) override { ++*runs; }

 private:
  int* runs;
  bool* died;
};
}  // namespace

// Qt Test calls init before and cleanup after each data row, so every row is set up and torn down
// on its own.
class TestDispatcher : public QObject, private DispatchFixture {
  Q_OBJECT

 private slots:
  void init() { SetUpDispatch(); }
  void cleanup() { TearDownDispatch(); }

  void deliversWhenDue_data() {
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("now, next pass") << qint64(0) << qint64(0) << false << true;
    // With 499 of 500 ms gone the event has 1 ms left and must wait; the next row adds that
    // millisecond and gets the delivery.
    QTest::newRow("500 ms, 1 ms early") << qint64(500) << qint64(499) << false << false;
    QTest::newRow("500 ms, on time") << qint64(500) << qint64(500) << false << true;
    QTest::newRow("500 ms, forced") << qint64(500) << qint64(0) << true << true;
    QTest::newRow("past due") << qint64(-20) << qint64(0) << false << true;
  }
  void deliversWhenDue() {
    QFETCH(qint64, delay);
    QFETCH(qint64, step);
    QFETCH(bool, force);
    QFETCH(bool, delivered);
    Receiver target;
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    // Starts at -1, a value no row expects, so a waiting callback that never ran would be noticed.
    int waitedLeft = -1;
    int waitedNow = -1;
    event->onWaiting = [&](int left, int now) {
      waitedLeft = left;
      waitedNow = now;
    };
    PostEvn(event, &target, Ticks(delay));
    clock->AddMs(step);
    DispatchPosted(app, force);
    QCOMPARE(target.got.size(), delivered ? 1 : 0);
    QCOMPARE(Died(eventId), delivered);
    QCOMPARE(RecordsOf(event), delivered ? 0 : 1);
    if (!delivered) {
      // In the waiting row this is 500 - 499 = 1 ms left, and the time reported is 5000 + 499 =
      // 5499.
      QCOMPARE(waitedLeft, int(delay - step));
      QCOMPARE(waitedNow, int(5000 + step));
    }
  }

  // With keep-alive the queue delivers but never frees; a poster-owned event
  // (keep-posted before posting) stays queued and alive.
  void ownershipAfterDelivery_data() {
    QTest::addColumn<quint32>("preset");
    QTest::addColumn<bool>("died");
    QTest::addColumn<int>("recordsLeft");
    QTest::newRow("queue-owned is freed") << quint32(0) << true << 0;
    QTest::newRow("keep-alive survives") << quint32(Evn::KeepAlive) << false << 0;
    QTest::newRow("poster-owned stays") << quint32(Evn::KeepPosted) << false << 1;
  }
  void ownershipAfterDelivery() {
    QFETCH(quint32, preset);
    QFETCH(bool, died);
    QFETCH(int, recordsLeft);
    Receiver target;
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    // Assigned whole and before posting, so the preset is the only flag the event carries into the
    // queue.
    event->flags = preset;
    PostEvn(event, &target, Ticks());
    DispatchPosted(app);
    QCOMPARE(target.got.size(), 1);
    QCOMPARE(Died(eventId), died);
    QCOMPARE(RecordsOf(event), recordsLeft);
    // The flags can be read only where the event survived; in the first row the queue has already
    // freed it.
    if (!died) {
      QVERIFY(!event->IsDispatching());
      QVERIFY(!event->IsKeepPosted());
      // Without a record nothing in the queue refers to the event any more, so the test deletes
      // it. In the poster-owned row a record still points to it.
      if (recordsLeft == 0) {
        QVERIFY(event->IsDelivered());
        delete event;
      }
    }
  }

  void keepPosted_data() {
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<bool>("retarget");
    QTest::newRow("again at once") << qint64(0) << false;
    QTest::newRow("again at once, new target") << qint64(0) << true;
    QTest::newRow("again after 100 ms") << qint64(100) << false;
  }
  // The first delivery posts the same event again from inside its handler. It must not arrive a
  // second time in that pass, and it dies only after the second delivery, which does not keep it.
  void keepPosted() {
    QFETCH(qint64, delay);
    QFETCH(bool, retarget);
    Receiver first, second;
    Object* next = retarget ? &second : &first;
    first.action = [&](Evn& e) {
      // got already holds the current event when the action runs, so size 1 means the first
      // delivery. Without this condition an event kept for the same receiver would be posted again
      // each time and never die.
      if (first.got.size() == 1) SetKeepPosted(&e, next, Ticks(delay));
    };
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    PostEvn(event, &first, Ticks());
    DispatchPosted(app);
    QCOMPARE(first.got.size(), 1);
    QVERIFY(!Died(eventId));
    QCOMPARE(RecordsOf(event), 1);

    // For the 100 ms row this moves to 99 ms, where nothing may arrive; the extra millisecond
    // further down makes it due. With no delay the clock stands still and the second pass alone
    // brings the event.
    clock->AddMs(delay > 0 ? delay - 1 : 0);
    DispatchPosted(app);
    // Counts both receivers together and takes off the first delivery, so the check holds with and
    // without a new target.
    const int deliveredAgain = first.got.size() + second.got.size() - 1;
    QCOMPARE(deliveredAgain, delay > 0 ? 0 : 1);
    if (delay > 0) {
      clock->AddMs(1);
      DispatchPosted(app);
    }
    QCOMPARE(second.got.size(), retarget ? 1 : 0);
    QCOMPARE(first.got.size(), retarget ? 1 : 2);
    QVERIFY(Died(eventId));
    QCOMPARE(RecordsOf(event), 0);
  }

  // A receiver that dispatches again inside its delivery: every record still
  // arrives once, and both walks survive the records the other removed.
  void nestedDispatchDeliversOnce() {
    Receiver outer, a, b;
    int nested = 0;
    outer.action = [&](Evn&) {
      // The counter bounds the recursion: if a record were wrongly delivered again and again, the
      // test would fail on its counts instead of recursing without end.
      if (nested++ < 2) DispatchPosted(app);
    };
    b.action = [&](Evn&) { PostEvn(new TestEvn, &a, Ticks(10)); };
    PostEvn(new TestEvn, &a, Ticks());
    PostEvn(new TestEvn, &outer, Ticks());
    PostEvn(new TestEvn, &b, Ticks());
    PostEvn(new TestEvn, &a, Ticks());
    PostEvn(new TestEvn, &outer, Ticks());
    DispatchPosted(app);
    QCOMPARE(outer.got.size(), 2);
    QCOMPARE(a.got.size(), 2);
    QCOMPARE(b.got.size(), 1);
    QCOMPARE(RecordsFor(&a), 1);  // the one posted for later
    // Both events were posted before the pass and so had different addresses; two distinct
    // pointers rule out one event arriving twice.
    QCOMPARE(QSet<Evn*>(a.got.begin(), a.got.end()).size(), 2);
  }

  // The inner dispatch removes a record that the outer one passed over as not
  // yet due; the outer one still finds its place and goes on behind it.
  void nestedDispatchRemovingEarlierRecords() {
    Receiver outer, a, b;
    outer.action = [&](Evn&) {
      // Moving the clock here makes the record for a due after the outer pass has already gone by
      // it, so the inner pass is the one that takes it out.
      clock->AddMs(10);
      DispatchPosted(app);
    };
    PostEvn(new TestEvn, &a, Ticks(10));
    TestEvn* middle = new TestEvn;
    // This event is in delivery while the inner pass runs; it must still be freed afterwards.
    const quint64 middleId = middle->serial;
    PostEvn(middle, &outer, Ticks());
    PostEvn(new TestEvn, &b, Ticks());
    DispatchPosted(app);
    QCOMPARE(a.got.size(), 1);
    QCOMPARE(outer.got.size(), 1);
    QCOMPARE(b.got.size(), 1);
    QVERIFY(Died(middleId));
    QCOMPARE(QueueCount(), 0);
  }

  // The record is dropped and its event freed, whether or not the
  // application is terminating and whether or not the pass is forced.
  void destroyedTargetGetsNothing_data() {
    QTest::addColumn<bool>("terminating");
    QTest::addColumn<bool>("force");
    QTest::newRow("running") << false << false;
    QTest::newRow("terminating") << true << false;
    QTest::newRow("terminating, forced") << true << true;
  }
  void destroyedTargetGetsNothing() {
    QFETCH(bool, terminating);
    QFETCH(bool, force);
    app->SetTerminating(terminating);
    // Made on the heap so that it can be destroyed while its records are still queued.
    Receiver* gone = new Receiver;
    Receiver alive;
    TestEvn* lost = new TestEvn;
    const quint64 lostId = lost->serial;
    TestEvn* kept = new TestEvn;
    // This event belongs to the poster: dropping its record must leave it alive, and the test
    // deletes it at the end. The event in lost belongs to the queue and must be freed with its
    // record.
    kept->SetKeepPostedFlag();
    PostEvn(lost, gone, Ticks());
    PostEvn(kept, gone, Ticks());
    PostEvn(new TestEvn, &alive, Ticks());
    delete gone;
    // Checked before any pass, so it is the destruction itself that separates the records from the
    // receiver.
    QCOMPARE(RecordsFor(gone), 0);
    DispatchPosted(app, force);
    QCOMPARE(alive.got.size(), 1);
    QVERIFY(Died(lostId));
    QCOMPARE(RecordsOf(kept), 0);
    QCOMPARE(QueueCount(), 0);
    delete kept;
  }

  // The lock stops even a forced pass, yet loses nothing: the same event arrives with the first
  // pass after unlocking.
  void dispatchLockHoldsEverything() {
    Receiver target;
    TestEvn* event = new TestEvn;
    PostEvn(event, &target, Ticks());
    app->LockDispatch();
    DispatchPosted(app, true);
    QCOMPARE(target.got.size(), 0);
    app->UnlockDispatch();
    DispatchPosted(app);
    QCOMPARE(target.got.size(), 1);
  }

  // Columns: which receivers answer the probe, which of them prefer.
  void findTarget_data() {
    // Character i of each string stands for receiver i, and '1' means yes. "010" as allowed means
    // that only receiver 1 may get the event.
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("prefers");
    QTest::addColumn<QString>("allowed");
    QTest::newRow("one answers") << "010"
                                 << "000"
                                 << "010";
    QTest::newRow("preferred wins") << "111"
                                    << "001"
                                    << "001";
    // Either receiver 0 or receiver 2 may be chosen, and the choice may differ from round to
    // round; only receiver 1 must stay empty.
    QTest::newRow("any of several") << "101"
                                    << "000"
                                    << "101";
    QTest::newRow("nobody answers") << "000"
                                    << "000"
                                    << "000";
  }
  void findTarget() {
    QFETCH(QString, answers);
    QFETCH(QString, prefers);
    QFETCH(QString, allowed);
    Receiver r[3];
    for (int i = 0; i < 3; ++i) {
      r[i].answersProbe = answers[i] == '1';
      r[i].preferred = prefers[i] == '1';
    }
    for (int round = 0; round < 12; ++round) {
      TestEvn* event = new TestEvn;
      const quint64 eventId = event->serial;
      event->SetPassOn();
      PostEvnToHandler(event, Ticks());
      DispatchPosted(app);
      // Holds also when nobody answers: an event without a taker is freed and does not wait in the
      // queue for one.
      QVERIFY(Died(eventId));
      QCOMPARE(QueueCount(), 0);
    }
    int total = 0;
    for (int i = 0; i < 3; ++i) {
      total += r[i].got.size();
      if (allowed[i] == '0') QCOMPARE(r[i].got.size(), 0);
    }
    // Twelve rounds must give exactly twelve deliveries, so the probing itself must not show up in
    // got and no round may serve two receivers.
    QCOMPARE(total, allowed.contains('1') ? 12 : 0);
  }

  // The search for a receiver marks the event itself. Those marks must be gone when the handler
  // sees it, while the pass-on flag set by the poster must still be there.
  void findTargetFlagsAreRestored() {
    Receiver r;
    r.answersProbe = true;
    r.preferred = true;
    // Starts false, so the test also fails if the action never runs.
    bool clean = false;
    r.action = [&](Evn& e) { clean = !e.IsProbing() && !e.IsPreferred() && e.IsPassOn(); };
    TestEvn* event = new TestEvn;
    event->SetPassOn();
    PostEvnToHandler(event, Ticks());
    DispatchPosted(app);
    QVERIFY(clean);
  }

  // The receiver would answer the probe, but a forced pass in a terminating application drops the
  // event without delivering it.
  void findTargetDiscardedWhenForcedAtShutdown() {
    Receiver r;
    r.answersProbe = true;
    app->SetTerminating();
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    PostEvnToHandler(event, Ticks());
    DispatchPosted(app, true);
    QCOMPARE(r.got.size(), 0);
    QVERIFY(Died(eventId));
    QCOMPARE(QueueCount(), 0);
  }

  // Every copy arrives once; the event is freed with the last copy. When no
  // copy was handled, the last one goes to everybody once more.
  void postToAllDeliveries_data() {
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("each");
    QTest::newRow("handled by one") << true << 1;
    QTest::newRow("handled by nobody") << false << 2;
  }
  void postToAllDeliveries() {
    QFETCH(bool, handled);
    QFETCH(int, each);
    Receiver r[3];
    Receiver except;
    // Only one of the three handles the event, which must be enough to prevent the extra round.
    r[1].handles = handled;
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    PostEvnToAll(event, Ticks(), 0, &except);
    DispatchPosted(app);
    for (Receiver& one : r) QCOMPARE(one.got.size(), each);
    // The exception holds for the copies only. In the unhandled row the final round reaches this
    // receiver too, so it gets one where the others get two.
    QCOMPARE(except.got.size(), handled ? 0 : 1);
    QVERIFY(Died(eventId));
    QCOMPARE(QueueCount(), 0);
  }

  void stoppedWhileWaitingIsCancelled() {
    Receiver target;
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    PostEvn(event, &target, Ticks(1000));
    DispatchPosted(app);
    QVERIFY(!Died(eventId));
    // The next pass frees the event at once, although its 1000 ms are not over.
    event->SetStopped();
    DispatchPosted(app);
    QVERIFY(Died(eventId));
    QCOMPARE(QueueCount(), 0);
    // Goes past the original due time to show that no record was left behind to fire later.
    clock->AddMs(2000);
    DispatchPosted(app);
    QCOMPARE(target.got.size(), 0);
  }

  void payloadRunsAfterDelivery_data() {
    QTest::addColumn<bool>("kept");
    QTest::newRow("released") << false;
    QTest::newRow("kept") << true;
  }
  void payloadRunsAfterDelivery() {
    QFETCH(bool, kept);
    Receiver target;
    int runs = 0;
    bool died = false;
    CountingFunctor* functor = new CountingFunctor(&runs, &died);
    // Decides who frees the functor: released, it dies with the dispatch; kept, it stays with the
    // test, which deletes it below.
    functor->SetKeep(kept);
    TestEvn* event = new TestEvn;
    event->SetPayload(functor);
    PostEvn(event, &target, Ticks());
    DispatchPosted(app);
    QCOMPARE(runs, 1);
    QCOMPARE(died, !kept);
    if (kept) delete functor;
  }

  // Only the first delivery sets the handled flag. It must survive the second one, which leaves it
  // alone, so a repeat delivery does not start from an unhandled event.
  void handledCollectsOverKeptDeliveries() {
    Receiver target;
    bool sawHandled = false;
    target.action = [&](Evn& e) {
      if (target.got.size() == 1) {
        e.SetHandled();
        SetKeepPosted(&e, &target);
      } else {
        sawHandled = true;
      }
    };
    TestEvn* event = new TestEvn;
    // Without this the queue would free the event after its second delivery and the flag could not
    // be read below.
    event->SetKeepAlive();
    PostEvn(event, &target, Ticks());
    DispatchPosted(app);
    DispatchPosted(app);
    QVERIFY(sawHandled);
    QVERIFY(event->IsHandled());
    delete event;
  }

  void pendingObjectsGoAfterTheDispatch() {
    Receiver* doomed = new Receiver;
    bool died = false;
    doomed->died = &died;
    bool existedInHandler = false;
    doomed->action = [&](Evn&) {
      // Deleting the receiver right here would destroy the action that is still running, so it is
      // only listed and goes once the dispatch is over.
      PendingDeletions().Add(doomed);
      existedInHandler = Object::Exists(doomed) && !died;
    };
    PostEvn(new TestEvn, doomed, Ticks());
    DispatchPosted(app);
    QVERIFY(existedInHandler);
    QVERIFY(died);
  }

  void slowDispatchIsFlagged() {
    Receiver target;
    // The handler spends its 15001 ms by moving the test clock, so the test needs no real waiting.
    target.action = [&](Evn&) { clock->AddMs(15001); };
    PostEvn(new TestEvn, &target, Ticks());
    QVERIFY(!app->IsSlowDispatch());
    DispatchPosted(app);
    QVERIFY(app->IsSlowDispatch());
  }

  // Workers post at the same time; one dispatch delivers every event once.
  void postsFromSeveralThreadsAllArrive() {
    Receiver target;
    const int threads = 4;
    const int perThread = 250;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&target] {
        for (int i = 0; i < perThread; ++i) PostEvn(new TestEvn, &target, Ticks());
      });
    // All workers must be finished before the dispatch, so got is touched by this thread alone.
    for (auto& worker : workers) worker.join();
    DispatchPosted(app);
    QCOMPARE(target.got.size(), threads * perThread);
    // All 1000 events exist before the pass frees the first one, so no address can be used twice,
    // and 1000 distinct pointers mean no event came double.
    QCOMPARE(QSet<Evn*>(target.got.begin(), target.got.end()).size(), threads * perThread);
    QCOMPARE(QueueCount(), 0);
  }
};

ZE4_TEST(TestDispatcher)
#include "test_Dispatcher.moc"
