/*
 * Runs whole galleries on headers made by hand, on shelf folders and on a real catalogue, and
 * checks what is listed and in which order. Handmade headers go into gallery.headers,
 * LinkSavedGame ties games to their puzzles, and ShowShelf then filters, marks duplicates and
 * deleted entries and fills the sorted items. Options, filter boxes and search text must therefore
 * be set before showing. The folder and catalogue tests call OpenShelf instead, which reads the
 * headers itself and leaves background work to wait for. The GalleryWorld is built before the
 * gallery and so outlives it.
 */
#include <QtCore/QDateTime>
#include <QtCore/QSettings>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "gallery/catalogue/InfoDKwBatch.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::MakeHeader;
using gallerytest::TestGallery;

namespace {

// A 12-byte puzzle id of its own per number.
ByteArray IdOf(int n) {
  // The same number gives the same id, which is how a test makes two headers copies of one puzzle.
  QByteArray bytes(12, char(n));
  // Byte 4 is one higher than the rest: IdOf(7) is 7 7 7 7 8 7 and so on.
  bytes[4] = char(n + 1);
  return ByteArray(bytes);
}

void SetChanged(const QString& path, const QDateTime& time) {
  QFile file(path);
  if (!file.exists()) ze4test::WriteFile(path, QByteArray("x"));
  // QFile can set the time of an open file only, and ReadWrite opens it without cutting its
  // contents.
  file.open(QIODevice::ReadWrite);
  file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Shows the gallery's headers as they stand, in the sort order given.
void Show(TestGallery& gallery, GalleryWorld& world, const QString& letter) {
  // The order has to be stored before ShowShelf, which sorts by it. The parms keep their defaults,
  // so the list is sorted and no player is chosen.
  world.Options().sortThumbsBy.SetValue(Value(String(letter)));
  GalleryParms parms;
  gallery.ShowShelf(parms);
}

}  // namespace

// Files are written just where a test needs their time or contents. Elsewhere headers carry paths
// such as /s/a.KwzlPuzzle, for which no file is made.
class TestGalleryModel : public QObject {
  Q_OBJECT

 private slots:
  void madeEmpty() {
    GalleryWorld world;
    TestGallery gallery;
    QCOMPARE(gallery.GetId().Value(), 12393);
    QCOMPARE(gallery.items.Count(), 0);
    QCOMPARE(gallery.GetBackColor(), Color(Gray(64)));
    QVERIFY(gallery.GetCurrentShelf().IsEmpty());
    QVERIFY(!gallery.GetCurrentItem());
  }

  // Which of a puzzle never started, a completed puzzle, a game in progress
  // and a completed game each filter box lets through.
  void filters_data() {
    QTest::addColumn<bool>("showNew");
    QTest::addColumn<bool>("inProgress");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("no box: everything") << false << false << false << QStringList{"a", "b", "c", "d"};
    QTest::newRow("completed only: completed games") << false << false << true << QStringList{"d"};
    QTest::newRow("new only: puzzles not completed") << true << false << false << QStringList{"a"};
    QTest::newRow("in progress only") << false << true << false << QStringList{"c"};
    // "b", a completed puzzle without a game, gets through when both boxes are checked, though
    // neither box alone admits it.
    QTest::newRow("new and completed") << true << false << true << QStringList{"a", "b", "d"};
  }
  void filters() {
    QFETCH(bool, showNew);
    QFETCH(bool, inProgress);
    QFETCH(bool, completed);
    QFETCH(QStringList, listed);
    GalleryWorld world;
    TestGallery gallery;
    gallery.headers.Add(MakeHeader("/s/a.KwzlPuzzle", "a"));
    gallery.headers.Add(MakeHeader("/s/b.KwzlPuzzle", "b", PuzHeader::StCompleted));
    gallery.headers.Add(MakeHeader("/s/c.Kwzl5Save", "c"));
    gallery.headers.Add(MakeHeader("/s/d.Kwzl5Save", "d", PuzHeader::StCompleted));
    gallery.showNewBox->setChecked(showNew);
    gallery.inProgressBox->setChecked(inProgress);
    gallery.completedBox->setChecked(completed);
    Show(gallery, world, "A");
    QCOMPARE(gallery.Titles(), listed);
    // The counts cover the whole shelf and not the filtered list: b and d are completed, c is in
    // progress and a was never started, whichever boxes are checked.
    QCOMPARE(gallery.completedCount, 2);
    QCOMPARE(gallery.inProgressCount, 1);
    QCOMPARE(gallery.neverStartedCount, 1);
  }

