/*
 * Checks how shelf folders and their puzzle files are found, ordered and judged fit for deletion,
 * against real folders on disk. Each test builds a FolderWorld for its puzzles folder, fills it
 * through MakeShelf and WriteFile, and then asks the shared FolderOps, which fills a KwFSParms or
 * an arrShelf that the helpers turn into plain string lists. Shelves put into the program's own
 * shelf folder are removed by the tests themselves, since they would otherwise show up in later
 * collections.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>
#include <utime.h>

#include "Ze4/sys/ProgressReceiver.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfArray.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"

using folderstest::FolderWorld;
using folderstest::MakeShelf;
using ze4test::WriteFile;

namespace {

// Keeps the order of the listing, so a test of the order can compare the result directly and the
// others sort it first.
QStringList Names(const KwFSParms& parms) {
  QStringList names;
  for (int i = 0; i < parms.files.Count(); ++i) names << QFileInfo(*parms.files.at(i)).fileName();
  return names;
}

QStringList Titles(arrShelf& shelves) { return shelves.ShelfTitles(); }

// Sets access and modification time alike. QCOMPARE leaves only this helper when it fails, which
// is why the helper returns void.
void SetAge(const QString& path, int secondsAgo) {
  const time_t when = time(nullptr) - secondsAgo;
  utimbuf times{when, when};
  QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
}

// Notes the progress value, cut to a whole number, at each refresh, so that the sequence of steps
// can be compared and not just the last one.
struct Positions : ProgressReceiver {
  void Refresh() override { seen << int(Value()); }
  QList<int> seen;
};

}  // namespace

class TestShelfListings : public QObject {
  Q_OBJECT

  FolderOps& ops = FolderOps::Get();

 private slots:
  void shelvesStayInTitleOrder() {
    FolderWorld world;
    for (const char* name : {"Gamma", "Alpha"}) MakeShelf(world.Data(), name);
    arrShelf shelves;
    shelves.AddShelf(Shelf("Gamma"));
    shelves.AddShelf(Shelf("Alpha"));
    // The result is the index of insertion. The order ignores case: "beta" lands between "Alpha"
    // and "Gamma" at 1, where a comparison by character code would put it last, at 2.
    QCOMPARE(shelves.AddShelf(Shelf("beta")), 1);
    // An equal title goes after the one already there.
    QCOMPARE(shelves.AddShelf(Shelf("alpha")), 1);
    QCOMPARE(Titles(shelves), QStringList({"Alpha", "alpha", "beta", "Gamma"}));
    QCOMPARE(shelves[0].GetName(), String("Alpha"));
  }

  void aFolderListsItsPuzzleFilesAndThumbnails() {
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Birds");
    for (const char* name : {"a.KwzlPuzzle", "b.puz", "c.KwzlThumb", "d.Kwzl5Save", "e.txt", "f.KwzlGiftPuzzle"})
      WriteFile(folder + "/" + name);
    // A folder with a puzzle's suffix must not be listed; the exact comparison of four names below
    // would fail if the suffix alone decided.
    QDir().mkpath(folder + "/x.KwzlPuzzle");
    KwFSParms plain;
    ops.ListPuzzleFiles(String(folder), plain);
    QStringList names = Names(plain);
    names.sort();
    QCOMPARE(names, QStringList({"a.KwzlPuzzle", "b.puz", "c.KwzlThumb", "f.KwzlGiftPuzzle"}));
    QCOMPARE(QFileInfo(*plain.files.at(0)).absolutePath(), folder);
    KwFSParms withGames;
    // Saved games are listed only on request; the setter returns the same parms, so withGames
    // itself receives the files.
    ops.ListPuzzleFiles(String(folder), withGames.SetWithSavedGames());
    QVERIFY(Names(withGames).contains("d.Kwzl5Save"));
    KwFSParms none;
    // A folder that does not exist gives an empty list.
    ops.ListPuzzleFiles(String(world.Data() + "/missing"), none);
    QCOMPARE(none.files.Count(), 0);
  }

  void aListingByTimeComesNewestFirstAndReportsItsProgress() {
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Birds");
    const QStringList oldestFirst{"b.KwzlPuzzle", "c.puz", "a.KwzlPuzzle"};
    for (int i = 0; i < oldestFirst.size(); ++i) {
      WriteFile(folder + "/" + oldestFirst[i]);
      // The ages are 1000, 900 and 800 seconds, so the last file written is the newest. Steps of
      // 100 seconds keep the order clear even if the clock moves on between the calls. By name the
      // order would be a, b, c, which differs from the expected a, c, b.
      SetAge(folder + "/" + oldestFirst[i], 1000 - 100 * i);
    }
    KwFSParms parms;
    Positions progress;
    ops.ListPuzzleFiles(String(folder), parms.SetSortByTime().SetProgress(&progress));
    QCOMPARE(Names(parms), QStringList({"a.KwzlPuzzle", "c.puz", "b.KwzlPuzzle"}));
    QCOMPARE(progress.Maximum(), 3);
    // Positions are counted from 0, so with three files the last one reported is 2 although the
    // maximum is 3.
    QCOMPARE(progress.seen, QList<int>({0, 1, 2}));
  }

  void allShelvesComeInTitleOrderThenTheRootThenTheGifts() {
    FolderWorld world;
    QTemporaryDir secondary;
    world.UseSecondary(secondary.path());
    MakeShelf(world.Data(), "Cats");
    // The folder's name and its title differ here, and the list below must show the title.
    MakeShelf(world.Data(), "b", "Birds");
    // Neither this folder nor NoShelfFile, which has no shelf file, may appear among the titles.
    MakeShelf(world.Data(), "###temp");
    QDir().mkpath(world.Data() + "/NoShelfFile");
    MakeShelf(world.Data(), "_gift_puzzles");
    WriteFile(world.Data() + "/_gift_puzzles/g.Kwzl5GiftPuzzle");
    const QString stock = MakeShelf(GetDirProgramShelves(), "Stock");
    // Runs on every way out, including the early return of a failed comparison, so the stock shelf
    // does not stay behind for other tests.
    const auto removeStock = qScopeGuard([stock] { QDir(stock).removeRecursively(); });
    MakeShelf(secondary.path(), "Far");
    arrShelf shelves;
    GalleryParms parms;
    ops.CollectAllShelves(shelves, parms);
    QCOMPARE(QString(parms.giftFolder), QString("_gift_puzzles"));
    QStringList titles = Titles(shelves);
    // The root shelf's title depends on the application's name, so it is found by pattern and
    // taken out before the rest is compared exactly. In that rest "*" marks the shelf from the
    // program's folder and "@" the one from the secondary folder.
    const QString root = titles.takeAt(titles.indexOf(QRegularExpression("^Tesselmarquin|^" + QCoreApplication::applicationName())));
    QVERIFY(!root.isEmpty());
    QCOMPARE(titles, QStringList({"*Stock", "@Far", "Birds", "Cats", QString(Shelf("_gift_puzzles").GetTitle())}));

    arrShelf withoutGifts;
    GalleryParms noGifts;
    ops.CollectAllShelves(withoutGifts, noGifts.SetNoGiftShelf());
    QCOMPARE(withoutGifts.Count(), shelves.Count() - 1);
    QVERIFY(!withoutGifts[withoutGifts.Count() - 1].GetName().contains("_gift_puzzles"));
  }

  void anEmptyGiftFolderIsNoShelf() {
    FolderWorld world;
    MakeShelf(world.Data(), "_gift_puzzles");
    arrShelf shelves;
    GalleryParms parms;
    ops.CollectAllShelves(shelves, parms);
    // The collection also writes giftFolder: it stays empty here, while a gift folder with a
    // puzzle in it has its name stored there.
    QCOMPARE(QString(parms.giftFolder), QString());
    QVERIFY(!Titles(shelves).contains(QString(Shelf("_gift_puzzles").GetTitle())));
  }

  void aProgramFolderThatIsThePuzzlesFolderIsCollectedOnce() {
    FolderWorld world;
    world.UseData(GetDirProgramShelves());
    // Makes sure that both roots really are one folder; otherwise finding the shelf once would
    // prove nothing.
    QCOMPARE(QString(GetDirPuzzles()), QString(GetDirProgramShelves()));
    MakeShelf(GetDirPuzzles(), "Only");
    arrShelf shelves;
    GalleryParms parms;
    ops.CollectAllShelves(shelves, parms);
    // The filter matches part of a title, so a second entry with a "*" in front would be counted
    // too.
    QCOMPARE(Titles(shelves).filter("Only").size(), 1);
    QDir(GetDirProgramShelves() + "/Only").removeRecursively();
  }

  void aDownloadedShelfKeepsItsPack() {
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Got");
    {
      // The inner block ends the life of the settings object, which writes its values to the file
      // before the shelves are collected.
      QSettings file(folder + "/kwshelf.dat", QSettings::IniFormat);
      file.setValue("downloaded", "1");
      file.setValue("pack", "../../etc");
    }
    MakeShelf(world.Data(), "Own");
    arrShelf shelves;
    GalleryParms parms;
    ops.CollectShelves(String(world.Data()), shelves, parms);
    QCOMPARE(shelves.Count(), 2);
    QCOMPARE(QString(shelves[0].PackId()), QString("../../etc"));
    // The pack is a key, never a folder.
    QCOMPARE(QString(shelves[0].GetPath()), folder);
    QCOMPARE(QString(shelves[1].PackId()), QString());
  }

  // The shelf file and old companion folders holding only their own kind
  // of file do not count; anything else does, a copy of the download
  // cache's name included.
  void aShelfFolderMayGoWhenItHoldsNoPuzzle_data() {
    // A name ending in a slash stands for an empty folder. The two results are independent: other
    // files are counted but do not prevent deletion, whereas a puzzle or a current saved game
    // prevents it and is not counted.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("deletable");
    QTest::addColumn<int>("other");
    QTest::newRow("shelf file alone") << QStringList() << true << 0;
    QTest::newRow("scores") << QStringList({"score/a.score"}) << true << 0;
    QTest::newRow("pictures") << QStringList({"cache/a.jpg", "cache/b.jpg"}) << true << 0;
    QTest::newRow("empty companion folder") << QStringList({"score/"}) << true << 0;
    QTest::newRow("a note") << QStringList({"score/a.score", "notes.txt"}) << true << 1;
    QTest::newRow("a hidden file") << QStringList({".hidden"}) << true << 1;
    QTest::newRow("other files among the scores") << QStringList({"score/a.txt"}) << true << 1;
    QTest::newRow("other files among the pictures") << QStringList({"cache/a.png"}) << true << 1;
    QTest::newRow("a folder in the pictures") << QStringList({"cache/sub/"}) << true << 1;
    QTest::newRow("companion name in capitals") << QStringList({"Score/a.score"}) << true << 1;
    QTest::newRow("download cache name") << QStringList({"_#_cache/a.KwzlPuzzle"}) << true << 1;
    QTest::newRow("other folder") << QStringList({"sub/"}) << true << 1;
    QTest::newRow("older puzzle") << QStringList({"a.puz"}) << false << 0;
    QTest::newRow("saved game") << QStringList({"a.Kwzl5Save"}) << false << 0;
    QTest::newRow("older saved game") << QStringList({"a.sav"}) << true << 1;
    // A thumbnail does not hold the folder back here, although ListPuzzleFiles lists it along with
    // the puzzles.
    QTest::newRow("thumbnail header") << QStringList({"a.KwzlThumb"}) << true << 1;
  }
  void aShelfFolderMayGoWhenItHoldsNoPuzzle() {
    QFETCH(QStringList, files);
    QFETCH(bool, deletable);
    QFETCH(int, other);
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Birds");
    for (const QString& file : files) {
      if (file.endsWith('/'))
        QDir().mkpath(folder + "/" + file);
      else
        WriteFile(folder + "/" + file);
    }
    // Starting at -1 shows that the call stored a count even where 0 is expected.
    int counted = -1;
    QCOMPARE(ops.CanDeleteShelfFolder(Shelf("Birds"), &counted), deletable);
    QCOMPARE(counted, other);
  }
};

ZE4_TEST(TestShelfListings)
#include "test_ShelfListings.moc"
