/*
 * Checks due times, the appending and refinding of records in the post queue, and the choice of a
 * receiver for an event that names no target. The queue tests work on one shared queue, so each
 * run needs it drained beforehand for its indexes to hold. The resolution tests set up a few
 * receivers with fixed answers to a probe, call ResolveTarget directly and look at which receiver
 * comes back and what became of the event's flags. Nothing is dispatched on that path.
 */
#include <QtTest/QtTest>
#include <algorithm>
#include <limits>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

namespace {
constexpr qint64 kAlways = std::numeric_limits<qint64>::max();

// Appends a record without an event: the search only compares records.
QueueRecord* AppendBare(Object* target) {
  auto* record = new QueueRecord(target, nullptr, Ticks());
  QueueAppend(record);
  return record;
}
}  // namespace

class TestPostedRecords : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs init and cleanup around every data row as well as every plain test. The absolute
  // indexes in refind therefore count from an empty queue each time.
  void init() { DrainQueue(); }
  void cleanup() { DrainQueue(); }

  void dueTimes_data() {
    QTest::addColumn<qint64>("due");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<bool>("isDue");
    QTest::addColumn<bool>("alwaysDue");
    QTest::newRow("exactly now") << qint64(100) << qint64(100) << true << false;
    QTest::newRow("one ms early") << qint64(100) << qint64(99) << false << false;
    QTest::newRow("late") << qint64(100) << qint64(5000) << true << false;
    // IsDue gives the maximum no special treatment, so at time 0 it is false and a caller has to
    // ask IsAlwaysDue as well. The next row shows that the exact maximum is needed: one less is
    // false for both.
    QTest::newRow("always due at time 0") << kAlways << qint64(0) << false << true;
    QTest::newRow("one below always") << kAlways - 1 << qint64(0) << false << false;
  }
  void dueTimes() {
    QFETCH(qint64, due);
    QFETCH(qint64, now);
    QFETCH(bool, isDue);
    QFETCH(bool, alwaysDue);
    QCOMPARE(Ticks::IsDue(Ticks(due), Ticks(now)), isDue);
    QCOMPARE(Ticks::IsAlwaysDue(Ticks(due)), alwaysDue);
    QCOMPARE(Ticks(due).Value(), due);
  }

  void appendMarksTheEventQueued() {
    Receiver target;
    auto* event = new TestEvn;
    auto* record = new QueueRecord(&target, event, Ticks(kAlways));
    // Cleared first, so that the check after QueueAppend proves the append itself sets the flag,
    // whatever the record's constructor did to it.
    event->ClearQueued();
    const int before = QueueCount();
    QueueAppend(record);
    QVERIFY(event->IsQueued());
    QCOMPARE(QueueCount(), before + 1);
    QCOMPARE(QueueRecordAt(before), record);
  }

  // Five records; the one at index 3 is looked for after the queue changed.
  void refind_data() {
    QTest::addColumn<QList<int>>("removed");  // indexes, removed in this order
    QTest::addColumn<int>("appended");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("expected");
    QTest::newRow("still in place") << QList<int>() << 0 << 3 << true << 3;
    QTest::newRow("others appended") << QList<int>() << 2 << 3 << true << 3;
    // Removing index 0 twice moves the sought record from 3 to 1, and one append leaves four
    // records. Position 3 is then still a valid index but holds another record, so the search has
    // to look further and write back 1.
    QTest::newRow("two before it removed") << QList<int>{0, 0} << 1 << 3 << true << 1;
    QTest::newRow("one after it removed") << QList<int>{4} << 0 << 3 << true << 3;
    // The position is only a hint and may lie outside the queue: with the front record gone, 10 is
    // past the four that remain and the answer is 2.
    QTest::newRow("position past the end") << QList<int>{0} << 0 << 10 << true << 2;
    // When the record is gone the result is false and the position keeps the value it came in
    // with, here 3, even if the queue is empty as in the next row.
    QTest::newRow("removed meanwhile") << QList<int>{3} << 0 << 3 << false << 3;
    QTest::newRow("removed, queue emptied") << QList<int>{0, 0, 0, 0, 0} << 0 << 3 << false << 3;
  }
  void refind() {
    QFETCH(QList<int>, removed);
    QFETCH(int, appended);
    QFETCH(int, position);
    QFETCH(bool, found);
    QFETCH(int, expected);
    Receiver target;
    QueueRecord* sought = nullptr;
    for (int i = 0; i < 5; ++i) {
      QueueRecord* record = AppendBare(&target);
      if (i == 3) sought = record;
    }
    // Each index applies to the queue as the removals before it left it, which is why five zeros
    // empty it.
    for (int index : removed) QueueRemoveAt(index);
    for (int i = 0; i < appended; ++i) AppendBare(&target);
    int p = position;
    QCOMPARE(QueueRefind(sought, p), found);
    QCOMPARE(p, expected);

    // The caller that already holds the lock gets the same answer.
    MutexLocker lock(QueueLock());
    // A fresh copy of the hint, because the first search has already overwritten p with its
    // result.
    int q = position;
    QCOMPARE(QueueRefind(sought, q, false), found);
    QCOMPARE(q, expected);
  }

  // Three receivers a, b, c: '-' ignores the probe, 't' takes it, 'p' takes
  // it and asks to be preferred. chosen lists who may receive the event, and
  // every one of them must be drawn in 64 resolutions; "" means no target,
  // "*" any registered object.
  void resolveTarget_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("nobody takes it") << "---" << "" << false << "";
    QTest::newRow("one takes it") << "-t-" << "" << false << "b";
    QTest::newRow("two take it, either") << "tt-" << "" << false << "ab";
    QTest::newRow("the preferred one wins") << "tp-" << "" << false << "b";
    QTest::newRow("two preferred, either") << "ppt" << "" << false << "ab";
    QTest::newRow("an excluded one is not probed") << "tt-" << "a" << false << "b";
    QTest::newRow("only taker excluded") << "t--" << "a" << false << "";
    QTest::newRow("all: preferred still wins") << "--p" << "" << true << "c";
    QTest::newRow("all: nobody takes it") << "---" << "" << true << "*";
  }
  // Resolves the same event 64 times and collects the letters of the receivers returned. Each
  // result must be among the chosen ones, and at the end the collected set must equal chosen, so a
  // candidate that is never drawn fails the test just as a wrong one does.
  void resolveTarget() {
    QFETCH(QString, answers);
    QFETCH(QString, excluded);
    QFETCH(bool, all);
    QFETCH(QString, chosen);
    Randomize(5);
    Receiver receivers[3];
    ObjectParms options;
    options.all.Set(all);
    for (int i = 0; i < 3; ++i) {
      receivers[i].answersProbe = answers[i] != '-';
      receivers[i].preferred = answers[i] == 'p';
      // Listing a receiver in options.objects excludes it. In the row "tt-" with "a" excluded, a
      // would take the event but b must come back all 64 times.
      if (excluded.contains(QChar('a' + i))) options.objects.Add(&receivers[i]);
    }
    TestEvn event;
    QString drawn;
    for (int n = 0; n < 64; ++n) {
      Object* target = ResolveTarget(&event, options);
      if (chosen.isEmpty()) {
        QCOMPARE(target, static_cast<Object*>(nullptr));
        continue;
      }
      QVERIFY(target);
      if (chosen == "*") {
        // With all set and no taker, the result may be an object that is none of the three
        // receivers, so the test can only ask whether it is registered. The registry lock is held
        // during that lookup.
        MutexLocker lock(Object::RegistryLock());
        QVERIFY(Object::Exists(target));
        continue;
      }
      // Stays -1 if the target is none of the three, which fails the check below before the value
      // is used as a letter.
      int which = -1;
      for (int i = 0; i < 3; ++i)
        if (target == &receivers[i]) which = i;
      QVERIFY2(which >= 0 && chosen.contains(QChar('a' + which)), qPrintable(drawn));
      if (!drawn.contains(QChar('a' + which))) drawn += QChar('a' + which);
    }
    if (chosen != "*") {
      // Letters are collected in the order they were drawn, which can be "ba", while chosen is
      // written in alphabetical order.
      std::sort(drawn.begin(), drawn.end());
      QCOMPARE(drawn, chosen);
    }
    // A probe is never a delivery.
    for (const Receiver& r : receivers) QCOMPARE(r.got.size(), 0);
  }

  // The probe marks the event handled and preferred; the event that goes on
  // to its target carries the flags it was posted with.
  void resolutionRestoresTheFlags_data() {
    QTest::addColumn<quint32>("flags");
    QTest::newRow("posted for a handler") << quint32(Evn::Posted | Evn::FindTarget | Evn::Queued);
    // A flag that was set beforehand must survive. Clearing Handled and Preferred after the probe
    // would pass the first row but fail this one and the next.
    QTest::newRow("already handled") << quint32(Evn::Handled | Evn::FindTarget);
    QTest::newRow("already preferred") << quint32(Evn::Preferred | Evn::FindTarget);
  }
  void resolutionRestoresTheFlags() {
    QFETCH(quint32, flags);
    Receiver taker;
    taker.answersProbe = true;
    taker.preferred = true;
    bool probedAsProbe = true;
    Receiver watcher;
    // The watcher does not take the probe, and its action running during resolution would mean it
    // was handed the event as a delivery.
    watcher.action = [&](Evn&) { probedAsProbe = false; };
    TestEvn event;
    event.flags = flags;
    QCOMPARE(ResolveTarget(&event, ObjectParms()), static_cast<Object*>(&taker));
    // Compares the whole flag word, so a leftover probe bit fails here as well as a lost flag.
    QCOMPARE(event.flags, flags);
    QVERIFY(probedAsProbe);
  }

  // Covers the path on which no receiver answers: the probe bit has to be taken off there too, not
  // just when a target is found.
  void nobodyTakesItAndTheProbeBitGoes() {
    Receiver idle;
    TestEvn event;
    event.SetFindTarget();
    QCOMPARE(ResolveTarget(&event, ObjectParms()), static_cast<Object*>(nullptr));
    QVERIFY(!event.IsProbing());
  }
};

ZE4_TEST(TestPostedRecords)
#include "test_PostedRecords.moc"
