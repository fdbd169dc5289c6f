// The real program, started as a player starts it: a second start beside
// the game of this process hands its file over and ends.

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "app/AppServices.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/game/GameTestApp.h"

namespace {

// How long a started copy may take to end: a sanitizer build on a busy
// machine starts slowly; a copy that never ends fails the test here.
constexpr int kEndsWithinMs = 120000;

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
};

ZE4_TEST(TestProgramStarts)
#include "test_ProgramStarts.moc"
