// The statement texts the SQL model builds, exactly as SQLite receives them,
// and what the statements do to real files: binds, rows affected, failures.

#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

using namespace itemdbtest;

namespace {

// Conditions of a row: "key" (plain) or "~key" (a pattern), with values.
DBParms ConditionsOf(const QStringList& keys, const QVariantList& values) {
  // The lists run in parallel: values[i] belongs to keys[i], so values must be at least as long as
  // keys.
  DBParms parms;
  for (int i = 0; i < keys.size(); ++i) {
    // Only the "~" is cut off. An operator behind the name stays in the key, so "~title!" becomes
    // a pattern condition on "title!".
    if (keys[i].startsWith('~'))
      parms.AddPattern(String(keys[i].mid(1)), String(values[i].toString()));
    else
      parms.AddValue(String(keys[i]), values[i]);
  }
  return parms;
}

}  // namespace

class TestDBStatements : public QObject {
  Q_OBJECT

  // Texts only: the model is never opened.
  SQLiteModel model{DBParms().SetFileName(":memory:")};

 private slots:
  void createTable_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("statement");
    // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY, and with it the uid of a deleted
    // row is not given out again. NOCASE on name also holds for the unique index over it, so one
    // user cannot have both "Sky" and "sky".
    QTest::newRow("IDLabel") << "IDLabel"
                             << "CREATE TABLE IF NOT EXISTS IDLabel (uid INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                "uidUser INTEGER,\nname VARCHAR(256) COLLATE NOCASE,\ntype CHAR(2),\n"
                                "context CHAR(8),\nattrs VARCHAR(1024))";
    QTest::newRow("IDItem") << "IDItem"
                            << "CREATE TABLE IF NOT EXISTS IDItem (uid INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                               "uidUser INTEGER,\nprivacy VARCHAR(256),\ntype CHAR(2) NOT NULL,\n"
                               "guid TEXT NOT NULL,\ntitle TEXT COLLATE NOCASE,\ndateCreated BIGINT,\n"
                               "dateUpdated BIGINT,\npath VARCHAR(1024),\nattribs VARCHAR(1024))";
    QTest::newRow("IDProp") << "IDProp"
                            << "CREATE TABLE IF NOT EXISTS IDProp (uid INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                               "uidUser INTEGER,\nuidItem INTEGER,\nuidLabel INTEGER,\n"
                               "value VARCHAR(256) COLLATE NOCASE)";
    // There is no uid column here, so a relation is known only by its three values together.
    QTest::newRow("IDRelation") << "IDRelation"
                                << "CREATE TABLE IF NOT EXISTS IDRelation (uid1 INTEGER,\nrelation CHAR(1),\n"
                                   "uid2 INTEGER)";
    QTest::newRow("IDBlob") << "IDBlob"
                            << "CREATE TABLE IF NOT EXISTS IDBlob (uidItem INTEGER,\ntype CHAR(4),\n"
                               "guidObj TEXT,\ndata BLOB)";
    QTest::newRow("IDThumb") << "IDThumb"
                             << "CREATE TABLE IF NOT EXISTS IDThumb (uidItem INTEGER,\ntype CHAR(4),\n"
                                "guidObj TEXT,\ndata BLOB)";
    // The record also has a labelName field, filled from the label table when a select resolves
    // foreign fields; it must not appear among the columns.
    QTest::newRow("a foreign value has no column")
        << "IDNote"
        << "CREATE TABLE IF NOT EXISTS IDNote (uid INTEGER PRIMARY KEY AUTOINCREMENT,\nuidLabel INTEGER,\n"
           "text TEXT)";
  }
  void createTable() {
    QFETCH(QString, table);
    QFETCH(QString, statement);
    std::unique_ptr<Controller> record = MakeRecord(table);
    QCOMPARE(QString(model.CreateTableText(*record)), statement);
  }

  // The index number is its place in the table's list and becomes part of its name. IF NOT EXISTS
  // looks at the name only, so an index changed in place under the same number would not be
  // rebuilt in a file that already has it. The two spaces before UNIQUE belong to the expected
  // text.
  void createIndex_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("statement");
    QTest::newRow("IDLabel 0") << "IDLabel" << 0
                               << "CREATE  UNIQUE INDEX IF NOT EXISTS ix_IDLabel_0 ON IDLabel (uidUser,name)";
    QTest::newRow("IDItem 0") << "IDItem" << 0 << "CREATE INDEX IF NOT EXISTS ix_IDItem_0 ON IDItem (guid)";
    QTest::newRow("IDItem 1") << "IDItem" << 1
                              << "CREATE INDEX IF NOT EXISTS ix_IDItem_1 ON IDItem (uidUser,type)";
    QTest::newRow("IDProp 0") << "IDProp" << 0 << "CREATE INDEX IF NOT EXISTS ix_IDProp_0 ON IDProp (uidItem)";
    QTest::newRow("IDProp 1") << "IDProp" << 1
                              << "CREATE INDEX IF NOT EXISTS ix_IDProp_1 ON IDProp (uidUser,uidLabel)";
    // Unique over all three columns, so the same relation cannot be stored twice; the second index
    // serves searches from the uid2 side, which this one cannot, as uid2 comes last in it.
    QTest::newRow("IDRelation 0")
        << "IDRelation" << 0 << "CREATE  UNIQUE INDEX IF NOT EXISTS ix_IDRelation_0 ON IDRelation (uid1,relation,uid2)";
    QTest::newRow("IDRelation 1") << "IDRelation" << 1
                                  << "CREATE INDEX IF NOT EXISTS ix_IDRelation_1 ON IDRelation (uid2)";
    // One item can have several blobs, but only one of each type.
    QTest::newRow("IDBlob 0") << "IDBlob" << 0
                              << "CREATE  UNIQUE INDEX IF NOT EXISTS ix_IDBlob_0 ON IDBlob (uidItem,type)";
    QTest::newRow("IDThumb 0") << "IDThumb" << 0
                               << "CREATE  UNIQUE INDEX IF NOT EXISTS ix_IDThumb_0 ON IDThumb (uidItem,type)";
  }
  void createIndex() {
    QFETCH(QString, table);
    QFETCH(int, index);
    QFETCH(QString, statement);
    std::unique_ptr<Controller> record = MakeRecord(table);
    QCOMPARE(QString(model.CreateIndexText(*record, index)), statement);
  }

  // Each bind name ends with the position of its condition, so a field used several times, as uid
  // is below, still gets a separate bind for each value. Every condition starts with a space of
  // its own, which gives the two spaces after AND.
  void whereText_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    QTest::newRow("a number") << QStringList{"uidUser"} << QVariantList{3} << "" << " uidUser=:_w_uidUser_0";
    QTest::newRow("a number and a pattern")
        << QStringList{"uidUser", "~title"} << QVariantList{3, "Sun%"} << ""
        << " uidUser=:_w_uidUser_0 AND  title LIKE :_w_title_1";
    // The "!" turns into NOT LIKE for a pattern and into <> for a plain value. What decides is how
    // the condition was added, not whether its value holds a "%".
    QTest::newRow("a pattern with !") << QStringList{"~title!"} << QVariantList{"%x%"} << ""
                                      << " title NOT LIKE :_w_title_0";
    QTest::newRow("a plain value holding %") << QStringList{"title"} << QVariantList{"50% off"} << ""
                                             << " title=:_w_title_0";
    QTest::newRow("! with a plain value holding %") << QStringList{"path!"} << QVariantList{":pk:%"} << ""
                                                    << " path<>:_w_path_0";
    QTest::newRow("! alone") << QStringList{"type!"} << QVariantList{"pz"} << "" << " type<>:_w_type_0";
    QTest::newRow("!=") << QStringList{"type!="} << QVariantList{"pz"} << "" << " type<>:_w_type_0";
    QTest::newRow(">=") << QStringList{"dateUpdated>="} << QVariantList{5} << ""
                        << " dateUpdated>=:_w_dateUpdated_0";
    QTest::newRow("the other operators as written")
        << QStringList{"uid<", "uid<=", "uid>", "uid=", "uid<>"} << QVariantList{1, 2, 3, 4, 5} << ""
        << " uid<:_w_uid_0 AND  uid<=:_w_uid_1 AND  uid>:_w_uid_2 AND  uid=:_w_uid_3 AND  uid<>:_w_uid_4";
    // The name is found in any case and written as given, which works because SQLite ignores case
    // in column names.
    QTest::newRow("a field named in another case") << QStringList{"UIDUSER"} << QVariantList{1} << ""
                                                    << " UIDUSER=:_w_UIDUSER_0";
    // A where text replaces the conditions whole; the two are not joined.
    QTest::newRow("where wins over conditions") << QStringList{"uidUser"} << QVariantList{3} << "type='pz'"
                                                << "type='pz'";
  }
  void whereText() {
    QFETCH(QStringList, keys);
    QFETCH(QVariantList, values);
    QFETCH(QString, where);
    QFETCH(QString, text);
    ItemRec item;
    DBParms parms = ConditionsOf(keys, values);
    parms.SetWhere(String(where));
    Error failure;
    // The record supplies the fields that the keys are checked against. The text is the result, so
    // a bad key is told through the failure argument.
    QCOMPARE(QString(SqlModel::WhereText(parms, &item, failure)), text);
    QVERIFY(failure.IsOk());
  }

  // A key becomes statement text: only the record's own fields may.
  void aKeyNamingNoFieldFailsAndRunsNothing_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("no such field") << "nosuch";
    // With "=1" behind it this would read "uid>0 OR uid=1" and match every row.
    QTest::newRow("a condition of its own") << "uid>0 OR uid";
    // Taken into the text, this would end the statement early and start a delete of its own.
    QTest::newRow("a second statement") << "uid=1;DELETE FROM IDItem;--";
  }
  void aKeyNamingNoFieldFailsAndRunsNothing() {
    QFETCH(QString, key);
    ReportCatcher catcher;
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "g1", "one");
    Insert(item, "g2", "two");

    DBParms select;
    select.AddInt(String(key), 1);
    const QString selected = Failure(item.Select(select));
    // Only the start is compared, because the rest of the message differs between the keys.
    QVERIFY2(selected.startsWith("405:Condition field unknown "), qPrintable(selected));
    DBParms update;
    update.AddInt(String(key), 1);
    item.title = "changed";
    QVERIFY(Failure(item.Update(update)).startsWith("405:Condition field unknown "));
    DBParms removal;
    removal.AddInt(String(key), 1);
    QVERIFY(Failure(item.Delete(removal)).startsWith("405:Condition field unknown "));
    item.CloseQuery();

    Peek peek(main.file);
    // Both rows still there with their old titles: neither the update nor the delete ran. The
    // empty report shows that the returned failures are not reported a second time, not even by
    // CloseQuery.
    QCOMPARE(peek.Column("SELECT title FROM IDItem ORDER BY uid"), (QStringList{"one", "two"}));
    QVERIFY(catcher.Take().isEmpty());
  }

  void selectText() {
    ItemRec item;
    DBParms all;
    all.SetController(&item);
    QCOMPARE(QString(model.SelectText(all)), QString("SELECT * FROM IDItem"));

    DBParms ordered;
    ordered.SetController(&item).SetOrder("title").AddInt("uidUser", 3);
    Error failure;
    // The conditions are turned into text first and put into where, which SelectText writes behind
    // WHERE. The text begins with a space, hence the two spaces expected below.
    ordered.where = SqlModel::WhereText(ordered, &item, failure);
    QCOMPARE(QString(model.SelectText(ordered)),
             QString("SELECT * FROM IDItem WHERE  uidUser=:_w_uidUser_0 ORDER BY title"));

    DBParms listed;
    // The select text replaces the star and the table together, so it has to bring its own FROM.
    listed.SetController(&item).SetSelect("uid FROM IDItem").SetWhere("type='pz'");
    QCOMPARE(QString(model.SelectText(listed)), QString("SELECT uid FROM IDItem WHERE type='pz'"));

    DBParms whole;
    // A complete statement wins over the select text and the order, and comes back unchanged,
    // spaces included.
    whole.SetController(&item).SetSelect("uid FROM IDItem").SetOrder("title").SetSql("SELECT  1 ");
    QCOMPARE(QString(model.SelectText(whole)), QString("SELECT  1 "));

    // With neither a record nor a statement there is no table to name, so the text is empty.
    QCOMPARE(QString(model.SelectText(DBParms())), QString());
  }

  void writeTexts() {
    LabelRec label;
    // The uid is left out of the insert so that SQLite assigns it.
    QCOMPARE(QString(model.InsertText(label)),
             QString("INSERT INTO IDLabel(uidUser, name, type, context, attrs) VALUES "
                     "(:uidUser,:name,:type,:context,:attrs)"));
    label.uid = 7;
    Error failure;
    // Without conditions the record's own uid chooses the row. All other columns are set, even
    // those the record has no value for, so an update from a partly filled record writes those
    // columns too.
    QCOMPARE(QString(model.UpdateText(label, DBParms(), failure)),
             QString("UPDATE IDLabel SET uidUser=:uidUser , name=:name , type=:type , context=:context , "
                     "attrs=:attrs WHERE  uid=7"));
    ItemRec item;
    item.uid = 7;
    QCOMPARE(QString(model.DeleteText(item, DBParms(), failure)), QString("DELETE FROM IDItem  WHERE uid=7"));
    DBParms chosen;
    // Given conditions take the place of the record's uid: 7 no longer appears in the text.
    chosen.Add("guid", "x");
    QCOMPARE(QString(model.DeleteText(item, chosen, failure)),
             QString("DELETE FROM IDItem  WHERE  guid=:_w_guid_0"));
    NoteRec note;
    QCOMPARE(QString(model.InsertText(note)), QString("INSERT INTO IDNote(uidLabel, text) VALUES (:uidLabel,:text)"));
    // One failure object went through all the calls above, so this single check covers them.
    QVERIFY(failure.IsOk());
  }

  // Here the values are written into the text instead of being bound, so Quote has to double each
  // quote in a string and leave numbers bare. A relation uses its three fields, a blob its uidItem
  // and type, and an item with a uid only that.
  void keyTexts() {
    RelationRec relation;
    relation.uid1 = 4;
    relation.relation = "s";
    relation.uid2 = 9;
    QCOMPARE(QString(model.KeyText(relation)), QString(" uid1=4 AND  relation='s' AND  uid2=9"));
    BlobRec blob;
    blob.uidItem = 3;
    blob.type = "th'x";
    QCOMPARE(QString(model.KeyText(blob)), QString(" uidItem=3 AND  type='th''x'"));
    ItemRec item;
    item.uid = 12;
    item.dateCreated = qint64(1700000000123);
    QCOMPARE(QString(model.KeyText(item)), QString(" uid=12"));
    QCOMPARE(QString(model.Quote(item.dateCreated)), QString("1700000000123"));
    item.title = "O'Brien's";
    QCOMPARE(QString(model.Quote(item.title)), QString("'O''Brien''s'"));
  }

  void insertFillsDefaultsAndTheNewUid() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    // Type and guid are NOT NULL in the table, so they are set; everything else is left to the
    // defaults.
    item.type = "pz";
    item.guid = "g1";
    QVERIFY(item.Insert().Check());
    QCOMPARE(item.uid.Variant(), QVariant(1));
    // The defaults are written back into the record: the unset number reads 0 and the unset text
    // is empty instead of null.
    QCOMPARE(item.uidUser.Variant(), QVariant(0));
    QCOMPARE(item.title.Variant(), QVariant(QString("")));
    // Insert ignores the uid 1 the record now carries and stores a second row; it is Save that
    // looks at the uid.
    QVERIFY(item.Insert().Check());
    QCOMPARE(item.uid.ToInt(), 2);
    Peek peek(main.file);
    QCOMPARE(peek.Column("SELECT uidUser FROM IDItem WHERE uid=1"), QStringList{"0"});
  }

  void updatesAndDeletesCountTheirRows() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    BlobRec blob(db);
    // The three rows share uidItem 1 and differ in type, as the unique index demands.
    for (const char* type : {"th", "bg", "ic"}) {
      blob.uidItem = 1;
      blob.type = type;
      blob.data = QByteArray(type);
      QVERIFY(blob.Insert().Check());
    }
    // Without conditions a blob is its uidItem and type.
    blob.type = "bg";
    blob.data = QByteArray("new");
    DBParms own;
    // The conditions object also carries a result: the statement leaves the number of rows it
    // touched in rowsAffected.
    QVERIFY(blob.Update(own).Check());
    QCOMPARE(own.rowsAffected, 1);
    Peek peek(main.file);
    QCOMPARE(peek.Column("SELECT data FROM IDBlob ORDER BY rowid"), (QStringList{"th", "new", "ic"}));

    ItemRec item(db);
    Insert(item, "g1");
    Insert(item, "g2");
    Insert(item, "g3", "", "ps");
    DBParms chosen;
    // Leaves out g3, the only row of type "ps". The record has just been used to insert g3, but
    // the conditions choose the rows and not its uid, so g1 and g2 get the new title.
    chosen.Add("type!", "ps");
    item.title = "chosen";
    QVERIFY(item.Update(chosen).Check());
    QCOMPARE(chosen.rowsAffected, 2);
    QCOMPARE(peek.Column("SELECT title FROM IDItem ORDER BY uid"), (QStringList{"chosen", "chosen", ""}));

    DBParms removal;
    // The record's type is still "bg"; the conditions name "ic", and that is the row that goes,
    // leaving two of three.
    removal.AddInt("uidItem", 1).Add("type", "ic");
    QVERIFY(blob.Delete(removal).Check());
    QCOMPARE(removal.rowsAffected, 1);
    QCOMPARE(peek.Count("IDBlob"), 2);
  }

  // A relation has no uid: without conditions its delete names uid -1,
  // which the table has no column for.
  void aRelationDeletedWithoutConditionsRemovesNothing() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    RelationRec relation(db);
    relation.uid1 = 1;
    relation.relation = "s";
    relation.uid2 = 2;
    QVERIFY(relation.Save().Check());
    DBParms none;
    // The statement fails while it is being prepared, so it never runs and the row stays.
    QCOMPARE(Failure(relation.Delete(none)), QString("406:no such column: uid\ndel-prep"));
    QCOMPARE(Peek(main.file).Count("IDRelation"), 1);
  }

  // Conditions compare their values as they are: "%" and "_" in a title, a
  // path or a guid match only themselves; a pattern asked for matches more.
  void valuesAreBoundAndPatternsOnlyWhenAsked() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "a_c", "100% juice");
    Insert(item, "abc", "100 percent");
    Insert(item, "O'Brien's", "Sunset");

    // As a pattern "100%" would match the first two titles, which both start with 100; as a plain
    // value it equals neither of them.
    DBParms exact;
    exact.Add("title", "100%");
    QCOMPARE(item.SelectUids(exact), QVector<int>{});
    DBParms pattern;
    pattern.AddPattern("title", "100%");
    QCOMPARE(item.SelectUids(pattern), (QVector<int>{1, 2}));
    DBParms notPattern;
    notPattern.AddPattern("title!", "100%");
    QCOMPARE(item.SelectUids(notPattern), QVector<int>{3});
    // In LIKE the "_" stands for any one character, so "a_c" would find "abc" as well.
    DBParms underscore;
    underscore.Add("guid", "a_c");
    QCOMPARE(item.SelectUids(underscore), QVector<int>{1});
    DBParms quoted;
    // A bound value needs no doubling of its quotes.
    quoted.Add("guid", "O'Brien's");
    QCOMPARE(item.SelectFirst(quoted), 3);
    QCOMPARE(item.title.Text(), String("Sunset"));
    DBParms other;
    other.Add("guid!", "abc");
    QCOMPARE(item.SelectUids(other), (QVector<int>{1, 3}));
  }

  void failuresGiveTheEngineTextAndTheirContext() {
    ReportCatcher catcher;
    QTemporaryDir dir;
    DBParms parms;
    // Opened without tables.
    std::unique_ptr<Database> db = OpenMain(dir.filePath("bare"), parms);
    QVERIFY(parms.error.Check());
    ItemRec item(db.get());
    // Gives the update and the delete a key, so that the missing table is the only reason they
    // fail.
    item.uid = 3;
    DBParms none;
    // The context names the statement and the step. A missing table shows up while preparing,
    // "prep"; a broken constraint only when the statement runs, "exec".
    QCOMPARE(Failure(item.Insert()), QString("406:no such table: IDItem\nins-prep"));
    QCOMPARE(Failure(item.Update(none)), QString("406:no such table: IDItem\nupd-prep"));
    QCOMPARE(Failure(item.Delete(none)), QString("406:no such table: IDItem\ndel-prep"));

    QVERIFY(db->Init().Check());
    LabelRec label(db.get());
    label.uidUser = 1;
    label.name = "Sea";
    QVERIFY(label.Insert().Check());
    // The same record again has the same uidUser and name, which the unique index refuses.
    QCOMPARE(Failure(label.Insert()), QString("406:UNIQUE constraint failed: IDLabel.uidUser, IDLabel.name\nins-exec"));
    label.name = "Sky";
    QVERIFY(label.Insert().Check());
    label.name = "sea";  // the name compares without case
    // The record has a uid from its insert, so Save updates, as "upd-exec" shows, and the new name
    // collides with the stored "Sea".
    QCOMPARE(Failure(label.Save()), QString("406:UNIQUE constraint failed: IDLabel.uidUser, IDLabel.name\nupd-exec"));
    QVERIFY(catcher.Take().isEmpty());
  }

  // A bad index ends the table's creation; the indexes before it stand.
  void anIndexNamingAnUnknownFieldFails() {
    // Static because the local class below uses it, and a local class cannot use automatic
    // variables of the function around it. A "+" joins the fields of one index; the second index
    // names a field the table lacks, and the third is sound, to show that creation stops before
    // it.
    static const DBTableDef badTable("IDBad", {{"uid", "INT|AUTOINCR"}, {"a", "INT"}},
                                     {{"a", "0"}, {"a+nosuch", "UNIQUE"}, {"uid", "0"}});
    class BadRec : public Controller {
     public:
      explicit BadRec(Database* db) : Controller(badTable, db) {}
      DBField uid, a;
      // Members are initialised in the order they are declared, so end must come after the fields
      // it closes.
      EndFields end{this};
    };
    QTemporaryDir dir;
    DBParms parms;
    parms.SetFileName(dir.filePath("bad"));
    Database db(new SQLiteModel(parms), parms);
    QVERIFY(parms.error.Check());
    db.AddPrototype(new BadRec(&db));
    QCOMPARE(Failure(db.Init()), QString("405:Create index IDBad:a+nosuch field unknown nosuch\n"));
    Peek peek(dir.filePath("bad"));
    // The table and index 0 remain; index 2 is missing although nothing is wrong with it, because
    // the failure at index 1 ended the work.
    QCOMPARE(peek.Column("SELECT name FROM sqlite_master WHERE tbl_name='IDBad' ORDER BY name"),
             (QStringList{"IDBad", "ix_IDBad_0"}));
  }
};

ZE4_TEST(TestDBStatements)
#include "test_DBStatements.moc"
