/*
 * Checks the run counters that AppRuns keeps in a settings file across starts. Start reads what
 * the previous run left and writes the new counts, Step and Incrementer record the current
 * activity, and ClearRunMarkers or destruction marks the run as ended. The tests fill or inspect
 * the same store directly to play the part of an earlier or later run. Counters are locals of each
 * test, so they are gone before cleanup releases the store they were started with.
 */
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/shell/AppRuns.h"
#include "Ze4/win/shell/Settings.h"
#include "tests/TestRegistry.h"

class TestAppRuns : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  std::unique_ptr<Settings> store;

  QVariant Stored(const char* key) { return store->value(key); }

 private slots:
  // The directory and its runs.ini outlive a single test or data row, so entries left by the
  // previous one are dropped here; otherwise its counters would feed into the next Start.
  void init() {
    QVERIFY(dir.isValid());
    store.reset(new Settings(dir.filePath("runs.ini"), true));
    store->remove("");
  }
  void cleanup() { store.reset(); }

  // What a start finds in the store decides the counters it leaves there.
  void startCountsRunsAndCrashes_data() {
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("reruns");
    QTest::addColumn<int>("crashes");
    QTest::addColumn<QString>("previous");
    QTest::newRow("first start") << QVariantMap() << 1 << 0 << 0 << "";
    QTest::newRow("after a clean end")
        << QVariantMap{{"runv", "1"}, {"runs", 4}, {"reruns", 2}, {"running", 0}} << 5 << 2 << 0
        << "";
    // A running mark still at 1 means the last run never ended properly: runs go from 4 to 5,
    // reruns from 2 to 3, one crash is seen, and the stored activity becomes the previous
    // activity.
    QTest::newRow("after a crash")
        << QVariantMap{{"runv", "1"}, {"runs", 4}, {"reruns", 2}, {"running", 1},
                       {"doing", "load-scan"}}
        << 5 << 3 << 1 << "load-scan";
    // The stored version differs from "1", so the old counts are dropped and this start is run 1.
    // The running mark left by the other version is not taken for a crash.
    QTest::newRow("new version resets")
        << QVariantMap{{"runv", "0.9"}, {"runs", 7}, {"reruns", 3}, {"running", 1},
                       {"doing", "x"}}
        << 1 << 0 << 0 << "";
    // Just the number before the comma counts: 5 becomes 6. The missing running entry does not
    // count as a crash.
    QTest::newRow("runs with further fields")
        << QVariantMap{{"runv", "1"}, {"runs", "5,17"}} << 6 << 0 << 0 << "";
  }
  void startCountsRunsAndCrashes() {
    QFETCH(QVariantMap, before);
    QFETCH(int, runs);
    QFETCH(int, reruns);
    QFETCH(int, crashes);
    QFETCH(QString, previous);
    for (auto it = before.begin(); it != before.end(); ++it) store->setValue(it.key(), it.value());
    store->sync();

    AppRuns counters;
    counters.Start(store.get());
    QCOMPARE(counters.Runs(), runs);
    QCOMPARE(counters.Reruns(), reruns);
    QCOMPARE(counters.CrashesSeen(), crashes);
    QCOMPARE(counters.PreviousActivity(), String(previous));
    QCOMPARE(Stored("runs").toInt(), runs);
    QCOMPARE(Stored("reruns").toInt(), reruns);
    // The mark stays at 1 for the whole run, which is what lets the next start recognise a run
    // that broke off.
    QCOMPARE(Stored("running").toInt(), 1);
    QCOMPARE(Stored("runv").toString(), QString("1"));
    // The crashed run's activity moved into memory.
    if (crashes) QVERIFY(!store->contains("doing"));

    counters.ClearRunMarkers();
    QVERIFY(counters.IsCleared());
    QCOMPARE(Stored("running").toInt(), 0);
  }

  // A run that ends without the clean-end bookkeeping is marked clean when
  // the counters go away; the next start then sees no crash.
  void destructionMarksTheRunClean() {
    {
      AppRuns counters;
      counters.Start(store.get());
      // The activity is entered and not left, so the destructor has both the running mark and the
      // open "load" to clear.
      counters.Step(1, "load");
    }
    QCOMPARE(Stored("running").toInt(), 0);
    QVERIFY(!store->contains("doing"));
    AppRuns next;
    next.Start(store.get());
    QCOMPARE(next.CrashesSeen(), 0);
    QCOMPARE(next.Runs(), 2);
  }

  // Scoped activities leave their names in the store while they last.
  void nestedActivitiesAreWrittenAsTheyChange() {
    AppRuns counters;
    counters.Start(store.get());
    {
      // An Incrementer enters its activity when built and leaves it at the end of its scope.
      // Nested names are joined with a hyphen, giving "load-scan", and shrink back to "load" when
      // the inner one ends.
      Incrementer load(&counters, "load");
      QCOMPARE(Stored("doing").toString(), QString("load"));
      {
        Incrementer scan(&counters, "scan");
        QCOMPARE(Stored("doing").toString(), QString("load-scan"));
        // A reader of the file on disk (the next run) sees the marks too.
        QSettings disk(store->fileName(), QSettings::IniFormat);
        QCOMPARE(disk.value("doing").toString(), QString("load-scan"));
      }
      QCOMPARE(Stored("doing").toString(), QString("load"));
    }
    QVERIFY(!store->contains("doing"));
    // Leaving more often than entering does nothing harmful.
    counters.Step(-1, "extra");
    QVERIFY(!store->contains("doing"));
    counters.ClearRunMarkers();
  }

  void keySuffixIsAppendedToEveryKey() {
    AppRuns counters("_beta");
    counters.Start(store.get());
    counters.Step(1, "save");
    QCOMPARE(Stored("runs_beta").toInt(), 1);
    QCOMPARE(Stored("running_beta").toInt(), 1);
    QCOMPARE(Stored("doing_beta").toString(), QString("save"));
    QVERIFY(!store->contains("runs") && !store->contains("doing"));
    counters.ClearRunMarkers();
    QCOMPARE(Stored("running_beta").toInt(), 0);
    QVERIFY(!store->contains("doing_beta"));
  }

  void addRunsWritesTheNewTotal() {
    // The version must match, or Start would reset the count to 1. With it, 4 stored runs become
    // 5, and AddRuns(2) makes 7 in memory and in the store.
    store->setValue("runv", "1");
    store->setValue("runs", 4);
    AppRuns counters;
    counters.Start(store.get());
    QCOMPARE(counters.Runs(), 5);
    counters.AddRuns(2);
    QCOMPARE(counters.Runs(), 7);
    QCOMPARE(Stored("runs").toInt(), 7);
    counters.ClearRunMarkers();
  }
};

ZE4_TEST(TestAppRuns)
#include "test_AppRuns.moc"
