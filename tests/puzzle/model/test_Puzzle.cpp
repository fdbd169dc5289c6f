/*
 * Follows a puzzle object from its making to its end: closing and destroying it, restoring a game
 * at start-up, choosing and changing the saved game's name, handing over gift messages, and the
 * first score. A close is watched from two sides, through the step names a board sink collects and
 * through the fields left in the puzzle. Tests that need files work in a temporary folder of their
 * own. Where a sink is used it is declared ahead of the puzzle, because the destructor closes the
 * puzzle and still reports to the sink. The event queue outlives a test, so it is discarded after
 * each one.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "image/Image.h"
#include "app/KwApp.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/AppTestKit.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

namespace {

// The EvnKwResetPuzzle records waiting in the queue.
int QueuedResets() {
  // Looks at the queue without taking records out. Both the record and its event are tested for
  // null before the kind is read.
  int n = 0;
  for (int i = 0; i < QueueCount(); ++i)
    if (QueueRecord* record = QueueRecordAt(i); record && record->event &&
                                                record->event->kind == EvnKwResetPuzzle::evnKind)
      ++n;
  return n;
}

// A puzzle of columns x rows mosaic pieces on a white picture of 40 x 30
// pixels a cell.
void MakeGrid(Puzzle& puzzle, int columns, int rows) {
  // Size, shape and picture are in place before CreatePieces runs. A grid of 4 x 3, for example,
  // gets a picture of 160 x 90 pixels.
  puzzle.cols[0] = columns;
  puzzle.rows[0] = rows;
  // Mosaic: every piece is its plain cell.
  puzzle.level.shape = 4;
  puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(columns * 40, rows * 30, 4));
  // QVERIFY returns from this helper alone: after a failure the test is marked as failed, but its
  // caller runs on.
  QVERIFY(puzzle.CreatePieces().Check());
}

// A game of 2 x 2 pieces under way, with the group of piece 0 held.
struct HeldGame {
  // The members are complete when this body runs, so the sink can already supply the sprite.
  // Sprite and dragged flag together stand for a group in the hand, with no mouse input needed.
  HeldGame() {
    MakeGrid(puzzle, 2, 2);
    puzzle.sprite = sink.FakeSprite();
    puzzle.GetPiece(0)->SetFlag(Piece::kDragged, true);
  }
  // The order of these members matters: the puzzle is destroyed first and closes itself while the
  // sink and the texts still live. The structured bindings in the tests take their names in this
  // order too.
  puztest::Texts texts;
  boardtest::BoardSink sink;
  puztest::TestPuzzle puzzle;
};

// Cuts an existing file to nothing before writing. The file is closed when it leaves the scope, so
// the code under test finds the whole contents on disk.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing the result with bytes that are not
// empty also proves that the file exists.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestPuzzleObject : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test and each data row, failed ones included, so that resets queued by one
  // close are not counted in the next test.
  void cleanup() { DiscardQueue(); }

  // The rows differ in two steps: a full close also stops the piece animations, between the common
  // and the middle steps, and refreshes the action bar ahead of the end steps.
  void closeRunsItsStepsInOrder_data() {
    QTest::addColumn<bool>("full");
    QTest::addColumn<QStringList>("steps");
    const QStringList common{"StopAutoPlayer", "ResetPuzzleArea", "CloseGraphicMenus", "StopColourWorker"};
    const QStringList middle{"ReattachLoupe", "FreeSprite", "CloseAuxWindow", "UpdateDeskControls"};
    const QStringList end{"CloseMirrorBoards", "InvalidateBoard", "HideScorePanel",
                          "UpdateMenuBar",     "RefitBoardFrame", "RefreshScoreLine"};
    QTest::newRow("leaving the game") << true
                                      << (common + QStringList{"StopPieceAnimations 100"} + middle +
                                          QStringList{"RefreshActionBar"} + end);
    QTest::newRow("before another game") << false << (common + middle + end);
  }
  void closeRunsItsStepsInOrder() {
    QFETCH(bool, full);
    HeldGame game;
    auto& [texts, sink, puzzle] = game;
    puzzle.colourWorker = sink.FakeColourWorker();
    texts.App().giftPlayer = 1;
    // Forgets the steps recorded while the game was set up, so that the list compared below holds
    // those of the close alone.
    sink.Clear();

    puzzle.Close(full);

    QTEST(sink.Steps(), "steps");
    QVERIFY(QueuedResets() > 0);
    // A full close ends gift play, while a close that makes room for another game keeps it.
    QCOMPARE(texts.App().IsGiftPlayer(), !full);
  }

  // The fields are first given values that differ from their empty state, so each check after the
  // close proves a reset and not a default that was there all along.
  void closeEmptiesThePuzzle() {
    puztest::Texts texts;
    testclock::ClockScope clock;
    boardtest::BoardSink sink;
    QTemporaryDir dir;
    const QString copy = dir.filePath("safety.tmp");
    WriteFile(copy, "copy");
    puztest::TestPuzzle puzzle;
    MakeGrid(puzzle, 4, 3);
    puzzle.title = "Harbour";
    puzzle.seed = 77;
    puzzle.storedSeed = 12;
    puzzle.shapeParms[3] = 9;
    puzzle.connectNesting = 2;
    puzzle.safetyCopyPath = copy;
    puzzle.secondPath = dir.filePath("second");
    puzzle.marks[3] = TimeMark(100);
    puzzle.filter.flags = 0x5;
    puzzle.generatorVersion = 3;
    puzzle.pictureProcessing = "b_0.25";
    // With the clock moved on, a seed left at 77 or taken at an earlier moment would fail the
    // comparison. That comparison relies on the clock standing still between the close and the
    // check.
    clock.Advance(2500);

    puzzle.Close(false);

    QCOMPARE(puzzle.CountPieces(), 0);
    QCOMPARE(puzzle.Order().Count(), 0);
    QVERIFY(!puzzle.workingPicture);
    QVERIFY(!QFile::exists(copy));
    QVERIFY(puzzle.safetyCopyPath.isEmpty());
    QVERIFY(puzzle.title.isEmpty());
    QCOMPARE(puzzle.storedSeed, 0);
    QCOMPARE(puzzle.shapeParms[3], 0);
    QCOMPARE(puzzle.connectNesting, 0);
    QCOMPARE(puzzle.filter.flags, quint16(0));
    QCOMPARE(puzzle.generatorVersion, 0);
    QVERIFY(puzzle.pictureProcessing.isEmpty());
    // A fresh seed from the program clock.
    QCOMPARE(puzzle.seed, System::ElapsedMs());
    QVERIFY(puzzle.marks[2].IsUnset());
    QVERIFY(puzzle.marks[3].IsUnset());
    // The first drop of the next game saves at once.
    QCOMPARE(puzzle.lastSave.Ms(), qint64(0));
    // The trays go with the game.
    QCOMPARE(sink.desk.trays.Count(), 0);
  }

  // The path is cleared whether or not there was a file to remove: the first close meets a path
  // never written, the second one that names a folder.
  void aSafetyCopyThatIsGoneIsNoTrouble() {
    puztest::Texts texts;
    boardtest::BoardSink sink;
    QTemporaryDir dir;
    puztest::TestPuzzle puzzle;
    puzzle.safetyCopyPath = dir.filePath("never-written");
    // A folder of that name is not a copy and stays.
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    puzzle.Close(false);
    QVERIFY(puzzle.safetyCopyPath.isEmpty());
    puzzle.safetyCopyPath = dir.filePath("folder");
    puzzle.Close(false);
    QVERIFY(QDir(dir.filePath("folder")).exists());
  }

  // The pointer must be null after the first close, and the count must stay at 1 over both closes:
  // a sprite is given back once.
  void closeWhileAGroupIsHeldFreesItsSprite() {
    HeldGame game;
    auto& [texts, sink, puzzle] = game;
    puzzle.Close(true);
    QVERIFY(!puzzle.sprite);
    QCOMPARE(sink.CountOf("FreeSprite"), 1);
    QVERIFY(!sink.Has("FreeSprite unknown"));
    // A second close has nothing to free.
    puzzle.Close(true);
    QCOMPARE(sink.CountOf("FreeSprite"), 1);
  }

  void closeWhileTerminatingLeavesTheDeskAlone() {
    HeldGame game;
    auto& [texts, sink, puzzle] = game;
    texts.App().SetTerminating(true);
    puzzle.Close(false);
    // The flag belongs to the application, so it is set back before the checks. A failing check
    // returns from the test at once and would skip this line.
    texts.App().SetTerminating(false);
    QCOMPARE(QueuedResets(), 0);
    QVERIFY(!sink.Has("UpdateDeskControls"));
    QVERIFY(!sink.Has("UpdateMenuBar"));
    QVERIFY(!sink.Has("RefreshScoreLine"));
    // Everything is freed all the same.
    QCOMPARE(sink.CountOf("FreeSprite"), 1);
    QCOMPARE(puzzle.CountPieces(), 0);
    // In a normal close UpdateMenuBar, RefitBoardFrame and RefreshScoreLine come after this step.
    // Finding it last shows that none of them followed.
    QCOMPARE(sink.Steps().last(), QString("HideScorePanel"));
  }

  void destroyingThePuzzleClosesIt() {
    puztest::Texts texts;
    boardtest::BoardSink sink;
    // Made on the heap so that the test picks the moment of destruction and can question the sink
    // afterwards. Being the current puzzle, it also lets the last check show that no pointer to
    // the dead object stays behind.
    auto* puzzle = new puztest::TestPuzzle;
    MakeGrid(*puzzle, 3, 3);
    puzzle->sprite = sink.FakeSprite();
    Puzzle::SetCurrent(puzzle);
    delete puzzle;
    QCOMPARE(sink.CountOf("FreeSprite"), 1);
    QVERIFY(!sink.Has("StopPieceAnimations"));
    QVERIFY(!Puzzle::Current());
  }

  void aNewPuzzleIsEmpty() {
    puztest::Texts texts;
    puztest::TestPuzzle puzzle;
    QCOMPARE(puzzle.CountPieces(), 0);
    // With no pieces, 0 is already past the end and -1 lies before the start; both must answer
    // null.
    QVERIFY(!puzzle.GetPiece(0));
    QVERIFY(!puzzle.GetPiece(-1));
    QVERIFY(!puzzle.sprite);
    QCOMPARE(puzzle.owner, static_cast<Puzzle*>(&puzzle));
    QVERIFY(puzzle.AllPieces().OwnsItemsFlag());
  }

  // --- The start-up restore, as far as it needs no loader ---

  void aRestoreAttemptThatCrashedIsNotRepeated() {
    apptest::SettingsWorld world;
    boardtest::BoardSink sink;
    const QString saved = world.dir.filePath("game.Kwzl5Save");
    WriteFile(saved, "saved");
    world.App().User().lastAutoSavedGame.SetValue(::Value(QVariant(saved)));
    // Stands for an earlier run that wrote the key, began the load and never came back to remove
    // it. The path equals that of the last autosaved game, so this start must go to the gallery.
    world.User().setValue("LastRestartAttempt", saved);
    puztest::TestPuzzle puzzle;

    puzzle.RestoreAtStart();

    QVERIFY(!world.User().contains("LastRestartAttempt"));
    // The file is asked as well as the settings object: a key removed in memory alone would be
    // back at the next start.
    QVERIFY(!world.FileHas("LastRestartAttempt"));
    QVERIFY(sink.Has("ShowGallery"));
    QVERIFY(!(puzzle.state & PuzHeader::StRestoring));
  }

  void aRestoreIsRecordedBeforeItIsTried() {
    apptest::SettingsWorld world;
    // The load closes the old game first: the attempt is on disk by then.
    struct Sink : boardtest::BoardSink {
      apptest::SettingsWorld* world = nullptr;
      QString path;
      bool recorded = false;
      // StopAutoPlayer is the first step a close reports, so the settings file is read here while
      // the load is still under way. A hit is kept, since a later call may come after the key has
      // been removed.
      void StopAutoPlayer() override {
        recorded = recorded || world->FileValue("LastRestartAttempt").toString() == path;
      }
    } sink;
    const QString saved = world.dir.filePath("game.Kwzl5Save");
    // These bytes are no saved game, so the try ends in the gallery. The key must be gone after
    // such a failed try as well.
    WriteFile(saved, "saved");
    sink.world = &world;
    sink.path = saved;
    world.App().User().lastAutoSavedGame.SetValue(::Value(QVariant(saved)));
    puztest::TestPuzzle puzzle;

    puzzle.RestoreAtStart();

    QVERIFY(sink.recorded);
    QVERIFY(!world.User().contains("LastRestartAttempt"));
    QVERIFY(sink.Has("ShowGallery"));
  }

  // --- The saved game's name ---

  void renamingBeforeTheFirstSaveTouchesNoFile() {
    puztest::Texts texts;
    QTemporaryDir dir;
    puztest::TestPuzzle puzzle;
    // No game has been saved yet, so the folder for the new name comes from the puzzle file. The
    // path is only noted in savedGameFile, and the listing taken before must still match
    // afterwards.
    puzzle.puzzleFile = dir.filePath("Harbour.KwzlPuzzle");
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    QVERIFY(puzzle.RenameSavedGame("Evening", "Ann").Check());
    QCOMPARE(QString(puzzle.savedTitle), QString("Evening"));
    QCOMPARE(QString(puzzle.player), QString("Ann"));
    QCOMPARE(QString(puzzle.savedGameFile), dir.filePath("Evening by Ann.Kwzl5Save"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
  }

  // A gift's messages reach the application through the game, each taken
  // once; the closing one's wait starts at the completion.
  void theGameHandsOverTheGiftMessages() {
    puztest::Texts texts;
    testclock::ClockScope clock;
    puztest::TestPuzzle puzzle;
    puzzle.startMessage = "Hello";
    puzzle.endMessage = "Well done";
    Puzzle::RegisterAsGame(&puzzle);
    CurrentGame* game = KwApp::Get() ? KwApp::Get()->Game() : nullptr;
    QVERIFY(game);
    // Index 0 is the opening message and 1 the closing one. Taking a text empties its slot, and
    // taking the first must leave the second alone.
    QCOMPARE(QString(game->TakeGiftText(0)), QString("Hello"));
    QVERIFY(game->GiftText(0).isEmpty());
    QCOMPARE(QString(game->GiftText(1)), QString("Well done"));
    QCOMPARE(game->GiftTimerMs(), qint64(0));
    // The wait counts on the program clock from the completion, however
    // little time passes on the wall clock meanwhile.
    puzzle.state |= PuzHeader::StCompleted;
    // The test sets the completed bit and this mark itself instead of playing to the end. The 2500
    // ms advanced from here on are exactly what the timer has to answer.
    puzzle.marks[3] = TimeMark();
    clock.Advance(2500);
    QCOMPARE(game->GiftTimerMs(), qint64(2500));
    // Withdraws the puzzle before it goes out of scope, so that the application is not left with a
    // pointer to it.
    Puzzle::RegisterAsGame(nullptr);
  }

  void renamingMovesTheSavedGame() {
    puztest::Texts texts;
    QTemporaryDir dir;
    puztest::TestPuzzle puzzle;
    const QString old = dir.filePath("Morning by Ann.Kwzl5Save");
    WriteFile(old, "game");
    // An earlier run left its parking name behind; it is not taken over.
    WriteFile(dir.filePath("Morning by Ann.tmp"), "stale");
    puzzle.savedGameFile = old;
    puzzle.savedTitle = "Morning";
    puzzle.player = "Ann";

    QVERIFY(puzzle.RenameSavedGame("Evening", "Bob").Check());

    QCOMPARE(QString(puzzle.savedGameFile), dir.filePath("Evening by Bob.Kwzl5Save"));
    QCOMPARE(ReadFile(puzzle.savedGameFile), QByteArray("game"));
    QVERIFY(!QFile::exists(old));
    QCOMPARE(ReadFile(dir.filePath("Morning by Ann.tmp")), QByteArray("stale"));
    // The renamed game and the stale parking file make two; a third would be something the rename
    // left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  }

  void aFailedRenameLeavesTheGameWhereItWas() {
    puztest::Texts texts;
    QTemporaryDir dir;
    puztest::TestPuzzle puzzle;
    const QString old = dir.filePath("Morning by Ann.Kwzl5Save");
    const QString taken = dir.filePath("Evening by Ann.Kwzl5Save");
    WriteFile(old, "mine");
    WriteFile(taken, "another game");
    puzzle.savedGameFile = old;
    puzzle.savedTitle = "Morning";
    puzzle.player = "Ann";

    // The new name belongs to another game. The rename reports an error instead of overwriting
    // that file or adding a number, and afterwards both files, the stored path and the title are
    // as before, with no parking file left.
    Error result = puzzle.RenameSavedGame("Evening", "Ann");

    QVERIFY(!result.Check());
    QCOMPARE(ReadFile(old), QByteArray("mine"));
    QCOMPARE(ReadFile(taken), QByteArray("another game"));
    QCOMPARE(QString(puzzle.savedGameFile), old);
    QCOMPARE(QString(puzzle.savedTitle), QString("Morning"));
    QCOMPARE(QDir(dir.path()).entryList(QStringList{"*.tmp"}, QDir::Files).size(), 0);
  }

  // The rows show the rule: dots, slashes, backslashes, colons, stars, question marks, quotes,
  // angle brackets and bars each become one underscore. In "../../x" six characters are replaced,
  // which gives six underscores and the x. An empty player drops the " by " part, and an empty
  // title becomes "game".
  void aTitleOrNameNeverLeavesTheFolder_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "Harbour" << "Ann" << "Harbour by Ann.Kwzl5Save";
    QTest::newRow("no player") << "Harbour" << "" << "Harbour.Kwzl5Save";
    QTest::newRow("parent folders") << "../../x" << "Ann" << "______x by Ann.Kwzl5Save";
    QTest::newRow("only dots") << ".." << ".." << "__ by __.Kwzl5Save";
    QTest::newRow("separators") << "a/b\\c:d*e?f" << "g\"h<i>j|k" << "a_b_c_d_e_f by g_h_i_j_k.Kwzl5Save";
    QTest::newRow("absolute") << "/etc/passwd" << "" << "_etc_passwd.Kwzl5Save";
    QTest::newRow("a dot") << "a.b" << "" << "a_b.Kwzl5Save";
    QTest::newRow("no title") << "" << "" << "game.Kwzl5Save";
    // Not one of the characters file systems refuse: kept, in the folder.
    QTest::newRow("control") << QString("a") + QChar(0x1) + "b" << "" << QString("a") + QChar(0x1) + "b.Kwzl5Save";
  }
  void aTitleOrNameNeverLeavesTheFolder() {
    QFETCH(QString, title);
    QFETCH(QString, player);
    puztest::Texts texts;
    QTemporaryDir dir;
    puztest::TestPuzzle puzzle;
    puzzle.puzzleFile = dir.filePath("p.KwzlPuzzle");
    QVERIFY(puzzle.RenameSavedGame(title, player).Check());
    const QFileInfo path(puzzle.savedGameFile);
    // The folder is compared as well as the name, since a correct file name could still lie in the
    // wrong place.
    QCOMPARE(path.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QTEST(path.fileName(), "fileName");
  }

  // The folders see the puzzle's folder and the file name, and answer the
  // whole path; a second game of the name there gets a number.
  void theFoldersChooseWhereSavedGamesGo() {
    puztest::Texts texts;
    QTemporaryDir dir;
    // Static because the lambda below captures nothing and must still reach them.
    static QString folder;
    static QString asked;
    folder = dir.filePath("saved");
    QDir().mkpath(folder);
    WriteFile(QDir(folder).filePath("Harbour by Ann.Kwzl5Save"), "another game");
    PuzzleSeams::savedGamePath = [](const String& puzzleFolder, const String& file) {
      asked = puzzleFolder + "|" + file;
      return String(QDir(folder).filePath(file));
    };
    puztest::TestPuzzle puzzle;
    puzzle.puzzleFile = dir.filePath("pack/p.KwzlPuzzle");
    puzzle.title = "Harbour";
    puzzle.player = "Ann";
    puzzle.UpdateSavePath();
    // The hook would outlast this test, so it is taken out ahead of the checks, which return at
    // once when they fail.
    PuzzleSeams::savedGamePath = nullptr;
    QCOMPARE(asked, dir.filePath("pack") + "|Harbour by Ann.Kwzl5Save");
    // The plain name is taken in that folder, so " 2" goes in ahead of the extension.
    QCOMPARE(QString(puzzle.savedGameFile), QDir(folder).filePath("Harbour by Ann 2.Kwzl5Save"));
  }

  // --- The score on a real puzzle ---

  void theScoreStartsOnAPuzzleOfPieces() {
    puztest::Texts texts;
    boardtest::BoardSink sink;
    puztest::TestPuzzle puzzle;
    MakeGrid(puzzle, 5, 4);
    puzzle.score.Start(&puzzle);
    QCOMPARE(puzzle.score.Num(ScoreRecord::Ps), 20.0);
    // Sides between neighbours: 2 x 5 x 4 - 5 - 4.
    QCOMPARE(puzzle.score.Num(ScoreRecord::Si), 31.0);
    // Every border piece has both its border sides open while none is linked.
    puzzle.score.CountBorderSides(&puzzle);
    // A grid of 5 x 4 has 2 x 5 + 2 x 4 - 4 = 14 border pieces, and two open sides each make 28.
    QCOMPARE(puzzle.score.Num(ScoreRecord::Ec), 28.0);
  }
};

ZE4_TEST(TestPuzzleObject)
#include "test_Puzzle.moc"
