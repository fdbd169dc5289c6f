// Saving under a name: the name the dialog offers, the file the name and
// the player give, which file becomes the one to remove, the password's
// confirmation, a name another game has (letter case counting), cancel,
// the score clock and the help topic.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/DeferredDelete.h"
#include "board/dialogs/SaveAs.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"

using dialogtest::Click;
using dialogtest::TextOf;
using dialogtest::Type;

namespace {

void WriteGame(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 2 x 2 game of "Tulips" by Ann whose puzzle lies in a folder of its own.
struct SaveTable {
  SaveTable() {
    scene.puzzle.title = "Tulips";
    scene.puzzle.player = "Ann";
    scene.puzzle.puzzleFile = String(Path("Tulips.KwzlPuzzle"));
    PuzzleSeams::savedGamePath = nullptr;
  }
  QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  Puzzle& Game() { return scene.puzzle; }
  // Runs the dialog with the steps inside its loop; the command it ended
  // with, or -1 when a step never found the dialog.
  int Run(const QList<std::function<void(WSaveAs&)>>& steps) {
    int left = steps.size();
    boxtest::Steps loop;
    for (const auto& step : steps)
      loop << [&, step] {
        if (WSaveAs* dialog = dialogtest::Open<WSaveAs>()) {
          --left;
          step(*dialog);
        }
      };
    boxtest::LoopDriver driver(loop);
    int result = -1;
    WSaveAs::Open(nullptr, &result);
    return left == 0 ? result : -1;
  }

  spritetest::Scene scene;
  langtest::EnglishScope english;
  QTemporaryDir dir;
};

}  // namespace

class TestSaveAs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  // The saved title when there is one, else the title, the pieces and the
  // level: "R" only when the pieces cannot turn, then the shape's letter.
  void theDefaultNameTellsTheGame_data() {
    QTest::addColumn<QString>("savedTitle");
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("turns");
    QTest::addColumn<QString>("name");
    QTest::newRow("jigsaw without turning") << "" << 10 << false << "Tulips-500RJ";
    QTest::newRow("jigsaw that turns") << "" << 10 << true << "Tulips-500J";
    QTest::newRow("a shape without a letter") << "" << 7 << true << "Tulips-500";
    QTest::newRow("named before") << "Spring" << 10 << false << "Spring";
  }
  void theDefaultNameTellsTheGame() {
    QFETCH(QString, savedTitle);
    QFETCH(int, shape);
    QFETCH(bool, turns);
    gridtest::GridPuzzle puzzle(20, 25, 4, 3);
    puzzle.title = "Tulips";
    puzzle.savedTitle = String(savedTitle);
    puzzle.level.shape = shape;
    puzzle.level.flags = turns ? 0 : PuzLevel::NoRotation;
    QTEST(QString(WSaveAs::DefaultName(puzzle)), "name");
  }

