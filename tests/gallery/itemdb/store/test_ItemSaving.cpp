// Items between memory and the store: loads, the save with its properties
// and relations in one transaction, the delete of everything that hangs on
// an item, blobs, copies of records, arrays and the path codec.

#include <QtTest/QtTest>

#include "Ze4/win/shell/StdDirs.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/store/StoreTestKit.h"

using namespace storetest;

namespace {

// A stored item with one property of the label "Sky" and a relation to
// item 99; its uid.
int StoreFullItem(const QString& guid) {
  AddLabel("Sky");
  IDItem item;
  item.type = "pz";
  item.guid = String(guid);
  item.props.Add(NewProp("Sky", "blue"));
  item.relations.Add(NewRelation(-1, "c", 99));
  if (!item.Save().Check()) return -1;
  return item.uid.ToInt();
}

}  // namespace

class TestItemSaving : public QObject {
  Q_OBJECT

 private slots:
  // A record that was not given a uid holds -1, and Save then looks its guid up. A hit turns the
  // save into an update of that row.
  void aFreshRecordTakesTheRowOfItsGuid() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int stored = StoreFullItem("g/1");
    QVERIFY(stored > 0);
    IDItem again;
    again.type = "pz";
    again.guid = "g/1";
    again.title = "Renamed";
    QVERIFY(again.Save().Check());
    QCOMPARE(again.uid.ToInt(), stored);
    Peek peek(f.file);
    QCOMPARE(peek.Count("IDItem"), 1);
    QCOMPARE(peek.Column("SELECT title FROM IDItem"), QStringList("Renamed"));
    // Its lists were never loaded: the stored ones stay.
    QCOMPARE(peek.Count("IDProp"), 1);
    QCOMPARE(peek.Count("IDRelation"), 1);
  }

  void uidZeroInsertsWithoutTheGuidLookup() {
    StoreFixture f;
    QVERIFY(f.Open());
    QVERIFY(SaveItem("same") > 0);
    IDItem item;
    // Uid 0 asks for a plain insert, so a second row with the same guid appears. The table itself
    // does not rule out equal guids; the lookup done for uid -1 is what avoids them.
    item.uid = 0;
    item.type = "pz";
    item.guid = "same";
    QVERIFY(item.Save().Check());
    QCOMPARE(Peek(f.file).Count("IDItem"), 2);
  }

  void theCreationDateIsStampedOnlyWhenNewAndEmpty() {
    StoreFixture f;
    QVERIFY(f.Open());
    TestClock::Now() = 1700000000000LL;
    IDItem fresh;
    fresh.type = "pz";
    fresh.guid = "a";
    QVERIFY(fresh.Save().Check());
    QCOMPARE(fresh.dateCreated.ToInt64(), 1700000000000LL);
    IDItem dated;
    dated.type = "pz";
    dated.guid = "b";
    dated.dateCreated = qint64(5000);
    QVERIFY(dated.Save().Check());
    QCOMPARE(dated.dateCreated.ToInt64(), qint64(5000));
    TestClock::Now() += 1000;
    IDItem stored(fresh.uid.ToInt());
    stored.dateCreated = QVariant();
    QVERIFY(stored.Save().Check());
    // A stored item is never stamped, and the update date is never set here.
    QCOMPARE(stored.dateCreated.ToInt64(), qint64(0));
    QCOMPARE(stored.dateUpdated.ToInt64(), qint64(0));
  }

  void itemOnlyWritesTheItemRowAlone() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int uid = StoreFullItem("g");
    IDItem item(uid);
    // The constructor with a uid loads both lists. Emptied and then saved in full, they would
    // delete the stored rows; Save(true) leaves both tables alone.
    QVERIFY(item.propsLoaded && item.relationsLoaded);
    item.props.Clear();
    item.relations.Clear();
    item.title = "T";
    QVERIFY(item.Save(true).Check());
    Peek peek(f.file);
    QCOMPARE(peek.Column("SELECT title FROM IDItem"), QStringList("T"));
    QCOMPARE(peek.Count("IDProp"), 1);
    QCOMPARE(peek.Count("IDRelation"), 1);
  }

  void aFullSaveReplacesTheLoadedLists() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int uid = StoreFullItem("g");
    IDItem item(uid);
    // A full save removes the stored rows of a loaded list and inserts the list again, so the same
    // property comes back under a new uid. Property uids must not be kept across a save.
    const int oldProp = item.props.At(0)->uid.ToInt();
    item.relations.Add(NewRelation(-1, "c", 100));
    QVERIFY(item.Save().Check());
    Peek peek(f.file);
    QCOMPARE(peek.Count("IDProp"), 1);
    QVERIFY(peek.Column("SELECT uid FROM IDProp").first().toInt() != oldProp);
    QCOMPARE(peek.Column("SELECT uid2 FROM IDRelation ORDER BY uid2"), QStringList({"99", "100"}));
  }

  void relationsAreReplacedOnlyWhenTheyWereLoaded() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int uid = StoreFullItem("saved game");
    IDItem item(uid, nullptr);
    // Clear undoes what the constructor loaded. LoadByUid with false and then LoadProps bring the
    // record into a mixed state: properties loaded, relations not.
    item.Clear();
    QVERIFY(item.LoadByUid(uid, false));
    item.LoadProps();
    QVERIFY(item.propsLoaded && !item.relationsLoaded);
    // The item now holds blue and grey. If the save took the unloaded relation list for an empty
    // one, it would delete the stored row to 99.
    item.props.Add(NewProp("Sky", "grey"));
    QVERIFY(item.Save().Check());
    Peek peek(f.file);
    QCOMPARE(peek.Count("IDProp"), 2);
    // The link to its puzzle stays.
    QCOMPARE(peek.Column("SELECT uid2 FROM IDRelation"), QStringList("99"));
  }

  void aMissingLabelStoresNothing() {
    StoreFixture f;
    QVERIFY(f.Open());
    IDItem item;
    item.type = "pz";
    item.guid = "g";
    item.props.Add(NewProp("Nobody", "x"));
    // A property names its label, and the save has to turn that name into a label uid. When this
    // fails, the whole save fails with error 405: no item row remains, and the record keeps uid -1
    // and so still counts as new.
    QCOMPARE(Failure(item.Save()), QString("405:Label Nobody inexistent\n"));
    QCOMPARE(item.uid.ToInt(), -1);
    Peek peek(f.file);
    QCOMPARE(peek.Count("IDItem"), 0);
    QCOMPARE(peek.Count("IDLabel"), 0);
  }

  void theCreateFlagMakesTheLabel() {
    StoreFixture f;
    QVERIFY(f.Open());
    IDItem item;
    item.type = "pz";
    item.guid = "g";
    item.props.Add(NewProp("Animals", "cat", true, "C1"));
    item.relations.Add(NewRelation(-1, "c", 3));
    // A first uid of -1 is replaced by the uid the item gets on insert, so a relation can be added
    // before the item has a row. An explicit 8 is stored as it stands, which gives 8-4.
    item.relations.Add(NewRelation(8, "c", 4));
    QVERIFY(item.Save().Check());
    Peek peek(f.file);
    QCOMPARE(peek.Column("SELECT name || ':' || type || ':' || uidUser FROM IDLabel"), QStringList("Animals:C1:0"));
    QCOMPARE(peek.Column("SELECT uidLabel FROM IDProp"), peek.Column("SELECT uid FROM IDLabel"));
    QCOMPARE(peek.Column("SELECT uid1 || '-' || uid2 FROM IDRelation ORDER BY uid2"),
             QStringList({QString::number(item.uid.ToInt()) + "-3", "8-4"}));
  }

  void twoEqualRelationsRollTheWholeSaveBack() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int uid = StoreFullItem("g");
    IDItem item(uid);
    item.title = "changed";
    // The loaded list already holds the same relation to 99, so storing both breaks a uniqueness
    // rule of the table and gives error 406. The new title and the replaced rows are part of the
    // same transaction, and the rollback puts the old ones back.
    item.relations.Add(NewRelation(uid, "c", 99));
    QCOMPARE(Failure(item.Save()).left(4), QString("406:"));
    QCOMPARE(item.uid.ToInt(), uid);
    Peek peek(f.file);
    QCOMPARE(peek.Column("SELECT title FROM IDItem"), QStringList(""));
    QCOMPARE(peek.Count("IDProp"), 1);
    QCOMPARE(peek.Count("IDRelation"), 1);
  }

  void aSaveInsideAnOpenTransactionJoinsIt() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    {
      // The inner block ends the outer transaction before the file is read. SaveItem returns a uid
      // as usual, but the row goes with the outer rollback, so a uid is not final until the
      // outermost transaction commits.
      DBTransaction outer(store->MainDatabase());
      outer.SetRollbackOnDestroy();
      QVERIFY(SaveItem("inside") > 0);
    }
    QCOMPARE(Peek(f.file).Count("IDItem"), 0);
  }

  void deleteRemovesEveryRowThatHangsOnTheItem() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int uid = StoreFullItem("g");
    const int other = SaveItem("other");
    IDItem parent(other);
    // This row points at the deleted item from the other side. Since no relation may be left at
    // the end, Delete has to match both uids of a relation, not just the first.
    parent.relations.Add(NewRelation(-1, "c", uid));
    QVERIFY(parent.Save().Check());
    IDBlob blob;
    QVERIFY(blob.Save("pic", uid, QByteArray("b"), "o").Check());
    IDThumb thumb;
    QVERIFY(thumb.Save("tn", uid, QByteArray("t"), "o").Check());
    QVERIFY(thumb.Save("tn", other, QByteArray("t"), "o").Check());
    IDItem item(uid);
    QVERIFY(item.Delete().Check());
    QVERIFY(item.props.Count() == 0 && item.relations.Count() == 0);
    Peek peek(f.file);
    QCOMPARE(peek.Column("SELECT uid FROM IDItem"), QStringList(QString::number(other)));
    QCOMPARE(peek.Count("IDProp"), 0);
    QCOMPARE(peek.Count("IDRelation"), 0);
    QCOMPARE(peek.Count("IDBlob"), 0);
    QCOMPARE(Peek(f.ThumbFile()).Column("SELECT uidItem FROM IDThumb"), QStringList(QString::number(other)));
  }

  void aFailedDeleteKeepsTheThumbnails() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int uid = SaveItem("g");
    IDThumb thumb;
    QVERIFY(thumb.Save("tn", uid, QByteArray("t"), "o").Check());
    {
      Peek peek(f.file);
      QSqlQuery query(peek.Db());
      // The trigger makes SQLite abort the deletion of the item row. Thumbnails are in another
      // database file, which the rollback of the main one does not restore, so they must not be
      // lost before the main rows have gone.
      QVERIFY(query.exec("CREATE TRIGGER keep BEFORE DELETE ON IDItem BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    }
    IDItem item(uid);
    QCOMPARE(Failure(item.Delete()).left(4), QString("406:"));
    QCOMPARE(Peek(f.file).Count("IDItem"), 1);
    QCOMPARE(Peek(f.ThumbFile()).Count("IDThumb"), 1);
  }

  void aNeverStoredRecordDeletesNothing() {
    StoreFixture f;
    QVERIFY(f.Open());
    QVERIFY(SaveItem("g") > 0);
    IDItem fresh;
    fresh.guid = "g";
    // Delete goes by uid and does not look up the guid as Save does: with uid -1 it succeeds and
    // leaves the stored row "g" in place.
    QVERIFY(fresh.Delete().Check());
    QCOMPARE(fresh.uid.ToInt(), -1);
    QCOMPARE(Peek(f.file).Count("IDItem"), 1);
  }

  void loads_data() {
    QTest::addColumn<QString>("by");
    QTest::addColumn<bool>("found");
    QTest::newRow("uid") << "uid" << true;
    QTest::newRow("guid") << "guid" << true;
    QTest::newRow("missing guid") << "missingGuid" << false;
    QTest::newRow("title in other case and type") << "title" << true;
    QTest::newRow("title of another type") << "titleOtherType" << false;
    QTest::newRow("path") << "path" << true;
  }
  void loads() {
    QFETCH(QString, by);
    QFETCH(bool, found);
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    const int uid = StoreFullItem("the/guid");
    {
      IDItem item(uid);
      item.title = "Shelf One";
      item.path = IDItem::CompactPath(String(f.dir.filePath("a.puz")));
      QVERIFY(item.Save(true).Check());
    }
    IDItem item;
    // The stray property shows that a load first empties the record: after a hit just the stored
    // property is there, after a miss none is.
    item.props.Add(NewProp("x", "y"));
    bool result = false;
    if (by == "uid") result = item.LoadByUid(uid, true);
    if (by == "guid") result = item.LoadByGuid("the/guid", true);
    if (by == "missingGuid") result = item.LoadByGuid("the/other", true);
    // LoadByTitleAndType returns the uid, or 0 for no match, where the other loads return a bool.
    // The title is compared without regard to case, but the type has to match.
    if (by == "title") result = item.LoadByTitleAndType("pz", "shelf ONE", true) == uid;
    if (by == "titleOtherType") result = item.LoadByTitleAndType("sh", "Shelf One", true) != 0;
    if (by == "path") result = item.LoadByPath(String(f.dir.filePath("a.puz")), true);
    QCOMPARE(result, found);
    if (found) {
      QCOMPARE(item.uid.ToInt(), uid);
      QCOMPARE(item.props.Count(), 1);
      QCOMPARE(QString(item.props.At(0)->value.Text()), QString("blue"));
      QCOMPARE(item.relations.Count(), 1);
      QCOMPARE(item.relations.At(0)->TableName(), String("IDRelation"));
      QVERIFY(item.propsLoaded && item.relationsLoaded);
    } else {
      QCOMPARE(item.uid.ToInt(), -1);
      QCOMPARE(item.props.Count(), 0);
      QVERIFY(item.guid.IsNull() && !item.propsLoaded);
    }
  }

  void anItemMadeWithUidZeroRunsNoQuery() {
    // No store exists: a query would have no database to run on.
    ReportCatcher reports;
    // Zero passed to the constructor means no load and leaves uid at -1. This differs from setting
    // uid to 0 afterwards, which makes Save insert without a lookup.
    IDItem item(0);
    QCOMPARE(item.uid.ToInt(), -1);
    QVERIFY(reports.Take().isEmpty());
  }

  void aCopyGivesDistinctRecordsAfterTheOldOnes() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int uid = StoreFullItem("g");
    IDItem source(uid);
    IDItem copy;
    copy.props.Add(NewProp("Old", "1"));
    // Assignment copies the fields but appends clones of the source's properties behind those
    // already in the target. A target that is to equal the source must have empty lists
    // beforehand.
    copy = source;
    QCOMPARE(copy.uid.ToInt(), uid);
    QCOMPARE(copy.GetDatabase(), source.GetDatabase());
    QCOMPARE(copy.TableName(), source.TableName());
    QCOMPARE(copy.props.Count(), 2);
    QCOMPARE(QString(copy.props.At(0)->labelName), QString("Old"));
    QVERIFY(copy.props.At(1) != source.props.At(0));
    QCOMPARE(copy.props.At(1)->uid.ToInt(), source.props.At(0)->uid.ToInt());
    QVERIFY(copy.relations.At(0) != source.relations.At(0));
    QCOMPARE(copy.relations.At(0)->TableName(), String("IDRelation"));
    QVERIFY(copy.propsLoaded && copy.relationsLoaded);
  }

  void blobsAreOnePerItemAndType() {
    StoreFixture f;
    QVERIFY(f.Open());
    IDBlob blob;
    QVERIFY(blob.Save("pic", 3, QByteArray("one"), "a").Check());
    // Type and item together are the key: a second "pic" for item 3 replaces the first, while
    // "raw" gets a row of its own.
    QVERIFY(blob.Save("pic", 3, QByteArray("two"), "b").Check());
    QVERIFY(blob.Save("raw", 3, QByteArray("three"), "c").Check());
    QCOMPARE(Peek(f.file).Column("SELECT data FROM IDBlob ORDER BY type"), QStringList({"two", "three"}));
    IDBlob rows;
    QVERIFY(rows.SelectOfItem(3).Check());
    int n = 0;
    while (rows.Next() != 0) ++n;
    rows.CloseQuery();
    QCOMPARE(n, 2);
    QVERIFY(rows.DeleteOfItem(3).Check());
    QCOMPARE(Peek(f.file).Count("IDBlob"), 0);
  }

  void imagesGoThroughBlobs() {
    StoreFixture f;
    QVERIFY(f.Open());
    Image picture(ImgGeometry(8, 6, 4));
    IDThumb thumb;
    QVERIFY(InfoD::SaveImageBlob(thumb, "tn", 4, picture, "g", 50).Check());
    IDThumb read;
    DBParms parms;
    parms.AddInt("uidItem", 4);
    QVERIFY(read.SelectFirst(parms) != 0);
    Image back;
    InfoD::BlobToImage(read, back);
    QCOMPARE(back.Width(), 8);
    QCOMPARE(back.Height(), 6);
  }

  void arrays() {
    StoreFixture f;
    QVERIFY(f.Open());
    const int a = StoreFullItem("a");
    const int b = SaveItem("b", "", "ms");
    arrIDItem items;
    DBParms all;
    all.SetOrder("uid");
    items.Select(all, true);
    QCOMPARE(items.Count(), 2);
    QCOMPARE(items.At(0)->props.Count(), 1);
    QCOMPARE(items.FindUid(b), 1);
    QCOMPARE(items.FindUid(77), -1);
    IDItem again(a);
    items.AddIfNew(again);
    QCOMPARE(items.Count(), 2);
    QVERIFY(items.DeleteAll().Check());
    Peek peek(f.file);
    QCOMPARE(peek.Count("IDItem"), 0);
    // DeleteAll removes the item rows but not what hangs on them. The property of item a stays
    // behind, whereas IDItem::Delete clears it too.
    QCOMPARE(peek.Count("IDProp"), 1);
  }

  void paths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("compact");
    QTest::newRow("under the root") << "$r/shelf/a.puz" << ":r:/shelf/a.puz";
    QTest::newRow("the root itself") << "$r" << ":r:";
    QTest::newRow("the root in other case is another folder") << "$R/a.puz" << "$R/a.puz";
    // The match must end at a folder border. Root followed by x begins with the same letters as
    // the root, but it is a different folder and stays as it is.
    QTest::newRow("a folder that only begins like the root") << "$rx/a.puz" << "$rx/a.puz";
    QTest::newRow("the root further in") << "/elsewhere$r/a.puz" << "/elsewhere$r/a.puz";
    QTest::newRow("under the cache") << "$c/p/b.puz" << ":c:/p/b.puz";
    QTest::newRow("under neither") << "/other/a.puz" << "/other/a.puz";
    QTest::newRow("compact already") << ":r:/a.puz" << ":r:/a.puz";
  }
  void paths() {
    QFETCH(QString, path);
    QFETCH(QString, compact);
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    const QString root = f.dir.path() + "/Root";
    store->rootFolder = String(root);
    StdDirParms parms;
    const QString cache = InfoD::StdFolder(parms);
    QVERIFY(!cache.isEmpty());
    const auto fill = [&](QString text) {
      // Replacement is case-sensitive, so $r and $R are separate marks: $R gives the root in
      // capitals, a path that differs from the root in case alone.
      return text.replace("$rx", root + "x").replace("$r", root).replace("$R", root.toUpper()).replace("$c", cache);
    };
    QCOMPARE(QString(store->CompactPath(String(fill(path)))), fill(compact));
    // Compacting and then expanding gives the path back. The exception is the row that starts out
    // compact, where the expected result has the root in place of the marker.
    QCOMPARE(QString(store->ExpandPath(store->CompactPath(String(fill(path))))), fill(path).startsWith(":") ? fill(path).replace(":r:", root) : fill(path));
  }

  void expandingWithoutARootDropsTheMarker() {
    StoreFixture f("memory");
    TestStore* store = f.Open();
    QVERIFY(store);
    // A store in memory has an empty root, so ":r:" is replaced by nothing. In the second path the
    // marker is not at the start and is left as text.
    QCOMPARE(QString(store->ExpandPath(":r:/a.puz")), QString("/a.puz"));
    QCOMPARE(QString(store->ExpandPath("/x:r:/a.puz")), QString("/x:r:/a.puz"));
    IDItem item;
    item.path = ":r:/b";
    store->rootFolder = "/root";
    QCOMPARE(QString(item.GetFullPath()), QString("/root/b"));
  }
};

ZE4_TEST(TestItemSaving)
#include "test_ItemSaving.moc"
