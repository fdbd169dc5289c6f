/*
 * Tests the queue of posted events: what posting writes into an event and its record, how records
 * are searched, cancelled and removed, and who frees the event. A record joins an event, a target
 * and a due time, and either pointer becomes null when what it names dies. An event is normally
 * owned by the queue, while keep-posted and broadcast events are not. Time comes from a manual
 * clock that init sets to 1000, so due times are exact. Since a freed event cannot be asked, tests
 * note its serial beforehand and look that up with Died.
 */
#include <QtTest/QtTest>
#include <thread>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

namespace {
EvnKind otherKind;

// Finds the first record of the event, or null. The lock ends with the function, so the returned
// pointer holds good just as long as nobody removes the record.
QueueRecord* OnlyRecordOf(const Evn* event) {
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i)
    if (QueueRecordAt(i)->event == event) return QueueRecordAt(i);
  return nullptr;
}
}  // namespace

class TestPostQueue : public QObject {
  Q_OBJECT

  std::unique_ptr<ManualClock> clock;

 private slots:
  void init() {
    // Draining comes before clearing the log, so that whatever the drain frees does not show up as
    // a death in the new test.
    DrainQueue();
    TestEvn::DeadLog().clear();
    clock.reset(new ManualClock);
    // A delay of 500 is therefore expected as a due time of 1500.
    clock->SetMs(1000);
  }
  void cleanup() {
    // The queue is emptied while the manual clock is still in place.
    DrainQueue();
    clock.reset();
  }

  void postSetsFlagsAndDueTime_data() {
    QTest::addColumn<quint32>("preset");
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<bool>("queueOwned");
    QTest::newRow("plain, now") << quint32(0) << qint64(0) << true;
    QTest::newRow("plain, 500 ms") << quint32(0) << qint64(500) << true;
    QTest::newRow("keep-posted stays the poster's")
        << quint32(Evn::KeepPosted) << qint64(0) << false;
    QTest::newRow("broadcast stays the poster's") << quint32(Evn::Broadcast) << qint64(20) << false;
  }
  void postSetsFlagsAndDueTime() {
    QFETCH(quint32, preset);
    QFETCH(qint64, delay);
    QFETCH(bool, queueOwned);
    Receiver target;
    TestEvn* event = new TestEvn;
    // The flags must be set before posting, because PostEvn decides from them whether the queue
    // takes ownership.
    event->flags = preset;
    PostEvn(event, &target, Ticks(delay));
    QCOMPARE(event->IsQueueOwned(), queueOwned);
    QVERIFY(event->WasPosted());
    QVERIFY(event->IsQueued());
    QueueRecord* record = OnlyRecordOf(event);
    QVERIFY(record);
    QCOMPARE(record->target, static_cast<Object*>(&target));
    QCOMPARE(record->due.value, 1000 + delay);
  }

  // One millisecond is one tick, and a negative time stays negative instead of wrapping round.
  void ticksFromMsKeepsTheSign() {
    Ms ms;
    ms.Set(-250);
    Ticks ticks;
    ticks.FromMs(ms);
    QCOMPARE(ticks.value, qint64(-250));
  }

  void nullTargetStillQueues() {
    TestEvn* event = new TestEvn;
    PostEvn(event, nullptr, Ticks());
    QVERIFY(OnlyRecordOf(event));
    QCOMPARE(OnlyRecordOf(event)->target, static_cast<Object*>(nullptr));
  }

  void postToHandlerTargetsThePlaceholder() {
    TestEvn* event = new TestEvn;
    PostEvnToHandler(event, Ticks(30));
    QVERIFY(event->IsFindTarget());
    QVERIFY(event->IsQueueOwned());
    QCOMPARE(OnlyRecordOf(event)->target, PostPlaceholder());
    QCOMPARE(OnlyRecordOf(event)->due.value, qint64(1030));
    QCOMPARE(PostPlaceholder(), PostPlaceholder());
  }

