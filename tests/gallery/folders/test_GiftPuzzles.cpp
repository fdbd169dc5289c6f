/*
 * Checks how a received gift puzzle is named, copied into the gift shelf, opened, refused,
 * reopened and resumed. Tests that touch files build a FolderWorld first and then a GiftScope,
 * which supplies the current puzzle and counts reloads of the shelf list. FileGiftPuzzle takes its
 * path by reference and rewrites it to the file to play, so each call gets a fresh String and the
 * checks read the outcome from it. The counter and the list of reported codes are static and
 * outlive a test: GiftScope zeroes the first, and the one test that reads the second clears it
 * itself.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "Ze4/sys/ErrorReporter.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GiftPuzzles.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/FolderKit.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "tests/gallery/folders/RewriteTestKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

using folderstest::FolderWorld;
using folderstest::MakeShelf;
using rewritetest::Names;
using rewritetest::WritePuzzle;
using ze4test::ReadFile;
using ze4test::WriteFile;

namespace {

QList<int>& Reported() {
  static QList<int> codes;
  return codes;
}

// Takes the place of the error reporter: it notes the code and sets Reported on the caller's own
// record, which comes in by reference.
void RecordReport(ErrorData& record, const String&) {
  Reported() << record.Code().Get();
  record.SetFlag(ErrorData::Reported);
}

int& ShelfReloads() {
  static int reloads = 0;
  return reloads;
}

// A current puzzle to start gifts in, and the gallery's shelf list counted.
struct GiftScope {
  GiftScope() : current(puzzle) {
    ShelfReloads() = 0;
    GiftPuzzles::reloadGalleryShelves = [] { ++ShelfReloads(); };
  }
  // The hook goes back to null, not to what it was before, so two scopes must not overlap: the end
  // of the inner one would unhook the outer.
  ~GiftScope() { GiftPuzzles::reloadGalleryShelves = nullptr; }
  // Must stay declared before current: members are built in this order, and current is given this
  // puzzle in the constructor. On the way out current goes first, while the puzzle still exists.
  Puzzle puzzle;
  puztest::CurrentScope current;
};

QString GiftFolder(FolderWorld& world) { return world.Data() + "/" + GiftPuzzles::ShelfSpec; }

}  // namespace

class TestGiftPuzzles : public QObject {
  Q_OBJECT

 private slots:
  void theCopyIsNamedAfterTheTitleOnlyForAnUnnamedGift_data() {
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("an unnamed gift") << "KWGIFT.PUZ" << "Sunny Harbour" << "Sunny Harbour.KwzlGiftPuzzle";
    // The name only has to contain kwgift, in any letter case, and end in puz; such a file takes
    // the title as its new name.
    QTest::newRow("within a name") << "my-kwgift-3.puz" << "Owl" << "Owl.KwzlGiftPuzzle";
    QTest::newRow("a named file") << "Harbour.puz" << "Sunny Harbour" << "Harbour.puz";
    QTest::newRow("another suffix") << "kwgift.KwzlPuzzle" << "Owl" << "kwgift.KwzlPuzzle";
    // Each dot and slash of the title becomes an underscore: ../../ gives six of them and x/y
    // gives x_y, so the title cannot lead the copy out of the shelf folder.
    QTest::newRow("a title naming a path") << "kwgift.puz" << "../../x/y" << "______x_y.KwzlGiftPuzzle";
    // The NUL is added as a QChar, since inside the literal it would end the text at b.
    QTest::newRow("control characters") << "kwgift.puz" << QString("a\tb") + QChar(0) << "a_b_.KwzlGiftPuzzle";
    QTest::newRow("an empty title") << "kwgift.puz" << "" << "kwgift.puz";
  }
  void theCopyIsNamedAfterTheTitleOnlyForAnUnnamedGift() {
    QFETCH(QString, received);
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(QString(GiftPuzzles::CopyName(String("/in/" + received), String(title))), name);
  }

  // The same gift twice is filed once; the lost gift shelf is made again
  // and the gallery lists its shelves anew.
  void theSameGiftIsFiledOnce() {
    FolderWorld world;
    GiftScope scope;
    const QString received = world.Data() + "/mail/KWGIFT.PUZ";
    QDir().mkpath(world.Data() + "/mail");
    const QByteArray bytes = WritePuzzle(received, "Sunny Harbour");
    String path(received);
    Error filed = GiftPuzzles::FileGiftPuzzle(path, true);
    filed.MarkSeen();
    const QString copy = GiftFolder(world) + "/Sunny Harbour.KwzlGiftPuzzle";
    QCOMPARE(QFileInfo(path).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
    QCOMPARE(ReadFile(copy), bytes);
    // The reload count follows the making of the shelf, not the filing: 1 after the first gift,
    // still 1 after the second call, 2 once kwshelf.dat was lost.
    QCOMPARE(ShelfReloads(), 1);
    QVERIFY(IsShelfFolder(String(GiftFolder(world))));

    String again(received);
    GiftPuzzles::FileGiftPuzzle(again, true).MarkSeen();
    QCOMPARE(QString(again), QString(path));
    QCOMPARE(Names(GiftFolder(world)), QStringList({"Sunny Harbour.KwzlGiftPuzzle", "kwshelf.dat"}));
    QCOMPARE(ShelfReloads(), 1);

    // The shelf file lost: the shelf is made again, the copy found again.
    QFile::remove(GiftFolder(world) + "/kwshelf.dat");
    String third(received);
    GiftPuzzles::FileGiftPuzzle(third, true).MarkSeen();
    QCOMPARE(QString(third), QString(path));
    QCOMPARE(ShelfReloads(), 2);
    QVERIFY(IsShelfFolder(String(GiftFolder(world))));
  }

  // Another gift of the same title keeps its copy: the new one takes a
  // free name.
  void anotherGiftOfTheTitleKeepsItsCopy() {
    FolderWorld world;
    GiftScope scope;
    QDir().mkpath(world.Data() + "/mail");
    const QByteArray first = WritePuzzle(world.Data() + "/mail/kwgift.puz", "Owl", 16);
    String path(world.Data() + "/mail/kwgift.puz");
    GiftPuzzles::FileGiftPuzzle(path, true).MarkSeen();
    // Written over the first mail file, with 20 in place of 16 so that it is a different gift; the
    // same one would lead back to the first copy.
    const QByteArray second = WritePuzzle(world.Data() + "/mail/kwgift.puz", "Owl", 20);
    String next(world.Data() + "/mail/kwgift.puz");
    GiftPuzzles::FileGiftPuzzle(next, true).MarkSeen();
    QCOMPARE(QFileInfo(next).fileName(), QString("Owl(1).KwzlGiftPuzzle"));
    QCOMPARE(ReadFile(GiftFolder(world) + "/Owl.KwzlGiftPuzzle"), first);
    QCOMPARE(ReadFile(GiftFolder(world) + "/Owl(1).KwzlGiftPuzzle"), second);
  }

  // A gift already in a shelf folder is opened where it lies.
  void aGiftInAShelfStaysWhereItIs() {
    FolderWorld world;
    GiftScope scope;
    const QString shelf = MakeShelf(world.Data(), "Birds");
    WritePuzzle(shelf + "/kwgift.puz", "Owl");
    String path(shelf + "/kwgift.puz");
    GiftPuzzles::FileGiftPuzzle(path, true).MarkSeen();
    QCOMPARE(QString(path), shelf + "/kwgift.puz");
    // The gift shelf is made even though nothing is copied into it.
    QCOMPARE(Names(GiftFolder(world)), QStringList({"kwshelf.dat"}));
  }

  // The finished gift opens again from its filed copy, and the puzzle keeps
  // its saved game's file.
  void aFinishedGiftReopens() {
    FolderWorld world;
    GiftScope scope;
    QDir().mkpath(world.Data() + "/mail");
    WritePuzzle(world.Data() + "/mail/kwgift.puz", "Owl");
    String path(world.Data() + "/mail/kwgift.puz");
    QVERIFY(GiftPuzzles::OpenGift(path, true).Check());
    QVERIFY(world.App().IsGiftPlayer());
    // Only a name: no such file is written, and the listing at the end shows that reopening makes
    // none either.
    const QString saved = QFileInfo(GiftFolder(world) + "/Owl-12.Kwzl5Save").absoluteFilePath();
    scope.puzzle.SetFile(String(saved));
    String gift;
    QVERIFY(GiftPuzzles::ReopenCurrentGift(gift).Check());
    QCOMPARE(QString(gift), QFileInfo(GiftFolder(world) + "/Owl.KwzlGiftPuzzle").absoluteFilePath());
    QCOMPARE(QString(scope.puzzle.savedGameFile), saved);
    QCOMPARE(QString(scope.puzzle.puzzleFile), QString(gift));
    QCOMPARE(Names(GiftFolder(world)), QStringList({"Owl.KwzlGiftPuzzle", "kwshelf.dat"}));
    world.App().giftPlayer = 0;
  }

  // A gift for a newer program is refused with the version it needs; the
  // failed open leaves the gift-player mode.
  void aGiftForANewerProgramIsRefused() {
    FolderWorld world;
    GiftScope scope;
    QDir().mkpath(world.Data() + "/mail");
    puzzlefile::Spec spec;
    spec.title = "Future";
    spec.headerText = "/Tit:Future/rows:3/cols:4";
    spec.minProgram = 9990;
    puzzlefile::Write(spec, world.Data() + "/mail/kwgift.puz");
    String path(world.Data() + "/mail/kwgift.puz");
    Error filed = GiftPuzzles::FileGiftPuzzle(path, true);
    filed.MarkSeen();
    QVERIFY(filed.IsCode(IdNum(GiftPuzzles::ErrNeedsNewerProgram)));
    QVERIFY(!QString(filed.Detail()).isEmpty());
    // The shelf is made in spite of the refusal, but no copy is left in it.
    QCOMPARE(Names(GiftFolder(world)), QStringList({"kwshelf.dat"}));

    // Starts from 0 so that the last check speaks of the failed open, not of a mode left on before
    // it.
    world.App().giftPlayer = 0;
    Reported().clear();
    const ReportErrorFn before = SetErrorReporter(&RecordReport);
    String opened(world.Data() + "/mail/kwgift.puz");
    Error open = GiftPuzzles::OpenGift(opened, true);
    // Put back before the first check, because a failed QVERIFY leaves the function at once and
    // RecordReport would stay installed for later tests.
    SetErrorReporter(before);
    QVERIFY(!open.Check());
    QCOMPARE(Reported(), QList<int>{GiftPuzzles::ErrNeedsNewerProgram});
    QCOMPARE(world.App().giftPlayer & 1, 0u);
  }

  // Opened again with its saved games looked at, a gift whose filed copy
  // has a single-play saved game in the catalogue resumes that game; a
  // saved game that is not single-play leaves the gift to start anew.
  void aSinglePlayGiftResumes_data() {
    QTest::addColumn<bool>("singlePlay");
    QTest::newRow("single-play game") << true;
    QTest::newRow("ordinary game") << false;
  }
  void aSinglePlayGiftResumes() {
    QFETCH(bool, singlePlay);
    FolderWorld world;
    GiftScope scope;
    InfoDKw::InstallSeams();
    QVERIFY(InfoDKw::Open(String(world.Data()), false).Check());
    QDir().mkpath(world.Data() + "/mail");
    WritePuzzle(world.Data() + "/mail/kwgift.puz", "Owl");
    String filed(world.Data() + "/mail/kwgift.puz");
    GiftPuzzles::FileGiftPuzzle(filed, true).MarkSeen();
    QCOMPARE(QFileInfo(filed).fileName(), QString("Owl.KwzlGiftPuzzle"));
    // The header names the filed copy and its title; /SingleGift is the one difference between the
    // two rows.
    const QString game = cattest::WriteGameWith(GiftFolder(world) + "/Owl-1.Kwzl5Save",
                                                QString("Owl.KwzlGiftPuzzle/Tit:Owl") + (singlePlay ? "/SingleGift" : ""));
    QVERIFY(!game.isEmpty());
    Database* db = InfoDKw::Get()->MainDatabase();
    IDPuzzle puzzleItem;
    puzzleItem.BindTo(db);
    puzzleItem.type = "pz";
    puzzleItem.guid = "gift-owl";
    puzzleItem.path = InfoDKw::Get()->CompactPath(filed);
    QVERIFY(puzzleItem.Save().Check());
    IDPuzzle gameItem;
    gameItem.BindTo(db);
    gameItem.type = "ps";
    gameItem.guid = "gift-owl|1";
    gameItem.path = InfoDKw::Get()->CompactPath(String(game));
    // Ties the game to its puzzle by the puzzle item's uid, which is why the puzzle item is saved
    // first.
    gameItem.SetRelation("c", puzzleItem.uid.ToInt());
    QVERIFY(gameItem.Save().Check());

    String again(world.Data() + "/mail/kwgift.puz");
    // With false the saved games are looked at: again ends up as the game's path in the
    // single-play row and as the filed copy's in the other.
    GiftPuzzles::FileGiftPuzzle(again, false).MarkSeen();
    QCOMPARE(QFileInfo(again).absoluteFilePath(), QFileInfo(singlePlay ? game : QString(filed)).absoluteFilePath());
    InfoDKw::Close();
    world.App().giftPlayer = 0;
  }
};

ZE4_TEST(TestGiftPuzzles)
#include "test_GiftPuzzles.moc"
