// The catalogue's queries behind the special shelves, with and without
// the puzzles of packs, and shelf membership.

#include <QtTest/QtTest>

#include "gallery/Shelf.h"
#include "gallery/catalogue/KwFSParms.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using namespace cattest;

namespace {

// Items written straight into the file's tables, as a filled catalogue
// holds them.
class Rows {
 public:
  // The second way into the catalogue's file: rows go in by plain SQL, past the item classes. The
  // tables must exist by then, so the tests open the catalogue before they make this object.
  explicit Rows(const QString& file) : peek(file) {}
  // Returns the new row's uid, or -1 if the insert fails. The guid serves as the title too.
  int Item(const QString& type, const QString& guid, const QString& path = QString(),
           const QString& attribs = QString()) {
    QSqlQuery query(peek.Db());
    query.prepare("INSERT INTO IDItem (uidUser, type, guid, title, path, attribs) VALUES (0, ?, ?, ?, ?, ?)");
    query.addBindValue(type);
    query.addBindValue(guid);
    query.addBindValue(guid);
    // Without a path given, guid "A" gets ":r:/A", which the ':pk:%' filter lets through. A pack
    // puzzle must therefore pass its ":pk:" path itself, as the filter looks at the path and not
    // at the guid.
    query.addBindValue(path.isEmpty() ? ":r:/" + guid : path);
    query.addBindValue(attribs);
    if (!query.exec()) return -1;
    return query.lastInsertId().toInt();
  }
  // The type decides whether a label counts as a category: in these tests "C1" and "Cx" do, an
  // empty type does not.
  int Label(const QString& name, const QString& type) {
    QSqlQuery query(peek.Db());
    query.prepare("INSERT INTO IDLabel (uidUser, name, type) VALUES (0, ?, ?)");
    query.addBindValue(name);
    query.addBindValue(type);
    return query.exec() ? query.lastInsertId().toInt() : -1;
  }
  // A failed insert is not reported here; it shows only when a query's result differs from the
  // expected list.
  void Prop(int item, int label, const QString& value = QString()) {
    QSqlQuery query(peek.Db());
    query.prepare("INSERT INTO IDProp (uidUser, uidItem, uidLabel, value) VALUES (0, ?, ?, ?)");
    query.addBindValue(item);
    query.addBindValue(label);
    query.addBindValue(value);
    query.exec();
  }
  // The saved game is always uid1 and the puzzle uid2; swapped, the link would run the other way.
  void Relation(int game, int puzzle) {
    QSqlQuery query(peek.Db());
    query.exec(QString("INSERT INTO IDRelation (uid1, relation, uid2) VALUES (%1, 'c', %2)").arg(game).arg(puzzle));
  }
  // A saved game of the puzzle (its guid, "|" and a hash).
  int Game(int puzzle, const QString& puzzleGuid, const QString& hash, bool completed = false) {
    // Game(a, "A", "g1") stores guid "A|g1" and path ":r:/g1.Kwzl5Save". Only the "/cpltd" at the
    // end of the attributes sets a completed game apart from one in progress.
    const int game = Item("ps", puzzleGuid + "|" + hash, ":r:/" + hash + ".Kwzl5Save", completed ? "/sh:J/cpltd" : "/sh:J");
    Relation(game, puzzle);
    return game;
  }
  Peek peek;
};

// Sorting frees the comparisons from the order in which a query returns its rows. Expected lists
// must be written in the same order, by character code: ":pk:P/1" before "A", capitals before
// small letters.
QStringList Guids(arrIDItem& items) {
  QStringList guids;
  for (int i = 0; i < items.Count(); ++i) guids << QString(items.At(i)->guid.Text());
  guids.sort();
  return guids;
}

KwFSParms NoCloud(bool on) {
  KwFSParms parms;
  parms.SetNoCloud(on);
  return parms;
}

}  // namespace

class TestCatalogueQueries : public QObject {
  Q_OBJECT

