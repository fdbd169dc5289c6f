/*
 * Checks the small rules a gallery listing rests on: the text keys it sorts by, the suffixes that
 * mark saved games, the ids and letters of the sort orders, and the flag bits of headers and
 * galleries. Table-driven tests take their rows from the slot of the same name ending in "_data",
 * which QtTest runs first. The letter search keeps its last hit in static state, so where a search
 * begins depends on the one before.
 */
#include <QtCore/QDateTime>
#include <QtTest/QtTest>
#include <memory>

#include "tests/TestRegistry.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::MakeHeader;
using gallerytest::TestGallery;

class TestGalleryMarks : public QObject {
  Q_OBJECT

 private slots:
  // A puzzle's key is "01", or "00" when unreadable, then the text trimmed and in lower case, the
  // file name without its last suffix and in its own case, and "@". So "  Red Barn " gives "01" +
  // "red barn" + "Red Barn" + "@".
  void sortKeys_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("key");
    QTest::newRow("a puzzle ends with @") << "/x/Red Barn.KwzlPuzzle" << "  Red Barn " << false << "01red barnRed Barn@";
    QTest::newRow("unreadable first") << "/x/b.KwzlPuzzle" << "Zed" << true << "00zedb@";
    QTest::newRow("two dots keep the first suffix") << "/x/a.b.KwzlPuzzle" << "T" << false << "01ta.b@";
  }
  void sortKeys() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(bool, unreadable);
    QFETCH(QString, key);
    std::unique_ptr<PuzHeader> header(MakeHeader(path, "title"));
    header->SetUnreadable(unreadable);
    QCOMPARE(QString(GallerySortKey(*header, String(text))), key);
  }

  // Saved games of one puzzle: "z" and the save time, so the older sorts first.
  void savedGameKeysOlderFirst() {
    QTemporaryDir dir;
    const QString older = dir.filePath("g.Kwzl5Save");
    const QString newer = dir.filePath("g2.Kwzl5Save");
    for (const QString& path : {older, newer}) ze4test::WriteFile(path, QByteArray("x"));
    const QDateTime base = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The times are set by hand because two files written in a row could share a second, the
    // finest unit in the key.
    for (const auto& [path, days] : {qMakePair(older, 0), qMakePair(newer, 3)}) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(base.addDays(days), QFileDevice::FileModificationTime));
    }
    std::unique_ptr<PuzHeader> a(MakeHeader(older, "t")), b(MakeHeader(newer, "t"));
    const QString keyA = GallerySortKey(*a, "Game");
    const QString keyB = GallerySortKey(*b, "Game");
    QCOMPARE(keyA, QString("01gameg@z20240506070809"));
    // The name parts decide here: "01gameg" is the start of "01gameg2" and so the lesser. Compared
    // whole, the keys would go the other way, since "2" comes before "@".
    QVERIFY(keyA.left(keyA.indexOf('@')) < keyB.left(keyB.indexOf('@')) || keyA < keyB);
    // Keys agreeing up to "@" order by the time.
    std::unique_ptr<PuzHeader> c(MakeHeader(dir.filePath("g.Kwzl5Save"), "t"));
    QVERIFY(GallerySortKey(*c, "Game") < QString("01gameg@z20240509070809"));
  }

  void savedGameSuffixes_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("withOld");
    QTest::newRow("lower case current") << "kwzl5save" << true << true;
    QTest::newRow("older format") << "KwzlSave" << false << true;
    QTest::newRow("oldest") << "sav" << false << true;
    // Whole entries only: a tail of an entry is no saved game's suffix.
    QTest::newRow("a tail") << "save" << false << false;
    QTest::newRow("another tail") << "5Save" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("a puzzle") << "KwzlPuzzle" << false << false;
  }
  void savedGameSuffixes() {
    QFETCH(QString, suffix);
    QFETCH(bool, current);
    QFETCH(bool, withOld);
    // The second argument lets older formats in: "kwzl5save" passes with either value, "KwzlSave"
    // and "sav" with true alone.
    QCOMPARE(IsSavedGameExt(String(suffix), false), current);
    QCOMPARE(IsSavedGameExt(String(suffix), true), withOld);
    QCOMPARE(IsSavedGameFile(String("/a/b." + suffix), true), withOld && !suffix.isEmpty());
  }

  void sortIds() {
    GalleryWorld world;
    QCOMPARE(BaseGallery::GetSortId("x"), 13354);
    world.Options().sortThumbsBy.SetValue(Value(String("w")));
    // With no letter passed the stored option "w" is used, while a known letter such as "I" wins
    // over it.
    QCOMPARE(BaseGallery::GetSortId(String()), 13356);
    QCOMPARE(BaseGallery::GetSortId("I"), 13355);
    String letter;
    QCOMPARE(BaseGallery::SortLookup(13357, letter), 13357);
    QCOMPARE(QString(letter), QString("W"));
  }

  // The search by letter starts at its last hit and wraps.
  void letterSearchWraps() {
    int row = -1;
    String w("W");
    // "W" is found at row 3, which becomes the last hit, so the search for "A" has to run past the
    // end to reach row 0.
    GallerySortOrders::Lookup(0, w, &row);
    QCOMPARE(row, 3);
    QCOMPARE(GallerySortOrders::LastHit(), 3);
    String a("A");
    QCOMPARE(GallerySortOrders::Lookup(0, a, &row), 13354);
    QCOMPARE(row, 0);
    QCOMPARE(GallerySortOrders::LastHit(), 0);
  }

  void sortOrderShownAndStored() {
    GalleryWorld world;
    world.texts.Add(13357, "Oldest first");
    TestGallery gallery;
    gallery.SetSortOrder("W", false);
    QCOMPARE(QString(world.Options().sortThumbsBy.GetString()), QString("W"));
    QCOMPARE(QString(gallery.GetChildText(IdNum(BaseGallery::IdSortName))), QString("Oldest first"));
  }

  void shelfKindTexts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::newRow("folder") << 1 << 12592;
    QTest::newRow("label") << 2 << 12593;
    QTest::newRow("pack") << 6 << 12594;
    QTest::newRow("special") << 10 << 12597;
    QTest::newRow("the other pack form") << 5 << 0;
    QTest::newRow("none") << 0 << 0;
  }
  void shelfKindTexts() {
    QFETCH(int, kind);
    QFETCH(int, id);
    QCOMPARE(ShelfKind::GetTextId(kind), id);
  }

  void headerMarks() {
    std::unique_ptr<PuzHeader> header(MakeHeader("/x/a.KwzlPuzzle", "a"));
    header->SetDuplicate(true);
    header->SetDeleted(true);
    // The mask covers bits 7 to 9. The two marks together set bits 7 and 8 and leave bit 9 clear.
    QCOMPARE(int(header->options & 0x380), 0x180);
    header->ClearDuplicate();
    QVERIFY(!header->IsDuplicate());
    QVERIFY(header->IsDeleted());
    header->state |= PuzHeader::StCompleted;
    QVERIFY(header->IsCompleted());
    QVERIFY(PuzFlags::IsCompleted(header->state));
  }

  void galleryFlags() {
    GalleryWorld world;
    TestGallery gallery;
    for (int i = 0; i < BaseGallery::FlagCount; ++i) QVERIFY(!gallery.Flag(i));
    gallery.SetKeepDuplicates();
    QVERIFY(gallery.IsKeepDuplicates());
    QCOMPARE(gallery.flags[5], 1u);
    gallery.ClearKeepDuplicates();
    QVERIFY(!gallery.IsKeepDuplicates());
    QVERIFY(!gallery.IsFlag1());
    gallery.SetShowDeleted(true);
    world.Options().viewInGallery.SetValue(Value(1));
    // Even with the gallery's flag on the option decides: 1 keeps deleted entries out, 2 lets them
    // in.
    QVERIFY(!gallery.DeletedListed());
    world.Options().viewInGallery.SetValue(Value(2));
    QVERIFY(gallery.DeletedListed());
  }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp; without
// it the class's meta-object would be undefined at link time.
ZE4_TEST(TestGalleryMarks)
#include "test_GalleryMarks.moc"
