/*
 * Covers how FolderOps makes and judges names: cleaning titles, telling file kinds by suffix,
 * choosing free names for saved games and temporary files, finding puzzles by title and stamping
 * saved games. Several methods only return a name or path, so the tests write the files themselves
 * to make a name taken and then ask again. Tests that need a disk build a FolderWorld, except the
 * one with a catalogue, which uses CatalogueFixture. The stamp test replaces the global clock and
 * takes its own source away again at the end.
 */
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "Ze4/sys/DateTime.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

using folderstest::FolderWorld;
using ze4test::WriteFile;

class TestPuzzleFileNames : public QObject {
  Q_OBJECT

  FolderOps& ops = FolderOps::Get();

 private slots:
  void namesLoseTheCharactersAFileNameCannotHold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("name");
    // Slash, colon and dot each become an underscore while the space stays, so A/B: c.d gives A_B_
    // c_d.
    QTest::newRow("separators and the dot") << "A/B: c.d" << "" << "A_B_ c_d";
    QTest::newRow("wildcards") << "x|y*z?" << "" << "x_y_z_";
    QTest::newRow("quotes and brackets") << "\"<a>\\" << "" << "__a__";
    QTest::newRow("no player") << "Cat-100" << "" << "Cat-100";
    // Both parts are cleaned by the same rule, then joined with the word by; without a player the
    // joining word is left out too.
    QTest::newRow("the player's name too") << "Cat-100" << "A/B" << "Cat-100 by A_B";
  }
  void namesLoseTheCharactersAFileNameCannotHold() {
    QFETCH(QString, text);
    QFETCH(QString, player);
    QFETCH(QString, name);
    QCOMPARE(QString(FolderOps::TitleWithPlayer(String(text), String(player))), name);
  }

  void aNewPuzzleGoesIntoItsShelfUnderItsTitle() {
    FolderWorld world;
    const QString folder = folderstest::MakeShelf(world.Data(), "Animals");
    const Shelf shelf("Animals");
    // The path is only proposed: the title is cleaned and the suffix added, and no file is made.
    QCOMPARE(QString(ops.NewPuzzlePath(String("My. Cat?"), &shelf)), folder + "/My_ Cat_.KwzlPuzzle");
    QVERIFY(!QFileInfo::exists(folder + "/My_ Cat_.KwzlPuzzle"));
  }

  // Whole entries of the lists count, letter case aside; a tail of an
  // entry ("zzle", "ave") is no kind of its own.
  void fileKindsGoByTheWholeSuffix_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("puzzle");
    QTest::addColumn<bool>("savedGame");
    QTest::addColumn<bool>("olderSavedGame");
    QTest::newRow("puzzle") << "/p/a.KwzlPuzzle" << true << false << false;
    QTest::newRow("older puzzle, capitals") << "a.PUZ" << true << false << false;
    QTest::newRow("gift puzzles") << "a.kwzl5giftpuzzle" << true << false << false;
    QTest::newRow("a tail of a puzzle suffix") << "a.zzle" << false << false << false;
    QTest::newRow("no suffix") << "a" << false << false << false;
    // A current saved game passes with either value of the second argument; sav passes only when
    // older ones are let in with true.
    QTest::newRow("saved game") << "a.Kwzl5Save" << false << true << true;
    QTest::newRow("older saved game") << "a.sav" << false << false << true;
    QTest::newRow("a tail of a saved-game suffix") << "x.ave" << false << false << false;
    QTest::newRow("only the last suffix") << "a.KwzlPuzzle.bak" << false << false << false;
  }
  void fileKindsGoByTheWholeSuffix() {
    QFETCH(QString, path);
    QFETCH(bool, puzzle);
    QFETCH(bool, savedGame);
    QFETCH(bool, olderSavedGame);
    QCOMPARE(ops.IsPuzzleFile(String(path)), puzzle);
    QCOMPARE(ops.IsSavedGameFile(String(path), false), savedGame);
    QCOMPARE(ops.IsSavedGameFile(String(path), true), olderSavedGame);
  }

  // The argument is the bare suffix, without path or dot. Pack is only the tail of kwzlpack and so
  // does not count.
  void packsAndBackupsHoldSeveralPuzzles() {
    QVERIFY(FolderOps::IsMultiPuzzleFile("kwzlpack"));
    QVERIFY(FolderOps::IsMultiPuzzleFile("KwzlBackup"));
    QVERIFY(!FolderOps::IsMultiPuzzleFile("Pack"));
  }

  // The download cache keeps puzzles only; a folder named like it in other
  // letter case is an ordinary shelf.
  void savedGamesOfCachedPuzzlesGoToTheirOwnFolder_data() {
    QTest::addColumn<QString>("puzzleFolder");
    QTest::addColumn<QString>("gameFolder");
    QTest::newRow("download cache") << "_#_cache" << "_#_savedGames";
    // The comparison of the folder name heeds letter case, so this one keeps its saved games
    // beside the puzzles.
    QTest::newRow("other letter case") << "_#_Cache" << "_#_Cache";
    QTest::newRow("shelf") << "Birds" << "Birds";
  }
  void savedGamesOfCachedPuzzlesGoToTheirOwnFolder() {
    QFETCH(QString, puzzleFolder);
    QFETCH(QString, gameFolder);
    FolderWorld world;
    Puzzle puzzle;
    puzzle.puzzleFile = String(world.Data() + "/" + puzzleFolder + "/p.KwzlPuzzle");
    QCOMPARE(QString(ops.SavedGamePath("g", puzzle)), world.Data() + "/" + gameFolder + "/g.Kwzl5Save");
    // Asking for the path also makes the folder for the cached puzzle's games; the other rows must
    // not make it.
    QCOMPARE(QFileInfo(world.Data() + "/_#_savedGames").isDir(), gameFolder == "_#_savedGames");
  }

  void aSecondSavedGameOfTheSameNameIsNumbered() {
    FolderWorld world;
    const QString folder = folderstest::MakeShelf(world.Data(), "Birds");
    Puzzle puzzle;
    puzzle.puzzleFile = String(folder + "/p.KwzlPuzzle");
    puzzle.title = "Owl: night";
    puzzle.player = "Ann";
    const QString first = ops.DefaultSavedGameName(puzzle);
    QVERIFY2(first.startsWith("Owl_ night-0") && first.endsWith(" by Ann"), qPrintable(first));
    // The method returns a name without suffix, so .Kwzl5Save is added to take the name; the next
    // answers are then (1) and (2).
    WriteFile(folder + "/" + first + ".Kwzl5Save");
    QCOMPARE(QString(ops.DefaultSavedGameName(puzzle)), first + "(1)");
    WriteFile(folder + "/" + first + "(1).Kwzl5Save");
    QCOMPARE(QString(ops.DefaultSavedGameName(puzzle)), first + "(2)");
  }

  void puzzlesAreFoundByTheirTitle() {
    FolderWorld world;
    const QString folder = folderstest::MakeShelf(world.Data(), "Birds");
    const Shelf shelf("Birds");
    puzzlefile::Spec owl;
    owl.title = "Owl";
    owl.headerText = "/Tit:Owl/rows:3/cols:4";
    puzzlefile::Write(owl, folder + "/x1.KwzlPuzzle");
    // Cannot be read as a puzzle, and must not stop the search for Owl.
    WriteFile(folder + "/broken.puz", "not a puzzle");
    // The file named after the title is taken unread.
    WriteFile(folder + "/Heron.KwzlPuzzle", "unread");
    QCOMPARE(QString(ops.FindPuzzleByTitle("Owl", &shelf)), folder + "/x1.KwzlPuzzle");
    QCOMPARE(QString(ops.FindPuzzleByTitle("Heron", &shelf)), folder + "/Heron.KwzlPuzzle");
    // Titles match by exact letter case, and a miss gives an empty path.
    QCOMPARE(QString(ops.FindPuzzleByTitle("owl", &shelf)), QString());
  }

  void aPuzzleComesWithItsSavedGamesOnce() {
    FolderWorld world;
    QStringList list{"/p/a.KwzlPuzzle"};
    String main;
    // The list already holds this puzzle and 1 comes back: the result is the length of the list,
    // not the number added.
    QCOMPARE(ops.AddWithSavedGames("/p/a.KwzlPuzzle", list, main), 1);
    QCOMPARE(QString(main), QString("/p/a.KwzlPuzzle"));
    QCOMPARE(ops.AddWithSavedGames("/p/b.puz", list, main), 2);
    QCOMPARE(list, QStringList({"/p/a.KwzlPuzzle", "/p/b.puz"}));
    // No catalogue is open: nobody knows saved games.
    QVERIFY(!ops.GetSavedGames("/p/a.KwzlPuzzle", &list));
  }

  // The catalogue knows a puzzle's saved games; the puzzle stays once.
  void aPuzzleComesWithItsSavedGamesFromTheCatalogue() {
    cattest::CatalogueFixture f;
    QVERIFY(f.Open());
    const QString puzzlePath = f.MakeFile("Shelf/Tower.KwzlPuzzle");
    auto puzzle = cattest::PuzzleHeader(puzzlePath, QByteArray::fromHex("00112233445566778899aabbccddeeff0011"));
    QVERIFY(puzzle->galleryItem.StoreHeader(*puzzle).Check());
    QStringList games;
    for (const char* name : {"Shelf/Tower by Ann.Kwzl5Save", "Shelf/Tower by Bob.Kwzl5Save"}) {
      games << f.MakeFile(name);
      auto game = cattest::GameHeader(games.last(), puzzlePath);
      QVERIFY(game->galleryItem.StoreHeader(*game).Check());
    }
    QStringList list{puzzlePath};
    String main;
    QCOMPARE(ops.AddWithSavedGames(String(puzzlePath), list, main), 3);
    QCOMPARE(QString(main), puzzlePath);
    QCOMPARE(list.first(), puzzlePath);
    // Compared as sets, because the order of the games after the puzzle is not fixed.
    QCOMPARE(QSet<QString>(list.begin() + 1, list.end()), QSet<QString>(games.begin(), games.end()));
    // A saved game has none of its own; a null list will do here, where only the answer matters.
    QVERIFY(!ops.GetSavedGames(String(games.first()), nullptr));
  }

  void anEmptyPasswordAsksNothing() {
    String password;
    QVERIFY(ops.AskPassword(password));
  }

  // Stamps are kept only where a shelf file is; a file too short to hold a
  // group reads as none but takes a stamp.
  void savedGamesAreStampedInTheirShelfFile_data() {
    QTest::addColumn<int>("shelfFileBytes");
    for (int n = 0; n <= 4; ++n) QTest::newRow(qPrintable(QString("%1 bytes").arg(n))) << n;
    QTest::newRow("no shelf file") << -1;
  }
  void savedGamesAreStampedInTheirShelfFile() {
    QFETCH(int, shelfFileBytes);
    FolderWorld world;
    const QString folder = world.Data() + "/Birds";
    QDir().mkpath(folder);
    // The row's number is the size of the shelf file, filled with line breaks; -1 leaves the file
    // out.
    if (shelfFileBytes >= 0) WriteFile(folder + "/kwshelf.dat", QByteArray(shelfFileBytes, '\n'));
    const String game(folder + "/Owl.Kwzl5Save");
    // A fixed clock makes the stamp predictable: each part is padded, so month 1 becomes 01 and 6
    // milliseconds become 006, 17 digits in all.
    DateTime::SetNowSource([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)); });
    // With false a stamp is only read; with true a missing one is made, and the next read finds
    // it.
    QCOMPARE(QString(ops.SavedGameStamp(game, false)), QString());
    const QString expected = shelfFileBytes >= 0 ? "20260102030405006" : "";
    QCOMPARE(QString(ops.SavedGameStamp(game, true)), expected);
    QCOMPARE(QString(ops.SavedGameStamp(game, false)), expected);
    DateTime::SetNowSource(nullptr);
    // Where there was no shelf file, asking for a stamp must not create one.
    QCOMPARE(QFileInfo::exists(folder + "/kwshelf.dat"), shelfFileBytes >= 0);
  }

  void leftoverTemporaryFilesGo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::newRow("tmp suffix") << "x.tmp" << true;
    QTest::newRow("suffix in capitals") << "x.TMP" << true;
    // The name before the suffix counts as well, but only as a whole: tmp.log goes, tmpx.log
    // stays.
    QTest::newRow("named tmp") << "tmp.log" << true;
    QTest::newRow("tmp only begins the name") << "tmpx.log" << false;
    QTest::newRow("other file") << "notes.txt" << false;
  }
  void leftoverTemporaryFilesGo() {
    QFETCH(QString, name);
    QFETCH(bool, removed);
    FolderWorld world;
    const QStringList folders{ops.GeneralFolder().absoluteFilePath("Temp"), GetDirProgramShelves()};
    for (const QString& folder : folders) {
      WriteFile(folder + "/" + name);
      // A folder with the tmp suffix, named as NewTempFolder names its first one: the cleaning
      // takes files only, so it must survive.
      QDir().mkpath(folder + "/temporary0.tmp");
    }
    ops.CleanTempFiles();
    for (const QString& folder : folders) {
      QCOMPARE(QFileInfo::exists(folder + "/" + name), !removed);
      QVERIFY(QFileInfo(folder + "/temporary0.tmp").isDir());
      QFile::remove(folder + "/" + name);
      QDir(folder + "/temporary0.tmp").removeRecursively();
    }
  }

  void temporaryNamesAreFree() {
    FolderWorld world;
    const QString temp = ops.GeneralFolder().absoluteFilePath("Temp");
    QDir(temp).removeRecursively();
    // Naming a file makes nothing, not even the Temp folder, while NewTempFolder does make its
    // folder and the missing parent.
    QCOMPARE(QString(ops.TempFilePath("cut")), temp + "/cut0.tmp");
    QVERIFY(!QFileInfo::exists(temp));
    Error made;
    const QString folder = ops.NewTempFolder(made);
    QVERIFY(made.Check());
    QCOMPARE(folder, temp + "/temporary0.tmp");
    QVERIFY(QFileInfo(folder).isDir());
    // A writable folder of the name is taken again; a file is not.
    QCOMPARE(QString(ops.NewTempFolder(made)), folder);
    WriteFile(temp + "/cut0.tmp");
    QCOMPARE(QString(ops.TempFilePath("cut")), temp + "/cut1.tmp");
    QDir(temp).removeRecursively();
  }

  void aFolderIsWritableWhenAFileCanBeMadeInIt() {
    FolderWorld world;
    String reason;
    // The path names a file that need not exist; its folder is what is judged.
    QVERIFY(ops.IsFolderWritable(String(world.Data() + "/any.KwzlPuzzle"), &reason));
    // The trial file must be gone again afterwards.
    QCOMPARE(QDir(world.Data()).entryList(QDir::Files), QStringList());
    QVERIFY(!ops.IsFolderWritable(String(world.Data() + "/missing/any.KwzlPuzzle"), &reason));
    QVERIFY(!reason.isEmpty());
  }
};

ZE4_TEST(TestPuzzleFileNames)
#include "test_PuzzleFileNames.moc"
