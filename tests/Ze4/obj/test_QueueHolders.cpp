/*
 * Runs short scripts of queue operations on two events, A and B, and compares the number of
 * records holding each event with the number expected. A record can lose its event and still stay
 * in the queue, so the holder counts and the record count are checked separately. The scripts mix
 * posting, removing, clearing and forgetting to catch a count that is lowered twice or not at all.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

// The queue's count of the records that hold an event follows every way a
// record gains or loses its event.
class TestQueueHolders : public QObject {
  Q_OBJECT

 private slots:
  void init() { DrainQueue(); }
  void cleanup() { DrainQueue(); }

  // Steps: "pA" posts A, "p-" appends a record without an event, "r2"
  // removes record 2, "c1" clears record 1, "fA" forgets A as its destructor
  // does, "xA" removes A's records.
  void countFollowsTheRecords_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("holdersA");
    QTest::addColumn<int>("holdersB");
    QTest::addColumn<int>("records");
    QTest::newRow("nothing") << "" << 0 << 0 << 0;
    QTest::newRow("posted") << "pA pA pB" << 2 << 1 << 3;
    QTest::newRow("removed") << "pA pB pA r0" << 1 << 1 << 2;
    QTest::newRow("all removed") << "pA pA r1 r0" << 0 << 0 << 0;
    // Clearing empties the record but leaves it in place: A drops from two holders to one while
    // the queue keeps all three records.
    QTest::newRow("cleared") << "pA pB pA c2" << 1 << 1 << 3;
    QTest::newRow("cleared, then removed") << "pA pA c0 r0" << 1 << 0 << 1;
    // The second clear meets a record that has no event any more and must not lower A's count
    // again, so one holder remains.
    QTest::newRow("cleared twice") << "pA pA c0 c0" << 1 << 0 << 2;
    QTest::newRow("forgotten") << "pA pB pA fA" << 0 << 1 << 3;
    // A's record is already empty when it is removed, so removing it must leave the counts alone;
    // the second r0 then takes B's record.
    QTest::newRow("forgotten, then removed") << "pA pB fA r0 r0" << 0 << 0 << 0;
    QTest::newRow("records removed") << "pA pB pA xA" << 0 << 1 << 1;
    QTest::newRow("posted again") << "pA xA pA" << 1 << 0 << 1;
    QTest::newRow("without an event") << "p- pA r0" << 1 << 0 << 1;
  }
  void countFollowsTheRecords() {
    QFETCH(QString, steps);
    QFETCH(int, holdersA);
    QFETCH(int, holdersB);
    QFETCH(int, records);
    Receiver target;
    auto* a = new TestEvn;
    auto* b = new TestEvn;
    for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
      // The second character is an event letter, a single-digit record index or '-'. For the last
      // two the event is null, which sends "p-" to QueueAppend instead of PostEvn.
      const QChar what = step.at(1);
      Evn* event = what == 'A' ? a : what == 'B' ? b : nullptr;
      switch (step.at(0).unicode()) {
        case 'p':
          if (event)
            PostEvn(event, &target, Ticks());
          else
            QueueAppend(new QueueRecord(&target, nullptr, Ticks()));
          break;
        case 'r':
          QueueRemoveAt(what.digitValue());
          break;
        case 'c':
          QueueClearRecord(QueueRecordAt(what.digitValue()));
          break;
        case 'f':
          ForgetQueuedEvent(event);
          break;
        case 'x':
          RemoveQueuedEvent(event);
          break;
      }
    }
    QCOMPARE(QueueHolders(a), holdersA);
    QCOMPARE(QueueHolders(b), holdersB);
    QCOMPARE(QueueCount(), records);
    // Records without an event are not counted as holders of null, even in rows such as "cleared"
    // that leave one in the queue.
    QCOMPARE(QueueHolders(nullptr), 0);
    a->Delete();
    b->Delete();
    QCOMPARE(QueueHolders(nullptr), 0);
  }
};

ZE4_TEST(TestQueueHolders)
#include "test_QueueHolders.moc"
