// The item store object: its two files, the layout check of the thumbnail
// file, the in-memory store, publication, its worker group and command 21.

#include <QtTest/QtTest>
#include <atomic>

#include "Ze4/obj/EvnCommand.h"
#include "gallery/itemdb/SQLiteModel.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/store/StoreTestKit.h"

using namespace storetest;

namespace {

// A thumbnail file made beforehand with its own IDThumb table, one row.
void MakeThumbFile(const QString& file, const QString& columns) {
  // An empty column list makes a file that exists but has no IDThumb table. Otherwise the table
  // gets one row for item 7, which shows whether the store kept the table or made it again.
  Peek peek(file);
  QSqlQuery query(peek.Db());
  if (!columns.isEmpty()) {
    QVERIFY(query.exec("CREATE TABLE IDThumb (" + columns + ")"));
    QVERIFY(query.exec("INSERT INTO IDThumb (uidItem) VALUES (7)"));
  } else {
    QVERIFY(query.exec("CREATE TABLE Other (x INTEGER)"));
  }
}

class Watcher : public Object {
 public:
  IdNum GetId() const override { return IdNum(4242); }
};

class Worker : public InfoDThread {
 public:
  explicit Worker(InfoDThreads& group) : InfoDThread(group, "store-test") {}
  // The wait belongs in this destructor: the thread still uses Do and rounds, which are gone by
  // the time a base destructor runs. Do loops until a stop is requested, so the tests ask for one
  // before a Worker leaves its scope.
  ~Worker() override { Wait(-1); }
  std::atomic<int> rounds{0};

 protected:
  void Do() override {
    while (!StopRequested()) {
      ++rounds;
      MSleep(1);
    }
  }
};

}  // namespace

class TestItemStore : public QObject {
  Q_OBJECT

 private slots:
  void thumbnailFileName_data() {
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("thumbs");
    QTest::newRow("no suffix") << "/d/database." << "/d/databaseThumbs.";
    QTest::newRow("one suffix") << "/d/cat.db" << "/d/catThumbs.db";
    // The word Thumbs goes in front of the last dot, so an earlier dot stays part of the name and
    // a name that ends in a dot still does.
    QTest::newRow("two dots") << "/d/a.b.c" << "/d/a.bThumbs.c";
    // The memory name is a URI with a shared cache, so that several connections can reach one
    // database, which a plain :memory: name does not allow.
    QTest::newRow("in memory") << ":memory:" << "file:memdb1?mode=memory&cache=shared";
  }
  void thumbnailFileName() {
    QFETCH(QString, main);
    QFETCH(QString, thumbs);
    QCOMPARE(QString(InfoD::ThumbFileName(String(main))), thumbs);
  }

