#include <QtTest/QtTest>
#include <random>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

// The queue's order under long runs of removals at moving places mixed with
// posts, as the dispatcher makes them on queues of thousands of records: after
// every step the queue must hold what a plain list given the same steps holds,
// in the same order, each record found at its index and by a search.
class TestQueueOrder : public QObject {
  Q_OBJECT

  // Every record as the list would hold it.
  std::vector<QueueRecord*> model;

  void Post(Receiver& target) {
    PostEvn(new TestEvn, &target, Ticks());
    model.push_back(QueueRecordAt(QueueCount() - 1));
  }

  void RemoveAt(int index) {
    Evn* event = model[size_t(index)]->event;
    QueueRemoveAt(index);
    model.erase(model.begin() + index);
    delete event;
  }

  // Compares the whole queue with the model; false names the first index
  // that differs.
  bool SameAsModel(QString& where) const {
    if (QueueCount() != int(model.size())) {
      where = QString("count %1, expected %2").arg(QueueCount()).arg(model.size());
      return false;
    }
    for (int i = 0; i < QueueCount(); ++i)
      if (QueueRecordAt(i) != model[size_t(i)]) {
        where = QString("record %1").arg(i);
        return false;
      }
    return true;
  }

 private slots:
  void init() {
    DrainQueue();
    model.clear();
  }
  void cleanup() {
    DrainQueue();
    model.clear();
  }

  // A pattern names where each removal falls (0 the front, 1 the back) and
  // how many posts come between removals.
  void removalsKeepTheOrder_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("postsBetween");
    QTest::newRow("front to back") << "front" << 0;
    QTest::newRow("back to front") << "back" << 0;
    QTest::newRow("every other from the front") << "skip" << 0;
    QTest::newRow("both ends in turn") << "ends" << 0;
    QTest::newRow("a walk that posts as it removes") << "front" << 1;
    QTest::newRow("records left waiting at the front") << "behind" << 1;
    QTest::newRow("anywhere, with posts") << "random" << 2;
  }
  void removalsKeepTheOrder() {
    QFETCH(QString, pattern);
    QFETCH(int, postsBetween);
    Receiver r;
    // Far more than the gap the queue keeps, so that it is given back too.
    const int initial = 3000;
    for (int i = 0; i < initial; ++i) Post(r);
    std::mt19937 random(7);
    int walk = 0;
    QString where;
    for (int step = 0; step < 2 * initial && !model.empty(); ++step) {
      const int count = int(model.size());
      int at = 0;
      if (pattern == "back") {
        at = count - 1;
      } else if (pattern == "skip") {
        walk = walk + 1 < count ? walk + 1 : 0;
        at = walk;
      } else if (pattern == "ends") {
        at = step % 2 ? count - 1 : 0;
      } else if (pattern == "behind") {
        // The first hundred records stay, as records not yet due do.
        at = qMin(100, count - 1);
      } else if (pattern == "random") {
        at = int(random() % unsigned(count));
      }
      RemoveAt(at);
      if (step < initial)
        for (int p = 0; p < postsBetween; ++p) Post(r);
      if (step % 97 == 0 && !SameAsModel(where)) QFAIL(qPrintable(QString("step %1: %2").arg(step).arg(where)));
    }
    QVERIFY2(SameAsModel(where), qPrintable(where));
    // Each record is found where it stands.
    for (int i = 0; i < int(model.size()); i += 37) {
      QCOMPARE(QueueIndexOf(model[size_t(i)]), i);
      int position = i + 5;
      QVERIFY(QueueRefind(model[size_t(i)], position));
      QCOMPARE(position, i);
    }
  }

  // Records that die with their events or lose their target keep their
  // places among the others.
  void eventsAndTargetsDyingAmongMany() {
    const int count = 2000;
    std::vector<std::unique_ptr<Receiver>> receivers;
    std::vector<TestEvn*> events;
    for (int i = 0; i < count; ++i) {
      receivers.emplace_back(new Receiver);
      events.push_back(new TestEvn);
      PostEvn(events.back(), receivers.back().get(), Ticks());
    }
    // Walk the front away as a dispatch would, then free every third event
    // and destroy every fifth target behind it.
    for (int i = 0; i < count / 4; ++i) {
      QueueClearRecord(QueueRecordAt(0));
      delete events[size_t(i)];
      QueueRemoveAt(0);
    }
    for (int i = count / 4; i < count; i += 3) delete events[size_t(i)];
    for (int i = count / 4; i < count; i += 5) receivers[size_t(i)].reset();
    QCOMPARE(QueueCount(), count - count / 4);
    for (int i = count / 4; i < count; ++i) {
      const QueueRecord* record = QueueRecordAt(i - count / 4);
      const bool eventGone = (i - count / 4) % 3 == 0;
      const bool targetGone = (i - count / 4) % 5 == 0;
      QCOMPARE(record->event, eventGone ? nullptr : static_cast<Evn*>(events[size_t(i)]));
      QCOMPARE(record->target, eventGone || targetGone ? nullptr : static_cast<Object*>(receivers[size_t(i)].get()));
    }
  }
};

ZE4_TEST(TestQueueOrder)
#include "test_QueueOrder.moc"
