/*
 * Checks the records that gallery work is described with: their defaults, their flags, how they
 * copy and who deletes what they point to. GalleryParms is filled through setters that return the
 * record itself, HeaderArray holds header pointers and may own them, and ShelfOperation carries
 * one given array besides its own buckets. The ownership case follows that chain from operation to
 * array to header, with an array that reports its own destruction. The cases create no files; the
 * paths in them are only text.
 */
#include <QtTest/QtTest>

#include "gallery/Shelf.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/folders/ShelfOperation.h"
#include "tests/TestRegistry.h"

namespace {

// A header array that tells when it goes.
class WatchedArray : public HeaderArray {
 public:
  // The flag is borrowed, so the bool must outlive the array, whose destructor writes to it.
  WatchedArray(bool owns, bool* gone) : HeaderArray(owns), gone(gone) {}
  ~WatchedArray() override { *gone = true; }
  bool* gone;
};

}  // namespace

class TestGalleryRecords : public QObject {
  Q_OBJECT

 private slots:
  // A default record finds the shelf's row by equality and shows the shelf
  // sorted, notifying the window.
  void galleryParmsDefaults() {
    const GalleryParms parms;
    for (int i = 0; i < GalleryParms::kFlagCount; ++i) QVERIFY(!parms.Has(i));
    // Minus one can be no row, so it leaves the index open, whereas 0 would name the first row.
    QCOMPARE(parms.index, -1);
    QCOMPARE(parms.shelf.GetKind(), int(Shelf::KindNone));
    QVERIFY(parms.shelf.GetName().isEmpty());
    QVERIFY(!parms.pickedShelf);
    QVERIFY(!parms.playerBox);
    QVERIFY(!parms.progress);
    QVERIFY(parms.giftFolder.isEmpty());
    QVERIFY(parms.select.isEmpty());
    QCOMPARE(parms.movedFrom.Count(), 0);
    QCOMPARE(parms.movedTo.Count(), 0);
  }

  void galleryParmsFlags_data() {
    QTest::addColumn<int>("flag");
    QTest::newRow("silent") << int(GalleryParms::kSilent);
    QTest::newRow("no gift shelf") << int(GalleryParms::kNoGiftShelf);
    QTest::newRow("pack listing") << int(GalleryParms::kPackListing);
    QTest::newRow("from folder") << int(GalleryParms::kFromFolder);
    QTest::newRow("keep order") << int(GalleryParms::kKeepOrder);
    QTest::newRow("skip if same") << int(GalleryParms::kSkipIfSame);
    QTest::newRow("quiet") << int(GalleryParms::kQuiet);
  }
  void galleryParmsFlags() {
    QFETCH(int, flag);
    GalleryParms parms;
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // address check after it would fail even for a correct setter.
    GalleryParms& back = [&]() -> GalleryParms& {
      switch (flag) {
        case GalleryParms::kSilent: return parms.SetSilent();
        case GalleryParms::kNoGiftShelf: return parms.SetNoGiftShelf();
        case GalleryParms::kPackListing: return parms.SetPackListing();
        case GalleryParms::kFromFolder: return parms.SetFromFolder();
        case GalleryParms::kKeepOrder: return parms.SetKeepOrder();
        case GalleryParms::kSkipIfSame: return parms.SetSkipIfSame();
        // The last row, quiet, lands here. A new flag needs its own case, or its row would set
        // quiet instead and fail the check of the flags.
        default: return parms.SetQuiet();
      }
    }();
    QCOMPARE(&back, &parms);
    for (int i = 0; i < GalleryParms::kFlagCount; ++i) QCOMPARE(parms.Has(i), i == flag);
    QCOMPARE(parms.flags[flag].word, 1u);
    // The position in this array is the flag's number, so the order matters: a getter that reads
    // its neighbour's flag fails. Slot 2 is a constant false, as no row sets that flag. The loop
    // runs to kFlagCount, so a flag added to the enumeration needs an entry here too.
    const bool named[] = {parms.Silent(),   parms.NoGiftShelf(), false,          parms.PackListing(),
                          parms.FromFolder(), parms.KeepOrder(), parms.SkipIfSame(), parms.Quiet()};
    for (int i = 0; i < GalleryParms::kFlagCount; ++i) QCOMPARE(named[i], i == flag);
    parms.Set(flag, false);
    QVERIFY(!parms.Has(flag));
  }

