#include <QtTest/QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/ErrorReporter.h"
#include "tests/TestRegistry.h"

namespace {

constexpr int kThreads = 4;
constexpr int kKeys = 400;

// Reports per key, indexed by the number in the error's detail.
std::atomic<int> reportsPerKey[kKeys];
std::atomic<int> strayReports{0};
// Each run uses keys of its own: the list of used keys lives for the process.
std::atomic<int> runNumber{0};

void CountReport(ErrorData& record, const String& extra) {
  Q_UNUSED(extra);
  bool ok = false;
  const int key = record.Detail().section(QLatin1Char('/'), 1).toInt(&ok);
  if (ok && key >= 0 && key < kKeys)
    ++reportsPerKey[key];
  else
    ++strayReports;
  record.SetFlag(ErrorData::Reported);
}

}  // namespace

class TestErrorThreads : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    previous = SetErrorReporter(CountReport);
    everConstructed = AppHooks::everConstructed;
    alive = AppHooks::alive;
    // Unseen errors report themselves when they die, as while the
    // application runs.
    AppHooks::alive = true;
    for (std::atomic<int>& count : reportsPerKey) count = 0;
    strayReports = 0;
  }
  void cleanup() {
    SetErrorReporter(previous);
    AppHooks::everConstructed = everConstructed;
    AppHooks::alive = alive;
  }

  // Threads that fail in the same ways at once still let each kind of
  // failure through once: the list of used keys is looked up and extended as
  // one step.
  void reportOnceLetsEachKeyThroughOnceAcrossThreads_data() {
    QTest::addColumn<bool>("byDetail");
    QTest::newRow("by key") << false;
    QTest::newRow("by detail") << true;
  }
  void reportOnceLetsEachKeyThroughOnceAcrossThreads() {
    QFETCH(bool, byDetail);
    const QString run = QString("threads-%1-%2").arg(runNumber++).arg(byDetail);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&run, byDetail, t] {
        // Each thread goes through the keys from another start, so that
        // threads meet on the same key while others are being appended.
        for (int i = 0; i < kKeys; ++i) {
          const int key = (i + t * (kKeys / kThreads)) % kKeys;
          const String detail = run + "/" + QString::number(key);
          Error failure(361, detail);
          failure.ReportOnce(byDetail ? String() : String(detail + "#key"));
        }
      });
    for (std::thread& thread : threads) thread.join();
    QCOMPARE(strayReports.load(), 0);
    for (int key = 0; key < kKeys; ++key)
      QVERIFY2(reportsPerKey[key].load() == 1,
               qPrintable(QString("key %1 reported %2 times").arg(key).arg(reportsPerKey[key].load())));
  }

 private:
  ReportErrorFn previous = nullptr;
  bool everConstructed = false;
  bool alive = false;
};

ZE4_TEST(TestErrorThreads)
#include "test_ErrorThreads.moc"