  void searchText() {
    GalleryWorld world;
    TestGallery gallery;
    gallery.headers.Add(MakeHeader("/s/a.KwzlPuzzle", "Red barn"));
    gallery.headers.Add(MakeHeader("/s/b.KwzlPuzzle", "Blue sea"));
    PuzHeader* game = MakeHeader("/s/c.Kwzl5Save", "Other");
    // The title "Other" lacks the search text, so this game can match through savedTitle alone,
    // and "BARN" found by "barn" shows that case is ignored.
    game->savedTitle = "my BARN game";
    gallery.headers.Add(game);
    gallery.filter->setText("barn");
    Show(gallery, world, "A");
    QCOMPARE(gallery.Titles(), (QStringList{"Other", "Red barn"}));
  }

  // Copies of one puzzle: a copy with a saved game is kept over one
  // without; of copies without games the last in the list stays.
  void duplicates_data() {
    QTest::addColumn<bool>("withGame");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("marked");
    // The game is listed before its puzzle because "-" comes before "@": "01samecopy2-game@" is
    // less than "01samecopy2@".
    QTest::newRow("one has a game") << true << false << QStringList{"copy2-game", "copy2"} << QStringList{"copy1"};
    // Keeping duplicates changes what is listed, not what is marked: copy1 carries the mark in
    // either case.
    QTest::newRow("one has a game, kept")
        << true << true << QStringList{"copy1", "copy2-game", "copy2"} << QStringList{"copy1"};
    QTest::newRow("no games: the last stays") << false << false << QStringList{"copy2"} << QStringList{"copy1"};
    QTest::newRow("no games, kept") << false << true << QStringList{"copy1", "copy2"} << QStringList{"copy1"};
  }
  void duplicates() {
    QFETCH(bool, withGame);
    QFETCH(bool, keep);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, marked);
    GalleryWorld world;
    TestGallery gallery;
    gallery.SetKeepDuplicates(keep);
    PuzHeader* first = MakeHeader("/s/copy1.KwzlPuzzle", "Same");
    PuzHeader* second = MakeHeader("/s/copy2.KwzlPuzzle", "Same");
    first->puzzleId = second->puzzleId = IdOf(7);
    gallery.headers.Add(first);
    gallery.headers.Add(second);
    if (withGame) {
      // Its saved game sorts next to it: the same title and id.
      PuzHeader* game = MakeHeader("/s/copy2-game.Kwzl5Save", "Same");
      game->puzzleId = IdOf(7);
      game->puzzleFile = second->puzzleFile;
      gallery.headers.Add(game);
      // LinkSavedGame looks for the puzzle among the headers already added, so both copies have to
      // be in the list by now.
      gallery.LinkSavedGame(game);
      QCOMPARE(game->puzzleOfSavedGame, second);
    }
    Show(gallery, world, "A");
    QCOMPARE(gallery.Names(), listed);
    QStringList found;
    // The marks are read from the headers because copy1 has no item in the list when duplicates
    // are dropped.
    for (PuzHeader* header : {first, second})
      if (header->IsDuplicate()) found << QFileInfo(QString(header->GetFilePath())).completeBaseName();
    QCOMPARE(found, marked);
    QVERIFY(gallery.HasDuplicates());
    QCOMPARE(first->duplicateOf, second);
    // The lookup goes one way, from the path of the marked copy to the copy that stays. Asked for
    // the one that stays, it gives null.
    QCOMPARE(gallery.FindDuplicatedHeader("/s/copy1.KwzlPuzzle"), second);
    QVERIFY(!gallery.FindDuplicatedHeader("/s/copy2.KwzlPuzzle"));
  }

  void differentIdsAreNoDuplicates() {
    GalleryWorld world;
    TestGallery gallery;
    PuzHeader* a = MakeHeader("/s/a.KwzlPuzzle", "Same");
    PuzHeader* b = MakeHeader("/s/b.KwzlPuzzle", "Same");
    // With equal titles, the differing ids are what keeps these two from being taken for copies.
    a->puzzleId = IdOf(1);
    b->puzzleId = IdOf(2);
    gallery.headers.Add(a);
    gallery.headers.Add(b);
    Show(gallery, world, "A");
    QCOMPARE(gallery.items.Count(), 2);
    QVERIFY(!gallery.HasDuplicates());
  }

