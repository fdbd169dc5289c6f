/*
 * Runs small Unix programs through Process and compares the returned Error with the expected code,
 * detail text and captured output. Code 0 stands for success, 354 for a run that wrote to its
 * error output, and 389 for a program that could not be started or ran out of time. The later
 * slots check the program name mapping and ShowInFolder, whose platform call is replaced by a
 * recorder that shares one string with the tests.
 */
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/Process.h"
#include "tests/TestRegistry.h"

namespace {
String shownFolder;
// SetPlatformShowFolder takes a plain function, which cannot capture anything, so the folder is
// handed to the tests through the variable above.
bool RecordFolder(const String& folder) {
  shownFolder = folder;
  return true;
}
}  // namespace

class TestProcess : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this after every slot and data row, even when a check returned early, so the
  // recorder cannot leak into the next test.
  void cleanup() {
    SetPlatformShowFolder(nullptr);
    shownFolder.clear();
  }

  void run_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("detail");
    QTest::newRow("arguments keep their blanks")
        << "/bin/echo" << QStringList{"a  b", "c"} << 0 << "a  b c\n" << "";
    QTest::newRow("no arguments") << "/bin/echo" << QStringList{} << 0 << "\n" << "";
    QTest::newRow("error output fails the run even with normal output")
        << "/bin/sh" << QStringList{"-c", "echo fine; echo oops 1>&2"} << 354 << "fine\n" << "oops\n";
    QTest::newRow("missing program") << "/no/such/program" << QStringList{} << 389 << ""
                                     << "/no/such/program";
    QTest::newRow("a program text is never split at blanks")
        << "/bin/echo hello" << QStringList{} << 389 << "" << "/bin/echo hello";
  }
  void run() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, detail);
    ArrayP<String> arguments;
    for (const QString& a : args) arguments.Add(String(a));
    Process process;
    Error e = process.Run(program, arguments);
    QCOMPARE(e.Check(), code == 0);
    QVERIFY(e.IsCode(code));
    QCOMPARE(QString(e.Detail()), detail);
    QCOMPARE(QString(process.Out()), out);
    if (code == 389) QVERIFY(process.Err().endsWith(program));
  }

  void timeLimitEndsTheProgram() {
    ArrayP<String> arguments;
    arguments << "30";
    Process process;
    QElapsedTimer took;
    took.start();
    Error e = process.Run("sleep", arguments, 200);
    QVERIFY(!e.Check());
    QVERIFY(e.IsCode(389));
    QCOMPARE(e.Detail(), String("sleep"));
    // Left alone, sleep would take 30 seconds, so ending within 10 shows that the limit of 200 cut
    // it short.
    QVERIFY2(took.elapsed() < 10000, "the program outlived its time limit");
    QCOMPARE(process.state(), QProcess::NotRunning);
  }

  void openProgramIsTheDesktopOpener() {
    QCOMPARE(Process::PlatformProgram("/usr/bin/open"), String("xdg-open"));
    QCOMPARE(Process::PlatformProgram("/usr/bin/file"), String("/usr/bin/file"));
  }

  void showInFolderOpensTheFolderOfThePath() {
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    SetPlatformShowFolder(&RecordFolder);

    ShowInFolder(dir.filePath("a.txt"));
    QCOMPARE(shownFolder, String(QFileInfo(dir.path()).absoluteFilePath()));
    // Clearing between calls makes sure the next comparison sees a new recording and not the equal
    // one from before.
    shownFolder.clear();
    ShowInFolder(dir.path());
    QCOMPARE(shownFolder, String(QFileInfo(dir.path()).absoluteFilePath()));
    shownFolder.clear();
    ShowInFolder(dir.filePath("missing/b.txt"));
    // The folder "missing" does not exist, so the recorder must not be called.
    QVERIFY(shownFolder.isEmpty());
  }
};

ZE4_TEST(TestProcess)
#include "test_Process.moc"
