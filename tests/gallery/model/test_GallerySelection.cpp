/*
 * Checks how the gallery finds items by file, makes rows current and keeps its selection, and what
 * follows when the current shelf is removed. Most tests start from Shown, which fills the gallery
 * with handmade headers instead of loading files, then builds the rows with ShowShelf. The current
 * row and the selection are separate states: the tests read the first through Current and the
 * second through the gallery's selection, and FlagSelectionMark tells whether a selection was set
 * explicitly.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "gallery/folders/HeaderArray.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::MakeHeader;
using gallerytest::TestGallery;

namespace {

// A gallery showing three puzzles "a" (completed), "b", "c" and a saved
// game of "b", in title order.
struct Shown {
  // The headers must be in place before ShowShelf, which builds the rows from them. The saved game
  // names its puzzle's path before LinkSavedGame ties the two together; savedGamesApart relies on
  // that tie.
  explicit Shown(bool savedApart = false) : gallery(savedApart) {
    gallery.headers.Add(MakeHeader("/s/a.KwzlPuzzle", "a", PuzHeader::StCompleted));
    gallery.headers.Add(MakeHeader("/s/b.KwzlPuzzle", "b"));
    gallery.headers.Add(MakeHeader("/s/c.KwzlPuzzle", "c"));
    PuzHeader* game = MakeHeader("/s/b-1.Kwzl5Save", "b");
    game->puzzleFile = "/s/b.KwzlPuzzle";
    gallery.headers.Add(game);
    gallery.LinkSavedGame(game);
    // Set before ShowShelf so that the rows are built in this order.
    world.Options().sortThumbsBy.SetValue(Value(String("A")));
    GalleryParms parms;
    gallery.ShowShelf(parms);
  }
  // Gives the file's base name, not the title, because "b" and its saved game share a title: the
  // game reads "b-1". Without a current item the result is empty.
  QString Current() {
    GalleryItem* item = gallery.GetCurrentItem();
    return item ? QFileInfo(QString(item->header->GetFilePath())).completeBaseName() : QString();
  }
  // Declared before the gallery, so it is constructed first and outlives it.
  GalleryWorld world;
  TestGallery gallery;
};

// Whether a command of the id waits in the queue for the target.
bool Posted(Object* target, int id) {
  // Held for the whole scan so that no record changes or goes while it is read. The scan ends at
  // the first null record, and the kind is compared before the cast to EvnCommand.
  QMutexLocker lock(QueueLock());
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i)
    if (record->target == target && record->event && record->event->kind == EvnCommand::evnKind.Value() &&
        static_cast<const EvnCommand*>(record->event)->cmd.Value() == id)
      return true;
  return false;
}

}  // namespace

class TestGallerySelection : public QObject {
  Q_OBJECT

 private slots:
  void findByFile() {
    Shown shown;
    QCOMPARE(QString(shown.gallery.FindHeaderByFile("/s/c.KwzlPuzzle")->title), QString("c"));
    QVERIFY(!shown.gallery.FindHeaderByFile("/s/z.KwzlPuzzle"));
    QVERIFY(shown.gallery.FindItemByFile("/s/b-1.Kwzl5Save"));
  }

  // In an empty gallery the lookups answer null, even for index 0 of an empty selection.
  void noCurrentRow() {
    GalleryWorld world;
    TestGallery gallery;
    QVERIFY(!gallery.GetActiveItem(false));
    QVERIFY(!gallery.GetActiveItem(true));
    QVERIFY(!gallery.GetActiveHeader());
    QVERIFY(!gallery.GetSelectedHeader(0));
  }

  void selectFile() {
    Shown shown;
    QCOMPARE(shown.Current(), QString("a"));
    // A saved game, its games not listed apart: found in the puzzles list.
    GalleryItem* game = shown.gallery.SelectFile("/s/b-1.Kwzl5Save", true);
    QVERIFY(game);
    QCOMPARE(shown.Current(), QString("b-1"));
    // HasFile is more than a query: a file it finds becomes the current row, here "c".
    QVERIFY(shown.gallery.HasFile("/s/c.KwzlPuzzle"));
    QCOMPARE(shown.Current(), QString("c"));
    // A completed puzzle is found but not made current.
    QVERIFY(shown.gallery.SelectFile("/s/a.KwzlPuzzle", true));
    QCOMPARE(shown.Current(), QString("c"));
    QVERIFY(!shown.gallery.SelectFile("/s/none.KwzlPuzzle", true));
  }

  // Walks one gallery through setting, reading, clearing and resetting a selection, so the steps
  // depend on their order.
  void selectionOfHeaders() {
    Shown shown;
    HeaderArray chosen(false);
    chosen.Append(shown.gallery.FindHeaderByFile("/s/c.KwzlPuzzle")).Append(shown.gallery.FindHeaderByFile("/s/b-1.Kwzl5Save"));
    shown.gallery.SelectHeaders(chosen, true);
    QVERIFY(shown.gallery.Flag(BaseGallery::FlagSelectionMark));
    QCOMPARE(shown.gallery.selection.Count(), 2);
    // The selection keeps the order of the array it was given, so "c" comes first.
    QCOMPARE(QString(shown.gallery.GetSelectedHeader(0)->title), QString("c"));
    QVERIFY(shown.gallery.IsSelected(shown.gallery.FindHeaderByFile("/s/c.KwzlPuzzle")));
    // Selecting a saved game doesn't select its puzzle, although both have the same title.
    QVERIFY(!shown.gallery.IsSelected(shown.gallery.FindHeaderByFile("/s/b.KwzlPuzzle")));
    HeaderArray all(false);
    shown.gallery.GetSelectedHeaders(all, false);
    QCOMPARE(all.Count(), 2);
    HeaderArray puzzles(false);
    // With true only puzzles are returned, so of "c" and "b-1" just "c" remains.
    shown.gallery.GetSelectedHeaders(puzzles, true);
    QCOMPARE(puzzles.Count(), 1);
    QCOMPARE(QString(puzzles.At(0)->title), QString("c"));
    // The gallery keeps its headers whatever array it is handed.
    HeaderArray owning(true);
    shown.gallery.GetSelectedHeaders(owning, true);
    // The array was created as owning; the call turns that off, or its destructor would delete
    // headers the gallery still uses.
    QVERIFY(!owning.OwnsHeaders());
    shown.gallery.ClearSelection();
    QCOMPARE(shown.gallery.selection.Count(), 0);
    shown.gallery.ResetSelection(1, false);
    QCOMPARE(shown.Current(), QString("b-1"));
    // Leaves a selection of one row and drops the explicit mark.
    shown.gallery.ReselectListed();
    QVERIFY(!shown.gallery.Flag(BaseGallery::FlagSelectionMark));
    QCOMPARE(shown.gallery.selection.Count(), 1);
  }

  void selectFiles() {
    Shown shown;
    ArrayP<String> paths;
    paths.Add(new String("/s/b.KwzlPuzzle"));
    paths.Add(new String("/s/gone.KwzlPuzzle"));
    shown.gallery.SelectFiles(paths, true);
    // The path that matches no header is skipped, and the rest are still selected.
    QCOMPARE(shown.gallery.selection.Count(), 1);
    QCOMPARE(shown.Current(), QString("b"));
    QVERIFY(shown.gallery.Flag(BaseGallery::FlagSelectionMark));
  }

  // With saved games listed apart, the main list holds neither the game nor the completed "a".
  void savedGamesApart() {
    Shown shown(true);
    QCOMPARE(shown.gallery.Titles(), (QStringList{"b", "c"}));
    // The puzzle is made current first, since ShowSavedGames is to list that puzzle's games.
    shown.gallery.SelectFile("/s/b.KwzlPuzzle", true);
    shown.gallery.ShowSavedGames(nullptr, false);
    QCOMPARE(shown.gallery.savedItems.Count(), 1);
    GalleryItem* game = shown.gallery.SelectFile("/s/b-1.Kwzl5Save", true);
    QVERIFY(game);
    // Comparing addresses shows that the item comes from the saved games' own array.
    QCOMPARE(game, &shown.gallery.savedItems.At(0));
    shown.gallery.savedList->setFocus();
    QCOMPARE(shown.gallery.GetActiveList(), shown.gallery.savedList);
  }

  // Removing the current shelf selects the row now there, the last one
  // when it was the last.
  void removeCurrentShelf_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selected");
    // Of rows 0 to 2, row 1 goes and the former row 2 moves up into its place. Removing row 2
    // instead leaves row 1 as the last, and removing the only row leaves -1, no selection.
    QTest::newRow("a middle row") << 3 << 1 << 1;
    QTest::newRow("the last row") << 3 << 2 << 1;
    QTest::newRow("the only row") << 1 << 0 << -1;
  }
  void removeCurrentShelf() {
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(int, selected);
    GalleryWorld world;
    TestGallery gallery;
    QStringList specs;
    for (int i = 0; i < count; ++i) specs << world.MakeShelf(QString("S%1").arg(i));
    gallery.SetShelves(specs);
    gallery.shelvesList->SetValue(QVariant(row), ValueSetOpts());
    gallery.RemoveCurrentShelf();
    QCOMPARE(gallery.shelves.shelves.Count(), count - 1);
    QCOMPARE(int(gallery.shelvesList->GetDouble()), selected);
    QVERIFY(Posted(&gallery, BaseGallery::CmdShelfRemoved));
    // Takes the command out of the queue so it isn't left waiting for a gallery that is about to
    // be destroyed.
    DropPostedCommands(IdNum(BaseGallery::CmdShelfRemoved), &gallery);
  }
};

ZE4_TEST(TestGallerySelection)
#include "test_GallerySelection.moc"
