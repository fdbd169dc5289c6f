// Records over real files: fields by position, reading rows, keys, foreign
// fields, failures that reach the report, and scoped transactions.

#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

using namespace itemdbtest;

class TestControllerRecords : public QObject {
  Q_OBJECT

 private slots:
  // The fields are bound by the order in which the record declares them, not by their names: uid
  // is 0, uidUser 1 and name 2. A field moved in the record but not in the table would take
  // another column.
  void fieldsTakeTheirColumnsByPosition() {
    LabelRec label;
    QCOMPARE(label.FieldCount(), IDLabelTable.FieldCount());
    for (int i = 0; i < label.FieldCount(); ++i) {
      QCOMPARE(label.Field(i).Name(), IDLabelTable.Field(i).Name());
      QCOMPARE(label.Field(i).Owner(), static_cast<Controller*>(&label));
    }
    QCOMPARE(&label.Field(2), &label.name);
    QCOMPARE(label.uid.Variant(), QVariant(-1));
    QVERIFY(label.name.IsNull());
    QCOMPARE(label.TableName(), String("IDLabel"));
    RelationRec relation;
    QCOMPARE(relation.TableName(), String("IDRelation"));
    QVERIFY(!relation.HasUid());
    // With no uid column Uid gives back -1, the value handed in.
    QCOMPARE(relation.Uid(-1), -1);
  }