  void postToAllSpreadsDueTimes_data() {
    QTest::addColumn<int>("jitter");
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<qint64>("highest");
    QTest::newRow("no jitter") << 0 << qint64(1100) << qint64(1100);
    // The offset runs from 0 up to but not including the jitter: 1000 + 100 + 19 is the latest.
    // With a jitter of -20 the range lies before the base time, from 1081 to 1100.
    QTest::newRow("jitter 20") << 20 << qint64(1100) << qint64(1119);
    QTest::newRow("jitter -20") << -20 << qint64(1081) << qint64(1100);
  }
  void postToAllSpreadsDueTimes() {
    QFETCH(int, jitter);
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (int i = 0; i < 40; ++i) receivers.emplace_back(new Receiver);
    Receiver except;
    Receiver control;
    // The object is alive but no longer registered, so it must get no record.
    control.Unregister();
    TestEvn* event = new TestEvn;
    PostEvnToAll(event, Ticks(100), jitter, &except);
    // One event is shared by many records. It is marked as broadcast and not as queue-owned, so no
    // single record may free it.
    QVERIFY(event->IsBroadcast());
    QVERIFY(!event->IsQueueOwned());
    QCOMPARE(RecordsFor(&except), 0);
    QCOMPARE(RecordsFor(&control), 0);
    QSet<qint64> seen;
    MutexLocker lock(QueueLock());
    for (auto& receiver : receivers) {
      QCOMPARE(RecordsFor(receiver.get()), 1);
      for (int i = 0; i < QueueCount(); ++i)
        if (QueueRecordAt(i)->target == receiver.get()) {
          const qint64 due = QueueRecordAt(i)->due.value;
          QVERIFY2(due >= lowest && due <= highest, qPrintable(QString::number(due)));
          seen.insert(due);
        }
    }
    // Forty receivers sharing one due time would mean that the jitter was drawn once for all
    // instead of per record.
    if (jitter != 0) QVERIFY(seen.size() > 1);
  }

  // The caller gave the event up; with no copy queued nobody else would free it.
  void postToAllWithNobodyFreesTheEvent() {
    // Objects of earlier tests (the placeholder) may still be registered.
    if (Object::Registry().Count() > 1) QSKIP("other objects are registered");
    // At most one object is registered here. Excluding it leaves nobody to post to.
    Object* except = Object::Registry().Count() == 1 ? Object::Registry().At(0) : nullptr;
    TestEvn* event = new TestEvn;
    // The serial is copied now, because the event may not be read after the call.
    const quint64 eventId = event->serial;
    PostEvnToAll(event, Ticks(), 10, except);
    QVERIFY(Died(eventId));
  }

  void deleteRemovesEveryRecord() {
    Receiver a, b;
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    TestEvn* other = new TestEvn;
    PostEvnToAll(event, Ticks(), 0, nullptr);
    PostEvn(other, &a, Ticks());
    // At least a and b have a record. There may be more, since other registered objects, such as
    // the placeholder, are reached too.
    QVERIFY(RecordsOf(event) >= 2);
    event->Delete();
    QVERIFY(Died(eventId));
    // The pointer is just compared with those in the records; the event behind it is gone.
    QCOMPARE(RecordsOf(event), 0);
    QCOMPARE(RecordsOf(other), 1);
  }

  void destroyedEventClearsItsRecords() {
    Receiver a, b;
    TestEvn* event = new TestEvn;
    // Marked as broadcast, the event is not taken over by the queue, so it can sit in two records
    // and still be deleted by the test.
    event->SetBroadcast();
    PostEvn(event, &a, Ticks());
    PostEvn(event, &b, Ticks());
    const int before = QueueCount();
    delete event;
    // The records stay in place with their pointers cleared, so the indices of the other records
    // do not shift.
    QCOMPARE(QueueCount(), before);
    QCOMPARE(RecordsOf(event), 0);
    QCOMPARE(RecordsFor(&a), 0);
  }

