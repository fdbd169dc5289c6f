/*
 * Exercises the shared list of objects waiting to be deleted: tests enter pointers with
 * PendingDeletions().Add, and DeletePendingObjects then works through them. The objects count
 * their destructor runs in an int owned by the test, so a missed deletion and a double one both
 * give a wrong number.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/Object.h"
#include "tests/TestRegistry.h"

namespace {
class CountedObject : public Object {
 public:
  // The counter must outlive the object, so tests declare it first.
  explicit CountedObject(int* deaths) : deaths(deaths) {}
  ~CountedObject() override { ++*deaths; }
  int* deaths;
};
}  // namespace

class TestDeferredDelete : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this after each test function, so an entry left behind fails the test that left
  // it.
  void cleanup() { QCOMPARE(PendingDeletions().Count(), 0); }

  void emptyPassDoesNothing() {
    int deaths = 0;
    CountedObject bystander(&deaths);
    DeletePendingObjects();
    DeletePendingObjects();
    QCOMPARE(deaths, 0);
    QCOMPARE(PendingDeletions().Count(), 0);
    QVERIFY(Object::Exists(&bystander));
  }

  void objectEnteredTwiceIsDeletedOnce() {
    int deaths = 0;
    auto* object = new CountedObject(&deaths);
    PendingDeletions().Add(object);
    PendingDeletions().Add(object);
    DeletePendingObjects();
    QCOMPARE(deaths, 1);
  }

  void objectDeletedDirectlyLeavesTheList() {
    int deaths = 0;
    auto* object = new CountedObject(&deaths);
    PendingDeletions().Add(object);
    delete object;
    QCOMPARE(PendingDeletions().Count(), 0);
    DeletePendingObjects();
    QCOMPARE(deaths, 1);
  }

  // An object made later, possibly at a processed entry's address, must
  // survive later passes.
  void laterPassesSpareNewObjects() {
    int deaths = 0;
    PendingDeletions().Add(new CountedObject(&deaths));
    DeletePendingObjects();
    CountedObject fresh(&deaths);
    DeletePendingObjects();
    QCOMPARE(deaths, 1);
    QVERIFY(Object::Exists(&fresh));
  }

  // The control lives on the stack; a pass that deleted it would already have raised deaths to 1
  // at the check.
  void unregisteredEntriesAreNotDeleted() {
    int deaths = 0;
    CountedObject control(&deaths);
    control.Unregister();
    PendingDeletions().Add(&control);
    PendingDeletions().Add(nullptr);
    DeletePendingObjects();
    QCOMPARE(deaths, 0);
  }

  void objectsEnteredDuringThePassAreDeletedToo() {
    int deaths = 0;
    struct Chain : CountedObject {
      using CountedObject::CountedObject;
      // Runs while the pass is deleting the Chain and enters one more object. One pass must
      // therefore count 2: the Chain, then the newcomer.
      ~Chain() override { PendingDeletions().Add(new CountedObject(deaths)); }
    };
    PendingDeletions().Add(new Chain(&deaths));
    DeletePendingObjects();
    QCOMPARE(deaths, 2);
  }
};

ZE4_TEST(TestDeferredDelete)
#include "test_DeferredDelete.moc"