  // The uid afterwards tells the two kinds of miss apart: -1 is the untouched start value, as no
  // query ran, while 0 means that a query ran and found no row.
  void loadByUid_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("uidAfter");
    QTest::addColumn<QString>("nameAfter");
    QTest::newRow("0 runs no query") << 0 << 0 << -1 << "";
    QTest::newRow("a negative uid runs no query") << -5 << 0 << -1 << "";
    QTest::newRow("a uid with no row") << 99 << 0 << 0 << "";
    QTest::newRow("a stored row") << 2 << 2 << 2 << "Sky";
  }
  void loadByUid() {
    QFETCH(int, asked);
    QFETCH(int, result);
    QFETCH(int, uidAfter);
    QFETCH(QString, nameAfter);
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    LabelRec writer(db);
    // The file is new, so "Sea" gets uid 1 and "Sky" uid 2, the one the last data row asks for.
    for (const char* name : {"Sea", "Sky"}) {
      writer.uid = -1;
      writer.name = name;
      QVERIFY(writer.Insert().Check());
    }
    LabelRec label(db);
    QCOMPARE(label.LoadByUid(asked), result);
    QCOMPARE(label.uid.ToInt(), uidAfter);
    QCOMPARE(QString(label.name.Text()), nameAfter);
  }

  // Next returns 0 here as it does behind the last row, but that case also sets the uid to 0;
  // without a cursor the record keeps its -1 and its title.
  void nextWithoutASelectTouchesNothing() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "g1");
    ItemRec fresh(db);
    fresh.title = "kept";
    QCOMPARE(fresh.Next(), 0);
    QCOMPARE(fresh.uid.ToInt(), -1);
    QCOMPARE(fresh.title.Text(), String("kept"));
  }

  void selectingAndStepping() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "g1", "Cliffs");
    Insert(item, "g2", "Beach");
    Insert(item, "g3", "Alps");

    DBParms byTitle;
    byTitle.SetOrder("title");
    // By title the rows come as Alps, Beach, Cliffs, which were inserted third, second and first.
    QCOMPARE(item.SelectUids(byTitle), (QVector<int>{3, 2, 1}));
    DBParms all;
    QVERIFY(item.Select(all).Check());
    QCOMPARE(item.Next(), 1);
    QCOMPARE(item.guid.Text(), String("g1"));
    QCOMPARE(item.Next(), 2);
    QCOMPARE(item.Next(), 3);
    QCOMPARE(item.Next(), 0);
    QCOMPARE(item.uid.ToInt(), 0);
    // The cursor stays, finished, until it is closed.
    QVERIFY(item.Cursor());
    QCOMPARE(item.Next(), 0);
    item.CloseQuery();
    QVERIFY(!item.Cursor());

    DBParms uidsOnly;
    // Only the uid is read in this mode, so the record takes uid 2, the first above 1, while the
    // title set below survives. SelectFirst also closes its cursor, so no CloseQuery is needed
    // after it.
    uidsOnly.SetUidsOnly().AddInt("uid>", 1);
    item.title = "untouched";
    QCOMPARE(item.SelectFirst(uidsOnly), 2);
    QCOMPARE(item.title.Text(), String("untouched"));
    QVERIFY(!item.Cursor());
  }

  // A table without uid: every row steps as 1, saving always inserts, and
  // there are no uids to list.
  void aTableWithoutUid() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    RelationRec relation(db);
    relation.uid1 = 1;
    relation.relation = "s";
    relation.uid2 = 2;
    QVERIFY(relation.Save().Check());
    relation.uid2 = 3;
    QVERIFY(relation.Save().Check());
    DBParms all;
    QVERIFY(relation.Select(all).Check());
    QCOMPARE(relation.Next(), 1);
    QCOMPARE(relation.Next(), 1);
    QCOMPARE(relation.Next(), 0);
    QCOMPARE(relation.SelectUids(all), QVector<int>{});
    // Peek is given the path of the file and not the Database, so it counts what was really
    // stored.
    QCOMPARE(Peek(main.file).Count("IDRelation"), 2);
  }

  void keyCondition_data() {
    QTest::addColumn<int>("uid");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("condition");
    // The type and guid are set as well but left out: a stored uid already names one row.
    QTest::newRow("a stored uid decides alone") << 12 << "pz" << "g" << "uid=12";
    QTest::newRow("the set fields in field order") << -1 << "pz" << "g1" << "type='pz' AND guid='g1'";
    QTest::newRow("a quote doubled") << -1 << "" << "O'B" << "guid='O''B'";
    QTest::newRow("no field set") << -1 << "" << "" << "";
  }
  void keyCondition() {
    QFETCH(int, uid);
    QFETCH(QString, type);
    QFETCH(QString, guid);
    QFETCH(QString, condition);
    ItemRec item;
    item.uid = uid;
    // An empty column in the data means that the field is left unset. Unset fields take no part in
    // the condition, so with none set the condition is empty.
    if (!type.isEmpty()) item.type = String(type);
    if (!guid.isEmpty()) item.guid = String(guid);
    QCOMPARE(QString(item.KeyCondition()), condition);
    LabelRec label;
    label.uidUser = 4;
    QCOMPARE(QString(label.KeyCondition()), QString("uidUser=4"));
  }

  void insertIfNewTakesAnEqualRow() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    Insert(item, "g1", "O'Brien's");
    Insert(item, "g2", "Two");

    ItemRec same(db);
    same.type = "pz";
    same.guid = "g1";
    same.title = "O'Brien's";
    QVERIFY(same.InsertIfNew().Check());
    // The row found has the same type, guid and title, so the record takes its uid 1 and nothing
    // is written. The quotes in the title must be doubled for this search to work.
    QCOMPARE(same.uid.ToInt(), 1);
    ItemRec other(db);
    other.type = "pz";
    other.guid = "g3";
    QVERIFY(other.InsertIfNew().Check());
    QCOMPARE(other.uid.ToInt(), 3);
    // Nothing set: the first stored row is equal.
    ItemRec empty(db);
    QVERIFY(empty.FindExisting());
    QCOMPARE(empty.uid.ToInt(), 1);
    // FindExisting has already given this record uid 1, which now decides alone; the row is there,
    // so the count below stays at the three of g1, g2 and g3.
    QVERIFY(empty.InsertIfNew().Check());
    QCOMPARE(Peek(main.file).Count("IDItem"), 3);

    RelationRec relation(db);
    relation.uid1 = 5;
    relation.relation = "s";
    relation.uid2 = 6;
    QVERIFY(relation.InsertIfNew().Check());
    // The relation has no uid to remember from the first call, so the second has to find the row
    // by its three fields.
    QVERIFY(relation.InsertIfNew().Check());
    QCOMPARE(Peek(main.file).Count("IDRelation"), 1);
  }

  void aDateOfZeroReadsAsNoDate() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    item.type = "pz";
    item.guid = "g";
    item.dateCreated = qint64(0);
    // Milliseconds of this size do not fit in 32 bits, so the value also shows that dates are kept
    // as 64-bit numbers on the way in and out.
    item.dateUpdated = qint64(1700000000123);
    QVERIFY(item.Insert().Check());
    ItemRec read(db);
    QCOMPARE(read.LoadByUid(1), 1);
    QVERIFY(read.dateCreated.IsNull());
    // The date that reads as none holds a variant of type String, not a number, so code that looks
    // at the variant's type must expect both.
    QCOMPARE(int(read.dateCreated.Variant().type()), int(QVariant::String));
    QCOMPARE(read.dateUpdated.Variant(), QVariant(qint64(1700000000123)));
  }

  // The foreign value takes no column; the foreign key names a label.
  void foreignFieldsAreFilledFromTheirTable() {
    ReportCatcher catcher;
    QTemporaryDir dir;
    DBParms parms;
    parms.SetFileName(dir.filePath("notes"));
    Database db(new SQLiteModel(parms), parms);
    // A constructor has no result to return, so the outcome of opening is read from the error in
    // parms.
    QVERIFY(parms.error.Check());
    db.AddPrototype(new LabelRec(&db)).AddPrototype(new NoteRec(&db));
    QVERIFY(db.Init().Check());
    LabelRec label(&db);
    label.name = "Harbour";
    QVERIFY(label.Insert().Check());
    NoteRec note(&db);
    note.uidLabel = label.uid.ToInt();
    note.text = "first";
    QVERIFY(note.Insert().Check());
    // Only label 1 exists, so 77 names no row.
    note.uidLabel = 77;
    note.text = "orphan";
    QVERIFY(note.Insert().Check());

    DBParms resolving;
    resolving.SetResolveForeign();
    QVERIFY(note.Select(resolving).Check());
    QCOMPARE(note.Next(), 1);
    QCOMPARE(note.text.Text(), String("first"));
    QCOMPARE(note.labelName.Text(), String("Harbour"));
    QCOMPARE(note.Next(), 2);
    QCOMPARE(note.text.Text(), String("orphan"));
    // A key without a row gives this placeholder and no report, as the empty catcher below
    // confirms; the other fields of the note load as usual.
    QCOMPARE(note.labelName.Text(), String("!foreign!"));
    note.CloseQuery();
    QVERIFY(catcher.Take().isEmpty());

    // A database without the foreign table.
    QTemporaryDir other;
    DBParms otherParms;
    otherParms.SetFileName(other.filePath("notes"));
    Database alone(new SQLiteModel(otherParms), otherParms);
    alone.AddPrototype(new NoteRec(&alone));
    QVERIFY(alone.Init().Check());
    NoteRec lost(&alone);
    lost.uidLabel = 1;
    lost.text = "x";
    QVERIFY(lost.Insert().Check());
    DBParms resolvingThere;
    resolvingThere.SetResolveForeign();
    QCOMPARE(lost.SelectFirst(resolvingThere), 1);
    // Here the table itself is unknown to the database, which is reported with its name. The note
    // is still found: SelectFirst returned its uid 1.
    QCOMPARE(catcher.TakeDetails(), QStringList{"405:Foreign ctlr \nIDLabel"});
  }

  // A SELECT without conditions that fails leaves an empty cursor; closing
  // it reports the failure. With conditions the failure is returned.
  void failedSelectsReachTheReport() {
    ReportCatcher catcher;
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    DBParms raw;
    raw.SetSql("SELECT * FROM nosuch");
    QVERIFY(item.Select(raw).Check());
    QCOMPARE(item.Next(), 0);
    QVERIFY(catcher.Take().isEmpty());
    item.CloseQuery();
    // The details hold the code and the engine's text, then the context on a second line: "SELECT"
    // here, "qryByArgs" for a select with conditions.
    QCOMPARE(catcher.TakeDetails(), QStringList{"406:no such table: nosuch\nSELECT"});

    DBParms broken;
    broken.SetSelect("* FROM nosuch").AddInt("uid", 1);
    QCOMPARE(Failure(item.Select(broken)), QString("406:no such table: nosuch\nqryByArgs"));
    // The failure was already returned, so closing must not report it as well: the list taken at
    // the end holds only the entry from SelectFirst.
    item.CloseQuery();
    DBParms brokenAgain;
    brokenAgain.SetSelect("* FROM nosuch").AddInt("uid", 1);
    // SelectFirst returns a uid and has no way to return an error, so 0 covers both no row and a
    // failure, and the failure goes to the report.
    QCOMPARE(item.SelectFirst(brokenAgain), 0);
    QCOMPARE(catcher.TakeDetails(), QStringList{"406:no such table: nosuch\nqryByArgs"});
  }

  void guards() {
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    DBModel* model = db->Model();
    ItemRec item(db);
    // Reads the file apart from the Database under test, so rows of an open transaction do not
    // show until they are committed.
    Peek peek(main.file);
    {
      Error begun;
      DBTransaction outer(db, begun);
      QVERIFY(begun.Check());
      QVERIFY(!outer.IsJoined());
      Insert(item, "outer");
      {
        DBTransaction inner(db);
        QVERIFY(inner.IsJoined());
        Insert(item, "inner");
        // A joined guard has no transaction of its own: its Rollback succeeds but undoes nothing,
        // the outer one stays open, and the row "inner" is stored when the outer guard commits.
        QVERIFY(inner.Rollback().Check());
      }
      QCOMPARE(model->OpenTransactions(), 1);
      {
        DBTransaction inner(db);
        QVERIFY(inner.Commit().Check());
      }
      QCOMPARE(model->OpenTransactions(), 1);
      QCOMPARE(peek.Count("IDItem"), 0);
      QVERIFY(outer.Commit().Check());
      QCOMPARE(model->OpenTransactions(), 0);
      // A second Commit finds nothing open and still succeeds.
      QVERIFY(outer.Commit().Check());
    }
    QCOMPARE(peek.Column("SELECT guid FROM IDItem ORDER BY uid"), (QStringList{"outer", "inner"}));

    // Left without Commit a guard commits; switched, it rolls back.
    {
      DBTransaction unfinished(db);
      Insert(item, "kept");
    }
    {
      DBTransaction dropped(db);
      dropped.SetRollbackOnDestroy();
      Insert(item, "dropped");
    }
    {
      DBTransaction undone(db);
      Insert(item, "undone");
      // After an explicit Rollback the guard has nothing left to commit when it is destroyed, so
      // "undone" does not appear in the list below.
      QVERIFY(undone.Rollback().Check());
    }
    QCOMPARE(model->OpenTransactions(), 0);
    QCOMPARE(peek.Column("SELECT guid FROM IDItem ORDER BY uid"), (QStringList{"outer", "inner", "kept"}));
  }
};

ZE4_TEST(TestControllerRecords)
#include "test_ControllerRecords.moc"
