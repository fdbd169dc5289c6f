/*
 * Checks PuzHeader mostly in memory: a test fills fields or gives a path, then asks the header
 * what follows from them, such as saved game or puzzle, number of levels, id texts. Opening and
 * parsing a puzzle file plays no part; the one test that touches the disk needs only empty files
 * to exist. A few cases cover Puzzle itself, its playing state and the current-puzzle pointer.
 * Some tests change state that lies outside the header, namely the pieces option and the warning
 * hook, and set it back as their last steps.
 */
#include <QtTest/QtTest>

#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/PuzzleTestKit.h"

using kwtest::FreshKwApp;

namespace {

// Number of the last warning shown. The test sets it to 0 first, so 0 afterwards means that a
// refusal was silent.
int lastWarning = 0;
void RecordWarning(IdNum id) { lastWarning = id.Value(); }

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and its
// partner runs once per row, with QFETCH and QTEST finding the columns by name; a column renamed
// in one place only fails at run time.
class TestPuzHeader : public QObject {
  Q_OBJECT

 private slots:
  // The suffix alone decides, without regard to case, and it is looked for in the file name only:
  // the ".sav" of the folder in "/g.sav/Lake" does not count. A name with no suffix or an empty
  // one is a puzzle.
  void setFileTellsSavedGamesBySuffix_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::newRow("current saved game, capitals") << "/g/Lake.KWZL5SAVE" << true;
    QTest::newRow("older saved game") << "/g/Lake.KwzlSave" << true;
    QTest::newRow("oldest saved game") << "/g/Lake.SAV" << true;
    QTest::newRow("tail of a saved-game suffix") << "/g/Lake.save" << true;
    QTest::newRow("puzzle file") << "/g/Lake.KwzlPuzzle" << false;
    QTest::newRow("older puzzle file") << "/g/Lake.puz" << false;
    QTest::newRow("no suffix") << "/g/Lake" << false;
    QTest::newRow("dot in the folder only") << "/g.sav/Lake" << false;
    QTest::newRow("ends in a dot") << "/g/Lake." << false;
  }
  void setFileTellsSavedGamesBySuffix() {
    QFETCH(QString, name);
    QFETCH(bool, saved);
    PuzHeader header;
    // Starts the flag at the opposite of the expected result: 0 for a saved game, set for a
    // puzzle. SetFile must therefore both set and clear the bit, and one that left it alone would
    // fail.
    header.state = PuzHeader::StSavedGame * quint32(!saved);
    header.SetFile(name);
    QCOMPARE(header.savedGameFile == name, saved);
    QCOMPARE(header.puzzleFile == name, !saved);
    QCOMPARE((header.state & PuzHeader::StSavedGame) != 0, saved);
    QCOMPARE(header.IsSavedGame(), saved);
    QCOMPARE(header.GetFilePath(), String(name));
    if (!saved) QCOMPARE(header.puzzleReader.fileName(), name);
  }

  void constructorPointsAtTheFile() {
    PuzHeader header("/g/Lake.Kwzl5Save");
    QCOMPARE(header.savedGameFile, String("/g/Lake.Kwzl5Save"));
    // Values of a header that has read nothing yet. -1 marks "none" for the shape and the
    // catalogue id, where 0 could be a real value; Clear goes back to the same ones.
    QCOMPARE(header.blocksPos, qint64(0));
    QCOMPARE(header.level.shape, -1);
    QCOMPARE(header.catalogueFileId, -1);
  }

  void tryOutIsNoSavedGame() {
    PuzHeader header;
    header.savedGameFile = "/g/Lake.Kwzl5Save";
    QVERIFY(header.IsSavedGame());
    // The try-out bit outweighs the file name: savedGameFile is still filled, yet the header no
    // longer counts as a saved game.
    header.state |= PuzHeader::StTryOut;
    QVERIFY(!header.IsSavedGame());
    QVERIFY(!PuzHeader::IsSavedGame(nullptr));
  }

  // Every field gets a value other than its start value first, so one that Clear forgot would
  // show. Only the puzzle id and the saved program version may survive.
  void clearKeepsTheIdVersionsAndScore() {
    PuzHeader header;
    header.puzzleId = ByteArray(QByteArray("123456789012"));
    header.savedProgramVersion = VersionNumber(5, 7, 2, 40);
    header.title = "Lake";
    header.puzzleFile = "/g/Lake.puz";
    header.rows = {8, 10, 0, 0, 0, 0};
    header.state = PuzHeader::StCompleted;
    header.level.shape = 10;
    header.catalogueFileId = 7;
    header.galleryItem.SetAttrib("idFile", "x");
    header.SetPicture(std::make_unique<Image>());
    header.Clear();
    QCOMPARE(header.puzzleId, ByteArray(QByteArray("123456789012")));
    QCOMPARE(header.savedProgramVersion, VersionNumber(5, 7, 2, 40));
    QVERIFY(header.title.IsEmpty());
    QVERIFY(header.puzzleFile.IsEmpty());
    QCOMPARE(header.rows[0], 0);
    QCOMPARE(header.state, 0u);
    QCOMPARE(header.level.shape, -1);
    QCOMPARE(header.catalogueFileId, -1);
    QVERIFY(header.galleryItem.Attribs().IsEmpty());
    QVERIFY(!header.Picture());
  }

