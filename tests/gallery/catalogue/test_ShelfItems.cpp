// Shelves as catalogue items: spec prefixes, guids by kind, the stored
// title, thumbnails dropped, and the puzzles of a pack shelf completed from
// the web service.

#include <QtTest/QtTest>

#include "app/KwApp.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/KwFSParms.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using namespace cattest;

namespace {

// Stores one puzzle row and gives its uid, or -1 when the save fails. Without a pack argument the
// row gets no pack property, which leaves a test free to check that the pack listing adds it.
int SaveItem(const QString& guid, const QString& path, const QString& pack = QString()) {
  IDItem item(0, InfoDKw::Get()->MainDatabase());
  // A row of its own, even beside one of the same guid.
  item.uid = 0;
  item.type = "pz";
  item.guid = String(guid);
  item.path = String(path);
  if (!pack.isEmpty()) item.SetProp(InfoDKw::LabelPack, String(pack));
  if (!item.Save().Check()) return -1;
  return item.uid.ToInt();
}

// Titles in list order, so a comparison checks the order of a listing as well as its content.
QStringList Titles(arrIDItem& items) {
  QStringList titles;
  for (int i = 0; i < items.Count(); ++i) titles << QString(items.At(i)->title.Text());
  return titles;
}

}  // namespace

class TestShelfItems : public QObject {
  Q_OBJECT

