#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/win/shell/ProgramEntry.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

namespace {
QString HelperPath() {
  return QCoreApplication::applicationDirPath() + "/entry/ze4_entry_helper";
}

struct Run {
  QStringList lines;
  int code = -1;
  bool finished = false;
};

// Runs the helper game to its end; environment changes apply to it only.
Run RunHelper(const QStringList& arguments, const QProcessEnvironment& environment =
                                               QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(HelperPath(), arguments);
  Run run;
  run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
  run.code = process.exitCode();
  const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.lines = out.split('\n', Qt::SkipEmptyParts);
  return run;
}
}  // namespace

class TestProgramEntry : public QObject {
  Q_OBJECT

 private slots:
  // The whole run in the entry's order: the game's notices, the end, the
  // terminating notice to every object before the application goes, and
  // the exit code.
  void runsInOrder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("code");
    const QStringList tail{"end", "terminating app", "terminating watcher", "deleted", "exit"};
    QTest::newRow("loop ends with 0") << QStringList{"run", "0"}
                                      << QStringList{"created", "ready"} + tail << 0;
    QTest::newRow("loop ends with 7") << QStringList{"run", "7"}
                                      << QStringList{"created", "ready"} + tail << 7;
    // Nothing of the run happens; the code is 0.
    QTest::newRow("construction asks to stop") << QStringList{"stop"}
                                               << QStringList{"deleted", "exit"} << 0;
    // Every object still hears of the end, synchronously and once; no end,
    // no queued notice is delivered.
    QTest::newRow("start fails")
        << QStringList{"fail"}
        << QStringList{"terminating app", "terminating watcher", "deleted", "exit"} << 0;
    // Events posted during the terminating notice arrive however late they
    // are due; what the third drain posts never does.
    QTest::newRow("posted while terminating")
        << QStringList{"chain"}
        << QStringList{"created", "ready", "end",    "terminating app", "terminating watcher",
                       "link 1",  "link 2", "link 3", "deleted",         "exit"}
        << 0;
  }
  void runsInOrder() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    QFETCH(int, code);
    const Run run = RunHelper(arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.lines, lines);
    QCOMPARE(run.code, code);
  }

  // A help object is made only for a real second edition code.
  void helpOnlyForARealEditionCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("made");
    QTest::newRow("empty") << "-" << false;
    QTest::newRow("placeholder") << "TMP***" << false;
    QTest::newRow("edition") << "DE5***" << true;
  }
  void helpOnlyForARealEditionCode() {
    QFETCH(QString, code);
    QFETCH(bool, made);
    const Run run = RunHelper({"help", code});
    QVERIFY(run.finished);
    QCOMPARE(run.lines.contains("help " + code), made);
    QVERIFY(run.lines.contains("created"));
    QCOMPARE(run.code, 0);
  }

  // The program's own temporary folder goes at the end when it is empty.
  void emptyTemporaryFolderIsRemoved_data() {
    QTest::addColumn<bool>("withFile");
    QTest::newRow("empty") << false;
    QTest::newRow("holds a file") << true;
  }
  void emptyTemporaryFolderIsRemoved() {
    QFETCH(bool, withFile);
    // The account's runtime folder, which only the account may enter.
    QTemporaryDir temp;
    const QString own = temp.filePath("Ze4Entry");
    QVERIFY(QDir().mkpath(own));
    if (withFile) ze4test::WriteFile(own + "/left.tmp");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", temp.path());
    const Run run = RunHelper({"run", "0"}, environment);
    QVERIFY(run.finished);
    QCOMPARE(QFileInfo(own).isDir(), withFile);
    QVERIFY(QFileInfo(temp.path()).isDir());
  }
};

ZE4_TEST(TestProgramEntry)
#include "test_ProgramEntry.moc"
