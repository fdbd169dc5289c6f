#include <QtTest/QtTest>

#include "app/options/UserOptions.h"
#include "net/CloudParms.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
// The application's run counters at the given values for one test, through
// the counters' own start-up reading; put back afterwards.
class RunCounters {
 public:
  RunCounters(AppRuns& runs, int count, int reruns) : runs(runs) {
    oldRuns = runs.Runs();
    oldReruns = runs.Reruns();
    Restart(count, reruns);
  }
  ~RunCounters() { Restart(oldRuns, oldReruns); }

 private:
  void Restart(int count, int reruns) {
    QTemporaryDir dir;
    QSettings store(dir.filePath("runs.ini"), QSettings::IniFormat);
    store.setValue("runv", QString(runs.Version()));
    store.setValue("runs", count - 1);
    store.setValue("reruns", reruns);
    store.setValue("running", 0);
    runs.Start(&store);
    // The counters must not keep a store that goes now.
    runs.Start(nullptr);
  }

  AppRuns& runs;
  int oldRuns = 0;
  int oldReruns = 0;
};
}  // namespace

class TestCloudParms : public QObject {
  Q_OBJECT

 private slots:
  // "(" for the detailed form, "*" for the plain one, the number of starts,
  // the re-runs behind "x" in the detailed form only, the extra text behind
  // ".". The opt-out of the web service clears the detailed flag but leaves
  // the descriptor as asked.
  void requestsStartFromTheGamesParameters_data() {
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("reruns");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("optOut");
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<bool>("detailedFlag");
    QTest::newRow("detailed") << true << 10 << 2 << "abc" << false << "(10x2.abc" << true;
    QTest::newRow("plain") << false << 10 << 2 << "abc" << false << "*10.abc" << false;
    QTest::newRow("no re-runs") << true << 3 << 0 << "" << false << "(3" << true;
    QTest::newRow("plain, no extra") << false << 1 << 5 << "" << false << "*1" << false;
    QTest::newRow("opted out") << true << 10 << 2 << "abc" << true << "(10x2.abc" << false;
    QTest::newRow("opted out, plain") << false << 7 << 0 << "e" << true << "*7.e" << false;
  }
  void requestsStartFromTheGamesParameters() {
    QFETCH(bool, detailed);
    QFETCH(int, runs);
    QFETCH(int, reruns);
    QFETCH(QString, extra);
    QFETCH(bool, optOut);
    QFETCH(QString, descriptor);
    QFETCH(bool, detailedFlag);
    SettingsWorld world(0, optOut ? "[General]\nkwcloudOptout=1\n" : "");
    RunCounters counters(world.App().appRuns, runs, reruns);
    QCOMPARE(world.App().appRuns.Runs(), runs);
    QCOMPARE(world.App().appRuns.Reruns(), reruns);
    UserOptions user;
    user.ReadAll();
    UserOptions::SetCurrent(&user);
    // Whatever the parameters held before, the request starts afresh.
    CloudParms parms(5);
    parms.SetDetailed(!detailed);
    if (detailed)
      CloudParms::InitForAppDetailed(parms, String(extra));
    else
      CloudParms::InitForApp(parms, String(extra));
    QCOMPARE(parms.Kind(), 0);
    QCOMPARE(QString(parms.ExtraText()), descriptor);
    QCOMPARE(parms.IsDetailed(), detailedFlag);
    UserOptions::SetCurrent(nullptr);
  }

  // The run's options are the ones consulted, and only while they exist.
  void theRunsOptionsAreConsulted() {
    SettingsWorld world;
    CloudParms parms;
    {
      UserOptions user;
      UserOptions::SetCurrent(&user);
      user.kwcloudOptout.SetValue(Value(1));
      CloudParms::InitForAppDetailed(parms, String());
      QVERIFY(!parms.IsDetailed());
    }
    QVERIFY(!UserOptions::Current());
    CloudParms::InitForAppDetailed(parms, String());
    QVERIFY(parms.IsDetailed());
  }
};

ZE4_TEST(TestCloudParms)
#include "test_CloudParms.moc"
