#include <QtTest/QtTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/Broadcast.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/Object.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 1500;
// Chains that run side by side meet in a narrow window; more rounds make a
// shared chain state fail on nearly every run.
constexpr int kChainRounds = 6000;

// Runs the body once on each of kThreads threads and waits for them all.
template <class Body>
void OnThreads(Body body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&body, t] { body(t); });
  for (std::thread& thread : threads) thread.join();
}

// What one thread's handler saw of the objects it watched die.
struct Seen {
  int own = 0;      // EvnDestroyed naming the object just deleted
  int foreign = 0;  // EvnDestroyed naming any other object
  int rounds = 0;
  int nested = 0;   // events the inner chain's handler saw
};

// Counts the EvnDestroyed notices that reach the probe, whichever way the
// chain hands them to it.
void CountDeaths(Evn& event, Object*& expected, Seen& seen) {
  if (event.kind != EvnDestroyed::evnKind.Value()) return;
  if (static_cast<EvnDestroyed&>(event).object == expected)
    ++seen.own;
  else
    ++seen.foreign;
}

}  // namespace

class TestObjectThreads : public QObject {
  Q_OBJECT
 private slots:
  // Every object sends its own end through its handler chain, so threads
  // that each make and destroy watched objects run chains side by side. A
  // chain's guard list or forwarding marker shared between threads lets one
  // thread's chain drop another's notice or corrupt the list.
  void everyHandlerSeesItsOwnObjectDie_data() {
    QTest::addColumn<bool>("handlerAnswersItself");
    QTest::addColumn<bool>("nestedChain");
    QTest::newRow("forwarded to the handler's Event") << false << false;
    QTest::newRow("handler answers the chain") << true << false;
    QTest::newRow("forwarded, with a chain inside the chain") << false << true;
  }
  void everyHandlerSeesItsOwnObjectDie() {
    QFETCH(bool, handlerAnswersItself);
    QFETCH(bool, nestedChain);
    std::vector<Seen> seen(kThreads);
    OnThreads([&](int t) {
      Seen& mine = seen[t];
      Object* expected = nullptr;
      ProbeHandler answering;
      ProbeObject forwarded;
      answering.onHandler = [&](Evn& e) { CountDeaths(e, expected, mine); };
      forwarded.onEvent = [&](Evn& e) {
        CountDeaths(e, expected, mine);
        return 0L;
      };
      Object* handler = handlerAnswersItself ? static_cast<Object*>(&answering) : &forwarded;
      // A second watched object whose chain runs while the first one's does.
      ProbeObject inner;
      ProbeHandler innerHandler;
      inner.AddHandler(&innerHandler);
      if (nestedChain)
        forwarded.onEvent = [&](Evn& e) {
          CountDeaths(e, expected, mine);
          Evn nested;
          SendEvn(nested, &inner);
          return 0L;
        };
      for (int i = 0; i < kChainRounds; ++i) {
        auto* object = new Object;
        object->AddHandler(handler);
        expected = object;
        delete object;
        ++mine.rounds;
      }
      mine.nested = innerHandler.handlerCalls;
    });
    for (int t = 0; t < kThreads; ++t) {
      QCOMPARE(seen[t].rounds, kChainRounds);
      QCOMPARE(seen[t].own, kChainRounds);
      QCOMPARE(seen[t].foreign, 0);
      QCOMPARE(seen[t].nested, nestedChain ? kChainRounds : 0);
    }
    QCOMPARE(Object::ChainGuards().Count(), 0);
  }

