// The program's end while its workers are at work: each case runs the
// program's entry in a process of its own, with a game on the desk and one
// worker busy when the event loop quits, and the process must end cleanly,
// the worker stopped and joined before anything it reads was freed.

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "tests/TestRegistry.h"

namespace {
constexpr int kProgramLimitMs = 240000;
}  // namespace

class TestProgramEnd : public QObject {
  Q_OBJECT

 private slots:
  void everyWorkerIsJoinedBeforeTheProgramGoes_data() {
    QTest::addColumn<QString>("work");
    QTest::newRow("the colour grouping, held at its first piece") << "grouping";
    QTest::newRow("the colour grouping of the game the end's start-up load gives") << "grouping at the end";
    QTest::newRow("the sound thread with sounds queued") << "sound";
    QTest::newRow("an animation of the desk under way") << "animations";
    QTest::newRow("the automatic player on its own thread") << "player";
  }
  void everyWorkerIsJoinedBeforeTheProgramGoes() {
    QFETCH(QString, work);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("common")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // What this looks at is the threads and the memory they read; the
    // drop agent a game leaves at the program's end is another matter.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
      environment.insert(QStringLiteral("ASAN_OPTIONS"),
                         environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(ZE4_ENDING_PROGRAM), {work});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const bool ended = program.waitForFinished(kProgramLimitMs);
    if (!ended) program.kill();
    const QByteArray said = program.readAllStandardError();
    QVERIFY2(ended, "the program did not end");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, said.constData());
    QVERIFY2(program.exitCode() == 0, said.constData());
    // A sanitizer's report that did not change the exit code still fails.
    QVERIFY2(!said.contains("ERROR: AddressSanitizer"), said.constData());
    QVERIFY2(!said.contains("runtime error:"), said.constData());
  }
};

ZE4_TEST(TestProgramEnd)
#include "test_ProgramEnd.moc"