  // A pack puzzle marked deleted in the catalogue.
  void deletedItems_data() {
    QTest::addColumn<bool>("showDeleted");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("listed");
    QTest::newRow("hidden") << false << 2 << false;
    QTest::newRow("shown") << true << 2 << true;
    QTest::newRow("not in display mode 1") << true << 1 << false;
  }
  void deletedItems() {
    QFETCH(bool, showDeleted);
    QFETCH(int, view);
    QFETCH(bool, listed);
    GalleryWorld world;
    world.Options().viewInGallery.SetValue(Value(view));
    TestGallery gallery;
    gallery.SetShowDeleted(showDeleted);
    PuzHeader* gone = MakeHeader(":pk:pack1/f1", "Gone");
    // The attribute on the gallery item is the source here. The test does not set the header's own
    // deleted mark but expects it after Show.
    gone->galleryItem.SetAttrib("dltd", "1");
    gallery.headers.Add(gone);
    gallery.headers.Add(MakeHeader("/s/b.KwzlPuzzle", "Kept"));
    Show(gallery, world, "A");
    QCOMPARE(gallery.Titles().contains("Gone"), listed);
    QVERIFY(gallery.Titles().contains("Kept"));
    // Both marks hold in all three rows, also where the entry is left out of the list, so hidden
    // deleted entries can still be detected.
    QVERIFY(gallery.HasDeleted());
    QVERIFY(gone->IsDeleted());
  }

