/*
 * Checks that the game named by the lastAutoSavedGame option is found at the next start, even when
 * only its "BK" backup is left. The tests first fix how backup names are formed and recognised,
 * then run LastAutoSavedGameFile on small sets of files, and finally go through
 * Puzzle::RestoreAtStart and real automatic saves. Looking up the file is not a pure query: it can
 * rename the backup and change the option, so the tests compare the folder and the option after
 * the call as well.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "puzzle/files/SavedGameFiles.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleTestKit.h"
#include "tests/puzzle/SavedGameKit.h"

class TestRestoreAtStart : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DiscardQueue(); }

  void theBackupNameIsTheSuffixWithBK_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("backup");
    QTest::newRow("a saved game") << "/g/game.Kwzl5Save" << "/g/game.Kwzl5SaveBK";
    // The dot belongs to the folder, so BK must go at the end of the path and not after ".x".
    QTest::newRow("a dotted folder") << "/g.x/game" << "/g.x/gameBK";
  }
  void theBackupNameIsTheSuffixWithBK() {
    QFETCH(QString, path);
    QFETCH(QString, backup);
    QCOMPARE(QString(BackupPathOf(String(path))), backup);
  }

  void backupSuffixesIgnoreLetterCase_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("backup");
    QTest::newRow("BK") << "Kwzl5SaveBK" << true;
    QTest::newRow("bk") << "kwzl5savebk" << true;
    QTest::newRow("Bk") << "Kwzl5SaveBk" << true;
    QTest::newRow("a game") << "Kwzl5Save" << false;
    // BK counts only at the end of the suffix.
    QTest::newRow("BK inside") << "BKsave" << false;
  }
  void backupSuffixesIgnoreLetterCase() {
    QFETCH(QString, suffix);
    QFETCH(bool, backup);
    QCOMPARE(IsBackupSuffix(String(suffix)), backup);
  }

  // files: what exists before ("name=content"); option: what the option names.
  void theLastAutomaticSaveComesBackFromItsBackup_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("only the backup is left") << QStringList{"game.Kwzl5SaveBK=B"} << "game.Kwzl5Save" << "game.Kwzl5Save"
                                             << QStringList{"game.Kwzl5Save=B"};
    // When the option names the backup, the backup wins: its content B replaces the G of the game
    // that is there.
    QTest::newRow("the option names the backup") << QStringList{"game.Kwzl5SaveBK=B", "game.Kwzl5Save=G"}
                                                 << "game.Kwzl5SaveBK" << "game.Kwzl5Save"
                                                 << QStringList{"game.Kwzl5Save=B"};
    // The small "bk" is cut off too, giving the game its normal name.
    QTest::newRow("a backup in small letters") << QStringList{"game.Kwzl5Savebk=B"} << "game.Kwzl5Savebk"
                                               << "game.Kwzl5Save" << QStringList{"game.Kwzl5Save=B"};
    QTest::newRow("the game is there") << QStringList{"game.Kwzl5Save=G"} << "game.Kwzl5Save" << "game.Kwzl5Save"
                                       << QStringList{"game.Kwzl5Save=G"};
    QTest::newRow("nothing is there") << QStringList{} << "game.Kwzl5Save" << "" << QStringList{};
    // Without an option the folder is not searched, so the game there is neither found nor
    // changed.
    QTest::newRow("no option") << QStringList{"game.Kwzl5Save=G"} << "" << "" << QStringList{"game.Kwzl5Save=G"};
  }
  void theLastAutomaticSaveComesBackFromItsBackup() {
    QFETCH(QStringList, files);
    QFETCH(QString, option);
    QFETCH(QString, result);
    QFETCH(QStringList, after);
    apptest::SettingsWorld world;
    QTemporaryDir dir;
    // Each entry is split at its first "=": "game.Kwzl5Save=G" becomes a file of that name holding
    // "G".
    for (const QString& f : files)
      QVERIFY(savedgame::StoreRaw(dir.filePath(f.section('=', 0, 0)), f.section('=', 1).toUtf8()));
    // An empty option has to stay empty, since dir.filePath would turn it into the folder's path.
    const QString named = option.isEmpty() ? QString() : dir.filePath(option);
    world.App().User().lastAutoSavedGame.SetValue(::Value(QVariant(named)));

    const QString found = LastAutoSavedGameFile();

    QCOMPARE(found, result.isEmpty() ? QString() : QFileInfo(dir.filePath(result)).absoluteFilePath());
    QStringList now;
    // Name and content are joined again in the form of the data rows, so one comparison shows
    // files that are lost, left over or swapped.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) now << name + "=" + savedgame::Stored(dir.filePath(name));
    QCOMPARE(now, after);
    // The option must name the game afterwards, also in the rows where it named the backup.
    if (!result.isEmpty()) QCOMPARE(QString(world.App().User().lastAutoSavedGame.GetString()), found);
  }

  // A run that ended while its save was unfinished left only the backup:
  // the start-up restore takes the game back under its own name.
  void theRestoreFindsAGameLeftAsItsBackup() {
    apptest::SettingsWorld world;
    boardtest::BoardSink sink;
    startkit::ReportScope reports;
    QTemporaryDir dir;
    const QString game = dir.filePath("game.Kwzl5Save");
    // The content is just a word, as the checks below look only at the file names and one setting.
    QVERIFY(savedgame::StoreRaw(game + "BK", "saved"));
    // The option names the game, which does not exist; only the file with BK added does.
    world.App().User().lastAutoSavedGame.SetValue(::Value(QVariant(game)));
    puztest::TestPuzzle puzzle;

    puzzle.RestoreAtStart();

    // Exactly one file under the game's name means the backup was moved, not copied.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"game.Kwzl5Save"});
    QVERIFY(!world.User().contains("LastRestartAttempt"));
  }

  // However many automatic saves a run made, the next start finds the game.
  void theNextStartFindsTheGameAfterEveryAutomaticSave_data() {
    QTest::addColumn<int>("saves");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
  }
  void theNextStartFindsTheGameAfterEveryAutomaticSave() {
    QFETCH(int, saves);
    apptest::SettingsWorld world;
    savedgame::Sink sink;
    savedgame::Game game(1, 2);
    // All saves go through the same game, so the later ones replace a file that is already there.
    for (int i = 0; i < saves; ++i) QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QCOMPARE(QString(LastAutoSavedGameFile()), QFileInfo(game.Path()).absoluteFilePath());
    // An empty fault means the file found also reads as a whole saved game.
    QCOMPARE(savedgame::Read(game.Path()).fault, QString());
  }
};

ZE4_TEST(TestRestoreAtStart)
#include "test_RestoreAtStart.moc"
