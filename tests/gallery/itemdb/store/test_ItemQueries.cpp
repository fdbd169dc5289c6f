// Properties of an item in memory and the store's queries by label, value,
// relation and guid.

#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "gallery/itemdb/ObjInInfoD.h"
#include "tests/gallery/itemdb/store/StoreTestKit.h"

using namespace storetest;

namespace {

// Items 1 to 3: "Cats" on 1 (two values) and 2, "Dogs" on 3; 1 and 2 are
// children of 3; item 3 is a child of 4 (uids as stored in order).
void Fill() {
  // The order fixes the label uids that the tests use as literals: Cats is 1, Dogs is 2 and the
  // Cats of user 9 is 3.
  AddLabel("Cats", "C1");
  AddLabel("Dogs", "C2");
  AddLabel("Cats", "C1", 9);
  for (const char* guid : {"one", "two", "three", "four"}) SaveItem(guid);
  // Loading the item by uid first brings in its stored lists, so the full save writes the old
  // values back along with the new one. That is how the second call for item 1 leaves it with both
  // tabby and black%.
  const auto tag = [](int uid, const char* label, const char* value) {
    IDItem item(uid);
    item.props.Add(NewProp(label, value));
    QVERIFY(item.Save().Check());
  };
  tag(1, "Cats", "tabby");
  tag(1, "Cats", "black%");
  tag(2, "Cats", "Tabby");
  tag(3, "Dogs", "pug");
  for (int child : {1, 2}) {
    IDItem item(child);
    item.relations.Add(NewRelation(-1, "c", 3));
    QVERIFY(item.Save().Check());
  }
  IDItem three(3);
  three.relations.Add(NewRelation(-1, "c", 4));
  // The row 3-x-1 has a code of its own: a query for "c" must pass it over, while a query for any
  // code must find it.
  three.relations.Add(NewRelation(-1, "x", 1));
  QVERIFY(three.Save().Check());
}

QList<int> Uids(const arrIDItem& items) {
  QList<int> uids;
  for (int i = 0; i < items.Count(); ++i) uids << items.At(i)->uid.ToInt();
  std::sort(uids.begin(), uids.end());
  return uids;
}

QList<int> Sorted(const ArrayR<int>& array) {
  QList<int> list(array.begin(), array.end());
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace

// Slots ending in _data feed their rows to the slot of the same name without the suffix. Each test
// that calls Fill opens a StoreFixture of its own, which is why uids can be literals.
class TestItemQueries : public QObject {
  Q_OBJECT

 private slots:
  void propertiesInMemory() {
    StoreFixture f;
    QVERIFY(f.Open());
    Fill();
    IDItem item(0);
    QVERIFY(item.LoadByUid(1, false));
    QVERIFY(!item.propsLoaded);
    // Loaded on first use.
    QCOMPARE(QString(item.GetProp("Cats")), QString("tabby"));
    QVERIFY(item.propsLoaded);
    QCOMPARE(QString(item.GetProp("Cats", "black%")), QString("black%"));
    QVERIFY(item.GetProp("cats").isNull());
    QVERIFY(item.GetProp("Cats", "white").isNull());
    QCOMPARE(QString(item.props.At(0)->Describe()), QString("Cats: tabby"));
    QCOMPARE(QString(item.props.At(0)->GetLabelType()), QString("C1"));

    // SetProp overwrites the first property of the label, so tabby becomes grey, black% stays and
    // the count remains 2. For a label the item does not have yet it appends a property, whose uid
    // is 0 until it is saved.
    QVERIFY(item.SetProp("Cats", "grey").Check());
    QCOMPARE(item.props.Count(), 2);
    QCOMPARE(QString(item.props.At(0)->value.Text()), QString("grey"));
    QVERIFY(item.SetProp("Dogs", "pug").Check());
    QCOMPARE(item.props.Count(), 3);
    QCOMPARE(item.props.At(2)->uid.ToInt(), 0);

    QCOMPARE(Failure(item.RemoveProp("Birds")), QString("408:Birds"));
    QVERIFY(item.RemoveProp("Cats", "black%").Check());
    QCOMPARE(QString(item.GetProp("Cats")), QString("grey"));
    QVERIFY(item.RemoveProp("Cats").Check());
    QVERIFY(item.GetProp("Cats").isNull());

    // The property list was loaded, so the save replaces the stored properties: both Cats rows go
    // and Dogs is the one that remains.
    QVERIFY(item.Save().Check());
    IDItem stored(1);
    QCOMPARE(QString(stored.GetProp("Dogs")), QString("pug"));
    QCOMPARE(stored.props.Count(), 1);
  }

  void otherUsersPropertiesAreNotSeen() {
    StoreFixture f;
    QVERIFY(f.Open());
    Fill();
    IDItem item(1);
    IDProp theirs;
    theirs.uidUser = 9;
    theirs.uidLabel = 3;
    theirs.value = "siamese";
    item.props.Add([&] {
      IDProp* copy = new IDProp;
      *copy = theirs;
      return copy;
    }());
    QCOMPARE(QString(item.props.At(2)->GetLabelName()), QString("Cats"));
    // Label 3 is also named Cats, yet the property belongs to user 9, so neither the lookup nor
    // the removal finds it.
    QVERIFY(item.GetProp("Cats", "siamese").isNull());
    QCOMPARE(Failure(item.RemoveProp("Cats", "siamese")), QString("408:Cats"));
  }

  void removePropsOfTypeIgnoresCase() {
    StoreFixture f;
    QVERIFY(f.Open());
    Fill();
    IDItem item(1);
    item.props.Add(NewProp("Dogs", "x"));
    // The new property is not saved, so its label uid is set by hand. Label 2 has type C2, which
    // does not match "c1".
    item.props.At(2)->uidLabel = 2;
    item.RemovePropsOfType("c1");
    QCOMPARE(item.props.Count(), 1);
    QCOMPARE(QString(item.props.At(0)->GetLabelName()), QString("Dogs"));
  }

  void itemsByLabel_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("uids");
    QTest::newRow("any value, one row per property") << "Cats" << "" << QList<int>({1, 1, 2});
    QTest::newRow("a value, case ignored") << "Cats" << "TABBY" << QList<int>({1, 2});
    QTest::newRow("a percent sign is no wildcard") << "Cats" << "black%" << QList<int>({1});
    // The label name is matched without regard to case here, unlike GetProp in memory, where
    // "cats" finds nothing.
    QTest::newRow("another user's label") << "cats" << "" << QList<int>({1, 1, 2});
    QTest::newRow("a label the user has not") << "Birds" << "" << QList<int>();
  }
  void itemsByLabel() {
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QList<int>, uids);
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    Fill();
    arrIDItem items;
    store->GetItemsByLabel(items, String(label), String(value));
    QCOMPARE(Uids(items), uids);
    QVERIFY(items.Count() == 0 || !items.At(0)->propsLoaded);
    QCOMPARE(Sorted(store->GetItemUidsByLabel(String(label), String(value))), uids);
    QVERIFY(f.reports.Take().isEmpty());
  }

