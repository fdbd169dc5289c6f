// The game as the README tells it: the first start puts the stock puzzles on
// the player's shelf and the start-up load, finding no game to go on with,
// opens the first of them.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "puzzle/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/game/GameTestApp.h"
#include "windows/FirstStart.h"
#include "windows/StockPuzzles.h"

namespace {

QTemporaryDir* puzzlesFolder = nullptr;
Settings* commonSettings = nullptr;

// The machine as on a first start after the agreement: the player's
// puzzles folder is empty, the agreement and the welcome are answered.
struct FirstStartWorld {
  FirstStartWorld() : common(String(settingsDir.filePath("common.ini")), true) {
    puzzlesFolder = &puzzles;
    commonSettings = &common;
    SetSettingValue(common, String(FirstStart::kAgreementKey), QString::number(FirstStart::AgreementNumber()));
    SetSettingValue(common, String(FirstStart::kProgramKey), QString(FirstStart::ProgramVersionText()));
    previous = KwApp::Services();
    KwAppServices services = previous;
    services.dirPuzzles = [] { return String(puzzlesFolder->path()); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(commonSettings);
    };
    services.loadFirstStockPuzzle = [] { return LoadFirstStockPuzzle(); };
    KwApp::SetServices(services);
        priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~FirstStartWorld() {
    puzzle.Close(false);
    Puzzle::SetCurrent(priorPuzzle);
    KwApp::SetServices(previous);
        puzzlesFolder = nullptr;
    commonSettings = nullptr;
  }
  String Shelf() const { return String(QDir(puzzles.path()).filePath(kStockShelf)); }

  QTemporaryDir puzzles;
  QTemporaryDir settingsDir;
  Settings common;
  KwAppServices previous;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
};

}  // namespace

class TestFirstGame : public QObject {
  Q_OBJECT

 private slots:
  // The second reading of an empty command line installs the stock
  // puzzles; the start-up load then opens the first one, in its shape.
  void theFirstStartOpensTheFirstStockPuzzle() {
    FirstStartWorld world;
    const CommandLineResult result = gametest::Shared()->ReadCommandLine(false, QStringList());
    QVERIFY(!result.Quits());
    for (const StockPuzzle& stock : StockPuzzles())
      QVERIFY2(QFileInfo::exists(StockPuzzlePath(world.Shelf(), stock)), stock.title);

    world.puzzle.RestoreAtStart();
    QVERIFY(world.puzzle.IsPlaying());
    const StockPuzzle& first = StockPuzzles().front();
    QCOMPARE(QString(world.puzzle.title), QString(first.title));
    QCOMPARE(world.puzzle.CountPieces(), first.rows * first.cols);
    QCOMPARE(world.puzzle.level.shape, first.shape);
  }

};

ZE4_TEST(TestFirstGame)
#include "test_FirstGame.moc"
