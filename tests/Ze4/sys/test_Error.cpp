/*
 * Checks how an Error shares its record between copies and when a failure nobody looked at gets
 * reported. Copies point to one record; when the last of them dies unseen, the record goes to the
 * installed reporter. The tests install CaptureReport, which writes into log, and use inner braces
 * to fix the moment of death before they look at log. The reporter and the AppHooks flags belong
 * to the whole process, so init saves them and cleanup puts them back.
 */
#include <QtTest/QtTest>

#include <atomic>

#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/ErrorReporter.h"
#include "tests/TestRegistry.h"

namespace {
// What the capturing reporter saw: one "code:detail|extra" per report.
QStringList* reports = nullptr;
// Counted apart from the list, and atomic, for the test in which several threads copy errors and
// the list is switched off.
std::atomic<int> reportCount{0};

// Sets the Reported flag as a reporter must; without it the record would be reported again when
// its last copy dies.
void CaptureReport(ErrorData& record, const String& extra) {
  if (reports)
    reports->append(QString("%1:%2|%3").arg(record.Code().Get()).arg(record.Detail(), extra));
  ++reportCount;
  record.SetFlag(ErrorData::Reported);
}

// Supplies one template with a place for the detail and one without, the two cases that Text has
// to handle.
bool TranslatedTemplate(IdNum code, String& templ) {
  if (code.Is(361))
    templ = "Cannot read the file %1.";
  else
    templ = "Something failed:";
  return true;
}

Error Failing(int code, const char* detail) { return Error(code, detail); }
}  // namespace