  void theCurrentUserChoosesTheLabel() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    Fill();
    store->currentUser = 9;
    // User 9 has a label Cats, uid 3, but no property under it. The next query names label 1 by
    // uid, so the user plays no part, and tabby and Tabby both match.
    QCOMPARE(store->GetItemUidsByLabel("Cats").Count(), 0);
    QCOMPARE(store->GetItemUidsByProp(1, "tabby").Count(), 2);
  }

  void relatedItems_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("comparand");
    QTest::addColumn<QList<int>>("uids");
    // The -1 marks the side to be returned: the "c" rows that end in 3 give items 1 and 2. With 3
    // as the first uid the other side is returned, and a second uid of 0 does not narrow the
    // result.
    QTest::newRow("the children of 3") << -1 << "c" << 3 << "" << QList<int>({1, 2});
    QTest::newRow("the parents of 3") << 3 << "c" << 0 << "" << QList<int>({4});
    QTest::newRow("any code from 3") << 3 << "" << 0 << "" << QList<int>({1, 4});
    // The comparand takes the place of "= 99", so rows ending in 3 or 4 match: 1 and 2 under 3,
    // and 3 under 4.
    QTest::newRow("a comparand replaces the value") << -1 << "c" << 99 << "IN(3,4)" << QList<int>({1, 2, 3});
    // Pasted unescaped between quotes, this code would become a condition that is true for every
    // row. As text it equals no stored code.
    QTest::newRow("a quote in the code stays text") << -1 << "c' OR 'a'='a" << 3 << "" << QList<int>();
  }
  void relatedItems() {
    QFETCH(int, first);
    QFETCH(QString, code);
    QFETCH(int, second);
    QFETCH(QString, comparand);
    QFETCH(QList<int>, uids);
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    Fill();
    arrIDItem out;
    QCOMPARE(store->GetRelatedItems(first, String(code), second, out, String(comparand)), uids.size());
    QCOMPARE(Uids(out), uids);
    QVERIFY(f.reports.Take().isEmpty());
  }

  void relatedItemsOfARange() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    Fill();
    arrIDItem items;
    DBParms all;
    all.SetOrder("uid");
    items.Select(all, false);
    QCOMPARE(items.Count(), 4);
    // Items 3 and 4: the children of both, appended to the same array.
    QCOMPARE(store->GetRelatedItemsOfRange(-1, "c", 0, items, items, 2, -1), 3);
    // Three items were added: 1 and 2 under item 3, and 3 under item 4. The end of -1 means the
    // end of the array as it was before the call; asking the appended item 3 as well would add 1
    // and 2 once more.
    QCOMPARE(items.Count(), 7);
    arrIDItem none;
    QCOMPARE(store->GetRelatedItemsOfRange(-1, "c", 0, items, none, 0, 0), 0);
    QCOMPARE(store->GetRelatedItemsOfRange(-1, "c", 0, items, none, -4, 1), 0);
    QVERIFY(f.reports.Take().isEmpty());
  }

  void deleteLabel() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    Fill();
    QVERIFY(store->DeleteLabel("C9", "Cats").Check());
    QVERIFY(store->DeleteLabel("C2", "Dogs").Check());
    Peek peek(f.file);
    QCOMPARE(peek.Column("SELECT name FROM IDLabel ORDER BY uid"), QStringList({"Cats", "Cats"}));
    // The pug property of item 3 outlives its label: DeleteLabel removes the label row and leaves
    // the four property rows.
    QCOMPARE(peek.Count("IDProp"), 4);
  }

  void uidByGuid_data() {
    QTest::addColumn<QString>("guid");
    QTest::addColumn<bool>("found");
    QTest::newRow("plain") << "#s#Shelf" << true;
    QTest::newRow("a quote") << "#s#O'Neil's" << true;
    QTest::newRow("missing") << "#s#None" << false;
  }
  void uidByGuid() {
    QFETCH(QString, guid);
    QFETCH(bool, found);
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    SaveItem("other");
    // For the missing case a guid with the same "#s#" beginning is stored, so a match on part of
    // the guid would show up.
    const int uid = SaveItem(found ? guid : QString("#s#Else"), "", "sh");
    QCOMPARE(store->GetUidByGuid(String(guid)), found ? uid : -1);
    struct Shelf : ObjInInfoD {
      String guid;
      String MakeGuid() override { return guid; }
      bool LoadFromDb() override { return false; }
      Error SaveToDb() override { return Error(); }
    } shelf;
    shelf.guid = String(guid);
    QCOMPARE(shelf.GetUid(), found ? uid : -1);
    QVERIFY(f.reports.Take().isEmpty());
  }
};

ZE4_TEST(TestItemQueries)
#include "test_ItemQueries.moc"
