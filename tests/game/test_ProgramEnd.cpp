// The program's end while its workers are at work: each case runs the
// program's entry in a process of its own, with a game on the desk and one
// worker busy when the event loop quits, and the process must end cleanly,
// the worker stopped and joined before anything it reads was freed. And the
// end the desktop asks for with a signal keeps the player's last move.

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <csignal>

#include "tests/TestRegistry.h"
#include "tests/puzzle/SavedGameKit.h"

namespace {
constexpr int kProgramLimitMs = 240000;

// The environment of a run on a fresh account of its own, with the home
// folder given.
QProcessEnvironment FreshAccount(const QTemporaryDir& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("common")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  // What this looks at is the threads, the memory they read and the files;
  // the drop agent a game leaves at the program's end is another matter.
  if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
  return environment;
}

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
    const QProcessEnvironment environment = FreshAccount(home);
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

  void theDesktopsEndKeepsTheLastMove_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("the termination at a logout") << int(SIGTERM);
    QTest::newRow("the hang-up of a closed terminal") << int(SIGHUP);
  }
  // The game was saved, a piece moved since; the desktop's end saves the
  // move as the Quit command does, and the program ends on its own.
  void theDesktopsEndKeepsTheLastMove() {
    QFETCH(int, signal);
    QTemporaryDir home;
    QTemporaryDir games;
    QVERIFY(home.isValid() && games.isValid());
    QProcess program;
    program.setProcessEnvironment(FreshAccount(home));
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(ZE4_ENDING_PROGRAM), {QStringLiteral("moved"), games.path()});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QByteArray line;
    while (!line.endsWith('\n') && program.state() == QProcess::Running)
      if (program.waitForReadyRead(kProgramLimitMs)) line += program.readAllStandardOutput();
    const QList<QByteArray> said = line.trimmed().split('\t');
    if (said.size() != 4) program.kill();
    QVERIFY2(said.size() == 4, program.readAllStandardError().constData());
    const QString saved = QString::fromUtf8(said[0]);
    const int count = said[1].toInt();
    const QByteArray before = QByteArray::fromHex(said[2]);
    const QByteArray moved = QByteArray::fromHex(said[3]);
    QVERIFY(count > 0 && before != moved && before.size() == moved.size());
    // The piece records end the file, the moved piece's first.
    const auto movedPieceSaved = [&] { return savedgame::Plain(saved).right(count * moved.size()).left(moved.size()); };
    QCOMPARE(movedPieceSaved(), before);

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    const bool ended = program.waitForFinished(kProgramLimitMs);
    if (!ended) program.kill();
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(ended, "the program did not end");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(program.exitCode() == 0, errors.constData());
    QVERIFY2(!errors.contains("ERROR: AddressSanitizer"), errors.constData());
    QCOMPARE(movedPieceSaved(), moved);
  }
};

ZE4_TEST(TestProgramEnd)
#include "test_ProgramEnd.moc"
