/*
 * Checks when a line is written to the application's log, how the log is kept within its limit,
 * and how Qt messages and timing traces become lines. New text goes in at the front, so the
 * expected contents are the new lines followed by what was there before. The limit tests pass
 * LogWrite a string of their own, while the other log tests go through a fresh application. The
 * timing test replaces the clock and reads its lines from the event queue instead of the log.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// Counts down so that the text has the log's order, newest line first: Lines(3) is "3\n2\n1\n",
// with as many line ends as lines.
String Lines(int count) {
  String text;
  for (int i = count; i >= 1; --i) {
    text += String::FromInt(i);
    text += "\n";
  }
  return text;
}

// Ends the logging of the Qt handler test however it leaves.
struct QtLogScope {
  QtLogScope() { InstallQtMessageLog(); }
  ~QtLogScope() { RemoveQtMessageLog(); }
};
}  // namespace

class TestDebugLog : public QObject {
  Q_OBJECT

 private slots:
  void writesOnlyWhileLogging_data() {
    QTest::addColumn<bool>("logging");
    QTest::addColumn<bool>("terminating");
    QTest::addColumn<bool>("written");
    QTest::newRow("flag clear") << false << false << false;
    QTest::newRow("flag set") << true << false << true;
    // Termination outweighs the logging flag.
    QTest::newRow("terminating") << true << true << false;
  }
  void writesOnlyWhileLogging() {
    QFETCH(bool, logging);
    QFETCH(bool, terminating);
    QFETCH(bool, written);
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    QVERIFY(!app.Log().IsLogging());
    // The log may already hold text, so the expectation is built on what was there before.
    const QString before = app.Log().Text();
    app.Log().SetLogging(logging);
    app.SetTerminating(terminating);
    QCOMPARE(LogLine("A"), written);
    QCOMPARE(QString(app.Log().Text()), written ? "A\n" + before : before);
  }

  void withoutApplicationNothingIsWritten() {
    testapp::NoApp none;
    QVERIFY(!LogLine("A"));
  }

  void newestLineComesFirst() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.Log().SetLogging(true);
    const QString before = app.Log().Text();
    LogLine("A");
    LogLine("B");
    QCOMPARE(QString(app.Log().Text()), "B\nA\n" + before);
  }

  // At the limit the first write loses only the final line end, every later
  // one the oldest line.
  void keepsAtMostTheLimitOfLines() {
    // The text starts with 5000 line ends. Writing "new\n" makes 5001, and cutting at the last one
    // leaves 5000 with "1" unterminated. Writing "newer\n" makes 5001 again, but the last line end
    // now follows "2", so the cut removes the whole line "1".
    String target = Lines(DebugLog::MaxLineEnds);
    LogWrite(nullptr, "new", &target);
    QCOMPARE(target.count('\n'), DebugLog::MaxLineEnds);
    QVERIFY(target.startsWith("new\n5000\n"));
    QVERIFY(target.endsWith("\n2\n1"));
    LogWrite(nullptr, "newer", &target);
    QCOMPARE(target.count('\n'), DebugLog::MaxLineEnds);
    QVERIFY(target.startsWith("newer\nnew\n5000\n"));
    QVERIFY(target.endsWith("\n3\n2"));
  }

  void belowTheLimitNothingIsCut() {
    // One line below the limit: the write brings the count to exactly 5000, which is still
    // allowed, so "1" keeps its line end.
    String target = Lines(DebugLog::MaxLineEnds - 1);
    LogWrite(nullptr, "new", &target);
    QCOMPARE(target.count('\n'), DebugLog::MaxLineEnds);
    QVERIFY(target.endsWith("\n1\n"));
  }

  // Each write into the application's log tells the application.
  void tellsTheApplicationOfEachWrite() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.Log().SetLogging(true);
    ProbeHandler probe;
    // Declared after the probe and therefore destroyed before it, so the registration does not
    // outlive the handler it points to.
    GlobalPreHandler registration(&probe);
    int commands = 0;
    probe.onHandler = [&](Evn& event) {
      auto* command = dynamic_cast<EvnCommand*>(&event);
      if (command && command->cmd == DebugLog::CmdLogWritten) ++commands;
    };
    LogLine("A");
    // No queue is run between the write and this check, so the command has to arrive during
    // LogLine itself.
    QCOMPARE(commands, 1);
    app.Log().SetLogging(false);
    LogLine("B");
    QCOMPARE(commands, 1);
  }

  void formsLinesFromQtMessages_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("debug") << int(QtDebugMsg) << "Debug: x (f.cpp:12, g)";
    QTest::newRow("warning") << int(QtWarningMsg) << "Warning: x (f.cpp:12, g)";
    QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: x (f.cpp:12, g)";
    QTest::newRow("fatal") << int(QtFatalMsg) << "Fatal: x (f.cpp:12, g)";
    QTest::newRow("info makes no line") << int(QtInfoMsg) << "";
  }
  void formsLinesFromQtMessages() {
    QFETCH(int, type);
    QFETCH(QString, line);
    const QMessageLogContext context("f.cpp", 12, "g", "default");
    QCOMPARE(QString(QtMessageLine(QtMsgType(type), context, "x")), line);
  }

  // Once installed, Qt's messages reach the log and still go on to the
  // handler that was there before.
  void qtHandlerLogsAndHandsOn() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.Log().SetLogging(true);
    {
      QtLogScope scope;
      // Qt Test fails the test if an announced message does not reach its own handler. This is
      // what proves that the message was handed on.
      QTest::ignoreMessage(QtWarningMsg, "seen by both");
      qWarning("seen by both");
    }
    // The comparison stops at the bracket because the file, line and function that follow depend
    // on the build.
    QVERIFY(app.Log().Text().startsWith("Warning: seen by both ("));
    qDebug("after removal");
    QVERIFY(!app.Log().Text().contains("after removal"));
  }

  // A timing line says how long ago the previous one was taken, also when
  // the program clock's 32-bit count wrapped between the two.
  void traceTimeTellsTheTimeSinceTheLastTrace_data() {
    QTest::addColumn<qint64>("startMs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << qint64(1000) << QString("1040(40)*:\tsecond");
    // The start is 20 ms before the 32-bit count wraps. 40 ms later the count reads 20, yet the
    // difference must still come out as 40.
    QTest::newRow("across the wrap") << (qint64(1) << 32) - 20 << QString("20(40)*:\tsecond");
  }

  void traceTimeTellsTheTimeSinceTheLastTrace() {
    QFETCH(qint64, startMs);
    QFETCH(QString, expected);
    System system;
    // The clock source supplies nanoseconds, hence the factor of a million; the 40000000 added
    // below is 40 ms.
    qint64 nanos = startMs * 1000000;
    system.SetClockSource([&nanos] { return nanos; });
    Application& app = *testapp::Shared();
    TraceTime("first");
    nanos += 40000000;
    TraceTime("second");
    QStringList lines;
    {
      // The queue is locked while its records are read, and the inner scope releases the lock
      // before the queue is drained.
      MutexLocker lock(QueueLock());
      for (int i = 0; i < QueueCount(); ++i) {
        const QueueRecord* record = QueueRecordAt(i);
        auto* generic = dynamic_cast<EvnGeneric*>(record->event);
        if (generic && record->target == &app && generic->id == DebugLog::GenericTraceTime)
          lines << generic->text;
      }
    }
    DrainQueue();
    QCOMPARE(lines.size(), 2);
    // The first line is not compared, since the time in its brackets depends on a trace taken
    // before this test.
    QCOMPARE(lines[1], expected);
  }
};

ZE4_TEST(TestDebugLog)
#include "test_DebugLog.moc"
