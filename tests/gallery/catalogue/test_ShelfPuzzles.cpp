// The gallery's shelf queries: pack shelves in the player's order, the
// items of a folder shelf with their saved games, and the headers of a
// shelf with the progress they report.

#include <QtTest/QtTest>

#include "Ze4/sys/ProgressReceiver.h"
#include "app/KwApp.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/itemdb/Database.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using namespace cattest;

namespace {

// Saves one catalogue item and returns its uid, or -1 when the save fails. The guid also serves as
// title and, behind "/p/", as path, so guid "g249" gives "/p/g249", the form savedGamesInBatches
// compares. A shelf or parent uid of 0 or less is skipped, leaving the item unshelved or
// unrelated.
int Store(const QString& type, const QString& guid, int onShelf = -1, int gameOf = -1) {
  IDPuzzle item;
  item.BindTo(InfoDKw::Get()->MainDatabase());
  item.uid = 0;
  item.type = String(type);
  item.guid = String(guid);
  item.title = String(guid);
  item.path = String("/p/" + guid);
  if (onShelf > 0) {
    // Shelf membership is a property of the item that holds the shelf's uid as text, so it must be
    // set before Save.
    Error set = item.SetProp(InfoDKw::LabelShelf, String::number(onShelf));
    set.MarkSeen();
  }
  if (gameOf > 0) item.SetRelation(InfoDKw::RelationChild, gameOf);
  if (!item.Save().Check()) return -1;
  return item.uid.ToInt();
}

int StorePack(const QString& id, const QString& title, qint64 created, qint64 updated) {
  IDItem pack(0, InfoDKw::Get()->MainDatabase());
  pack.uid = 0;
  pack.type = "pk";
  pack.guid = String(":pk:" + id);
  pack.title = String(title);
  pack.dateCreated = created;
  pack.dateUpdated = updated;
  // packOrder reads this 7 back through PackPuzzles.
  pack.attribs = "/npuzzles:7";
  return pack.Save().Check() ? pack.uid.ToInt() : -1;
}

// The values set, in order.
class Progress : public ProgressReceiver {
 public:
  // Records each call as a whole number, after the base class has handled it. Calls that bypass
  // SetFraction leave no entry.
  void SetFraction(float v) override {
    ProgressReceiver::SetFraction(v);
    set << int(v);
  }
  void Refresh() override {}
  QList<int> set;
};

// A folder shelf stored in the catalogue.
Shelf StoredShelf(const QString& name) {
  Shelf shelf{String(name)};
  // Store files an item only under a uid above 0, so the shelf is saved before a test passes its
  // uid on.
  Error saved = shelf.SaveToDb();
  saved.MarkSeen();
  return shelf;
}

}  // namespace

// Qt Test calls each private slot; one ending in _data supplies the rows for the slot it is named
// after, which then runs once per row with its own fixture.
class TestShelfPuzzles : public QObject {
  Q_OBJECT