  void destroyedTargetLeavesNoRecord() {
    Receiver* target = new Receiver;
    Receiver other;
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    TestEvn* kept = new TestEvn;
    PostEvn(event, target, Ticks());
    PostEvn(kept, &other, Ticks());
    delete target;
    // The record keeps its event, which is still alive. Just the target is cleared, and records of
    // other targets are untouched.
    QVERIFY(OnlyRecordOf(event));
    QCOMPARE(OnlyRecordOf(event)->target, static_cast<Object*>(nullptr));
    QVERIFY(!Died(eventId));
    QCOMPARE(OnlyRecordOf(kept)->target, static_cast<Object*>(&other));
  }

  void findQueueRecord_data() {
    QTest::addColumn<int>("filterKind");    // 0 any, 1 test kind, 2 other kind
    QTest::addColumn<int>("filterTarget");  // -1 none, else receiver index
    QTest::addColumn<quint32>("required");
    QTest::addColumn<quint32>("excluded");
    QTest::addColumn<QVector<int>>("matches");
    // Queue: 0 test kind → r0; 1 cleared record; 2 other kind → r1 (pass-on);
    // 3 test kind → r1; 4 other kind → r0 (pass-on).
    QTest::newRow("any kind, anyone") << 0 << -1 << 0u << 0u << QVector<int>{0, 2, 3, 4};
    QTest::newRow("one kind") << 2 << -1 << 0u << 0u << QVector<int>{2, 4};
    // Record 1 was also posted to receiver 1, but it is cleared and so does not count.
    QTest::newRow("one target") << 0 << 1 << 0u << 0u << QVector<int>{2, 3};
    QTest::newRow("kind and target") << 1 << 0 << 0u << 0u << QVector<int>{0};
    QTest::newRow("required flag") << 0 << -1 << quint32(Evn::PassOn) << 0u << QVector<int>{2, 4};
    QTest::newRow("excluded flag") << 0 << -1 << 0u << quint32(Evn::PassOn) << QVector<int>{0, 3};
    // No event in the queue has the probe flag, so the right kind alone is not enough.
    QTest::newRow("nothing") << 1 << -1 << quint32(Evn::Probe) << 0u << QVector<int>{};
  }
  void findQueueRecord() {
    QFETCH(int, filterKind);
    QFETCH(int, filterTarget);
    QFETCH(quint32, required);
    QFETCH(quint32, excluded);
    QFETCH(QVector<int>, matches);
    Receiver r[2];
    TestEvn* e0 = new TestEvn;
    TestEvn* e1 = new TestEvn;
    TestEvn* e2 = new TestEvn(otherKind.Value());
    TestEvn* e3 = new TestEvn;
    TestEvn* e4 = new TestEvn(otherKind.Value());
    e2->SetPassOn();
    e4->SetPassOn();
    PostEvn(e0, &r[0], Ticks());
    PostEvn(e1, &r[1], Ticks());
    PostEvn(e2, &r[1], Ticks());
    PostEvn(e3, &r[1], Ticks());
    PostEvn(e4, &r[0], Ticks());
    // Turns record 1 into a cleared one that stays in the queue, so the later events keep the
    // indices 2 to 4.
    delete e1;

    // The base event's kind works as a filter for any kind. The order follows the numbers of the
    // filterKind column.
    const quint32 kinds[] = {Evn::evnKind.Value(), TestEvn::evnKind.Value(), otherKind.Value()};
    QueueFilter filter(kinds[filterKind], filterTarget < 0 ? nullptr : &r[filterTarget], required,
                       excluded);
    QCOMPARE(filter.last, -1);
    QVector<int> found;
    // Makes each search go on behind the last hit. For receiver 1 the calls give 2, then 3, then
    // -1.
    filter.next |= QueueFilter::NextAfterLast;
    // Four hits and the final miss need five calls. The limit keeps a search that stands still
    // from looping for ever.
    for (int i = 0; i < 6; ++i) {
      const int at = FindQueueRecord(filter);
      QCOMPARE(filter.last, at);
      if (at < 0) break;
      found << at;
    }
    QCOMPARE(found, matches);

    QueueFilter fresh(kinds[filterKind], filterTarget < 0 ? nullptr : &r[filterTarget], required,
                      excluded);
    // Without the flag the last position is ignored: the search starts at the front and finds the
    // first match again.
    fresh.last = 3;
    QCOMPARE(FindQueueRecord(fresh), matches.isEmpty() ? -1 : matches.first());
  }