  // A copy has its own shelf and string lists; the references are shared.
  void galleryParmsCopiesAreIndependent() {
    Shelf picked;
    GalleryParms parms;
    parms.SetShelf(Shelf::Label(String("Birds"))).SetIndex(3).SetPickedShelf(&picked).SetSelect(String("/a.puz"));
    parms.SetQuiet();
    parms.giftFolder = String("_gift_puzzles");
    parms.movedFrom << "/from/a";
    parms.movedTo << "/to/a";

    GalleryParms copy(parms);
    QCOMPARE(QString(copy.shelf.GetName()), QString("Birds"));
    QCOMPARE(copy.index, 3);
    // Only the pointer is copied, so the picked shelf must outlive every record that refers to it.
    QCOMPARE(copy.pickedShelf, &picked);
    QVERIFY(copy.Quiet());
    QCOMPARE(QString(copy.giftFolder), QString("_gift_puzzles"));
    QCOMPARE(QString(copy.select), QString("/a.puz"));

    // The original is changed after the copy was made, by replacing the shelf, editing a string in
    // place, growing a list and clearing a flag. A copy that shared any of these would show the
    // change.
    parms.shelf = Shelf::Label(String("Trees"));
    *parms.movedFrom.At(0) = String("/changed");
    parms.movedTo << "/to/b";
    parms.SetQuiet(false);
    QCOMPARE(QString(copy.shelf.GetName()), QString("Birds"));
    QCOMPARE(QString(*copy.movedFrom.At(0)), QString("/from/a"));
    QCOMPARE(copy.movedTo.Count(), 1);
    QVERIFY(copy.Quiet());
    // The lists hand out pointers to their strings, so differing addresses prove that the strings
    // themselves were duplicated.
    QVERIFY(copy.movedFrom.At(0) != parms.movedFrom.At(0));

    // Assignment is separate code from copy construction and could share the strings even where
    // the constructor does not.
    GalleryParms assigned;
    assigned = copy;
    QCOMPARE(QString(*assigned.movedTo.At(0)), QString("/to/a"));
    QVERIFY(assigned.movedTo.At(0) != copy.movedTo.At(0));
  }

  // Add returns the position of the new entry and Append returns the array, for chaining. The
  // first header gets 0, the second takes 1 through Append, and the first added again gets 2, so
  // duplicates are kept. The array must not own its headers here, since they live on the stack.
  void headerArrayAddGivesTheIndex() {
    HeaderArray array(false);
    PuzHeader first;
    PuzHeader second;
    QVERIFY(!array.OwnsHeaders());
    QCOMPARE(array.Add(&first), 0);
    QCOMPARE(array.Count(), 1);
    QCOMPARE(array.At(0), &first);
    QCOMPARE(&array.Append(&second), &array);
    QCOMPARE(array.Add(&first), 2);
    QCOMPARE(array.Count(), 3);
  }

  // Built for a shelf and a gallery: nothing given, nothing gathered.
  void shelfOperationConstruction() {
    const Shelf shelf = Shelf::Label(String("Birds"));
    ShelfOperation operation(shelf, nullptr);
    QCOMPARE(operation.flags, 0);
    QVERIFY(!operation.OwnsGiven());
    QCOMPARE(QString(operation.shelf.GetName()), QString("Birds"));
    QCOMPARE(operation.shelf.GetKind(), int(Shelf::KindLabel));
    QVERIFY(!operation.gallery);
    QVERIFY(!operation.window);
    QVERIFY(!operation.given);
    // The three buckets have to start as non-owning, because they list headers that belong to
    // someone else.
    for (const HeaderArray* bucket : {&operation.downloads, &operation.moves, &operation.deletions}) {
      QCOMPARE(bucket->Count(), 0);
      QVERIFY(!bucket->OwnsHeaders());
    }
    QCOMPARE(operation.names.Count(), 0);
    QCOMPARE(operation.keptForSavedGames, 0);
    QCOMPARE(operation.log.Count(), 0);
    QVERIFY(operation.text.isEmpty());
  }

  // Only an array the record owns goes with it, and with it the headers
  // that array owns; the buckets never delete a header.
  void shelfOperationDestruction_data() {
    QTest::addColumn<bool>("ownsGiven");
    QTest::newRow("not owned") << false;
    QTest::newRow("owned") << true;
  }
  void shelfOperationDestruction() {
    QFETCH(bool, ownsGiven);
    bool gone = false;
    // The array owns its headers in both rows; what varies is whether the operation owns the
    // array. The header comes from new because the array will delete it.
    auto* given = new WatchedArray(true, &gone);
    PuzHeader* header = new PuzHeader(String("/g/a.KwzlPuzzle"));
    given->Add(header);
    {
      ShelfOperation operation(Shelf::Label(String("Birds")), nullptr);
      operation.SetGiven(given, ownsGiven);
      QCOMPARE(operation.OwnsGiven(), ownsGiven);
      // The one header now sits in the given array and in two buckets. If the buckets owned it as
      // well, it would be deleted up to three times.
      operation.moves.Add(header);
      operation.deletions.Add(header);
    }
    // The inner block has ended the operation by now, so the flag tells whether its destructor
    // took the array along.
    QCOMPARE(gone, ownsGiven);
    // Reading the path shows that the header outlived the buckets. The array is still the test's
    // to delete, and the header goes with it.
    if (!ownsGiven) {
      QCOMPARE(given->Count(), 1);
      QCOMPARE(QString(given->At(0)->GetFilePath()), QString("/g/a.KwzlPuzzle"));
      delete given;
    }
  }

  // A const local without an initializer compiles only if the type supplies its own constructor or
  // member defaults, so the zeros checked here are the record's doing.
  void backupRequestDefaults() {
    const BackupRequest request;
    QVERIFY(request.text.isEmpty());
    QCOMPARE(request.list1.Count(), 0);
    QCOMPARE(request.value1, 0);
    QCOMPARE(request.list2.Count(), 0);
    QCOMPARE(request.value2, 0);
    QCOMPARE(request.value3, 0);
  }
};

ZE4_TEST(TestGalleryRecords)
#include "test_GalleryRecords.moc"