 private slots:
  void packOrder_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("order");
    // 32770 is 0x8000 | 2. The newest update comes first: PZB at 300, PZC at 200, PZA at 100.
    QTest::newRow("default, updated") << 32770 << QStringList{"PZB", "PZC", "PZA"};
    // Sorted by title, not pack id: Ants, Apples, Birds.
    QTest::newRow("title") << 1 << QStringList{"PZA", "PZC", "PZB"};
    // The newest creation comes first: 300, 200, 100.
    QTest::newRow("created") << 4 << QStringList{"PZA", "PZB", "PZC"};
    QTest::newRow("created, bit 15") << (0x8000 | 4) << QStringList{"PZA", "PZB", "PZC"};
    // This is the order in which packOrder stores the packs.
    QTest::newRow("natural") << 3 << QStringList{"PZC", "PZB", "PZA"};
  }
  void packOrder() {
    QFETCH(int, option);
    QFETCH(QStringList, order);
    CatalogueFixture f;
    QVERIFY(f.Open());
    const int option0 = KwApp::Get()->User().sortOwnedPacks.GetInt();
    KwApp::Get()->User().sortOwnedPacks.SetValue(Value(option));
    StorePack("PZC", "Apples", 100, 200);
    StorePack("PZB", "Birds", 200, 300);
    const int a = StorePack("PZA", "Ants", 300, 100);
    std::vector<Shelf> shelves;
    InfoDKw::Get()->ListPackShelves(shelves);
    // The user's option goes back before the first comparison, since a failing QCOMPARE returns at
    // once and would leave the changed option to later tests.
    KwApp::Get()->User().sortOwnedPacks.SetValue(Value(option0));
    QStringList names;
    for (const Shelf& shelf : shelves) names << shelf.GetName();
    QCOMPARE(names, order);
    // The expected order can index the shelves only because the comparison above has passed.
    const Shelf& ants = shelves.at(size_t(order.indexOf("PZA")));
    QVERIFY(ants.IsPack());
    QCOMPARE(ants.PackPuzzles(), 7);
    QCOMPARE(QString(ants.GetTitle()), QString("Ants"));
    QCOMPARE(ants.uid, a);
  }

  // A puzzle item leaves the shelf alone; a pack guid without ":pk:" gives
  // an empty pack id.
  void shelfFromPack_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("pack") << "pk" << ":pk:PZA" << "PZA" << int(Shelf::KindPack2);
    QTest::newRow("pack, other guid") << "pk" << "PZA" << "" << int(Shelf::KindPack2);
    // The guid is a well-formed pack guid, so only the type can keep the shelf unchanged.
    QTest::newRow("puzzle") << "pz" << ":pk:PZA" << "Mine" << int(Shelf::KindFolder);
  }
  void shelfFromPack() {
    QFETCH(QString, type);
    QFETCH(QString, guid);
    QFETCH(QString, name);
    QFETCH(int, kind);
    CatalogueFixture f;
    QVERIFY(f.Open());
    IDItem item(0, InfoDKw::Get()->MainDatabase());
    item.type = String(type);
    item.guid = String(guid);
    Shelf shelf{String("Mine")};
    InfoDKw::Get()->ShelfFromPack(item, shelf);
    QCOMPARE(QString(shelf.GetName()), name);
    QCOMPARE(shelf.GetKind(), kind);
  }

  // The items of a folder shelf, and with saved games every game found,
  // games of games too.
  void shelfItemUids() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Shelf shelf = StoredShelf("Mine");
    Shelf other = StoredShelf("Other");
    const int p = Store("pz", "p", shelf.GetUid());
    Store("pz", "q", other.GetUid());
    // Neither game carries a shelf property, so each can be found only through its parent: g
    // through p, then gg through g.
    const int g = Store("ps", "p|1", -1, p);
    const int gg = Store("ps", "p|2", -1, g);
    QCOMPARE(InfoDKw::Get()->ShelfItemUids(shelf, false), QVector<int>{p});
    QCOMPARE(InfoDKw::Get()->ShelfItemUids(shelf, true), (QVector<int>{p, g, gg}));
  }

  // A shelf of 600 puzzles gets the games of its first, last and border
  // items of each batch of 250; a game's own games are not looked for.
  void savedGamesInBatches() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Shelf shelf = StoredShelf("Many");
    QMap<int, int> gameOf;
    {
      DBTransaction all(InfoDKw::Get()->MainDatabase());
      QVector<int> puzzles;
      for (int i = 0; i < 600; ++i) puzzles << Store("pz", "p" + QString::number(i), shelf.GetUid());
      // The batches cover 0 to 249, 250 to 499 and 500 to 599, so these six items are the two ends
      // of each.
      for (int i : {0, 249, 250, 499, 500, 599}) gameOf[Store("ps", "g" + QString::number(i), -1, puzzles.at(i))] = i;
      // A game below the game with the lowest uid; if it were followed, the count would be 607
      // instead of 600 + 6.
      Store("ps", "gg", -1, gameOf.firstKey());
    }
    ArrayP<PuzHeader> headers;
    Progress progress;
    QCOMPARE(Failure(InfoDKw::Get()->GetShelfPuzzles(shelf, false, &progress, headers)), QString("ok"));
    QCOMPARE(headers.Count(), 606);
    QStringList games;
    for (int i = 0; i < headers.Count(); ++i)
      if (headers.At(i)->IsSavedGame()) games << QString(headers.At(i)->GetFilePath());
    // Sorted so that the check does not depend on the order of the headers.
    games.sort();
    QCOMPARE(games, (QStringList{"/p/g0", "/p/g249", "/p/g250", "/p/g499", "/p/g500", "/p/g599"}));
  }

  // The progress gets 1 added, then every step-th index: one per item
  // below 40, about twenty above.
  void progressSteps_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::newRow("30") << 30 << 1;
    QTest::newRow("39") << 39 << 1;
    // 100 items in steps of 5 give 20 values, 0 to 95.
    QTest::newRow("100") << 100 << 5;
  }
  void progressSteps() {
    QFETCH(int, count);
    QFETCH(int, step);
    CatalogueFixture f;
    QVERIFY(f.Open());
    Shelf shelf = StoredShelf("Some");
    {
      DBTransaction all(InfoDKw::Get()->MainDatabase());
      for (int i = 0; i < count; ++i) Store("pz", "p" + QString::number(i), shelf.GetUid());
    }
    ArrayP<PuzHeader> headers;
    Progress progress;
    InfoDKw::Get()->GetShelfPuzzles(shelf, false, &progress, headers);
    QList<int> expected;
    // The list starts at 0 and holds indexes only, so the 1 added beforehand must not arrive
    // through SetFraction.
    for (int i = 0; i < count; i += step) expected << i;
    QCOMPARE(progress.set, expected);
    QCOMPARE(headers.Count(), count);
  }

  // A category shelf lists the items of its label; one without a label
  // lists none.
  void categoryShelf() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    IDPuzzle item;
    item.BindTo(InfoDKw::Get()->MainDatabase());
    item.type = "pz";
    item.guid = "red";
    item.path = "/p/red";
    // The item gets no shelf property, so its category alone puts it on the red shelf.
    item.SetCategories({"Red"}, {});
    QVERIFY(item.Save().Check());
    ArrayP<PuzHeader> headers;
    Shelf red = Shelf::Label("Red"), none = Shelf::Label("None");
    InfoDKw::Get()->GetShelfPuzzles(red, false, nullptr, headers);
    QCOMPARE(headers.Count(), 1);
    InfoDKw::Get()->GetShelfPuzzles(none, false, nullptr, headers);
    // The array still holds the red header, so an unchanged count of 1 means this call added
    // nothing and did not clear it.
    QCOMPARE(headers.Count(), 1);
  }
};

ZE4_TEST(TestShelfPuzzles)
#include "test_ShelfPuzzles.moc"
