/*
 * Checks how PuzHeader turns its fields into header text and reads them back. Items start with a
 * slash or a dash, and marks inside a value are doubled so that they cannot start an item. The
 * first argument of ToText and the second of FromText choose between a saved game (true) and a
 * puzzle file (false), which use different sets of items. Most tests write a header and read the
 * text into a second one, or read a crafted text and compare the fields. The board view and
 * several hooks are global, so the tests that change them put them back.
 */
#include <QtTest/QtTest>

#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/PuzzleTestKit.h"

using kwtest::FreshKwApp;

namespace {

// A saved game's header read from the text.
struct Read {
  // Reads as a saved game unless told otherwise. The header starts empty, which matters because a
  // title or an id that is already there is not replaced by the text.
  explicit Read(const QString& text, bool full = true) { header.FromText(text, full); }
  PuzHeader header;
};

}  // namespace

// Covers both directions and both kinds of text, from single values up to a whole saved game. A
// new item needs a look at both kinds, since many items are written or read in only one of them.
class TestHeaderText : public QObject {
  Q_OBJECT

 private slots:
  void valuesAreEscapedAndReadBack_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("written");
    QTest::newRow("every mark") << "a/b-c:d=e"
                                << "/Tit:a//b--c::d==e";
    // Three colons follow the key: the first belongs to the item, the other two are the doubled
    // colon of the value. In the next row one colon and two doubled ones make five.
    QTest::newRow("leading colon") << ":x"
                                   << "/Tit:::x";
    QTest::newRow("only colons") << "::"
                                 << "/Tit:::::";
    QTest::newRow("trailing slash") << "x/"
                                    << "/Tit:x//";
    QTest::newRow("empty") << ""
                           << "/Tit:";
  }
  void valuesAreEscapedAndReadBack() {
    QFETCH(QString, title);
    QFETCH(QString, written);
    FreshKwApp fresh;
    PuzHeader header;
    header.title = title;
    const String text = header.ToText(true, false);
    // The title is the first item of a saved game's text, so its written form can be checked at
    // the start without knowing the items that follow.
    QVERIFY2(text.StartsWith(written), qPrintable(text));
    QCOMPARE(QString(Read(text).header.title), title);
  }

  // Text inside a value never becomes an item of its own.
  void valuesNeverInjectItems_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("savedTitle");
    QTest::addColumn<QString>("player");
    QTest::newRow("password in the title") << "/passw:x"
                                           << ""
                                           << "";
    QTest::newRow("flag after a slash") << "Lake/bw"
                                        << ""
                                        << "";
    QTest::newRow("path in the player") << ""
                                        << ""
                                        << "/filePuz:/x/y.puz";
    QTest::newRow("rows in the saved title") << ""
                                             << "a/rows:9/ixLevel:3"
                                             << "";
    // A single dash starts an item just as a slash does, so dashes in a value have to be doubled
    // too.
    QTest::newRow("dash items") << "-passw:x"
                                << "-bw"
                                << "x-/NoHelp";
  }
  void valuesNeverInjectItems() {
    QFETCH(QString, title);
    QFETCH(QString, savedTitle);
    QFETCH(QString, player);
    FreshKwApp fresh;
    PuzHeader header;
    header.title = title;
    header.savedTitle = savedTitle;
    header.player = player;
    // Gives the text a real path and a real row count. An item that escaped from a value would
    // compete with these and show up as a changed path, row count, level or flag.
    header.puzzleFile = "/p/Lake.puz";
    header.rows[0] = 4;
    const String text = header.ToText(true, false);
    Read back(text);
    QCOMPARE(QString(back.header.title), title);
    QCOMPARE(QString(back.header.savedTitle), savedTitle);
    QCOMPARE(QString(back.header.player), player);
    QVERIFY(back.header.password.IsEmpty());
    QCOMPARE(back.header.puzzleFile, String("/p/Lake.puz"));
    QCOMPARE(back.header.level.flags, quint16(0));
    QCOMPARE(back.header.options, quint16(0));
    QCOMPARE(back.header.rows[0], 4);
    QCOMPARE(back.header.level.levelIndex, 0);
  }

  void itemsAreReadByTheRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("player");
    QTest::addColumn<bool>("bw");
    // Keys are found whatever their case, and of two items with the same key the first one counts,
    // so the rows are 7 and not 9.
    QTest::newRow("capital keys, first wins") << "/ROWS:7/rows:9/Shape:3"
                                              << "" << 7 << 3 << "" << false;
    // A shape that is missing from the text leaves -1 in the field, as the other rows show. An
    // item that tries to give -1 reads as 0, so the two cases stay apart.
    QTest::newRow("negative shape reads 0") << "/shape:-1/rows:2"
                                            << "" << 2 << 0 << "" << false;
    QTest::newRow("real truncated") << "/rows:12.9/shape:2"
                                    << "" << 12 << 2 << "" << false;
    QTest::newRow("not a number") << "/rows:many"
                                  << "" << 0 << -1 << "" << false;
    QTest::newRow("title keeps single dashes") << "/Tit:Jean-Luc/rows:3"
                                               << "Jean-Luc" << 3 << -1 << "" << false;
    // The value stops at the single dash, and what follows is passed over until the next item
    // starts. The title is the exception, as the row before shows.
    QTest::newRow("other values end at a dash") << "/player:Jean-Luc/bw"
                                                << "" << 0 << -1 << "Jean" << true;
    QTest::newRow("blanks round the value") << "/player:  Ann \t/rows: 5 "
                                            << "" << 5 << -1 << "Ann" << false;
    QTest::newRow("line end cuts a value") << "/player:Ann\r\nBob/rows:5"
                                           << "" << 5 << -1 << "Ann" << false;
    QTest::newRow("separator after blanks") << "/bw  =1/rows:6"
                                            << "" << 6 << -1 << "" << true;
    // In the middle of the text a flag must end where its name ends, so bwx is not bw. The row
    // after the next one shows the different result at the very end of the text, where one more
    // letter is let through.
    QTest::newRow("flag with more letters") << "/bwx/rows:6"
                                            << "" << 6 << -1 << "" << false;
    QTest::newRow("one more letter at the end") << "/rows:6/bwx"
                                                << "" << 6 << -1 << "" << true;
    QTest::newRow("value key needs its colon") << "/rows=8/rows:6"
                                               << "" << 6 << -1 << "" << false;
    QTest::newRow("text before the items") << "junk /rows:6"
                                           << "" << 6 << -1 << "" << false;
  }
  void itemsAreReadByTheRules() {
    QFETCH(QString, text);
    FreshKwApp fresh;
    Read read(text);
    QTEST(QString(read.header.title), "title");
    QTEST(read.header.rows[0], "rows");
    QTEST(read.header.level.shape, "shape");
    QTEST(QString(read.header.player), "player");
    QTEST(read.header.level.IsBlackWhite(), "bw");
  }

  void modesKeepTheirOwnItems() {
    FreshKwApp fresh;
    // One text for both modes, so the difference lies only in the argument. The player, the
    // password, the grid and the score item belong to saved games; the credits, the short title
    // and these two options belong to puzzle files.
    const String text =
        "/player:Ann/passw:pw/rows:6/ixLevel:2/(c):Bo/(c2):Cy/shortTit:S/NoCustom/ImgFull/ScOO/"
        "Nopreview/Myst";
    PuzHeader puzzle;
    puzzle.FromText(text, false);
    QVERIFY(puzzle.player.IsEmpty());
    QVERIFY(puzzle.password.IsEmpty());
    QCOMPARE(puzzle.rows[0], 0);
    QCOMPARE(puzzle.level.levelIndex, 0);
    QVERIFY(!puzzle.scoreOptOut);
    QCOMPARE(puzzle.credit, String("Bo"));
    QCOMPARE(puzzle.credit2, String("Cy"));
    QCOMPARE(puzzle.shortTitle, String("S"));
    QCOMPARE(puzzle.options, quint16(PuzHeader::OptNoCustom | PuzHeader::OptFullPicture));
    QVERIFY(puzzle.mystery);
    PuzHeader saved;
    // The version goes in front because a saved game takes the mystery flag only from version 206
    // on.
    saved.FromText("/versSav:207" + text, true);
    QCOMPARE(saved.player, String("Ann"));
    QCOMPARE(saved.password, String("pw"));
    QCOMPARE(saved.level.levelIndex, 2);
    // The rows land in the level that ixLevel names, although that item stands behind the rows in
    // the text. The order of the two items must not matter.
    QCOMPARE(saved.rows[2], 6);
    QVERIFY(saved.scoreOptOut);
    QVERIFY(saved.credit.IsEmpty());
    QVERIFY(saved.credit2.IsEmpty());
    QVERIFY(saved.shortTitle.IsEmpty());
    QCOMPARE(saved.options, quint16(0));
    QVERIFY(saved.mystery);
  }

  // Fields that are already filled win over the text, so a header read earlier from the puzzle
  // keeps its title and id. An id may be written with or without 0x, and its hex digits in either
  // case.
  void knownTitleAndIdStay() {
    FreshKwApp fresh;
    PuzHeader header;
    header.title = "Mine";
    header.puzzleId = ByteArray(QByteArray("\x01\x02", 2));
    header.FromText("/Tit:Theirs/guidPuz:0a0b", true);
    QCOMPARE(header.title, String("Mine"));
    QCOMPARE(header.puzzleId, ByteArray(QByteArray("\x01\x02", 2)));
    PuzHeader fresh2;
    fresh2.FromText("/guidPuz:0x0a0B", true);
    QCOMPARE(fresh2.puzzleId, ByteArray(QByteArray("\x0a\x0b", 2)));
  }

  void savedVersionGatesTheMysteryFlag_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("mystery");
    // A saved game without the item counts as version 200, which is below 206, so its flag is not
    // taken.
    QTest::newRow("no version") << "/Myst" << 200 << false;
    QTest::newRow("205") << "/versSav:205/Myst" << 205 << false;
    QTest::newRow("206") << "/versSav:206/Myst" << 206 << true;
  }
  void savedVersionGatesTheMysteryFlag() {
    QFETCH(QString, text);
    FreshKwApp fresh;
    PuzHeader header;
    header.FromText(text, true);
    QTEST(header.savedVersion, "version");
    QTEST(header.mystery, "mystery");
    // Read as a puzzle file, the same header gets version 207 whatever it held before, and the
    // older flag name sets the mystery as well.
    header.FromText("/Nopreview", false);
    QCOMPARE(header.savedVersion, 207);
    QVERIFY(header.mystery);
  }

  // The levels found in the text are moved together at the front, whatever their numbers: Med0 and
  // Med2 become the entries 0 and 1, and Med4 alone becomes entry 0. A level without columns still
  // counts, with 0 columns.
  void levelsAreCompacted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("rowsCols");
    QTest::addColumn<int>("count");
    QTest::newRow("none: grid kept") << "/Tit:x" << QVector<int>{9, 9, 9, 9} << 0;
    QTest::newRow("0 and 2") << "/Med0:8#12/Med2:10#15" << QVector<int>{8, 12, 10, 15} << 2;
    QTest::newRow("only 4") << "/Med4:3#4" << QVector<int>{3, 4, 9, 9} << 1;
    QTest::newRow("no columns") << "/Med0:7" << QVector<int>{7, 0, 9, 9} << 1;
  }
  void levelsAreCompacted() {
    QFETCH(QString, text);
    QFETCH(QVector<int>, rowsCols);
    FreshKwApp fresh;
    PuzHeader header;
    // The 9s mark the entries that reading did not touch. The count starts at a wrong 5, so the
    // row without levels shows that it is set to 0 while the grid stays.
    header.rows.fill(9);
    header.cols.fill(9);
    header.levelCount = 5;
    header.FromText(text, false);
    QCOMPARE(header.rows[0], rowsCols[0]);
    QCOMPARE(header.cols[0], rowsCols[1]);
    QCOMPARE(header.rows[1], rowsCols[2]);
    QCOMPARE(header.cols[1], rowsCols[3]);
    QTEST(int(header.levelCount), "count");
  }

  void levelsAreWrittenForTheCreator() {
    FreshKwApp fresh;
    PuzHeader header;
    // Entries without a grid are skipped and the rest numbered anew, so 10 x 15 at index 2 is
    // written as Med1. The 3 x 4 at index 5 is not written, which is why there must be no Med2.
    header.rows = {8, 0, 10, 0, 0, 3};
    header.cols = {12, 0, 15, 0, 0, 4};
    QVERIFY(!header.ToText(false, false).Contains("/Med"));
    header.state |= PuzHeader::StCreatorLevels;
    const String text = header.ToText(false, false);
    QVERIFY2(text.Contains("/Med0:8#12/Med1:10#15"), qPrintable(text));
    QVERIFY(!text.Contains("/Med2"));
    header.state = 0;
    // With the state cleared, the second argument alone is enough to have the levels written.
    QVERIFY(header.ToText(false, true).Contains("/Med1:10#15"));
  }

  void puzzleModeWritesItsOwnItems() {
    FreshKwApp fresh;
    // Fixes the clock so that the creation date is known: 5 March 2024, 06:07:08 and 9
    // milliseconds is written as 20240305060708009.
    DateTime::SetNowSource([] { return QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8, 9)); });
    PuzHeader header;
    header.title = "Lake";
    header.credit = "Ann/Bo";
    header.options = PuzHeader::OptNoHelps | PuzHeader::OptByMaker;
    header.mystery = true;
    header.minProgramVersion = VersionNumber(5, 1, 0, 2);
    const String text = header.ToText(false, false);
    // Put back before the first check, because a failing QVERIFY leaves the function and the fixed
    // clock would stay for the tests after it.
    DateTime::SetNowSource(nullptr);
    // The title was set above, so its absence shows that a puzzle file's text does not carry it.
    QVERIFY(!text.Contains("/Tit:"));
    QVERIFY2(text.Contains("/Creat:20240305060708009"), qPrintable(text));
    QVERIFY(text.Contains("/MinVersionPgm5.1.0.2"));
    QVERIFY(text.Contains("/(c):Ann//Bo"));
    QVERIFY(!text.Contains("/score:"));
    PuzHeader back;
    back.FromText(text, false);
    QCOMPARE(back.credit, String("Ann/Bo"));
    QCOMPARE(back.options, quint16(PuzHeader::OptNoHelps | PuzHeader::OptByMaker));
    QVERIFY(back.mystery);
    QCOMPARE(back.createdOn.ToString("yyyyMMddHHmmsszzz"), String("20240305060708009"));
    // The item is written glued to its version, so reading leaves it alone.
    QCOMPARE(back.minProgramVersion, VersionNumber());
  }

  // With the second argument set, the date comes from the text the puzzle file had and not from
  // the clock. If that text has no date, none is written.
  void keepOriginWritesTheFilesOwnDate() {
    FreshKwApp fresh;
    PuzHeader header;
    header.puzzleHeaderText = "/Creat:20010203040506007/Tit:x";
    QVERIFY(header.ToText(false, true).Contains("/Creat:20010203040506007"));
    header.puzzleHeaderText = "/Tit:x";
    QVERIFY(!header.ToText(false, true).Contains("/Creat:"));
  }

  void missingItemsGiveTheirDefaults() {
    FreshKwApp fresh;
    PuzHeader header;
    // Filled beforehand to show what reading does with items that are missing: the version, the
    // date and the options go back to their defaults, while the credit stays. A header used twice
    // is therefore only partly reset.
    header.puzzleProgramVersion = VersionNumber(5, 0, 0, 0);
    header.createdOn = DateTime(true);
    header.options = PuzHeader::OptNoCustom | PuzHeader::OptNoHelps;
    header.credit = "kept";
    header.FromText("/shortTit:Short", false);
    QCOMPARE(header.puzzleProgramVersion, VersionNumber(1, 0, 0, 0));
    QVERIFY(header.createdOn.IsNull());
    QCOMPARE(header.options, quint16(0));
    QCOMPARE(header.credit, String("kept"));
    QCOMPARE(header.shortTitle, String("Short"));
  }

  void creditsAreFixedWhenRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("credit");
    QTest::newRow("escaped copyright") << "/(c):\\xa9 Ann" << QString(QChar(0xA9)) + " Ann";
    QTest::newRow("between ampersands") << "/(c):x&Ann Bo&y"
                                        << "Ann Bo";
    QTest::newRow("ampersand to the end") << "/(c):x& Ann "
                                          << " Ann";
  }
  void creditsAreFixedWhenRead() {
    QFETCH(QString, text);
    FreshKwApp fresh;
    PuzHeader header;
    header.FromText(text, false);
    // The value is trimmed before the ampersand rule, which keeps blanks.
    QTEST(QString(header.credit), "credit");
  }

  void savedGameRoundTrip() {
    QTemporaryDir dir;
    FreshKwApp fresh;
    // The version written to the text comes from the application and not from a field of the
    // header, so it needs a known value here.
    fresh.App().version = VersionNumber(5, 8, 1, 12);
    PuzHeader header(dir.path() + "/game.Kwzl5Save");
    header.title = "Lake - 2";
    header.puzzleId = ByteArray(QByteArray("\xde\xad\xbe\xef", 4));
    // The puzzle lies in the folder of the saved game, so only its name is written. That keeps the
    // pair readable when the folder is moved.
    header.puzzleFile = dir.path() + "/Lake.KwzlPuzzle";
    header.generatorVersion = 207;
    header.mystery = true;
    header.savedTitle = "Evening";
    header.player = "Ann";
    header.password = "p=w";
    // Uses the last of the six levels, with the grid at the same index, so a mix-up with level 0
    // would show.
    header.level.levelIndex = 5;
    header.rows[5] = 11;
    header.cols[5] = 13;
    header.level.shape = 10;
    header.startedOn = DateTime(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5, 6)));
    header.completedOn = DateTime(QDateTime(QDate(2023, 1, 3), QTime(3, 4, 5, 6)));
    header.scoreOptOut = true;
    header.state |= PuzHeader::StSingleGift;
    header.pictureProcessing = "bright_10";
    header.level.flags = PuzLevel::NoRotation | PuzLevel::BlackWhite;
    header.options = PuzHeader::OptNoHelps;
    const String text = header.ToText(true, false);
    QVERIFY2(text.Contains("/filePuz:Lake.KwzlPuzzle/"), qPrintable(text));
    QVERIFY(text.Contains("/versPgm:5.8.1.12"));
    QVERIFY(text.Contains(" /SingleGift "));
    QVERIFY(text.Contains("/score:"));
    QVERIFY(text.Contains("/guidPuz:deadbeef"));

    // Creates an empty puzzle file. A bare name is taken only if a file is found for it, so
    // without this the path would stay empty. The second header gets the same saved game path,
    // which gives the folder to look in.
    QFile(dir.path() + "/Lake.KwzlPuzzle").open(QIODevice::WriteOnly);
    PuzHeader back(dir.path() + "/game.Kwzl5Save");
    back.FromText(text, true);
    QCOMPARE(back.title, header.title);
    QCOMPARE(back.puzzleId, header.puzzleId);
    QCOMPARE(back.puzzleFile, String(QFileInfo(header.puzzleFile).absoluteFilePath()));
    QCOMPARE(back.savedProgramVersion, VersionNumber(5, 8, 1, 12));
    // Not set on the first header: 207 is the number that ToText writes by itself.
    QCOMPARE(back.savedVersion, 207);
    QCOMPARE(back.generatorVersion, 207);
    QCOMPARE(back.savedGameFileAsRead, header.savedGameFile);
    QVERIFY(back.mystery);
    QCOMPARE(back.savedTitle, header.savedTitle);
    QCOMPARE(back.player, header.player);
    QCOMPARE(back.password, header.password);
    QCOMPARE(back.level.levelIndex, 5);
    QCOMPARE(back.rows[5], 11);
    QCOMPARE(back.cols[5], 13);
    QCOMPARE(back.level.shape, 10);
    QCOMPARE(QDateTime(back.startedOn), QDateTime(header.startedOn));
    QCOMPARE(QDateTime(back.completedOn), QDateTime(header.completedOn));
    QVERIFY(back.scoreOptOut);
    QVERIFY(back.state & PuzHeader::StSingleGift);
    QCOMPARE(back.pictureProcessing, header.pictureProcessing);
    QCOMPARE(back.level.flags, header.level.flags);
    QCOMPARE(back.options, header.options);
  }

  void puzzleFilePathForms() {
    FreshKwApp fresh;
    PuzHeader header("/s/game.Kwzl5Save");
    // This file lies next to the saved game, yet it is written with its full path, unlike a puzzle
    // with an ordinary name. The slashes are doubled like those in any other value.
    header.puzzleFile = "/s/__AutoBackup__Lake.KwzlPuzzle";
    QVERIFY(header.ToText(true, false).Contains("/filePuz://s//__AutoBackup__Lake.KwzlPuzzle"));
    header.puzzleFile = "/p/Lake.KwzlPuzzle";
    QVERIFY(header.ToText(true, false).Contains("/filePuz://p//Lake.KwzlPuzzle"));
    // Absolute values and pack paths are taken as they stand.
    PuzHeader back("/s/game.Kwzl5Save");
    // Without the doubling this is :pk:abc/Lake.KwzlPuzzle; the first colon after the key belongs
    // to the item.
    back.FromText("/filePuz:::pk::abc//Lake.KwzlPuzzle", true);
    QCOMPARE(back.puzzleFile, String(":pk:abc/Lake.KwzlPuzzle"));
    back.FromText("/filePuz://q//Hill.puz", true);
    QCOMPARE(back.puzzleFile, String("/q/Hill.puz"));
    // A relative one that cannot be found changes nothing.
    back.FromText("/filePuz:Gone.puz", true);
    QCOMPARE(back.puzzleFile, String("/q/Hill.puz"));
  }

  void webUserIsWrittenWhenSignedIn() {
    FreshKwApp fresh;
    PuzHeader header;
    QVERIFY(!header.ToText(true, false).Contains("/ku:"));
    // The item appears only if the hook is set and returns a name that is not empty; the test goes
    // through no hook, a name and an empty name. The dash in the name is doubled. The hook is
    // static and is removed at the end.
    PuzzleSeams::webUserId = [] { return String("u-1"); };
    QVERIFY(header.ToText(true, false).Contains("/ku:u--1"));
    PuzzleSeams::webUserId = [] { return String(); };
    QVERIFY(!header.ToText(true, false).Contains("/ku:"));
    PuzzleSeams::webUserId = nullptr;
  }

  void boardViewGoesWithTheCurrentGameOnly() {
    FreshKwApp fresh;
    puztest::TestPuzzle puzzle;
    // The board view is one global record and not part of the puzzle, so its items are written
    // only for the puzzle that is current. The reference stays valid through the reset and sees
    // what reading stores.
    BoardViewRecord& view = TheBoardView();
    view.Reset();
    view.halfSize = Point(300, 200);
    view.miniImagePos = Point(-5, 7);
    view.solutionPos = Point(10, 20);
    view.zoom = 1.5f;
    view.offset = Point(-3, -4);
    view.resolution = Point(96, 96);
    QVERIFY(!puzzle.ToText(true, false).Contains("/bmphalf:"));
    String text;
    {
      puztest::CurrentScope current(puzzle);
      text = puzzle.ToText(true, false);
      QVERIFY2(text.Contains(
                   "/bmphalf:300,200/wImage:--5,7/RSoluc:10,20/zoom:1.5/offset:--3,--4/res:96,96"),
               qPrintable(text));
      view.Reset();
      // A wrong zoom, and empty values from the reset, before reading: the numbers compared below
      // can then come only from the text.
      view.zoom = 3.0f;
      puzzle.FromText(text, true);
    }
    QCOMPARE(view.halfSize, Point(300, 200));
    QCOMPARE(view.miniImagePos, Point(-5, 7));
    QCOMPARE(view.solutionPos, Point(10, 20));
    QCOMPARE(view.zoom, 1.5f);
    QCOMPARE(view.offset, Point(-3, -4));
    QCOMPARE(view.resolution, Point(96, 96));
    view.Reset();
  }

  void boardViewReadingRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("solutionUnset");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("no zoom: offset not read")
        << "/RSoluc:1,1/offset:5,5" << false << -1.0f << QPoint(9, 9);
    QTest::newRow("origin of a faulty build")
        << "/versPgm:5.7.2.5/RSoluc:0,0/zoom:2/offset:5,5" << true << 2.0f << QPoint(5, 5);
    QTest::newRow("origin of a sound build")
        << "/versPgm:5.7.2.50/RSoluc:0,0" << false << -1.0f << QPoint(9, 9);
    QTest::newRow("no solution item") << "/wImage:1,2" << true << -1.0f << QPoint(9, 9);
  }
  void boardViewReadingRules() {
    QFETCH(QString, text);
    FreshKwApp fresh;
    puztest::TestPuzzle puzzle;
    puztest::CurrentScope current(puzzle);
    // A mark for the offset that was not read: the rows without a zoom expect to find 9,9 again.
    TheBoardView().offset = Point(9, 9);
    puzzle.FromText(text, true);
    const BoardViewRecord& view = TheBoardView();
    QTEST(BoardViewRecord::IsUnset(view.solutionPos), "solutionUnset");
    QTEST(view.zoom, "zoom");
    QTEST(QPoint(view.offset.x, view.offset.y), "offset");
    TheBoardView().Reset();
  }

  void unescapeTakesPairsLeftToRight_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("pairs") << "a//b--c::d==e"
                           << "a/b-c:d=e";
    // The first two slashes make one, and the third has no partner and stays, which leaves two.
    QTest::newRow("three in a row") << "x///"
                                    << "x//";
    QTest::newRow("single marks stay") << "a/b:c"
                                       << "a/b:c";
  }
  void unescapeTakesPairsLeftToRight() {
    QFETCH(QString, text);
    QTEST(QString(HeaderItems::Unescape(text)), "plain");
  }
};

ZE4_TEST(TestHeaderText)
#include "test_HeaderText.moc"
