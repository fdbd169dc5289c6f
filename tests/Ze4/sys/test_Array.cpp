#include <QtTest/QtTest>

#include <thread>

#include "Ze4/sys/Array.h"
#include "tests/TestRegistry.h"

namespace {
// Counts its own deletions, so tests can see who deleted what and in which order.
struct Tracked {
  static QVector<int>* deleted;
  int id;
  explicit Tracked(int i) : id(i) {}
  Tracked(const Tracked& o) : id(o.id + 100) {}
  ~Tracked() {
    if (deleted) deleted->append(id);
  }
};
QVector<int>* Tracked::deleted = nullptr;

// Holds a mutex on another thread until released. A std::thread, because
// ThreadSanitizer sees its join, and QThread::wait ends inside Qt, where it
// does not look.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(QMutex* mutex)
      : holder([this, mutex] {
          mutex->lock();
          held.release();
          release.acquire();
          mutex->unlock();
        }) {
    held.acquire();
  }
  ~HeldElsewhere() { Release(); }
  // Lets the other thread unlock, without waiting for it.
  void LetGo() {
    if (!letGo) release.release();
    letGo = true;
  }
  // Lets the other thread unlock and waits until it has.
  void Release() {
    LetGo();
    if (holder.joinable()) holder.join();
  }

 private:
  QSemaphore held, release;
  bool letGo = false;
  std::thread holder;
};
}  // namespace

class TestArray : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    Tracked::deleted = &log;
    log.clear();
  }
  void cleanup() { Tracked::deleted = nullptr; }

  void addReturnsIndexes() {
    ArrayR<int> values;
    QCOMPARE(values.Add(5), 0);
    QCOMPARE(values.Add(6), 1);
    values << 7;
    QCOMPARE(values.Count(), 3);
    QCOMPARE(values.At(2), 7);
  }

  void owningArrayDeletesLastFirst() {
    {
      ArrayP<Tracked> items;
      items << new Tracked(1) << new Tracked(2) << new Tracked(3);
    }
    QCOMPARE(log, (QVector<int>{3, 2, 1}));
  }

  void nonOwningArrayDeletesNothing() {
    Tracked a(1), b(2);
    {
      gArrayP<QVector<Tracked*>, Tracked> list;
      list << &a << &b;
    }
    QVERIFY(log.isEmpty());
  }

  void removeZeroCountChangesNothing() {
    ArrayP<Tracked> items;
    items << new Tracked(1);
    items.Remove(0, 0);
    QCOMPARE(items.Count(), 1);
    QVERIFY(log.isEmpty());
    items.Remove(0, 1);
    QCOMPARE(items.Count(), 0);
    QCOMPARE(log, QVector<int>{1});
  }

  void copyOwnsCopies() {
    {
      ArrayP<String> a;
      a << "x"
        << "y";
      ArrayP<String> b(a);
      QCOMPARE(b.Count(), 2);
      QVERIFY(b[0] != a[0]);
      QCOMPARE(*b[1], String("y"));
    }
    // ASan reports a double delete or a leak if ownership is wrong.
  }

  void assignmentEmptiesTargetThenCopies() {
    {
      ArrayP<Tracked> source, target;
      source << new Tracked(1) << new Tracked(2);
      target << new Tracked(3) << new Tracked(4);
      target = source;
      QCOMPARE(log, (QVector<int>{4, 3}));
      QCOMPARE(target.Count(), 2);
      QCOMPARE(target[0]->id, 101);
      QCOMPARE(target[1]->id, 102);
      log.clear();
    }
    // target dies first (declared last), each array deleting its own items.
    QCOMPARE(log, (QVector<int>{102, 101, 2, 1}));
  }

  void copiesAreOwnedEvenByANonOwningTarget() {
    Tracked a(1);
    {
      ArrayP<Tracked> source;
      source << new Tracked(2);
      ArrayP<Tracked> target;
      target.SetOwnsItems(false);
      target << &a;
      target = source;
      QVERIFY(log.isEmpty());
      QVERIFY(target.OwnsItemsFlag());
    }
    // ASan reports a leak if the copy made for target is not deleted.
    QCOMPARE(log, (QVector<int>{102, 2}));
  }

  void concurrentAddsGetDistinctIndexes() {
    ArrayR<int> indexes;
    ArrayR<int> values;
    // std::thread, so that ThreadSanitizer sees the joins that order the
    // checks below after every Add.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 500; ++i) indexes.Add(values.Add(i));
      });
    for (std::thread& t : threads) t.join();
    QCOMPARE(values.Count(), 2000);
    QVector<int> seen = indexes;
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < seen.size(); ++i) QCOMPARE(seen[i], i);
  }

  void lockerWithTimeOutReportsFailure() {
    QMutex mutex;
    HeldElsewhere other(&mutex);
    {
      MutexLocker timed(&mutex, 0);
      QVERIFY2(!timed.IsLocked(), "a timed-out locker must not claim the mutex");
    }  // and must not unlock what it never took
    other.Release();
    MutexLocker later(&mutex, 0);
    QVERIFY(later.IsLocked());
    MutexLocker deferred(&mutex, "", false);
    QVERIFY(!deferred.IsLocked());
  }

  void findIsCaseSensitiveIndexOfIsNot() {
    ArrayP<String> a;
    a << "Alpha"
      << "beta";
    QCOMPARE(a.Find("alpha"), -1);
    QCOMPARE(a.IndexOf("alpha"), 0);
    QCOMPARE(a.Find("beta"), 1);
  }

  void join() {
    ArrayP<String> a;
    QCOMPARE(a.Join(","), String());
    a << "one";
    QCOMPARE(a.Join(","), String("one"));
    a << "two";
    QCOMPARE(a.Join(", "), String("one, two"));
  }

  void lockedArrayCanStillAdd() {
    ArrayR<int> values;
    MutexLocker lock(values.Mutex());
    QCOMPARE(values.Add(1), 0);
  }

  void tryLockTimesOutWhileAnotherThreadHolds() {
    QMutex mutex;
    HeldElsewhere other(&mutex);
    QVERIFY(!LockMutex(&mutex, "", 0));
    other.LetGo();
    QVERIFY(LockMutex(&mutex, "", -1));
    mutex.unlock();
  }

 private:
  QVector<int> log;

  void floatListFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QVector<float>>("expected");
    QTest::newRow("commas") << "1,2.5,-3" << "," << QVector<float>{1.0f, 2.5f, -3.0f};
    QTest::newRow("any separator") << "0.5;1 2" << "; " << QVector<float>{0.5f, 1.0f, 2.0f};
    QTest::newRow("not a number reads 0") << "4,x,6" << "," << QVector<float>{4.0f, 0.0f, 6.0f};
    QTest::newRow("one token") << "7" << "," << QVector<float>{7.0f};
    QTest::newRow("empty") << "" << "," << QVector<float>{};
  }
  // The list is cleared first, whatever it held.
  void floatListFromText() {
    QFETCH(QString, text);
    QFETCH(QString, separators);
    QFETCH(QVector<float>, expected);
    ArrayR<float> list;
    list << 99.0f << 98.0f;
    QCOMPARE(&FloatList::FromText(list, String(text), String(separators)), &list);
    QCOMPARE(static_cast<const QVector<float>&>(list), expected);
  }
};

ZE4_TEST(TestArray)
#include "test_Array.moc"