  // Opening a pack puzzle marked deleted is refused.
  void deletedPackRefused() {
    GalleryWorld world;
    world.texts.Add(BaseGallery::TextPackDeleted, "This puzzle was removed from its pack.");
    TestGallery gallery;
    // This header is not added to the gallery, so the test has to free it itself.
    std::unique_ptr<PuzHeader> gone(MakeHeader(":pk:pack1/f1", "Gone"));
    gone->galleryItem.SetAttrib("dltd", "1");
    // PrepareItem opens a message box and waits for it. The zero timer is queued beforehand and
    // fires inside the box's own event loop, where done(0) closes it; without the timer the test
    // would hang.
    QTimer::singleShot(0, [] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget)) box->done(0);
    });
    Error refused = gallery.PrepareItem(gone.get());
    QVERIFY(refused.IsCode(353));
    refused.MarkSeen();
    std::unique_ptr<PuzHeader> plain(MakeHeader("/s/a.KwzlPuzzle", "Plain"));
    QVERIFY(gallery.PrepareItem(plain.get()).IsOk());
  }

  // Choosing a player keeps that player's games and their puzzles.
  void playerBox() {
    GalleryWorld world;
    TestGallery gallery;
    const QDateTime now = QDateTime::currentDateTime();
    QTemporaryDir dir;
    const auto add = [&](const QString& name, const QString& title, const QString& player) {
      const bool game = name.endsWith(".Kwzl5Save");
      PuzHeader* header = MakeHeader(dir.filePath(name), title);
      header->player = String(player);
      if (game) {
        header->puzzleFile = String(dir.filePath(title + ".KwzlPuzzle"));
        // A game gets a real file so that it has a save time; the puzzles here are paths alone.
        SetChanged(dir.filePath(name), now.addSecs(-100));
      }
      gallery.headers.Add(header);
      if (game) gallery.LinkSavedGame(header);
      return header;
    };
    add("Ann.KwzlPuzzle", "Ann", "");
    add("Bob.KwzlPuzzle", "Bob", "");
    add("Cid.KwzlPuzzle", "Cid", "");
    add("Ann-1.Kwzl5Save", "Ann", "ann");
    add("Bob-1.Kwzl5Save", "Bob", "Bob");
    GalleryParms parms;
    parms.SetPlayerBox(gallery.player);
    world.Options().sortThumbsBy.SetValue(Value(String("I")));
    gallery.ShowShelf(parms);
    QCOMPARE(gallery.items.Count(), 5);
    // The entries are "All players" and one for each name found, and the puzzles' empty names add
    // none. "Bob" stands before "ann" because capitals come before small letters in code order.
    QCOMPARE(gallery.player->count(), 3);
    QCOMPARE(gallery.player->itemText(0), QString("All players"));
    QCOMPARE(gallery.player->itemText(1), QString("Bob"));
    QCOMPARE(gallery.player->itemText(2), QString("ann"));
    gallery.player->setCurrentIndex(1);
    // The choice is read when the shelf is shown again. Ann's game belongs to another player and
    // Cid has none, so both puzzles go, while Bob stays along with his game.
    gallery.ShowShelf(parms);
    QCOMPARE(gallery.Names(), (QStringList{"Bob", "Bob-1"}));
    QCOMPARE(gallery.player->currentText(), QString("Bob"));
  }

  // A folder shelf read without a catalogue: auto-backups stay out, a
  // damaged file stays in with its error as title and sorts first.
  void folderShelf() {
    GalleryWorld world;
    world.MakeShelf("Birds");
    world.WritePuzzle("Birds", "owl", 1, "Owl");
    world.WritePuzzle("Birds", "__AutoBackup__owl", 2, "Backup");
    world.WritePuzzle("Birds", "__autobackup__x", 3, "Backup too");
    ze4test::WriteFile(world.Root() + "/Birds/broken.KwzlPuzzle", QByteArray("not a puzzle"));
    const QString puzzle = world.WritePuzzle("Birds", "wren", 4, "Wren");
    world.WriteGame(puzzle, "wren-game");
    TestGallery gallery;
    world.Options().sortThumbsBy.SetValue(Value(String("A")));
    gallery.OpenShelf(Shelf(String("Birds")));
    // Six files were written. The two auto-backups drop out, leaving owl, broken, wren and
    // wren-game.
    QCOMPARE(gallery.headers.Count(), 4);
    // An unreadable file's key starts with "00" and a readable one's with "01", so the damaged
    // file leads whatever its title.
    QCOMPARE(gallery.Names().first(), QString("broken"));
    QVERIFY(gallery.items.At(0).header->IsUnreadable());
    QVERIFY(!gallery.items.At(0).header->title.isEmpty());
    QVERIFY(!gallery.Names().join(",").contains("AutoBackup", Qt::CaseInsensitive));
    PuzHeader* game = gallery.FindHeaderByFile(String(world.Root() + "/Birds/wren-game.Kwzl5Save"));
    QVERIFY(game);
    // No LinkSavedGame call is made in this test: OpenShelf itself ties the game to its puzzle and
    // steps the counter.
    QCOMPARE(game->puzzleOfSavedGame, gallery.FindHeaderByFile(String(puzzle)));
    QCOMPARE(game->puzzleOfSavedGame->savedGames, qint16(1));
    // The loader has to finish before the gallery and the world are destroyed at the end of the
    // scope.
    QVERIFY(gallery.WaitForLoader());
  }

  void autoBackupNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("backup");
    QTest::newRow("prefix") << "/a/__AutoBackup__Owl.KwzlPuzzle" << true;
    QTest::newRow("any case") << "/a/__autobackup__.Kwzl5Save" << true;
    QTest::newRow("inside the name") << "/a/x__AutoBackup__.KwzlPuzzle" << false;
    // Just the start of the file name counts, so a folder with the prefix does not make its files
    // backups.
    QTest::newRow("in the folder only") << "/__AutoBackup__/a.KwzlPuzzle" << false;
  }
  void autoBackupNames() {
    QFETCH(QString, path);
    QFETCH(bool, backup);
    QCOMPARE(BaseGallery::IsAutoBackupFile(String(path)), backup);
  }

  // The recency orders: "I" puts puzzles with unfinished games first, "w"
  // the most recent first, "W" the oldest first, "A" the titles.
  void sortOrders_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QStringList>("order");
    // By title and file name: "-" sorts before the "@" that ends a puzzle's key.
    QTest::newRow("A") << "A" << QStringList{"Apple", "Berry-g", "Berry", "Cherry-g", "Cherry"};
    // Cherry leads through its unfinished game although that is the oldest. The others follow by
    // recency: Berry 60 seconds ago, Apple 600.
    QTest::newRow("I") << "I" << QStringList{"Cherry", "Cherry-g", "Berry", "Berry-g", "Apple"};
    // A puzzle's time comes from its game or, for Apple, from the stamp. With 60, 600 and 7200
    // seconds ago the order is Berry, Apple, Cherry, and a game stays behind its puzzle.
    QTest::newRow("w") << "w" << QStringList{"Berry", "Berry-g", "Apple", "Cherry", "Cherry-g"};
    QTest::newRow("W") << "W" << QStringList{"Cherry", "Cherry-g", "Apple", "Berry", "Berry-g"};
  }
  void sortOrders() {
    QFETCH(QString, letter);
    QFETCH(QStringList, order);
    GalleryWorld world;
    const QString shelf = world.MakeShelf("Fruit");
    const QDateTime now = QDateTime::currentDateTime();
    TestGallery gallery;
    // Berry's game is completed and the newest; Cherry's unfinished and the
    // oldest; Apple was played (stamped) in between, its games gone.
    const auto puzzle = [&](const QString& title) {
      PuzHeader* header = MakeHeader(shelf + "/" + title + ".KwzlPuzzle", title);
      gallery.headers.Add(header);
      return header;
    };
    const auto game = [&](const QString& title, qint64 agoSecs, bool completed) {
      const QString path = shelf + "/" + title + "-g.Kwzl5Save";
      SetChanged(path, now.addSecs(-agoSecs));
      PuzHeader* header = MakeHeader(path, title, completed ? quint32(PuzHeader::StCompleted) : 0u);
      header->puzzleFile = String(shelf + "/" + title + ".KwzlPuzzle");
      gallery.headers.Add(header);
      gallery.LinkSavedGame(header);
    };
    puzzle("Cherry");
    puzzle("Apple");
    puzzle("Berry");
    game("Berry", 60, true);
    game("Cherry", 7200, false);
    {
      // The braces end this object's life early: the QSettings destructor writes the file, so the
      // stamp is on disk before Show needs it.
      QSettings file(shelf + "/kwshelf.dat", QSettings::IniFormat);
      file.setValue("Saved/Apple", now.addSecs(-600).toString("yyyyMMddHHmmsszzz"));
    }
    Show(gallery, world, letter);
    QCOMPARE(gallery.Names(), order);
  }

  void keepOrderLeavesTheListing() {
    GalleryWorld world;
    TestGallery gallery;
    for (const char* name : {"c", "a", "b"})
      gallery.headers.Add(MakeHeader(QString("/s/%1.KwzlPuzzle").arg(name), name));
    GalleryParms parms;
    // Without this the three would be sorted to a, b, c instead of staying as they were added.
    parms.SetKeepOrder();
    gallery.ShowShelf(parms);
    QCOMPARE(gallery.Titles(), (QStringList{"c", "a", "b"}));
  }

  // A saved game links to the first puzzle of its path only, with the
  // puzzle's counters stepped.
  void linkFirstMatchOnly() {
    GalleryWorld world;
    TestGallery gallery;
    PuzHeader* first = MakeHeader("/s/P.KwzlPuzzle", "P");
    // This path differs from the first in letter case alone, which makes it a second candidate
    // when case is ignored. Its counter must stay at 0.
    PuzHeader* again = MakeHeader("/s/p.kwzlpuzzle", "P");
    gallery.headers.Add(first);
    gallery.headers.Add(again);
    PuzHeader* game = MakeHeader("/s/P-1.Kwzl5Save", "P", PuzHeader::StCompleted);
    game->puzzleFile = "/s/P.KwzlPuzzle";
    // The value is set before linking because LinkSavedGame copies it from the puzzle to the game.
    first->blocksPos = 77;
    gallery.headers.Add(game);
    gallery.LinkSavedGame(game);
    QCOMPARE(game->puzzleOfSavedGame, first);
    QCOMPARE(game->blocksPos, qint64(77));
    QCOMPARE(first->savedGames, qint16(1));
    QCOMPARE(first->completedSavedGames, qint16(1));
    QCOMPARE(again->savedGames, qint16(0));
    PuzHeader* stray = MakeHeader("/s/Q-1.Kwzl5Save", "Q");
    stray->puzzleFile = "/s/Q.KwzlPuzzle";
    gallery.headers.Add(stray);
    // A game whose puzzle is not in the list is no error; its link just stays null.
    gallery.LinkSavedGame(stray);
    QVERIFY(!stray->puzzleOfSavedGame);
  }

  // The saved-games pane: unfinished games first, then completed, the
  // youngest first in each; the pane tinted from the puzzle's thumbnail.
  void savedGamesPane_data() {
    QTest::addColumn<bool>("noTint");
    QTest::newRow("tinted") << false;
    QTest::newRow("no tint") << true;
  }
  void savedGamesPane() {
    QFETCH(bool, noTint);
    GalleryWorld world;
    // With true passed here the saved games go to savedItems, and the main list holds the puzzle
    // alone.
    TestGallery gallery(true);
    gallery.noTint = noTint;
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    PuzHeader* puzzle = MakeHeader(dir.filePath("P.KwzlPuzzle"), "P");
    // The picture has to be in place before Show, since the pane's tint is worked out from it.
    puzzle->SetPicture(std::make_unique<Image>(ImgGeometry(4, 4, 4)));
    gallery.headers.Add(puzzle);
    const QList<QPair<QString, int>> games = {{"old-done", 5000}, {"new-open", 10}, {"old-open", 4000}, {"new-done", 20}};
    for (const auto& [name, ago] : games) {
      SetChanged(dir.filePath(name + ".Kwzl5Save"), now.addSecs(-ago));
      PuzHeader* game = MakeHeader(dir.filePath(name + ".Kwzl5Save"), "P",
                                   quint32(PuzHeader::StHeaderRead) | (name.endsWith("done") ? PuzHeader::StCompleted : 0u));
      game->puzzleFile = puzzle->puzzleFile;
      gallery.headers.Add(game);
      gallery.LinkSavedGame(game);
    }
    Show(gallery, world, "A");
    QCOMPARE(gallery.Titles(), QStringList{"P"});
    QStringList order;
    for (int i = 0; i < gallery.savedItems.Count(); ++i) {
      order << QFileInfo(QString(gallery.savedItems.At(i).header->GetFilePath())).completeBaseName();
      // Unfinished games get "A-" and completed ones "C-", which leaves 12 of the 14 characters to
      // order by age. So new-done, 20 seconds old, still comes after old-open at 4000.
      QVERIFY(QString(gallery.savedItems.At(i).key).startsWith(i < 2 ? "A-" : "C-"));
      QCOMPARE(QString(gallery.savedItems.At(i).key).size(), 14);
    }
    QCOMPARE(order, (QStringList{"new-open", "old-open", "new-done", "old-done"}));
    // Without a tint the pane has the same Gray(64) that a new gallery has as its back color.
    QCOMPARE(gallery.savedColor, noTint ? Color(Gray(64)) : Color(Hsl(0.5f, 0.2f, 0.25f)));
    // The gallery's window is not shown in this test, so isVisible would be false; isVisibleTo
    // asks whether the caption would appear if the gallery did.
    QVERIFY(gallery.savedCaption->isVisibleTo(&gallery));
  }

  // From the real catalogue file: the shelf's items come from it, and the
  // folder is compared with it once in the program's run, never while the
  // check is blocked.
  void fromCatalogue() {
    GalleryWorld world;
    world.MakeShelf("Birds");
    world.WritePuzzle("Birds", "owl", 1, "Owl");
    world.WritePuzzle("Birds", "wren", 2, "Wren");
    // The catalogue is opened after the two puzzles are written, so that it can list them.
    QVERIFY(world.OpenCatalogue());
    const QString folder = world.Root() + "/Birds";
    {
      TestGallery blocked;
      // The block has to be set before OpenShelf, because opening a shelf is what starts the
      // folder check.
      blocked.dbSyncBlock = 1;
      blocked.OpenShelf(Shelf(String("Birds")));
      QVERIFY(!BaseGallery::FolderChecked(String(folder)));
    }
    TestGallery gallery;
    world.Options().sortThumbsBy.SetValue(Value(String("A")));
    gallery.OpenShelf(Shelf(String("Birds")));
    QCOMPARE(gallery.Titles(), (QStringList{"Owl", "Wren"}));
    // The folder counts as checked once the shelf is opened, even if the work still runs;
    // WaitFolderCheck waits for its end.
    QVERIFY(BaseGallery::FolderChecked(String(folder)));
    QVERIFY(gallery.WaitFolderCheck());
    QVERIFY(gallery.WaitForLoader());
    // A file that came meanwhile reaches the catalogue only through a new check.
    world.WritePuzzle("Birds", "crow", 3, "Crow");
    gallery.OpenShelf(Shelf(String("Birds")));
    QCOMPARE(gallery.Titles(), (QStringList{"Owl", "Wren"}));
    QVERIFY(gallery.WaitForLoader());
    // The record of checked folders is static and shared by the galleries of the process, so a new
    // gallery object would not bring a new check; the record has to be cleared.
    BaseGallery::ForgetCheckedFolders();
    gallery.OpenShelf(Shelf(String("Birds")));
    QVERIFY(gallery.WaitFolderCheck());
    // The shelf is opened once more after the wait, so that the list is made from the updated
    // catalogue and Crow is in it.
    gallery.OpenShelf(Shelf(String("Birds")));
    QCOMPARE(gallery.Titles(), (QStringList{"Crow", "Owl", "Wren"}));
    QVERIFY(gallery.WaitForLoader());
  }
};

ZE4_TEST(TestGalleryModel)
#include "test_GalleryModel.moc"