  void findByEvent() {
    Receiver r;
    TestEvn* a = new TestEvn;
    TestEvn* b = new TestEvn;
    PostEvn(a, &r, Ticks());
    PostEvn(b, &r, Ticks());
    QueueFilter filter(Evn::evnKind.Value());
    filter.event = b;
    // The lock is taken here and true passed to the search, so the index is still right when it is
    // compared.
    QMutexLocker lock(QueueLock());
    // Both events have the same kind and target. The filter's event pointer picks out the second,
    // at index 1 of a queue that init emptied.
    QCOMPARE(FindQueueRecord(filter, true), 1);
  }

  void cancelPostedOfKind() {
    Receiver r;
    TestEvn* waiting = new TestEvn;
    const quint64 waitingId = waiting->serial;
    TestEvn* inDelivery = new TestEvn;
    const quint64 inDeliveryId = inDelivery->serial;
    TestEvn* otherOne = new TestEvn(otherKind.Value());
    const quint64 otherOneId = otherOne->serial;
    PostEvn(waiting, &r, Ticks(50));
    PostEvn(inDelivery, &r, Ticks());
    PostEvn(otherOne, &r, Ticks());
    // Puts the event in the state of one being delivered: in use, and for now not owned by the
    // queue.
    inDelivery->SetDispatching();
    inDelivery->ClearQueueOwned();

    CancelPostedOfKind(TestEvn::evnKind.Value());

    // A waiting event is freed together with its record.
    QVERIFY(Died(waitingId));
    QCOMPARE(RecordsOf(waiting), 0);
    QVERIFY(!Died(inDeliveryId));
    // An event in delivery must not be freed under its handler. Ownership goes back to the queue
    // for a later release, and the null target prevents another delivery.
    QVERIFY(inDelivery->IsQueueOwned());
    QCOMPARE(OnlyRecordOf(inDelivery)->target, static_cast<Object*>(nullptr));
    QVERIFY(!Died(otherOneId));
    QCOMPARE(RecordsFor(&r), 1);
    // Ends the pretended delivery before cleanup drains the queue.
    inDelivery->ClearDispatching();
  }

  void removalFreesTheRecordOnly() {
    Receiver r;
    TestEvn* event = new TestEvn;
    const quint64 eventId = event->serial;
    PostEvn(event, &r, Ticks());
    const int before = QueueCount();
    // Removes the newest record. The event survives, so from here on the test has to delete it.
    QueueRemoveAt(before - 1);
    QCOMPARE(QueueCount(), before - 1);
    QVERIFY(!Died(eventId));
    // With one record fewer, this index lies behind the end and gives null.
    QCOMPARE(QueueRecordAt(before), static_cast<QueueRecord*>(nullptr));
    delete event;
  }

  // Workers post while the main thread reads the queue: nothing is lost.
  void postsFromSeveralThreads() {
    Receiver r;
    const int threads = 4;
    const int perThread = 300;
    std::vector<std::vector<TestEvn*>> made(threads);
    // The events are made before any worker starts, so the workers do nothing but post and the
    // lists stay unchanged while they read them.
    for (auto& list : made)
      for (int i = 0; i < perThread; ++i) list.push_back(new TestEvn);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&r, &made, t] {
        for (TestEvn* event : made[t]) PostEvn(event, &r, Ticks());
      });
    // The results do not matter. The searches are there to read the queue while it grows under
    // other threads.
    for (int i = 0; i < 200; ++i) {
      QueueFilter filter(Evn::evnKind.Value(), &r);
      FindQueueRecord(filter);
    }
    for (auto& worker : workers) worker.join();
    // 4 times 300 makes 1200 records. The loop after it checks that each event is there exactly
    // once, which the total alone would not show.
    QCOMPARE(RecordsFor(&r), threads * perThread);
    for (auto& list : made)
      for (TestEvn* event : list) QCOMPARE(RecordsOf(event), 1);
  }
};

ZE4_TEST(TestPostQueue)
#include "test_PostQueue.moc"
