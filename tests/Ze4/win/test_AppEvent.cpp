/*
 * Checks how MachineId gets its data through a replaceable look-up function: on first use of the
 * text, without forcing, and with a failure passed on to the error reporter. The functions below
 * take the place of the platform look-up and the reporter. Both are installed globally, so the
 * tests put them back when done.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/MachineId.h"
#include "tests/TestRegistry.h"

namespace {
Error FillFromDigest(MachineId& record, bool forced) {
  record.id = ByteArray(QByteArray::fromHex("00ff10ab"));
  // Records how the look-up was called: 1 means unforced, 2 forced, and a value still at 0 shows
  // that no look-up ran.
  record.value = forced ? 2 : 1;
  return Error();
}
Error FailLookup(MachineId&, bool) { return Error(IdNum(357), String("no host id")); }

QStringList reported;
void CaptureReport(ErrorData& record, const String&) {
  reported << QString("%1 %2").arg(record.Code().Get()).arg(record.Detail());
  record.SetFlag(ErrorData::Reported);
}
}  // namespace

class TestAppEvent : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { MachineId::SetLookup(nullptr); }

  // The record asks the platform once, on first use of its text, and never
  // forces the look-up.
  void machineIdTextFetchesOnce_data() {
    QTest::addColumn<bool>("platform");
    QTest::addColumn<bool>("fetchedBefore");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("value");
    QTest::newRow("looked up on first use") << true << false << "00ff10ab" << 1;
    QTest::newRow("kept once fetched") << true << true << "ab" << 0;
    QTest::newRow("no platform look-up") << false << false << "" << 0;
  }
  void machineIdTextFetchesOnce() {
    QFETCH(bool, platform);
    QFETCH(bool, fetchedBefore);
    QFETCH(QString, hex);
    QFETCH(int, value);
    MachineId::SetLookup(platform ? &FillFromDigest : nullptr);
    MachineId record;
    if (fetchedBefore) {
      // Presets a finished fetch with the single byte ab. The look-up is installed in this row, so
      // text "ab" and value 0 prove it was not called again.
      record.fetched = true;
      record.id = ByteArray(QByteArray("\xab", 1));
    }
    QCOMPARE(QString(record.HexText()), hex);
    QVERIFY(record.fetched);
    QCOMPARE(record.value, value);
  }

  // Nobody checks the look-up's result, so its failure reaches the user.
  void failedMachineIdLookupIsReported() {
    ReportErrorFn previous = SetErrorReporter(&CaptureReport);
    reported.clear();
    MachineId::SetLookup(&FailLookup);
    MachineId record;
    record.Fetch();
    // Restored before the comparisons, since a failing QCOMPARE leaves the function immediately.
    SetErrorReporter(previous);
    QCOMPARE(reported, QStringList{"357 no host id"});
    QVERIFY(record.fetched);
    QVERIFY(record.id.isEmpty());
  }
};

ZE4_TEST(TestAppEvent)
#include "test_AppEvent.moc"