  void aNewStoreMakesBothFilesWithTheirTables() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    QCOMPARE(InfoD::Get(), static_cast<InfoD*>(store));
    QVERIFY(QFile::exists(f.file));
    QVERIFY(QFile::exists(f.ThumbFile()));
    QCOMPARE(Peek(f.file).Column("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'ID%' ORDER BY name"),
             QStringList({"IDBlob", "IDItem", "IDLabel", "IDProp", "IDRelation"}));
    QCOMPARE(store->ThumbDatabase()->ColumnNames("IDThumb").Join(","), String("uidItem,type,guidObj,data"));
    QCOMPARE(store->MainDatabase()->ColumnNames("NoSuchTable").Count(), 0);
    // A database added later holds no thumbnail table: IDThumb stays with
    // the store's.
    DBParms laterParms;
    std::unique_ptr<Database> later = itemdbtest::OpenMain(f.dir.filePath("later.db"), laterParms);
    QVERIFY(laterParms.error.Check());
    IDThumb thumb;
    QCOMPARE(thumb.GetDatabase(), store->ThumbDatabase());
    later.reset();
    IDItem item;
    QCOMPARE(item.GetDatabase(), store->MainDatabase());
    QVERIFY(f.reports.Take().isEmpty());
  }

  void aThumbnailTableOfAnotherShapeIsMadeAfresh_data() {
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("three columns") << "uidItem INTEGER, type CHAR(4), data BLOB" << 0;
    QTest::newRow("five columns") << "uidItem INTEGER, type CHAR(4), guidObj TEXT, data BLOB, more TEXT" << 0;
    QTest::newRow("no thumbnail table") << "" << 0;
    // With three or five columns the table is replaced and row 7 is lost; with the expected four
    // it is kept. The count after opening is therefore 0 or 1.
    QTest::newRow("the four columns keep their rows") << "uidItem INTEGER, type CHAR(4), guidObj TEXT, data BLOB"
                                                     << 1;
  }
  void aThumbnailTableOfAnotherShapeIsMadeAfresh() {
    QFETCH(QString, columns);
    QFETCH(int, rowsAfter);
    StoreFixture f;
    MakeThumbFile(f.ThumbFile(), columns);
    TestStore* store = f.Open();
    QVERIFY(store);
    QCOMPARE(store->ThumbDatabase()->ColumnNames("IDThumb").Count(), 4);
    QCOMPARE(Peek(f.ThumbFile()).Count("IDThumb"), rowsAfter);
    QVERIFY(f.reports.Take().isEmpty());
  }

  void discardingThumbnailsEmptiesOnlyThatFile() {
    StoreFixture f;
    QVERIFY(f.Open());
    QVERIFY(SaveItem("g1") > 0);
    IDThumb thumb;
    QVERIFY(thumb.Save("tn", 1, QByteArray("png"), "x").Check());
    // Opening again with the first flag empties the thumbnail table and leaves the item row. The
    // second flag empties the main file.
    QVERIFY(f.Open(true));
    QCOMPARE(Peek(f.ThumbFile()).Count("IDThumb"), 0);
    QCOMPARE(Peek(f.file).Count("IDItem"), 1);
    QVERIFY(f.Open(false, true));
    QCOMPARE(Peek(f.file).Count("IDItem"), 0);
  }

  void inMemoryTheThumbnailsAreOneSharedDatabase() {
    StoreFixture f("memory");
    TestStore* store = f.Open();
    QVERIFY(store);
    QVERIFY(store->rootFolder.IsEmpty());
    QCOMPARE(static_cast<SQLiteModel*>(store->ThumbDatabase()->Model())->FileName(),
             String("file:memdb1?mode=memory&cache=shared"));
    IDThumb thumb;
    QVERIFY(thumb.Save("tn", 5, QByteArray("bytes"), "g").Check());
    // Another connection on the same name sees the same database.
    {
      QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "memdb-peek");
      // Without this option SQLite would take the URI for an ordinary file name and create a file
      // called that; the exists check further down looks for one.
      other.setConnectOptions("QSQLITE_OPEN_URI");
      other.setDatabaseName("file:memdb1?mode=memory&cache=shared");
      QVERIFY(other.open());
      QSqlQuery query(other);
      QVERIFY(query.exec("SELECT uidItem FROM IDThumb"));
      QVERIFY(query.next());
      QCOMPARE(query.value(0).toInt(), 5);
    }
    // Qt wants the QSqlDatabase and QSqlQuery objects gone before their connection is removed,
    // which is why they live in the block above.
    QSqlDatabase::removeDatabase("memdb-peek");
    QVERIFY(!QFile::exists("file:memdb1?mode=memory&cache=shared"));
    QVERIFY(SaveItem("in memory") > 0);
  }

  void aMainFileThatCannotOpenLeavesNoDatabase() {
    ReportCatcher reports;
    DBParms parms;
    parms.SetFileName("/no/such/folder/database.");
    TestStore store(parms, String());
    // The constructor reports failure through parms.error, so a caller has to check it before
    // using the store. No thumbnail database is held once the main one has failed.
    QCOMPARE(Failure(parms.error).left(4), QString("405:"));
    QVERIFY(!store.ThumbDatabase());
  }

  void theFirstPublishedStoreWins() {
    StoreFixture f;
    TestStore* first = f.Open();
    QVERIFY(first);
    {
      DBParms parms;
      parms.SetFileName(f.dir.filePath("second.db"));
      TestStore second(parms, String());
      QVERIFY(parms.error.Check());
      // A second store does not replace the published one, and its destructor must leave the
      // pointer to the first alone. Once the published store itself goes, Get returns null.
      QCOMPARE(InfoD::Get(), static_cast<InfoD*>(first));
    }
    QCOMPARE(InfoD::Get(), static_cast<InfoD*>(first));
    f.store.reset();
    QVERIFY(!InfoD::Get());
  }

  void stopThreadsAsksAllThenWaits() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    QCOMPARE(store->StopThreads(false), 0);
    Worker a(store->Threads()), b(store->Threads());
    a.Start();
    b.Start();
    QCOMPARE(store->Threads().Count(), 2);
    // The result is the number of workers stopped. With true the call returns after both have
    // finished, so isFinished holds without a further wait.
    QCOMPARE(store->StopThreads(true), 2);
    QVERIFY(a.isFinished() && b.isFinished());
  }

  void workersLeaveTheGroupWhenTheyGo() {
    InfoDThreads group;
    {
      Worker worker(group);
      worker.Start();
      QCOMPARE(group.Count(), 1);
      worker.Stop();
    }
    QCOMPARE(group.Count(), 0);
  }

  void command21RegistersALiveObjectOnly() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    Watcher watcher;
    EvnCommand watch(IdNum(21), 1);
    watch.param2 = qint64(reinterpret_cast<quintptr>(static_cast<Object*>(&watcher)));
    watch.text = "gallery";
    QVERIFY(SendEvn(watch, store) != 0);
    // FindWatcher returns a position, so 0 means found as the first entry; an empty list shows in
    // WatcherCount.
    QCOMPARE(store->FindWatcher(IdNum(4242), "gallery"), 0);
    EvnCommand unwatch(IdNum(21), 0);
    unwatch.param2 = watch.param2;
    unwatch.text = "gallery";
    QVERIFY(SendEvn(unwatch, store) != 0);
    QCOMPARE(store->WatcherCount(), 0);

    qint64 gone = 0;
    {
      Watcher destroyed;
      // Just the number outlives the object. Sending it must not register a watcher, so the
      // address has to be matched against live objects before it is used as one.
      gone = qint64(reinterpret_cast<quintptr>(static_cast<Object*>(&destroyed)));
    }
    EvnCommand late(IdNum(21), 1);
    late.param2 = gone;
    late.text = "gallery";
    // The command counts as handled even when nothing is registered; an id the store does not
    // handle, such as 22, gives 0 instead.
    QVERIFY(SendEvn(late, store) != 0);
    QCOMPARE(store->WatcherCount(), 0);

    EvnCommand other(IdNum(22), 1);
    QCOMPARE(int(store->Event(other)), 0);
  }

  void newItemIsTheSubclasssChoice() {
    StoreFixture f;
    TestStore* store = f.Open();
    QVERIFY(store);
    // The caller takes ownership of the new item, here through the unique_ptr, and the item is
    // already bound to the main database.
    std::unique_ptr<IDItem> item(store->NewItem());
    QCOMPARE(store->newItems, 1);
    QCOMPARE(item->GetDatabase(), store->MainDatabase());
  }
};

ZE4_TEST(TestItemStore)
#include "test_ItemStore.moc"
