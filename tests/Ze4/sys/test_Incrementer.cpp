/*
 * Tests a guard object that raises a counter, or sends steps to a target, and takes them back when
 * it goes out of scope. The inner blocks matter: each closing brace runs the destructor, and the
 * check after it sees what was undone.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Incrementer.h"
#include "tests/TestRegistry.h"

namespace {
// Records every step it is given as "amount name".
struct StepLog : Incrementable {
  QStringList steps;
  void Step(int amount, const String& name) override {
    steps << QString("%1 %2").arg(amount).arg(name);
  }
};
}  // namespace

class TestIncrementer : public QObject {
  Q_OBJECT
 private slots:
  void guardRaisesAndRestores() {
    int count = 0;
    {
      Incrementer outer(&count);
      QCOMPARE(count, 1);
      {
        Incrementer inner(&count);
        QCOMPARE(count, 2);
      }
      QCOMPARE(count, 1);
    }
    QCOMPARE(count, 0);
  }

  void withoutAddNowChangesNothingUntilAdd() {
    int count = 5;
    {
      Incrementer idle(&count, false);
      QCOMPARE(count, 5);
    }
    QCOMPARE(count, 5);
    {
      Incrementer later(&count, false, 3);
      // Add returns the balance of steps, not the counter. Two steps of 3 raise 5 to 11, and the
      // destructor takes all 6 back.
      QCOMPARE(later.Add(2), 2);
      QCOMPARE(count, 11);
    }
    QCOMPARE(count, 5);
  }

  void negativeAddRemoves() {
    int count = 10;
    {
      Incrementer g(&count, true, 2);
      QCOMPARE(count, 12);
      // The constructor's one step less two leaves a balance of -1, and the counter goes from 12
      // to 8.
      QCOMPARE(g.Add(-2), -1);
      QCOMPARE(count, 8);
    }
    QVERIFY2(count == 10, "the destructor undoes a negative balance too");
  }

  void counterNeverLeftBelowZero() {
    int count = 0;
    {
      Incrementer g(&count, true, 3);
      // Taking back the full 3 would give -2, so the guard stops at 0.
      count = 1;  // something else lowered it meanwhile
    }
    QCOMPARE(count, 0);
  }

  void releaseOnlyWhileAdded() {
    int count = 4;
    Incrementer g(&count, false);
    // Nothing has been added yet, so this must not lower the counter.
    g.Release();
    QCOMPARE(count, 4);
    g.Add();
    g.Release();
    QCOMPARE(count, 4);
  }

  // Forgotten steps stay on the counter or target; later steps are taken
  // back as usual.
  void forgetKeepsWhatWasAdded() {
    int count = 0;
    StepLog log;
    {
      Incrementer counter(&count, true, 2);
      Incrementer target(&log, "Busy");
      counter.Add(2);
      counter.Forget();
      target.Forget();
      // Three steps of 2 were forgotten at 6. This one raises the counter to 8 and is the only one
      // taken back.
      counter.Add();
      QCOMPARE(count, 8);
    }
    QCOMPARE(count, 6);
    QCOMPARE(log.steps, QStringList{"1 Busy"});
  }

  void targetGetsNamedSteps() {
    StepLog log;
    {
      Incrementer g(&log, "LoadPuz");
      QCOMPARE(log.steps, QStringList{"1 LoadPuz"});
    }
    QCOMPARE(log.steps, (QStringList{"1 LoadPuz", "-1 LoadPuz"}));
    log.steps.clear();
    { Incrementer unnamed(&log, true, 2); }
    // The missing name is passed on as empty text, which leaves the space at the end.
    QCOMPARE(log.steps, (QStringList{"2 ", "-2 "}));
  }
};

ZE4_TEST(TestIncrementer)
#include "test_Incrementer.moc"
