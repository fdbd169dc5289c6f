// The real program, started as a player starts it: a second start beside
// the game of this process hands its file over and ends, and an ordinary
// account's run keeps its common settings in the account's own data folder.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <unistd.h>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "app/AppServices.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/game/GameTestApp.h"
#include "tests/game/PlayKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace {

// How long a started copy may take to end: a sanitizer build on a busy
// machine starts slowly; a copy that never ends fails the test here.
constexpr int kEndsWithinMs = 120000;
// The account of an ordinary user that root's runs switch to.
constexpr int kNobody = 65534;

// Takes the documents the application is asked to open, and notes them.
class OpenSpy : public Object {
 public:
  explicit OpenSpy(Object* target) : target(target) { target->AddHandler(this); }
  ~OpenSpy() override { target->RemoveHandler(this); }
  void HandlerEvent(Evn& event) override {
    if (event.kind == EvnSysOpenFile::evnKind) {
      paths << QString(static_cast<EvnSysOpenFile&>(event).path);
      event.SetHandled();
    } else {
      Object::HandlerEvent(event);
    }
  }
  Object* target;
  QStringList paths;
};

// Ends a copy that is still running when the test leaves.
struct Copy {
  ~Copy() {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished();
  }
  QProcess process;
};

}  // namespace

class TestProgramStarts : public QObject {
  Q_OBJECT

 private slots:
  void aSecondStartHandsItsFileToTheRunningGame() {
    gametest::GameTestApp& app = *gametest::Shared();
    DiscardQueue();
    // This process is the copy that runs, under the key the program uses.
    SharedMemory& memory = app.InstanceMemory();
    QVERIFY(memory.MayStart(InstanceKey(app), String(), String()));
    QVERIFY(memory.IsServing());
    QTemporaryDir dir;
    const QString puzzle = dir.filePath("Harbour at Dusk.puz");
    ze4test::WriteFile(puzzle);
    OpenSpy spy(&app);

    // The second copy shares this process's profile and sees no display.
    Copy second;
    second.process.setProcessChannelMode(QProcess::ForwardedChannels);
    second.process.start(QStringLiteral(TM_PROGRAM), {puzzle});
    QVERIFY(second.process.waitForStarted());
    app.StartTimer();
    QTRY_VERIFY_WITH_TIMEOUT(second.process.state() == QProcess::NotRunning, kEndsWithinMs);
    QTRY_VERIFY_WITH_TIMEOUT(!spy.paths.isEmpty(), kEndsWithinMs);
    app.StopTimer();
    memory.detach();
    DiscardQueue();

    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QCOMPARE(spy.paths, QStringList{puzzle});
  }

  // The real handling this time: the running game, its desk up, plays the
  // puzzle a second start hands over.
  void aSecondStartsPuzzleIsPlayedInTheRunningGame() {
    gametest::GameTestApp& app = *gametest::Shared();
    playkit::FirstStartWorld world;
    // The block is polled at most every 500 ms after a mark the process took
    // on the real clock in the test before; the test clock starts beyond it,
    // or else the first poll waits for as many passes of the loop below as
    // that test took milliseconds, and the second copy, which waits 5 s for
    // its answer, may give up first on a loaded machine.
    const qint64 realMs = System::ElapsedMs();
    testclock::ClockScope clock;
    clock.Advance(realMs);
    playkit::StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    DiscardQueue();
    SharedMemory& memory = app.InstanceMemory();
    QVERIFY(memory.MayStart(InstanceKey(app), String(), String()));
    QTemporaryDir dir;
    puzzlefile::Spec spec;
    spec.title = "Meadow";
    spec.headerText = "/Tit:Meadow/rows:3/cols:4";
    spec.picture = puzzlefile::GradientPng(160, 120);
    const QString puzzle = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(spec, puzzle);

    Copy second;
    second.process.setProcessChannelMode(QProcess::ForwardedChannels);
    second.process.start(QStringLiteral(TM_PROGRAM), {puzzle});
    QVERIFY(second.process.waitForStarted());
    // The request is read at the application's ticks, as its timer does.
    QElapsedTimer waited;
    waited.start();
    while (QString(world.puzzle.title) != QLatin1String("Meadow") && waited.elapsed() < kEndsWithinMs) {
      clock.Advance(100);
      memory.Watch();
      DispatchPosted(&app, true);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (second.process.state() != QProcess::NotRunning) QVERIFY(second.process.waitForFinished(kEndsWithinMs));
    memory.detach();
    QCOMPARE(second.process.exitCode(), 0);
    QCOMPARE(QString(world.puzzle.title), QString("Meadow"));
    QVERIFY(world.puzzle.IsPlaying());
    app.EndDeskWindow();
    DiscardQueue();
  }

  void anOrdinaryAccountKeepsItsCommonSettings() {
    QStringList command;
    QTemporaryDir home;
    if (::geteuid() == 0) {
      // Root writes every folder, which hides the folders an ordinary
      // account cannot write: the run switches to one.
      const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
      if (setpriv.isEmpty()) QSKIP("running as root without setpriv: no ordinary account to start the program as");
      QVERIFY(::chown(QFile::encodeName(home.path()).constData(), kNobody, kNobody) == 0);
      command << setpriv << QString("--reuid=%1").arg(kNobody) << QString("--regid=%1").arg(kNobody)
              << QStringLiteral("--clear-groups");
    }
    command << QStringLiteral(TM_PROGRAM) << QStringLiteral("--smoke");

    // A fresh account: nothing but its home folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
      environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Copy run;
    run.process.setProcessEnvironment(environment);
    run.process.setProcessChannelMode(QProcess::ForwardedChannels);
    run.process.start(command.takeFirst(), command);
    QVERIFY(run.process.waitForStarted());
    QVERIFY(run.process.waitForFinished(kEndsWithinMs));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);

    // The installation's defaults record is the first thing a start keeps
    // in the common settings.
    const QString common = home.filePath(".local/share/Tesselmarquin.ini");
    QVERIFY2(QFileInfo(common).isFile(), qPrintable(common));
    QSettings kept(common, QSettings::IniFormat);
    QVERIFY(!kept.value(QStringLiteral("def")).toString().isEmpty());
  }
};

ZE4_TEST(TestProgramStarts)
#include "test_ProgramStarts.moc"