 private slots:
  // A prefix is exactly a hash, one letter and a hash. An unknown letter still loses its prefix
  // but gives a folder: "#L#x" is the folder "x", whereas "#lx" lacks the second hash and stays
  // whole as a name.
  void specPrefixes_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder") << "Shelf" << int(Shelf::KindFolder) << "Shelf";
    QTest::newRow("label") << "#l#Red" << int(Shelf::KindLabel) << "Red";
    QTest::newRow("pack p") << "#p#PZA" << int(Shelf::KindPack) << "PZA";
    QTest::newRow("pack P") << "#P#PZA" << int(Shelf::KindPack2) << "PZA";
    QTest::newRow("special") << "#s#13307" << int(Shelf::KindSpecial) << "13307";
    QTest::newRow("folder prefix") << "#f#Shelf" << int(Shelf::KindFolder) << "Shelf";
    QTest::newRow("prefix alone") << "#l#" << int(Shelf::KindLabel) << "";
    QTest::newRow("upper F") << "#F#x" << int(Shelf::KindFolder) << "x";
    QTest::newRow("upper L") << "#L#x" << int(Shelf::KindFolder) << "x";
    QTest::newRow("upper S") << "#S#x" << int(Shelf::KindFolder) << "x";
    QTest::newRow("hash alone") << "#" << int(Shelf::KindFolder) << "#";
    QTest::newRow("two characters") << "#l" << int(Shelf::KindFolder) << "#l";
    QTest::newRow("no third hash") << "#lx" << int(Shelf::KindFolder) << "#lx";
  }
  void specPrefixes() {
    QFETCH(QString, spec);
    QFETCH(int, kind);
    QFETCH(QString, name);
    const Shelf shelf{String(spec)};
    QCOMPARE(shelf.GetKind(), kind);
    QCOMPARE(QString(shelf.GetName()), name);
    // The maker of label shelves sets its kind whatever the prefix said.
    QCOMPARE(Shelf::Label(String(spec)).GetKind(), int(Shelf::KindLabel));
    // Filling an existing shelf from a spec must give the same name as constructing one from it.
    Shelf other;
    other.SetFromSpec(String(spec));
    QCOMPARE(QString(other.GetName()), name);
  }

  void guidsByKind() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    QVERIFY(QDir().mkpath(f.dir.filePath("Ann's")));
    // OfFile gets the path of a puzzle here and yields the shelf of its folder. The guid replaces
    // the apostrophe with an underscore while the path keeps it, so a path can't be rebuilt from a
    // guid.
    Shelf folder = Shelf::OfFile(String(f.dir.filePath("Ann's/Tower.KwzlPuzzle")));
    QCOMPARE(QString(folder.MakeGuid()), QString(":r:/Ann_s"));
    QCOMPARE(QString(folder.GetPath()), f.dir.filePath("Ann's"));
    QVERIFY(Shelf::Label(String("Red")).MakeGuid().isEmpty());
    // The guid of a special shelf comes from its text, not its number: 13308 gives ":sp:Without
    // categories". A changed text would therefore give another guid.
    QCOMPARE(QString(Shelf::Special(13310).MakeGuid()), QString(":sp:With _2_ categories"));
    QCOMPARE(QString(Shelf::Special(13308).MakeGuid()), QString(":sp:Without categories"));
    QCOMPARE(QString(Shelf::Special(13306).MakeGuid()), QString(":sp:Games in progress"));
    // A special shelf is titled by its text, never by the id it is named by.
    QCOMPARE(QString(Shelf::Special(13308).GetTitle()), QString("Without categories"));
    QCOMPARE(QString(Shelf::Special(13308).GetName()), QString("13308"));
    QCOMPARE(QString(Shelf(String("#p#PZA")).MakeGuid()), QString(":pk:PZA"));
    QCOMPARE(QString(Shelf::Pack(String("PZB"), 3).MakeGuid()), QString(":pk:PZB"));
  }

  void aShelfSavesOnlyAChangedTitle() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    QVERIFY(QDir().mkpath(f.dir.filePath("Birds")));
    // OfFile also takes the folder itself, not just a file in it.
    Shelf shelf = Shelf::OfFile(String(f.dir.filePath("Birds")));
    // Before the first save there is no item, and the uid reads -1.
    QCOMPARE(shelf.GetUid(), -1);
    QVERIFY(shelf.SaveToDb().Check());
    const int uid = shelf.uid;
    QVERIFY(uid > 0);
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT title FROM IDItem WHERE uid=" + QString::number(uid)), QStringList{"Birds"});
    // The title equals the name: stored empty once, then left alone.
    const int before = Changes();
    QVERIFY(shelf.SaveToDb().Check());
    QCOMPARE(peek.Column("SELECT title FROM IDItem WHERE uid=" + QString::number(uid)), QStringList{""});
    const int afterFirst = Changes();
    // The second save wrote one change, replacing "Birds" with the empty title; the third must
    // write none.
    QCOMPARE(afterFirst, before + 1);
    QVERIFY(shelf.SaveToDb().Check());
    QCOMPARE(Changes(), afterFirst);
    // A title from the folder's shelf file is stored.
    {
      // The braces matter: QSettings writes its file at the latest when destroyed, so the title is
      // on disk before the next shelf reads it.
      QSettings file(f.dir.filePath("Birds/kwshelf.dat"), QSettings::IniFormat);
      file.setValue("title", "Garden birds");
    }
    Shelf titled = Shelf::OfFile(String(f.dir.filePath("Birds")));
    QVERIFY(titled.SaveToDb().Check());
    // A fresh shelf object finds the existing row and updates it instead of adding a second one.
    QCOMPARE(titled.uid, uid);
    QCOMPARE(peek.Column("SELECT title FROM IDItem WHERE uid=" + QString::number(uid)), QStringList{"Garden birds"});
    Shelf again = Shelf::OfFile(String(f.dir.filePath("Birds")));
    QVERIFY(again.LoadFromDb());
    QCOMPARE(again.uid, uid);
    // This shelf was not saved, so loading fails and leaves the uid at 0, not the -1 seen from
    // GetUid above.
    Shelf none = Shelf::Special(13307);
    QVERIFY(!none.LoadFromDb());
    QCOMPARE(none.uid, 0);
  }

  void aDataFolderShelfIsTitledByItsMark() {
    CatalogueFixture f;
    const Shelf shelf(String("Common*"));
    QVERIFY(shelf.InDataFolder());
    // The mark at the end of the name moves to the front of the title: "Common*" reads "*Common"
    // and "Far@" reads "@Far".
    QCOMPARE(QString(shelf.GetTitle()), QString("*Common"));
    QCOMPARE(QString(Shelf(String("Far@")).GetTitle()), QString("@Far"));
    QCOMPARE(QString(Shelf(String("_gift_puzzles")).GetTitle()), QString("Gift puzzles"));
    // Names compare without regard to case, but the mark counts as part of the name.
    QVERIFY(Shelf(String("Common*")).SameAs(Shelf(String("common*"))));
    QVERIFY(!Shelf(String("Common*")).SameAs(Shelf(String("Common"))));
  }

  // A special shelf's thumbnail is kept under its item, made on first need.
  void droppingAThumbnail() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Shelf special = Shelf::Special(13313);
    // The first call still answers -1, and only the next one gives the key. A caller that needs a
    // key at once can't rely on a single call for a shelf without an item.
    QCOMPARE(special.ThumbKey(), -1);
    const int key = special.ThumbKey();
    QVERIFY(key > 0);
    IDThumb thumb;
    thumb.SetDatabase(InfoDKw::Get()->ThumbDatabase());
    QVERIFY(thumb.Save("s", key, QByteArray("jpeg"), String()).Check());
    special.DropThumb();
    Peek peek(f.ThumbFile());
    QCOMPARE(peek.Count("IDThumb"), 0);
    QCOMPARE(Shelf(String("odd"), 7).ThumbKey(), 1);
  }

  // Both rows store three items with two distinct guids, t1 and t2. For a pack of 2 that is
  // complete and the service is not asked. For a pack of 3 it falls short, although three rows
  // exist, so the service is asked and its t9 brings the distinct guids to three.
  void aPackListedFromTheCatalogue_data() {
    QTest::addColumn<int>("packPuzzles");
    QTest::addColumn<bool>("asked");
    QTest::newRow("as many as the pack has") << 2 << false;
    QTest::newRow("a repeated guid counts once") << 3 << true;
  }
  void aPackListedFromTheCatalogue() {
    QFETCH(int, packPuzzles);
    QFETCH(bool, asked);
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient web;
    web.replies["pp"] = "t9]Nine";
    CatalogueSeams::web = &web;
    Shelf shelf = Shelf::Pack(String("PZA"), packPuzzles);
    QVERIFY(shelf.SaveToDb().Check());
    const QString kept = f.MakeFile("_#_cache/t1.KwzlPuzzle");
    // This item lies at a real file in the cache folder and is saved without its pack; the
    // property is added below after loading the item by guid.
    SaveItem(":pk:PZA/t1", kept);
    SaveItem(":pk:PZA/t2", ":pk:PZA/t2", "PZA");
    // The same guid again, which SaveItem stores as a second row.
    SaveItem(":pk:PZA/t2", ":pk:PZA/t2", "PZA");
    IDItem first(0, InfoDKw::Get()->MainDatabase());
    QVERIFY(first.LoadByGuid(String(":pk:PZA/t1"), true));
    first.SetProp(InfoDKw::LabelPack, String("PZA"));
    QVERIFY(first.Save().Check());
    arrIDItem out;
    KwFSParms parms;
    InfoDKw::Get()->PackContents(out, shelf, parms);
    QCOMPARE(web.asked, asked ? QStringList{"pp:PZA"} : QStringList());
    QCOMPARE(CountDistinctGuids(out), asked ? 3 : 2);
  }

  void aPackCompletedFromTheService() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient web;
    // t1 is listed already (its file), t2 is known with its pack, t3 alone
    // is titled by its id, t4 is new.
    web.replies["pp"] = "t1]One}t2]Two}t3}t4]Four";
    CatalogueSeams::web = &web;
    // A pack size of 9 is more than the catalogue holds, so the service is asked.
    Shelf shelf = Shelf::Pack(String("PZA"), 9);
    QVERIFY(shelf.SaveToDb().Check());
    IDItem one(0, InfoDKw::Get()->MainDatabase());
    one.type = "pz";
    // The guid says nothing of the pack, so the service's t1 can be matched to this item only
    // through its file name. That is why just three guids start with ":pk:PZA/" afterwards.
    one.guid = "one";
    one.title = "One";
    one.path = String(f.MakeFile("_#_cache/t1.KwzlPuzzle"));
    one.SetProp(InfoDKw::LabelPack, String("PZA"));
    QVERIFY(one.Save().Check());
    // Stored with neither title nor pack. The listing must complete this very row, giving it the
    // title "Two" and the pack property while its uid stays the same.
    const int two = SaveItem(":pk:PZA/t2", ":pk:PZA/t2");
    arrIDItem out;
    KwFSParms parms;
    InfoDKw::Get()->PackContents(out, shelf, parms);
    QCOMPARE(Titles(out), (QStringList{"One", "Two", "t3", "Four"}));
    QCOMPARE(out.At(1)->uid.ToInt(), two);
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT COUNT(*) FROM IDItem WHERE guid LIKE ':pk:PZA/%'"), QStringList{"3"});
    QCOMPARE(peek.Column("SELECT IDItem.guid FROM IDItem JOIN IDProp ON IDProp.uidItem=IDItem.uid JOIN IDLabel ON "
                         "IDLabel.uid=IDProp.uidLabel WHERE IDLabel.name='@Pack' ORDER BY IDItem.guid"),
             (QStringList{":pk:PZA/t2", ":pk:PZA/t3", ":pk:PZA/t4", "one"}));
    // A new item keeps the service's id as its idFile attribute.
    QCOMPARE(peek.Column("SELECT attribs FROM IDItem WHERE guid=':pk:PZA/t4'"), QStringList{"/idFile:t4"});
    // A downloaded file that went away leaves its puzzle in the pack.
    QVERIFY(QFile::remove(f.dir.filePath("_#_cache/t1.KwzlPuzzle")));
    arrIDItem again;
    web.replies["pp"] = "";
    InfoDKw::Get()->PackContents(again, shelf, parms);
    // With the file gone, the row is kept and its path turns from the cache file into the pack
    // form ":pk:PZA/t1".
    QCOMPARE(peek.Column("SELECT path FROM IDItem WHERE title='One'"), QStringList{":pk:PZA/t1"});
  }

  void aFailedListShowsWhatTheCatalogueHas() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    // One known puzzle out of 5 forces a request to the service.
    Shelf shelf = Shelf::Pack(String("PZA"), 5);
    QVERIFY(shelf.SaveToDb().Check());
    SaveItem(":pk:PZA/t1", ":pk:PZA/t1", "PZA");
    arrIDItem out;
    KwFSParms parms;
    // No web client: the request fails clearly, and the player is told.
    static QStringList notices;
    notices.clear();
    const KwAppServices saved = KwApp::Services();
    KwAppServices services = saved;
    services.showNotice = [](IdNum, const String& text, int, bool) { notices << QString(text); };
    KwApp::SetServices(services);
    InfoDKw::Get()->PackContents(out, shelf, parms);
    // Put back before the checks, because a failing QCOMPARE returns from the test at once and
    // would leave the replaced notice handler in place for later tests.
    KwApp::SetServices(saved);
    QCOMPARE(out.Count(), 1);
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.at(0).startsWith("Server response: "));
    // A shelf that has no item lists nothing.
    Shelf unknown = Shelf::Pack(String("PZZ"), 5);
    arrIDItem none;
    InfoDKw::Get()->PackContents(none, unknown, parms);
    QCOMPARE(none.Count(), 0);
  }

  void shelvesOfAPuzzleDropTheirThumbnails() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString path = f.MakeFile("Shelf/Tower.KwzlPuzzle");
    QVERIFY(WriteCategories(path, "Red\n"));
    auto header = PuzzleHeader(path, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    // Storing the puzzle comes first, so that its folder and its category have items whose keys
    // the thumbnails below can use.
    QVERIFY(header->galleryItem.StoreHeader(*header).Check());
    Shelf folder = Shelf::OfFile(String(path));
    Shelf label = Shelf::Label(String("Red"));
    IDThumb thumb;
    thumb.SetDatabase(InfoDKw::Get()->ThumbDatabase());
    QVERIFY(thumb.Save("f", folder.ThumbKey(), QByteArray("a"), String()).Check());
    QVERIFY(thumb.Save("l", label.ThumbKey(), QByteArray("b"), String()).Check());
    // A thumbnail of another kind and item, which must survive: the drop may remove only those of
    // the shelves this puzzle lies on.
    QVERIFY(thumb.Save("T", 999, QByteArray("c"), String()).Check());
    InfoDKw::Get()->DropShelfThumbsOfPuzzle(*header);
    Peek peek(f.ThumbFile());
    QCOMPARE(peek.Column("SELECT uidItem FROM IDThumb"), QStringList{"999"});
  }
};

ZE4_TEST(TestShelfItems)
#include "test_ShelfItems.moc"