  // Levels are counted from the front up to the first 0, so {2, 3, 0, 5, 0, 0} has two although
  // the fourth is set, and six filled entries still give 5. Counts in the option replace the
  // header's levels: "50, 100, 200" gives three, and level index 2 has 200 pieces. A saved game
  // also reports three levels but keeps its own 4 * 5 pieces.
  void levelsAndPieces_data() {
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<QString>("piecesLevel");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("piecesOfCurrent");
    const QVector<int> all{2, 3, 4, 5, 6, 7};
    QTest::newRow("all six set") << all << "" << false << 5 << 4 * 5;
    QTest::newRow("first empty") << QVector<int>{0, 3, 4, 0, 0, 0} << "" << false << 0 << 4 * 5;
    QTest::newRow("two levels") << QVector<int>{2, 3, 0, 5, 0, 0} << "" << false << 2 << 0;
    QTest::newRow("option's counts") << all << "50, 100, 200" << false << 3 << 200;
    QTest::newRow("saved game keeps its grid") << all << "50, 100, 200" << true << 3 << 4 * 5;
  }
  void levelsAndPieces() {
    QFETCH(QVector<int>, rows);
    QFETCH(QString, piecesLevel);
    QFETCH(bool, saved);
    FreshKwApp fresh;
    fresh.App().User().piecesLevel.SetValue(Value(QVariant(piecesLevel)));
    PuzHeader header;
    for (int i = 0; i < 6; ++i) {
      header.rows[size_t(i)] = rows[i];
      // One column more than rows keeps the two apart: level 2 has 4 * 5 = 20 pieces, while a
      // mix-up would give 16 or 25.
      header.cols[size_t(i)] = rows[i] + 1;
    }
    header.level.levelIndex = 2;
    if (saved) header.SetFile("/g/Lake.Kwzl5Save");
    QTEST(header.GetNumLevels(), "levels");
    // -1 asks for the current level, here index 2.
    QTEST(header.GetPiecesOfLevel(-1), "piecesOfCurrent");
    QCOMPARE(header.GetRows(-1), rows[2]);
    QCOMPARE(header.GetCols(0), rows[0] + 1);
    // The arrays have six entries, so index 6 is the first one outside and must give 0.
    QCOMPARE(header.GetRows(6), 0);
    fresh.App().User().piecesLevel.SetValue(Value(QVariant(QString())));
  }

  void helpsWarnOnlyWhenAsked() {
    PuzHeader header;
    PuzzleSeams::showWarning = &RecordWarning;
    lastWarning = 0;
    QVERIFY(header.CanUseHelps(true));
    header.options |= PuzHeader::OptNoHelps;
    QVERIFY(!header.CanUseHelps(false));
    QCOMPARE(lastWarning, 0);
    QVERIFY(!header.CanUseHelps(true));
    QCOMPARE(lastWarning, 12589);
    // With no hook set, the refusal must still come back, just without a warning.
    PuzzleSeams::showWarning = nullptr;
    QVERIFY(!header.CanUseHelps(true));
  }

