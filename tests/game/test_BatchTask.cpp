// A task file with one puzzle named on the command line of a puzzle maker's
// machine: the batch maker writes the puzzle, the task stays open, and the
// start puts the made puzzle on the board, as the made-puzzles shelf holds
// it, at once instead of the start-up load. A background chosen for it in
// the background chooser goes into the task file, and the puzzle made again
// with it is back on the board.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Settings.h"
#include "app/AppSeams.h"
#include "app/graphics/Bkg.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/WBkg.h"
#include "board/windows/BoardWindows.h"
#include "gallery/Shelf.h"
#include "tests/TestRegistry.h"
#include "tests/board/dialogs/DialogTestKit.h"
#include "tests/game/PlayKit.h"
#include "windows/BatchMaker.h"

using playkit::FirstStartWorld;

namespace {

QStringList told;
void Record(const String& text) { told << QString(text); }
bool OnMakersMachine() { return true; }

// The program entry's ways to the batch maker and the shelves, on a puzzle
// maker's machine; put back when the case ends.
class MakerMachine {
 public:
  MakerMachine() : priorServices(KwApp::Services()), priorMarker(KwApp::developerMarker), priorTell(MakeTask::showMessage) {
    KwAppServices services = priorServices;
    services.shelfFolder = [](const String& spec) { return Shelf(spec).GetPath(); };
    services.runBatchMaker = [](const String& path) { return VaVazo::Run(path); };
    KwApp::SetServices(services);
    KwApp::developerMarker = OnMakersMachine;
    MakeTask::showMessage = Record;
    told.clear();
    VaVazo::Install();
  }
  ~MakerMachine() {
    KwApp::Get()->Task().Clear();
    MakeTask::showMessage = priorTell;
    KwApp::developerMarker = priorMarker;
    KwApp::SetServices(priorServices);
  }
  MakerMachine(const MakerMachine&) = delete;
  MakerMachine& operator=(const MakerMachine&) = delete;

 private:
  KwAppServices priorServices;
  bool (*priorMarker)();
  void (*priorTell)(const String&);
};

// The task file "harbour.VaVazo" in the folder, with its picture beside it
// and its puzzle written into "out".
QString WriteTask(const QTemporaryDir& pack) {
  QImage picture(320, 240, QImage::Format_RGB888);
  picture.fill(QColor(40, 120, 200));
  if (!picture.save(pack.filePath("dusk.jpg"), "JPG")) return QString();
  QDir().mkpath(pack.filePath("out"));
  const QString script = pack.filePath("harbour.VaVazo");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write("[Main]\nPack=pk\nPuz=harbour\n[pk]\n_Images=" + pack.path().toUtf8() + "\n_Path=" +
             pack.filePath("out").toUtf8() + "\nharbour=/Tit:\"Harbour at dusk\" /src:dusk /Meds:20,30\n");
  return script;
}

QString Shelved() {
  return QFileInfo(QDir(QString(Shelf(String("--YmCreatedPuzzles")).GetPath())).filePath("harbour.KwzlPuzzle"))
      .absoluteFilePath();
}

}  // namespace

class TestBatchTask : public QObject {
  Q_OBJECT

 private slots:
  void init() { gametest::Shared()->skipStartLoad = 0; }
  void cleanup() { gametest::Shared()->skipStartLoad = 0; }

  void theOnePuzzleMadeIsPlayed() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    MakerMachine machine;
    QTemporaryDir pack;
    const QString script = WriteTask(pack);
    QVERIFY(!script.isEmpty());

    playkit::StartProgram(world, clock, {script});
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QVERIFY(QFileInfo::exists(pack.filePath("out/harbour.KwzlPuzzle")));
    // The task stays open for the background chooser and the mini image.
    QVERIFY(!gametest::Shared()->Task().IsEmpty());
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE(QString(world.puzzle.title), QString("Harbour at dusk"));
    QCOMPARE(QFileInfo(QString(world.puzzle.puzzleFile)).absoluteFilePath(), Shelved());
    QVERIFY(world.puzzle.CountPieces() > 1);
    gametest::Shared()->EndDeskWindow();
  }

  void aChosenBackgroundMakesItAgain() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    MakerMachine machine;
    dialogtest::AnimationsScope still(false);
    QTemporaryDir pack;
    const QString script = WriteTask(pack);
    QVERIFY(!script.isEmpty());
    playkit::StartProgram(world, clock, {script});
    QVERIFY(world.puzzle.IsPlaying());
    WPuz* board = KwAppDesk::Get() ? KwAppDesk::Get()->MainBoard() : nullptr;
    QVERIFY(board);
    Bkg* background = Bkg::OfWin(board->GetWinId());
    QVERIFY(background);

    // The chooser's OK goes by the event queue, on the game's clock.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&clock] { clock.Advance(50); });
    ticker.start(0);
    boxtest::LoopDriver player({[] {
      if (WBkg* chooser = dialogtest::Open<WBkg>()) SendCommand(chooser, IdNum(WBkg::kOk));
    }});
    WBkg::Run(board, *background, world.puzzle.workingPicture.get(), false);
    ticker.stop();
    QCOMPARE(player.Left(), 0);

    Settings stored(String(script), true);
    const QString line = ReadSettingText(stored, String("pk/harbour"));
    QVERIFY2(line.contains("/bkclr:"), qPrintable(line));
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    // Made again with it and back on the board, still from the shelf.
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE(QString(world.puzzle.title), QString("Harbour at dusk"));
    QCOMPARE(QFileInfo(QString(world.puzzle.puzzleFile)).absoluteFilePath(), Shelved());
    QVERIFY(world.puzzle.CountPieces() > 1);
    gametest::Shared()->EndDeskWindow();
  }
};

ZE4_TEST(TestBatchTask)
#include "test_BatchTask.moc"
