// SQLite files through the model: connection names, opening, deleting,
// transactions on the model, fast mode, the item store's schema on fresh and
// existing files, and files that are damaged or locked by someone else.

#include <QtCore/QRandomGenerator>
#include <QtSql/QSqlError>
#include <QtTest/QtTest>

#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

using namespace itemdbtest;

namespace {

// "conn_12" gives 12. Another prefix gives -1 and a tail that is no number gives 0, so the test's
// n >= 1 rejects both.
int ConnectionNumber(const QString& name) {
  return name.startsWith("conn_") ? name.mid(5).toInt() : -1;
}

// The cast is unchecked: it holds only while the model behind db is a QSqlModel.
QString ConnectionOf(Database* db) {
  return static_cast<QSqlModel*>(db->Model())->Connection().connectionName();
}

// (type, name) of every schema entry of the file but SQLite's own.
QStringList SchemaOf(const QString& file) {
  return Peek(file).Column(
      "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name");
}

// SQLite keeps no SQL text for the indexes it makes itself; ifnull turns that null into an empty
// string, so the entry still counts in the comparison.
QStringList SchemaTextsOf(const QString& file) {
  return Peek(file).Column("SELECT ifnull(sql, '') FROM sqlite_master ORDER BY name");
}

}  // namespace

// Many cases act through the model and then look at the file with Peek, which has a connection of
// its own, so what they compare is what reached the file rather than what the model believes.
class TestSQLiteModel : public QObject {
  Q_OBJECT

 private slots:
  // Names come from one counter: a model, a worker's clone and a second
  // model follow each other; closing gives a name back to QtSql.
  void connectionsAreNumberedAndLeaveWhenClosed() {
    QTemporaryDir dir;
    DBParms firstParms, secondParms;
    std::unique_ptr<Database> first = OpenMain(dir.filePath("one"), firstParms);
    QVERIFY(firstParms.error.Check());
    // The counter is shared by all models, so only distances from n can be expected: the worker's
    // clone takes n + 1, the second model n + 2, and the first model, once reopened, n + 3.
    const int n = ConnectionNumber(ConnectionOf(first.get()));
    QVERIFY(n >= 1);

    QString cloneName, statementName, ownName;
    bool registered = false, clearedAfter = false, cloned = false;
    JobThread worker([&] {
      {
        DBThreadConnections connections(first.get());
        cloned = connections.CloneCount() == 1;
        cloneName = cloned ? connections.CloneName(0) : QString();
        registered = CurrentThreadInfo() && CurrentThreadInfo()->dbConnections == &connections;
        QSqlModel* model = static_cast<QSqlModel*>(first->Model());
        statementName = ThreadConnection(*model).connectionName();
        ownName = model->Connection().connectionName();
      }
      // Read after the inner block, still on the worker, because the registration belongs to that
      // thread.
      clearedAfter = CurrentThreadInfo() && CurrentThreadInfo()->dbConnections == nullptr;
    });
    worker.Start();
    QVERIFY(worker.Wait(-1));
    QVERIFY(cloned);
    QCOMPARE(ConnectionNumber(cloneName), n + 1);
    QVERIFY(registered);
    QVERIFY(clearedAfter);
    // A clone exists, yet ThreadConnection hands the worker the model's own connection.
    QCOMPARE(statementName, ownName);
    QVERIFY(!QSqlDatabase::connectionNames().contains(cloneName));

    std::unique_ptr<Database> second = OpenMain(dir.filePath("two"), secondParms);
    QVERIFY(secondParms.error.Check());
    QCOMPARE(ConnectionNumber(ConnectionOf(second.get())), n + 2);

    // The main thread needs no clone.
    DBThreadConnections onMain(first.get(), second.get());
    QCOMPARE(onMain.CloneCount(), 0);
    QVERIFY(onMain.Clone(first.get()));

    const QString firstName = ConnectionOf(first.get());
    QVERIFY(QSqlDatabase::connectionNames().contains(firstName));
    QVERIFY(first->Model()->Close().Check());
    QVERIFY(!QSqlDatabase::connectionNames().contains(firstName));
    QVERIFY(first->Model()->Open().Check());
    QCOMPARE(ConnectionNumber(ConnectionOf(first.get())), n + 3);
    second.reset();
    first.reset();
    // Covers the whole process: a database left open by an earlier test fails here too.
    for (const QString& name : QSqlDatabase::connectionNames()) QVERIFY2(!name.startsWith("conn_"), qPrintable(name));
  }

  void aFileInAMissingFolderDoesNotOpen() {
    QTemporaryDir dir;
    const QString file = dir.filePath("no/such/folder/database.");
    DBParms parms;
    // OpenMain hands its failure back in parms.error. SQLite creates a missing file but not a
    // missing folder.
    std::unique_ptr<Database> db = OpenMain(file, parms);
    QCOMPARE(Failure(parms.error), "405:unable to open database file\nopenDb " + file);
    QVERIFY(!QFileInfo::exists(file));
  }