 private slots:
  // The expected lists are sorted as Guids() sorts them. "empty type" belongs to count 0 although
  // it carries a label, and no item has three categories, so count 3 expects an empty list.
  void categoryCounts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("noCloud");
    QTest::addColumn<QStringList>("guids");
    QTest::newRow("0") << 0 << false << QStringList{":pk:P/bare", "bare", "empty type"};
    QTest::newRow("0 without packs") << 0 << true << QStringList{"bare", "empty type"};
    QTest::newRow("1") << 1 << false << QStringList{"one other C"};
    QTest::newRow("2") << 2 << false << QStringList{"two"};
    QTest::newRow("3") << 3 << false << QStringList{};
  }
  void categoryCounts() {
    QFETCH(int, count);
    QFETCH(bool, noCloud);
    QFETCH(QStringList, guids);
    CatalogueFixture f;
    QVERIFY(f.Open());
    Rows rows(f.File());
    const int red = rows.Label("Red", "C1");
    const int blue = rows.Label("Blue", "C1");
    const int other = rows.Label("Other", "Cx");
    const int plain = rows.Label("Plain", "");
    rows.Item("pz", "bare");
    rows.Item("pz", ":pk:P/bare", ":pk:P/bare");
    const int two = rows.Item("pz", "two");
    rows.Prop(two, red);
    rows.Prop(two, blue);
    const int oneOther = rows.Item("pz", "one other C");
    rows.Prop(oneOther, other);
    const int emptyType = rows.Item("pz", "empty type");
    rows.Prop(emptyType, plain);
    // A saved game with one category: if the query did not look at the item type, it would turn up
    // beside "one other C" for count 1.
    const int game = rows.Item("ps", "two|abcdef");
    rows.Prop(game, red);
    arrIDItem out;
    InfoDKw::Get()->PuzzlesWithCategoryCount(count, out, NoCloud(noCloud));
    QCOMPARE(Guids(out), guids);
    // The special shelves 13308 to 13312 list the same.
    arrIDItem shelf;
    // The shelf's number is 13308 plus the count, so count 2 asks shelf 13310.
    Shelf special = Shelf::Special(13308 + count);
    InfoDKw::Get()->SpecialShelfContents(shelf, special, NoCloud(noCloud));
    QCOMPARE(Guids(shelf), guids);
  }

  void gamesInProgress() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Rows rows(f.File());
    const int a = rows.Item("pz", "A");
    const int b = rows.Item("pz", "B");
    rows.Item("pz", "C");
    // Two games of the same puzzle, which must still be listed once.
    rows.Game(a, "A", "g1");
    rows.Game(a, "A", "g2");
    // B's only game is completed and C has none, so A alone is in progress.
    rows.Game(b, "B", "g3", true);
    arrIDItem out;
    InfoDKw::Get()->SavedGamesInProgress(out);
    QCOMPARE(Guids(out), QStringList{"A"});
    // A saved game without its puzzle adds the empty puzzle, once.
    rows.Item("ps", "|lost1", ":r:/lost1.Kwzl5Save", "/sh:J");
    // Nothing stands before the "|" and no relation is stored, so neither game leads to a puzzle.
    // Two of them are needed to show that the empty puzzle is not added per game.
    rows.Item("ps", "|lost2", ":r:/lost2.Kwzl5Save", "/sh:J");
    arrIDItem more;
    Shelf special = Shelf::Special(13306);
    InfoDKw::Get()->SpecialShelfContents(more, special, NoCloud(false));
    // A and one empty puzzle; an entry for each lost game would give 3.
    QCOMPARE(more.Count(), 2);
  }

  // A puzzle is started as soon as a saved game of its own guid exists:
  // neither a longer guid that begins alike nor a wildcard in it counts.
  void neverStarted_data() {
    QTest::addColumn<bool>("noCloud");
    QTest::addColumn<QStringList>("guids");
    QTest::newRow("all") << false << QStringList{":pk:P/12", "A_B", "C"};
    QTest::newRow("without packs") << true << QStringList{"A_B", "C"};
  }
  void neverStarted() {
    QFETCH(bool, noCloud);
    QFETCH(QStringList, guids);
    CatalogueFixture f;
    QVERIFY(f.Open());
    Rows rows(f.File());
    const int done = rows.Item("pz", "A");
    // A completed game counts as started too, so A is missing from both expected lists.
    rows.Game(done, "A", "g1", true);
    const int p123 = rows.Item("pz", ":pk:P/123", ":pk:P/123");
    rows.Game(p123, ":pk:P/123", "g2");
    // The game ":pk:P/123|g2" also begins with ":pk:P/12"; only a match that includes the "|"
    // keeps this puzzle among the never started.
    rows.Item("pz", ":pk:P/12", ":pk:P/12");
    // In an SQL LIKE pattern "_" stands for any one character, so an unescaped "A_B|%" would match
    // AxB's game "AxB|g3" and drop this puzzle from the list.
    rows.Item("pz", "A_B");
    const int axb = rows.Item("pz", "AxB");
    rows.Game(axb, "AxB", "g3");
    rows.Item("pz", "C");
    arrIDItem out;
    InfoDKw::Get()->PuzzlesNeverStarted(out, NoCloud(noCloud));
    QCOMPARE(Guids(out), guids);
  }

  void allAndPackPuzzles() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Rows rows(f.File());
    rows.Item("pz", "A");
    rows.Item("pz", ":pk:P/1", ":pk:P/1");
    // The saved game and the shelf below share the item table with the puzzles and must not be
    // listed as such.
    rows.Item("ps", "A|g", ":r:/g.Kwzl5Save");
    rows.Item("sh", ":r:/Shelf");
    arrIDItem all;
    InfoDKw::Get()->AllPuzzles(all, NoCloud(false));
    QCOMPARE(Guids(all), (QStringList{":pk:P/1", "A"}));
    arrIDItem local;
    Shelf special = Shelf::Special(13313);
    InfoDKw::Get()->SpecialShelfContents(local, special, NoCloud(true));
    QCOMPARE(Guids(local), QStringList{"A"});
    arrIDItem packs;
    InfoDKw::Get()->PackPuzzles(packs);
    QCOMPARE(Guids(packs), QStringList{":pk:P/1"});
    arrIDItem nothing;
    // A number that belongs to no special shelf leaves the list empty.
    Shelf unknown = Shelf::Special(13400);
    InfoDKw::Get()->SpecialShelfContents(nothing, unknown, NoCloud(false));
    QCOMPARE(nothing.Count(), 0);
    // The clause begins with " AND", so it can only follow a condition already in the query's
    // WHERE.
    QCOMPARE(QString(InfoDKw::NoCloudClause(NoCloud(true))), QString(" AND path NOT LIKE ':pk:%' "));
    QVERIFY(InfoDKw::NoCloudClause(NoCloud(false)).isEmpty());
  }

  void shelfMembership() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    QVERIFY(QDir().mkpath(f.dir.filePath("One")));
    QVERIFY(QDir().mkpath(f.dir.filePath("Two")));
    Shelf one = Shelf::OfFile(String(f.dir.filePath("One")));
    Shelf two = Shelf::OfFile(String(f.dir.filePath("Two")));
    QVERIFY(one.SaveToDb().Check());
    QVERIFY(two.SaveToDb().Check());
    IDPuzzle item;
    item.SetDatabase(InfoDKw::Get()->MainDatabase());
    item.type = "pz";
    item.guid = "moving";
    PutOnShelf(item, one);
    QVERIFY(item.Save().Check());
    QVERIFY(IsOnShelf(item, one));
    // Callers load the item with its lists before they change it.
    item.LoadProps();
    item.LoadRelations();
    // Putting the item on a second shelf moves it: after the save it is gone from the first.
    PutOnShelf(item, two);
    QVERIFY(item.Save().Check());
    QVERIFY(!IsOnShelf(item, one));
    QVERIFY(IsOnShelf(item, two));
    // The same move seen from the shelves' side, through the query and not through the item's own
    // lists.
    arrIDItem onOne, onTwo;
    InfoDKw::Get()->ItemsOfShelf(onOne, one);
    InfoDKw::Get()->ItemsOfShelf(onTwo, two);
    QCOMPARE(onOne.Count(), 0);
    QCOMPARE(Guids(onTwo), QStringList{"moving"});
    // No relation was stored for this item, so the related puzzle comes back with uid -1.
    QCOMPARE(item.GetRelatedPuzzle().uid.ToInt(), -1);
  }
};

ZE4_TEST(TestCatalogueQueries)
#include "test_CatalogueQueries.moc"