  // The file is the name, " by " and the player, with the characters no
  // file name takes made "_", beside the puzzle; the title keeps what was
  // typed. A game that moves leaves its old file to be removed after the
  // next save, when there is one.
  void theNameAndThePlayerGiveTheFile_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("currentExists");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("removal");
    QTest::newRow("never saved") << "" << false << "Evening" << "Ann" << "Evening by Ann.Kwzl5Save" << 13270 << false;
    QTest::newRow("no player") << "" << false << "a/b.c" << "" << "a_b_c.Kwzl5Save" << 13270 << false;
    QTest::newRow("moved from a file") << "Old.Kwzl5Save" << true << "Evening" << "Bob" << "Evening by Bob.Kwzl5Save"
                                       << 13271 << true;
    QTest::newRow("moved from no file") << "Old.Kwzl5Save" << false << "Evening" << "Bob"
                                        << "Evening by Bob.Kwzl5Save" << 13271 << false;
    QTest::newRow("its own file again") << "Evening by Ann.Kwzl5Save" << true << "Evening" << "Ann"
                                        << "Evening by Ann.Kwzl5Save" << 13270 << false;
  }
  void theNameAndThePlayerGiveTheFile() {
    QFETCH(QString, current);
    QFETCH(bool, currentExists);
    QFETCH(QString, name);
    QFETCH(QString, player);
    QFETCH(QString, file);
    QFETCH(int, result);
    QFETCH(bool, removal);
    SaveTable table;
    const QString currentPath = current.isEmpty() ? QString() : table.Path(current);
    if (currentExists) WriteGame(currentPath, "old game");
    table.Game().savedGameFile = String(currentPath);
    const int ended = table.Run({[&](WSaveAs& dialog) {
      Type(dialog, WSaveAs::kName, name);
      Type(dialog, WSaveAs::kPlayer, player);
      Click(dialog, WSaveAs::kSave);
    }});
    QCOMPARE(ended, result);
    QCOMPARE(QString(table.Game().savedGameFile), table.Path(file));
    QCOMPARE(QString(table.Game().savedTitle), name);
    QCOMPARE(QString(table.Game().player), player);
    QCOMPARE(QString(table.Game().secondPath), removal ? currentPath : QString());
    QVERIFY(table.Game().IsSavedAs());
  }

  // A name another game's file has is refused, letter case counting: the
  // game saved as "Game" renamed to "game" beside another game's "game"
  // would overwrite that game.
  void anotherGamesNameIsRefused_data() {
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same letters, other case") << "game" << true;
    QTest::newRow("no other game") << "" << false;
  }
  void anotherGamesNameIsRefused() {
    QFETCH(QString, other);
    QFETCH(bool, refused);
    SaveTable table;
    const QString own = table.Path("Game.Kwzl5Save");
    WriteGame(own, "mine");
    if (!other.isEmpty()) WriteGame(table.Path(other + ".Kwzl5Save"), "another game");
    table.Game().savedGameFile = String(own);
    table.Game().savedTitle = "Game";
    QString warned;
    const int ended = table.Run({[&](WSaveAs& dialog) {
                                   Type(dialog, WSaveAs::kName, "game");
                                   Type(dialog, WSaveAs::kPlayer, "");
                                   boxtest::LoopDriver closer({[&] { warned = dialogtest::CloseMessageBox(); }});
                                   Click(dialog, WSaveAs::kSave);
                                   if (refused) Click(dialog, WSaveAs::kCancel);
                                 }});
    QCOMPARE(ended, refused ? 131 : 13271);
    QCOMPARE(warned.isEmpty(), !refused);
    if (refused) {
      QCOMPARE(QString(table.Game().savedGameFile), own);
      QCOMPARE(QString(table.Game().savedTitle), QString("Game"));
      QVERIFY(table.Game().secondPath.isEmpty());
      QCOMPARE(Read(table.Path("game.Kwzl5Save")), QByteArray("another game"));
    } else {
      QCOMPARE(QString(table.Game().secondPath), own);
    }
    QCOMPARE(Read(own), QByteArray("mine"));
  }

  // The confirmation shows once the password is changed and stays; it is
  // compared without letter case, and the game keeps the password edit's
  // text. Passwords that differ keep the dialog open with the focus on the
  // confirmation.
  void thePasswordIsConfirmed_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("saved");
    QTest::newRow("same") << "Rose" << "Rose" << true;
    QTest::newRow("other letter case") << "Rose" << "rOSE" << true;
    QTest::newRow("different") << "Rose" << "Tulip" << false;
    QTest::newRow("emptied again") << "" << "" << true;
  }
  void thePasswordIsConfirmed() {
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(bool, saved);
    SaveTable table;
    table.Game().password = "old";
    QString warned;
    bool hiddenAtFirst = false;
    bool shownAfter = false;
    bool focusOnConfirm = false;
    const int ended = table.Run({[&](WSaveAs& dialog) {
      hiddenAtFirst = !dialogtest::IsShown(dialog, WSaveAs::kConfirm) &&
                      !dialogtest::IsShown(dialog, WSaveAs::kPasswordNote);
      Type(dialog, WSaveAs::kPassword, password);
      Type(dialog, WSaveAs::kConfirm, confirm);
      shownAfter = dialogtest::IsShown(dialog, WSaveAs::kConfirm) && dialogtest::IsShown(dialog, WSaveAs::kPasswordNote) &&
                   dialogtest::IsShown(dialog, WSaveAs::kConfirmCaption);
      boxtest::LoopDriver closer({[&] { warned = dialogtest::CloseMessageBox(); }});
      Click(dialog, WSaveAs::kSave);
      if (!saved) {
        focusOnConfirm = dialog.focusWidget() == dialogtest::Control(dialog, WSaveAs::kConfirm);
        Click(dialog, WSaveAs::kCancel);
      }
    }});
    QVERIFY(hiddenAtFirst);
    QVERIFY(shownAfter);
    QCOMPARE(ended, saved ? 13270 : 131);
    QCOMPARE(QString(table.Game().password), saved ? password : QString("old"));
    QCOMPARE(warned.isEmpty(), saved);
    if (!saved) QVERIFY(focusOnConfirm);
  }

  // Cancel closes with 131 and leaves every item of the game as it was.
  void cancelChangesNothing() {
    SaveTable table;
    table.Game().savedGameFile = String(table.Path("Old.Kwzl5Save"));
    const int ended = table.Run({[&](WSaveAs& dialog) {
      QCOMPARE(TextOf(dialog, WSaveAs::kName), QString("Tulips-4Q"));
      QCOMPARE(TextOf(dialog, WSaveAs::kPlayer), QString("Ann"));
      Type(dialog, WSaveAs::kName, "Evening");
      Type(dialog, WSaveAs::kPlayer, "Bob");
      Type(dialog, WSaveAs::kPassword, "x");
      Click(dialog, WSaveAs::kCancel);
    }});
    QCOMPARE(ended, 131);
    QCOMPARE(QString(table.Game().savedGameFile), table.Path("Old.Kwzl5Save"));
    QVERIFY(table.Game().savedTitle.isEmpty());
    QCOMPARE(QString(table.Game().player), QString("Ann"));
    QVERIFY(table.Game().password.isEmpty());
    QVERIFY(table.Game().secondPath.isEmpty());
    QVERIFY(!table.Game().IsSavedAs());
  }

  // The clock stands still while the dialog lives and goes on exactly once,
  // whether the dialog saved or was cancelled.
  void theClockPausesWhileTheDialogLives_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
  }
  void theClockPausesWhileTheDialogLives() {
    QFETCH(bool, save);
    SaveTable table;
    // A pause of the game's own, which a second resume would take away.
    table.Game().score.Pause(1);
    const int before = table.Game().score.PauseDepth();
    int during = -1;
    table.Run({[&](WSaveAs& dialog) {
      during = table.Game().score.PauseDepth();
      Click(dialog, save ? WSaveAs::kSave : WSaveAs::kCancel);
    }});
    DeletePendingObjects();
    QCOMPARE(during, before + 1);
    QCOMPARE(table.Game().score.PauseDepth(), before);
    table.Game().score.Resume(1);
  }

  void helpOpensItsTopic() {
    SaveTable table;
    dialogtest::HelpRecorder help;
    table.Run({[&](WSaveAs& dialog) {
      Click(dialog, WSaveAs::kHelp);
      Click(dialog, WSaveAs::kCancel);
    }});
    QCOMPARE(dialogtest::HelpRecorder::topics(), QStringList{"wsaveas"});
  }
};

ZE4_TEST(TestSaveAs)
#include "test_SaveAs.moc"