  void deleteDbLeavesTheFileGoneOrFresh() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "g1");
    // A journal beside the file would be rolled into the next file.
    ze4test::WriteFile(main.file + "-journal", "left over");

    // With true the file stays deleted and the connection closed; with false, further down, the
    // model opens a new empty file at once.
    QVERIFY(db->Model()->DeleteDb(true).Check());
    QVERIFY(!QFileInfo::exists(main.file));
    QVERIFY(!QFileInfo::exists(main.file + "-journal"));
    QVERIFY(!static_cast<QSqlModel*>(db->Model())->Connection().isOpen());

    QVERIFY(db->Model()->Open().Check());
    // Opening alone gives a file without tables; the insert needs those that Init creates.
    QVERIFY(db->Init().Check());
    Insert(item, "g2");
    QVERIFY(db->Model()->DeleteDb(false).Check());
    QVERIFY(static_cast<QSqlModel*>(db->Model())->Connection().isOpen());
    QVERIFY(QFileInfo::exists(main.file));
    QCOMPARE(db->Model()->Tables(), QStringList());
    QVERIFY(db->Init().Check());
    QCOMPARE(Peek(main.file).Count("IDItem"), 0);
  }

  void deleteFirstStartsFromAMissingFile() {
    MainDb main;
    QVERIFY(main.Open());
    ItemRec item(main.db.get());
    Insert(item, "g1");
    main.db.reset();
    ze4test::WriteFile(main.file + "-journal", "left over");

    DBParms parms;
    parms.SetDeleteFirst();
    std::unique_ptr<Database> db = OpenMain(main.file, parms);
    QVERIFY(parms.error.Check());
    QVERIFY(QFileInfo::exists(main.file));
    QVERIFY(!QFileInfo::exists(main.file + "-journal"));
    QCOMPARE(db->Model()->Tables(), QStringList());
  }

  void aSecondBeginOnTheModelIsRefused() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    DBModel* model = db->Model();
    QVERIFY(model->BeginTransaction().Check());
    QCOMPARE(model->OpenTransactions(), 1);
    // Unlike nested DBTransaction guards, a second begin on the model does not join. The refusal
    // carries code 410 and no text, and the count stays at 1, so a single Commit ends the
    // transaction.
    QCOMPARE(Failure(model->BeginTransaction()), QString("410:"));
    QCOMPARE(model->OpenTransactions(), 1);
    QVERIFY(model->Commit().Check());
    QCOMPARE(model->OpenTransactions(), 0);
    // Nothing open: the engine refuses, and the count stays.
    const QString none = Failure(model->Commit());
    QVERIFY2(none.startsWith("405:") && none.endsWith("\ncommit"), qPrintable(none));
    QCOMPARE(model->OpenTransactions(), 0);
  }

  void fastModeSwitchesThePragmas() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    DBModel* model = db->Model();
    model->SetFastMode(true);
    QCOMPARE(model->QueryFirstRow("PRAGMA synchronous").value(0).variant.toInt(), 0);
    QCOMPARE(model->QueryFirstRow("PRAGMA journal_mode").value(0).variant.toString(), QString("memory"));
    model->SetFastMode(false);
    QCOMPARE(model->QueryFirstRow("PRAGMA synchronous").value(0).variant.toInt(), 1);
    QCOMPARE(model->QueryFirstRow("PRAGMA journal_mode").value(0).variant.toString(), QString("delete"));
  }

  void queryFirstRow() {
    ReportCatcher catcher;
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "g1", "Harbour");
    const QVector<Value> row = db->Model()->QueryFirstRow("SELECT uid, title FROM IDItem WHERE guid='g1'");
    QCOMPARE(row.size(), 2);
    QCOMPARE(row[0].variant.toInt(), 1);
    QCOMPARE(row[1].variant.toString(), QString("Harbour"));
    // No matching row and a statement that fails both come back as an empty row, and neither is
    // reported, so a caller cannot tell them apart.
    QVERIFY(db->Model()->QueryFirstRow("SELECT uid FROM IDItem WHERE uid=99").isEmpty());
    QVERIFY(db->Model()->QueryFirstRow("SELECT uid FROM nosuch").isEmpty());
    QVERIFY(catcher.Take().isEmpty());
  }

  void aFreshFileGetsTheItemStoreSchemaOnce() {
    QTemporaryDir dir;
    const QString mainFile = dir.filePath("database.");
    const QString thumbFile = dir.filePath("databaseThumbs.");
    {
      DBParms mainParms, thumbParms;
      std::unique_ptr<Database> db = OpenMain(mainFile, mainParms);
      std::unique_ptr<Database> thumbs = OpenThumbs(thumbFile, thumbParms);
      QVERIFY(mainParms.error.Check() && thumbParms.error.Check());
      QVERIFY(db->Init().Check());
      QVERIFY(thumbs->Init().Check());
      QStringList tables = db->Model()->Tables();
      // SQLite adds this table itself for AUTOINCREMENT columns; the expected list names only the
      // item store's own.
      tables.removeAll("sqlite_sequence");
      tables.sort();
      QCOMPARE(tables, (QStringList{"IDBlob", "IDItem", "IDLabel", "IDProp", "IDRelation"}));
    }
    // Indexes are named ix_, the table and a running number from 0: two on IDItem give ix_IDItem_0
    // and ix_IDItem_1.
    QCOMPARE(SchemaOf(mainFile),
             (QStringList{"index ix_IDBlob_0", "index ix_IDItem_0", "index ix_IDItem_1", "index ix_IDLabel_0",
                          "index ix_IDProp_0", "index ix_IDProp_1", "index ix_IDRelation_0", "index ix_IDRelation_1",
                          "table IDBlob", "table IDItem", "table IDLabel", "table IDProp", "table IDRelation"}));
    QCOMPARE(SchemaOf(thumbFile), (QStringList{"index ix_IDThumb_0", "table IDThumb"}));
    // IDThumb carries the columns of the IDGenericBlob definition under a table name of its own.
    QCOMPARE(Peek(thumbFile).Column("SELECT name FROM pragma_table_info('IDThumb')"),
             (QStringList{"uidItem", "type", "guidObj", "data"}));

    // Taken after both databases are closed. Opening and Init run a second time below and must
    // leave the main file's schema texts alike and the thumbs file unchanged to the byte.
    const QStringList mainTexts = SchemaTextsOf(mainFile);
    const QByteArray thumbHash = FileHash(thumbFile);
    {
      ReportCatcher catcher;
      DBParms mainParms, thumbParms;
      std::unique_ptr<Database> db = OpenMain(mainFile, mainParms);
      std::unique_ptr<Database> thumbs = OpenThumbs(thumbFile, thumbParms);
      QVERIFY(db->Init().Check());
      QVERIFY(thumbs->Init().Check());
      QVERIFY(catcher.Take().isEmpty());
    }
    QCOMPARE(SchemaTextsOf(mainFile), mainTexts);
    QCOMPARE(FileHash(thumbFile), thumbHash);
  }

  // Random bytes are no database: the first statement says so, and the
  // file stays as it was.
  void aDamagedFileIsNoDatabase() {
    ReportCatcher catcher;
    QTemporaryDir dir;
    const QString file = dir.filePath("database.");
    QByteArray noise(8192, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20261217);
    for (char& c : noise) c = char(random.bounded(256));
    ze4test::WriteFile(file, noise);

    DBParms parms;
    std::unique_ptr<Database> db = OpenMain(file, parms);
    // Opening succeeds because SQLite does not read the file until a statement needs it, so the
    // damage first shows in Init.
    QVERIFY(parms.error.Check());
    QCOMPARE(Failure(db->Init()), QString("406:file is not a database\nCREATE"));
    ItemRec item(db.get());
    item.type = "pz";
    item.guid = "g";
    QCOMPARE(Failure(item.Insert()), QString("406:file is not a database\nins-prep"));
    // The load returns a number, not an error: it gives 0 and its failure goes to the report. Init
    // and Insert return theirs, which is why just one detail is caught below.
    QCOMPARE(item.LoadByUid(1), 0);
    db.reset();
    QCOMPARE(ze4test::ReadFile(file), noise);
    QCOMPARE(catcher.TakeDetails(), QStringList{"406:file is not a database\nqryByArgs"});
  }

  // Another connection's exclusive transaction: a write fails once the
  // busy time-out has passed, and the file keeps what it held.
  void aLockedFileRefusesWritesClearly() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "g1");
    const QByteArray before = FileHash(main.file);
    {
      Peek other(main.file);
      QSqlQuery lock(other.Db());
      QVERIFY2(lock.exec("BEGIN EXCLUSIVE"), qPrintable(lock.lastError().text()));
      item.uid = -1;
      item.guid = "g2";
      // The statement is prepared but fails when it runs, hence ins-exec here and ins-prep for the
      // damaged file.
      QCOMPARE(Failure(item.Insert()), QString("406:database is locked\nins-exec"));
      // Inside a guard the insert is refused in the same way, and the guard can still be rolled
      // back, so the refusal leaves no transaction open.
      DBTransaction guard(db);
      QCOMPARE(Failure(item.Insert()), QString("406:database is locked\nins-exec"));
      QVERIFY(guard.Rollback().Check());
      // Ends the exclusive lock, which would also refuse the SELECT made below.
      QVERIFY(lock.exec("ROLLBACK"));
    }
    QCOMPARE(FileHash(main.file), before);
    QCOMPARE(Peek(main.file).Column("SELECT guid FROM IDItem"), QStringList{"g1"});
  }
};

ZE4_TEST(TestSQLiteModel)
#include "test_SQLiteModel.moc"