  // Looking an object up by id walks the registry while other threads
  // remove entries before the wanted one and add and remove entries at the
  // end: the walk must neither skip the wanted object, which moves towards
  // the front meanwhile, nor step past the end looking for an absent id.
  void findByIdWhileOtherThreadsMakeObjects() {
    constexpr int kBatch = 400;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        std::vector<Object*> batch;
        for (int i = 0; i < kBatch; ++i) batch.push_back(new Object);
        ++ready;
        while (!go.load()) std::this_thread::yield();
        for (Object* object : batch) {
          delete object;
          delete new Object;
        }
        --running;
      });
    while (ready.load() < kThreads) std::this_thread::yield();
    // Registered after every batch object, so each removal moves it.
    ProbeObject wanted(4731);
    go = true;
    int misses = 0;
    int strays = 0;
    // Bounded: a fixed number of look-ups, plus as many as the threads take.
    for (int i = 0; i < 50 || running.load() > 0; ++i) {
      if (FindObjectById(IdNum(4731)) != &wanted) ++misses;
      if (FindObjectById(IdNum(4732)) != nullptr) ++strays;
    }
    for (std::thread& thread : threads) thread.join();
    QCOMPARE(misses, 0);
    QCOMPARE(strays, 0);
  }

  // A broadcast walks the registry while other threads add and remove their
  // objects: no object may be reached after it is gone, and every object
  // that lives throughout is reached once per broadcast.
  void broadcastWhileOtherThreadsMakeObjects() {
    ProbeObject first(1), second(2), third(3);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) delete new Object;
        --running;
      });
    int broadcasts = 0;
    for (int i = 0; i < 50 || running.load() > 0; ++i) {
      Evn event;
      BroadcastEvn(event);
      ++broadcasts;
    }
    for (std::thread& thread : threads) thread.join();
    QCOMPARE(first.events, broadcasts);
    QCOMPARE(second.events, broadcasts);
    QCOMPARE(third.events, broadcasts);
  }

  // The live-object test answers from a set kept beside the registry; both
  // must agree after every way an object leaves.
  void existsFollowsEveryWayOfLeaving_data() {
    QTest::addColumn<int>("leaving");
    QTest::newRow("destroyed") << 0;
    QTest::newRow("unregistered") << 1;
    QTest::newRow("unregistered, then destroyed") << 2;
  }
  void existsFollowsEveryWayOfLeaving() {
    QFETCH(int, leaving);
    const int before = Object::Registry().Count();
    std::vector<ProbeObject*> objects;
    for (int i = 0; i < 64; ++i) objects.push_back(new ProbeObject(i));
    QCOMPARE(Object::Registry().Count(), before + 64);
    // Every other object leaves; the rest stay, in the order they were made.
    for (int i = 0; i < 64; i += 2) {
      if (leaving >= 1) objects[i]->Unregister();
      if (leaving != 1) {
        delete objects[i];
        objects[i] = nullptr;
      }
    }
    for (int i = 1; i < 64; i += 2) QVERIFY(Object::Exists(objects[i]));
    for (int i = 0; i < 64; i += 2)
      if (objects[i]) QVERIFY(!Object::Exists(objects[i]));
    QCOMPARE(Object::Registry().Count(), before + 32);
    int last = -1;
    for (int i = 0; i < Object::Registry().Count(); ++i) {
      auto* probe = static_cast<ProbeObject*>(Object::Registry().At(i));
      if (std::find(objects.begin(), objects.end(), probe) == objects.end()) continue;
      QVERIFY2(probe->id > last, "the registry keeps the order of making");
      last = probe->id;
    }
    for (ProbeObject* object : objects) delete object;
    QCOMPARE(Object::Registry().Count(), before);
  }

  // The application's pre-handlers belong to the main thread: a worker that
  // sends an event to an object of its own reaches the object's handlers,
  // never the application's list, which the main thread changes unlocked.
  void preHandlersSeeOnlyMainThreadSends() {
    Object app;
    ObjectList preHandlers;
    ProbeHandler pre;
    preHandlers.Add(&pre);
    AppLink::preHandlers = &preHandlers;
    AppLink::application = &app;
    int workerHandlerCalls = 0;
    int workerEvents = 0;
    std::thread worker([&] {
      ProbeObject target;
      ProbeHandler handler;
      target.AddHandler(&handler);
      Evn event;
      SendEvn(event, &target);
      workerHandlerCalls = handler.handlerCalls;
      workerEvents = target.events;
    });
    worker.join();
    const int afterWorker = pre.handlerCalls;
    ProbeObject target;
    Evn event;
    SendEvn(event, &target);
    AppLink::application = nullptr;
    AppLink::preHandlers = nullptr;
    QCOMPARE(workerHandlerCalls, 1);
    QCOMPARE(workerEvents, 1);
    QCOMPARE(afterWorker, 0);
    QCOMPARE(pre.handlerCalls, 1);
    QCOMPARE(target.events, 1);
  }
};

ZE4_TEST(TestObjectThreads)
#include "test_ObjectThreads.moc"
