#include <QtTest/QtTest>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/ErrorReporter.h"
#include "tests/TestRegistry.h"

namespace {
// One "code:detail" per report.
QStringList* reports = nullptr;

void CaptureReport(ErrorData& record, const String& extra) {
  if (reports) reports->append(QString("%1:%2%3").arg(record.Code().Get()).arg(record.Detail(), extra));
  record.SetFlag(ErrorData::Reported);
}

// A caller that raises and hands the failure up.
Error Raising(bool raise) {
  if (raise) return ThrowError();
  return Error();
}
}  // namespace

class TestThrowError : public QObject {
  Q_OBJECT

  QStringList log;
  ReportErrorFn previous = nullptr;

 private slots:
  void init() {
    log.clear();
    reports = &log;
    previous = SetErrorReporter(CaptureReport);
  }
  void cleanup() {
    SetErrorReporter(previous);
    reports = nullptr;
  }

  // The raised failure travels up as a result; the caller that looks at it
  // keeps it from the user.
  void raisedFailureIsAResult() {
    {
      Error e = Raising(true);
      QVERIFY(!e.IsOk());
      QVERIFY(e.IsCode(RaisedErrorCode));
      QCOMPARE(e.Detail(), String("err"));
      QVERIFY(!e.Check());
      QVERIFY(Raising(false).Check());
    }
    QCOMPARE(log, QStringList());
  }

  // Raised and left alone, it reaches the user once.
  void raisedAndIgnoredIsReported() {
    ThrowError();
    QCOMPARE(log, QStringList{QString("%1:err").arg(int(RaisedErrorCode))});
  }
};

ZE4_TEST(TestThrowError)
#include "test_ThrowError.moc"