class TestError : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    log.clear();
    reports = &log;
    reportCount = 0;
    previous = SetErrorReporter(CaptureReport);
    everConstructed = AppHooks::everConstructed;
    alive = AppHooks::alive;
  }
  // Also runs after a failed test. Clearing the pointer keeps a later report from writing into
  // this object's log.
  void cleanup() {
    SetErrorReporter(previous);
    reports = nullptr;
    AppHooks::everConstructed = everConstructed;
    AppHooks::alive = alive;
  }

  void defaultErrorIsSuccess() {
    {
      Error e;
      QVERIFY(e.IsOk());
      QVERIFY(e.Check());
      QVERIFY(e.Text().isEmpty());
      QVERIFY(e.Detail().isEmpty());
      QVERIFY(e.IsCode(0));
      QVERIFY(!e.IsCode(1));
    }
    QVERIFY(log.isEmpty());
  }

  void uncheckedFailureIsReportedOnceAtLastCopy() {
    {
      Error a = Failing(361, "a.dat");
      QVERIFY(!a.IsOk());
      QVERIFY(a.IsCode(361));
      {
        Error b(a);
        Error c;
        c = b;
      }
      QVERIFY2(log.isEmpty(), "a copy's death must not report while another copy lives");
    }
    QCOMPARE(log, QStringList{"361:a.dat|"});
  }

  void neverReported_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("markSeen");
    QTest::newRow("checked") << 361 << true << false;
    QTest::newRow("marked seen") << 361 << false << true;
    // This code is a failure, yet it stays silent even when nobody checks it.
    QTest::newRow("cancelled by the user") << 353 << false << false;
    QTest::newRow("code 0") << 0 << false << false;
  }
  void neverReported() {
    QFETCH(int, code);
    QFETCH(bool, check);
    QFETCH(bool, markSeen);
    {
      Error e(code, "x");
      if (check) QCOMPARE(e.Check(), code == 0);
      if (markSeen) e.MarkSeen();
    }
    QVERIFY(log.isEmpty());
  }

  void setThroughOneCopyIsSeenThroughTheOther() {
    {
      Error a(361, "a.dat");
      Error b(a);
      // Set would overwrite an unseen failure, so the old content is reported first. That marks
      // the shared record as Reported, and the mark outlives the change of code: 362 is not
      // reported at the end.
      b.Set(362, "b.dat");
      QVERIFY2(log == QStringList{"361:a.dat|"}, "Set reports the unseen old content first");
      QVERIFY(a.IsCode(362));
      QCOMPARE(a.Detail(), String("b.dat"));
      a.SetDetail("c.dat");
      QCOMPARE(b.Detail(), String("c.dat"));
    }
    QVERIFY2(log == QStringList{"361:a.dat|"}, "the record stays reported for its new code");
  }

  void setKeepsRecordSeen() {
    {
      Error e(361, "a.dat");
      QVERIFY(!e.Check());
      // The record was already seen, so neither the old content nor the new code is reported.
      e.Set(362, "b.dat");
      QVERIFY(!e.IsOk());
    }
    QVERIFY(log.isEmpty());
  }

  void setAndSetDetailOnEmptyCreateRecords() {
    Error e;
    e.SetDetail("only detail");
    QVERIFY(e.IsOk());
    QCOMPARE(e.Detail(), String("only detail"));
    Error f;
    f.Set(361, "x");
    QVERIFY(!f.Check());
  }

  void assigningEmptyReportsAndLeavesSuccess() {
    Error e(361, "a.dat");
    Error other(e);
    // Assigning a success resets the shared record itself, so other turns into a success as well;
    // the unseen 361 is reported before it is lost.
    e = Error();
    QCOMPARE(log, QStringList{"361:a.dat|"});
    QVERIFY(e.IsOk());
    QVERIFY2(other.IsOk(), "the shared record was reset in place");
  }

  void assignmentReleasesOldRecord() {
    Error e(361, "old");
    // Here e was the last holder of the old record, which therefore dies unseen and is reported.
    e = Error(362, "new");
    QCOMPARE(log, QStringList{"361:old|"});
    QVERIFY(!e.Check());
  }

  void nothingReportedAfterApplicationIsGone() {
    AppHooks::ApplicationConstructed();
    { Error e(361, "while alive"); }
    QCOMPARE(log.size(), 1);
    AppHooks::ApplicationDestroyed();
    { Error e(361, "after shut-down"); }
    QCOMPARE(log.size(), 1);
  }

  void reportIgnoresFlags() {
    Error e(361, "a.dat");
    // Marks the error as seen, which silences its death but not an explicit Report. A success has
    // nothing to report.
    e.Check();
    e.Report(" (In save)");
    QCOMPARE(log, QStringList{"361:a.dat| (In save)"});
    Error().Report("nothing");
    QCOMPARE(log.size(), 1);
  }

  void reportOnce() {
    {
      Error first(361, "disk full");
      Error second(361, "disk full");
      first.ReportOnce("key-ReportOnce");
      // The second error has to stay silent in its destructor too, not just in this call.
      second.ReportOnce("key-ReportOnce");
    }
    QCOMPARE(log, QStringList{"361:disk full|"});
    log.clear();
    {
      Error first(362, "detail-ReportOnce");
      Error second(363, "detail-ReportOnce");
      // With an empty key the detail serves as the key, so 362 and 363 with the same detail count
      // as one failure. Used keys stay in a process-wide list, which is why the texts here are
      // unique to this test.
      first.ReportOnce(String());
      second.ReportOnce(String());
    }
    QCOMPARE(log, QStringList{"362:detail-ReportOnce|"});
    QVERIFY(ReportedErrorKeys.Find("key-ReportOnce") >= 0);
  }

  void successDoesNotUseUpAReportOnceKey() {
    // If a success used up the key, the real failure below would be suppressed and log would stay
    // empty.
    Error().ReportOnce("key-success");
    {
      Error e(361, "x");
      e.ReportOnce("key-success");
    }
    QCOMPARE(log.size(), 1);
  }

  void textFallsBackBeforeTranslator() {
    Error e(361, "a.dat");
    QCOMPARE(e.Text(), String("Error (preTrInit): a.dat"));
    e.Check();
  }

  void textUsesTranslatedTemplate() {
    ErrorTemplateFn before = SetErrorTemplateSource(TranslatedTemplate);
    Error a(361, "a.dat");
    Error b(5, "b.dat");
    QCOMPARE(a.Text(), String("Cannot read the file a.dat."));
    // A template without %1 gets the detail added after a space.
    QCOMPARE(b.Text(), String("Something failed: b.dat"));
    a.Check();
    b.Check();
    SetErrorTemplateSource(before);
  }

  void defaultReporterMarksReported() {
    {
      Error e(361, "stderr-only");
      SetErrorReporter(nullptr);
      e.Report(" extra");
      // Put back before e dies, so that a second report would land in log.
      SetErrorReporter(CaptureReport);
    }
    QVERIFY2(log.isEmpty(), "a record the default reporter wrote out is not reported again");
  }

  void copiesOnSeveralThreadsDoNotRace() {
    reports = nullptr;  // the capture list is not thread-safe; count only
    {
      // Each thread's function holds a copy of its own and makes 2000 more. A miscounted holder
      // would cause a report too early, twice or not at all.
      Error shared(361, "shared");
      QVector<QThread*> threads;
      for (int t = 0; t < 4; ++t)
        threads << QThread::create([shared] {
          for (int i = 0; i < 2000; ++i) {
            Error copy(shared);
            Error other;
            other = copy;
          }
        });
      for (QThread* t : threads) t->start();
      for (QThread* t : threads) {
        // A QThread must have finished before it is deleted. Deleting it also frees the copy in
        // its function, so shared is the last holder when the block ends.
        t->wait();
        delete t;
      }
      QCOMPARE(reportCount.load(), 0);
    }
    QCOMPARE(reportCount.load(), 1);
  }

 private:
  QStringList log;
  ReportErrorFn previous = nullptr;
  bool everConstructed = false;
  bool alive = false;
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
ZE4_TEST(TestError)
#include "test_Error.moc"