  void idFileAndGuid_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<QString>("idFileAttrib");
    QTest::addColumn<QString>("idFile");
    // A file's id text lies in its second id block, empty here; the id
    // text of the score record and the thumbnails names the first.
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("idText");
    // The id text is "/", the pack name or else the puzzle id in hex, "/", then the id file: "ABC"
    // gives 414243. With no id file, as for a gift outside a pack, it falls back to the id in
    // Base64, QUJD. Asking with false gives the Base64 form for every row.
    QTest::newRow("pack") << ":pk:abc/Garden.KwzlPuzzle" << false << ""
                          << "Garden.KwzlPuzzle"
                          << "abc"
                          << "/abc/Garden.KwzlPuzzle";
    QTest::newRow("gift in a pack") << ":pk:abc/Garden.KwzlPuzzle" << true << ""
                                    << "Garden.KwzlPuzzle"
                                    << "abc"
                                    << "/abc/Garden.KwzlPuzzle";
    QTest::newRow("no attribute") << "/g/Lake.KwzlPuzzle" << false << ""
                                  << "Lake.KwzlPuzzle"
                                  << ""
                                  << "/414243/Lake.KwzlPuzzle";
    QTest::newRow("attribute") << "/g/Lake.KwzlPuzzle" << false << "a/b"
                               << "a/b"
                               << ""
                               << "/414243/a/b";
    QTest::newRow("gift outside a pack") << "/g/Lake.KwzlPuzzle" << true << "x"
                                         << ""
                                         << ""
                                         << "QUJD";
  }
  void idFileAndGuid() {
    QFETCH(QString, path);
    QFETCH(bool, gift);
    QFETCH(QString, idFileAttrib);
    PuzHeader header(path);
    header.puzzleId = ByteArray(QByteArray("ABC"));
    if (gift) header.kind |= PuzHeader::KindGift;
    if (!idFileAttrib.isEmpty()) header.galleryItem.SetAttrib("idFile", idFileAttrib);
    QTEST(QString(header.GetIdFile()), "idFile");
    QTEST(QString(header.GetGuid()), "guid");
    QTEST(QString(header.GetIdText(true)), "idText");
    QCOMPARE(header.GetIdText(false), String("QUJD"));
  }

  // Attributes are kept in one text as "/name:value", so a slash inside a value is stored as
  // character 27; otherwise "a/b" would start a new attribute "b". Setting a name again replaces
  // its value in place, and names are found without regard to case.
  void attributesKeepSlashesApart() {
    IDPuzzle item;
    item.SetAttrib("myst", "1");
    item.SetAttrib("idFile", "a/b");
    item.SetAttrib("myst", "0");
    QCOMPARE(item.GetAttrib("MYST"), String("0"));
    QCOMPARE(item.GetAttrib("idFile"), String("a/b"));
    QCOMPARE(item.GetAttrib("b"), String());
    QCOMPARE(item.Attribs(), String("/myst:0/idFile:a") + String(QString(QChar(27))) + "b");
  }

  void resolvesThePuzzleBesideTheSavedGame() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkdir("saves");
    const QString saves = dir.path() + "/saves";
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(saves + "/Lake.KwzlPuzzle").open(QIODevice::WriteOnly);
    QFile(dir.path() + "/Hill.KwzlPuzzle").open(QIODevice::WriteOnly);
    FreshKwApp fresh;
    PuzHeader header(saves + "/game.Kwzl5Save");
    header.puzzleFile = "/old/Lake.KwzlPuzzle";
    // Relative to the saved game's folder.
    QVERIFY(header.ResolvePuzzleFile("../Hill.KwzlPuzzle").IsOk());
    QCOMPARE(QString(header.puzzleFile),
             QFileInfo(dir.path() + "/Hill.KwzlPuzzle").absoluteFilePath());
    // Moved next to the saved game.
    QVERIFY(header.ResolvePuzzleFile("elsewhere/Lake.KwzlPuzzle").IsOk());
    QCOMPARE(QString(header.puzzleFile), QFileInfo(saves + "/Lake.KwzlPuzzle").absoluteFilePath());
    // A failed search must leave puzzleFile as the last success set it.
    Error missing = header.ResolvePuzzleFile("Gone.KwzlPuzzle");
    QVERIFY(missing.IsCode(13684));
    missing.MarkSeen();
    QCOMPARE(QString(header.puzzleFile), QFileInfo(saves + "/Lake.KwzlPuzzle").absoluteFilePath());
  }

  // A puzzle with no pieces is not playing, and state bit 0x10 or 0x20 stops one that has pieces;
  // bit 0x2 does not.
  void puzzleIsPlayingOnlyWithPiecesAndNotBusy_data() {
    QTest::addColumn<int>("pieces");
    QTest::addColumn<quint32>("state");
    QTest::addColumn<bool>("playing");
    QTest::newRow("no pieces") << 0 << 0u << false;
    QTest::newRow("playing") << 12 << 0x2u << true;
    QTest::newRow("loading") << 12 << 0x10u << false;
    QTest::newRow("rebuilding") << 12 << 0x20u << false;
  }
  void puzzleIsPlayingOnlyWithPiecesAndNotBusy() {
    QFETCH(int, pieces);
    QFETCH(quint32, state);
    puztest::TestPuzzle puzzle;
    puzzle.SetPieceCount(pieces);
    puzzle.state = state;
    QTEST(puzzle.IsPlaying(), "playing");
    QVERIFY(!Puzzle::IsPlaying(nullptr));
    QCOMPARE(puzzle.owner, static_cast<Puzzle*>(&puzzle));
  }

  // Deleting the current puzzle must clear the pointer, or Current() would go on handing out freed
  // memory.
  void currentPuzzleGoesWithIt() {
    auto* puzzle = new Puzzle;
    Puzzle::SetCurrent(puzzle);
    QCOMPARE(Puzzle::Current(), puzzle);
    delete puzzle;
    QVERIFY(!Puzzle::Current());
  }

  // The saved-file text itself, not a copy.
  void savedFileRefIsTheField() {
    PuzHeader header;
    header.SavedFileRef() = String("/s/Lake.Kwzl5Save");
    QCOMPARE(QString(header.savedGameFile), QString("/s/Lake.Kwzl5Save"));
    QCOMPARE(&header.SavedFileRef(), &header.savedGameFile);
  }
};

ZE4_TEST(TestPuzHeader)
#include "test_PuzHeader.moc"
