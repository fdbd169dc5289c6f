#include <QtTest/QtTest>
#include <memory>
#include <vector>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/DispatchTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using namespace queuetest;

// Dispatches over thousands of records, where the queue's storage gives back
// the room of delivered records while the walk goes on: the order of
// deliveries, records of objects destroyed during the walk, and a broadcast
// whose receivers come and go while its copies are delivered.
class TestDispatcherManyPosts : public QObject, private DispatchFixture {
  Q_OBJECT

  static constexpr int kObjects = 3000;

  // The receivers, each logging its number and the event's into the log.
  std::vector<std::unique_ptr<Receiver>> receivers;
  std::vector<std::pair<int, quint64>> log;

  void MakeReceivers() {
    for (int i = 0; i < kObjects; ++i) {
      receivers.emplace_back(new Receiver);
      receivers.back()->handles = true;
      receivers.back()->action = [this, i](Evn& event) {
        log.emplace_back(i, static_cast<TestEvn&>(event).serial);
      };
    }
  }

 private slots:
  void init() { SetUpDispatch(); }
  void cleanup() {
    receivers.clear();
    log.clear();
    TearDownDispatch();
  }

  // Two posts to every object, every third one due only later: each pass
  // delivers what is due, in the order of posting.
  void deliveriesKeepThePostingOrder() {
    MakeReceivers();
    std::vector<std::pair<int, quint64>> now, later;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < kObjects; ++i) {
        auto* event = new TestEvn;
        const bool waits = (i + round) % 3 == 0;
        (waits ? later : now).emplace_back(i, event->serial);
        PostEvn(event, receivers[size_t(i)].get(), Ticks(waits ? 100 : 0));
      }
    DispatchPosted(app);
    QVERIFY(log == now);
    QCOMPARE(QueueCount(), int(later.size()));
    log.clear();
    clock->AddMs(100);
    DispatchPosted(app);
    QVERIFY(log == later);
    QCOMPARE(QueueCount(), 0);
    for (const auto& delivery : now) QVERIFY(Died(delivery.second));
    for (const auto& delivery : later) QVERIFY(Died(delivery.second));
  }

  // Receivers destroy objects further on whose records are still queued:
  // those get nothing, every event dies once, and the others get theirs in order.
  void objectsDestroyedWithPostsPending() {
    MakeReceivers();
    std::vector<quint64> serials;
    for (int i = 0; i < kObjects; ++i) {
      auto* event = new TestEvn;
      serials.push_back(event->serial);
      PostEvn(event, receivers[size_t(i)].get(), Ticks());
    }
    // Every tenth receiver destroys the one 1,000 further on, until that one
    // would be a destroyer itself.
    for (int i = 0; i + 1000 < kObjects; i += 10)
      receivers[size_t(i)]->action = [this, i](Evn& event) {
        log.emplace_back(i, static_cast<TestEvn&>(event).serial);
        receivers[size_t(i + 1001)].reset();
      };
    DispatchPosted(app);
    std::vector<std::pair<int, quint64>> expected;
    for (int i = 0; i < kObjects; ++i)
      if (!(i >= 1001 && (i - 1001) % 10 == 0 && i - 1001 + 1000 < kObjects)) expected.emplace_back(i, serials[size_t(i)]);
    QVERIFY(log == expected);
    QCOMPARE(QueueCount(), 0);
    for (quint64 serial : serials) QVERIFY(Died(serial));
  }

  // A broadcast's copies go to the objects registered when it was posted:
  // one made during the delivery gets none, one destroyed before its turn
  // gets none, the rest get one each in the order of making, and the event
  // dies once, after its last copy.
  void broadcastReceiversComeAndGo() {
    MakeReceivers();
    std::unique_ptr<Receiver> lateComer;
    bool lateComerGot = false;
    receivers[10]->action = [&](Evn& event) {
      log.emplace_back(10, static_cast<TestEvn&>(event).serial);
      lateComer.reset(new Receiver);
      lateComer->action = [&](Evn&) { lateComerGot = true; };
      receivers[2000].reset();
    };
    auto* event = new TestEvn;
    const quint64 serial = event->serial;
    PostEvnToAll(event, Ticks(), 0);
    DispatchPosted(app);
    std::vector<std::pair<int, quint64>> expected;
    for (int i = 0; i < kObjects; ++i)
      if (i != 2000) expected.emplace_back(i, serial);
    QVERIFY(log == expected);
    QVERIFY(!lateComerGot);
    QVERIFY(Died(serial));
    QCOMPARE(QueueCount(), 0);
  }
};

ZE4_TEST(TestDispatcherManyPosts)
#include "test_DispatcherManyPosts.moc"
