/*
 * Tests the life of an object: it is registered when made, can be found by address or id, and on
 * its end is taken out of the registry, handler lists, queue records and delete guards that refer
 * to it. Many checks use the address of a deleted object, but just to compare it, not to read from
 * it. Tests that set the global AppLink pointers to local objects clear them again before those
 * objects go.
 */
#include <QtTest/QtTest>

#include <thread>
#include <vector>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {
// Just the address of this function matters: TaggedObject returns it as its class tag, and the
// number is not read.
int OtherClassMarker() { return 2; }
class TaggedObject : public Object {
 public:
  const void* ClassTag() const override { return reinterpret_cast<const void*>(&OtherClassMarker); }
};
}  // namespace

class TestObject : public QObject {
  Q_OBJECT
 private slots:
  void registeredFromConstructionToDestruction() {
    auto* object = new Object;
    QVERIFY(Object::Exists(object));
    QCOMPARE(object->dealer.Owner(), object);
    // The handler learns of the end while the object is still registered.
    ProbeObject watcher;
    bool existedDuringNotice = false;
    watcher.onEvent = [&](Evn& e) {
      // The notice is sent while the object is being destroyed, so it must still count as existing
      // at this moment.
      if (e.kind == EvnDestroyed::evnKind.Value())
        existedDuringNotice = Object::Exists(static_cast<EvnDestroyed&>(e).object);
      return 0L;
    };
    object->AddHandler(&watcher);
    delete object;
    QVERIFY(existedDuringNotice);
    QVERIFY(!Object::Exists(object));
    QVERIFY(!Object::Exists(nullptr));
  }

  void objectsMadeAndDestroyedOnSeveralThreads() {
    const int before = Object::Registry().Count();
    Object keeper;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([] {
        for (int i = 0; i < 200; ++i) {
          auto* object = new Object;
          delete object;
        }
      });
    for (std::thread& thread : threads) thread.join();
    // 800 objects came and went. The one left over is keeper, made after the first count.
    QCOMPARE(Object::Registry().Count(), before + 1);
    QVERIFY(Object::Exists(&keeper));
  }

  void unregisteredObjectIsNotFound() {
    ProbeObject control(4711);
    control.Unregister();
    // Unregistering twice must do no harm. The object itself is still alive and is destroyed
    // normally at the end.
    control.Unregister();
    QVERIFY(!Object::Exists(&control));
    QCOMPARE(FindObjectById(IdNum(4711)), nullptr);
  }

  void findByIdReturnsTheFirstRegistered() {
    ProbeObject first(4712), second(4712);
    QCOMPARE(FindObjectById(IdNum(4712)), &first);
    QCOMPARE(FindObjectById(IdNum(4713)), nullptr);
  }

  void classTagsTellClassesApart() {
    Object a, b;
    TaggedObject c;
    QCOMPARE(a.ClassTag(), b.ClassTag());
    QVERIFY(a.ClassTag() != c.ClassTag());
  }

  void handlerAttachedOnceAndRemovedOnce() {
    Object target, handler, absent;
    target.AddHandler(&handler);
    // The handler is already in the list, so this second call adds nothing, whatever the flag.
    target.AddHandler(&handler, true);
    QCOMPARE(target.handlers.Count(), 1);
    target.RemoveHandler(&absent);
    QCOMPARE(target.handlers.Count(), 1);
    target.RemoveHandler(&handler);
    QCOMPARE(target.handlers.Count(), 0);
  }

  // A handler that dies while attached must not stay behind as a dangling
  // entry: the next send would call into freed memory.
  void destroyedHandlerLeavesEveryList_data() {
    QTest::addColumn<bool>("alsoPreHandler");
    QTest::newRow("handler") << false;
    QTest::newRow("handler and pre-handler") << true;
  }
  // The same handler sits in two objects' lists and, in one row, among the pre-handlers too. Its
  // destruction has to clean all of them.
  void destroyedHandlerLeavesEveryList() {
    QFETCH(bool, alsoPreHandler);
    Object app;
    ObjectList preHandlers;
    AppLink::preHandlers = &preHandlers;
    AppLink::application = &app;
    ProbeObject first, second;
    auto* handler = new ProbeObject;
    first.AddHandler(handler);
    second.AddHandler(handler);
    if (alsoPreHandler) preHandlers.Add(handler);
    delete handler;
    QCOMPARE(first.handlers.Count(), 0);
    QCOMPARE(second.handlers.Count(), 0);
    QCOMPARE(preHandlers.Count(), 0);
    Evn event;
    // Sending once more proves that the lists still work: the event reaches the object itself
    // exactly once.
    QCOMPARE(SendEvn(event, &first), 0L);
    QCOMPARE(first.events, 1);
    AppLink::application = nullptr;
    AppLink::preHandlers = nullptr;
  }

  void handlerOutlivesTheObjectItWasAttachedTo() {
    auto* target = new Object;
    Object handler;
    target->AddHandler(&handler);
    // The handler is also attached to itself. The target's end must undo just the link with the
    // target, so this one entry remains.
    handler.AddHandler(&handler);
    delete target;
    QCOMPARE(handler.handlers.Count(), 1);
  }

  // Records of a dead target stay queued without a target, whatever the
  // application's state, so the dispatcher drops them instead of delivering
  // to freed memory.
  void destroyedTargetLeavesItsRecordsWithoutTarget_data() {
    QTest::addColumn<bool>("withApplication");
    QTest::addColumn<bool>("terminating");
    QTest::newRow("no application") << false << false;
    QTest::newRow("application running") << true << false;
    QTest::newRow("application terminating") << true << true;
  }
  void destroyedTargetLeavesItsRecordsWithoutTarget() {
    QFETCH(bool, withApplication);
    QFETCH(bool, terminating);
    Object app;
    if (withApplication) AppLink::application = &app;
    // Both globals are set before the object dies and reset before the checks, so a failing check
    // cannot leave them changed for later tests.
    AppLink::terminating = terminating;
    Object survivor;
    auto* target = new Object;
    PostEvn(new Evn, target);
    PostEvn(new Evn, &survivor);
    delete target;
    AppLink::application = nullptr;
    AppLink::terminating = false;
    QCOMPARE(QueueCount(), 2);
    QCOMPARE(QueueRecordAt(0)->target, nullptr);
    // The target's death does not free the event. It waits in its record until the queue is
    // drained.
    QVERIFY(QueueRecordAt(0)->event != nullptr);
    QCOMPARE(QueueRecordAt(1)->target, &survivor);
    DrainQueue();
  }

  void deleteGuardSeesObjectsDie() {
    auto* object = new Object;
    Object survivor;
    DeleteGuard guard(object);
    guard.Add(&survivor);
    QVERIFY(guard.IsAlive(object));
    delete object;
    QVERIFY(!guard.IsAlive(object));
    QVERIFY(guard.IsAlive(&survivor));
    // Two objects are watched and one has died, so the guard counts one change.
    QCOMPARE(guard.ChangeCount(), 1);
  }
};

ZE4_TEST(TestObject)
#include "test_Object.moc"
