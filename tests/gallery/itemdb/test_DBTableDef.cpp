// The field-type notation of the table definitions, the index
// flags and the item store's six definitions.

#include <QtTest/QtTest>

#include "gallery/itemdb/DBTableDef.h"
#include "gallery/itemdb/IDTableDefs.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

using itemdbtest::ReportCatcher;

// Each slot here runs once per row of the _data function that shares its name. The first two build
// a definition from text and read it back through its getters; the third holds the real table
// definitions against lists written out below, so a changed column or index has to be changed here
// as well.
class TestDBTableDef : public QObject {
  Q_OBJECT

 private slots:
  // The type column is the number Type() returns: 1 for INT, 2 for VCHAR, 3 for CHAR, 4 for TEXT,
  // 5 for DATETIME, 6 for BLOB, and 0 when no type token was recognised.
  void fieldSpecs_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    // Flags as letters: a auto-increment, n no-case, r not-null, v foreign value.
    QTest::addColumn<QString>("flags");
    // Expected table, field and target field of a foreign key, in that order; an empty list stands
    // for three empty strings.
    QTest::addColumn<QStringList>("foreign");
    QTest::addColumn<QStringList>("reported");
    const QStringList none;
    QTest::newRow("VCHAR with NOCASE") << "VCHAR(256)|NOCASE" << 2 << 256 << "n" << none << none;
    QTest::newRow("CHAR with NOT_NULL") << "CHAR(2)|NOT_NULL" << 3 << 2 << "r" << none << none;
    QTest::newRow("lower case reads alike") << "char(2)|not_null" << 3 << 2 << "r" << none << none;
    QTest::newRow("VCHAR is not taken for CHAR") << "VCHAR(8)" << 2 << 8 << "" << none << none;
    QTest::newRow("TEXT with NOCASE") << "TEXT|NOCASE" << 4 << 0 << "n" << none << none;
    // A prefix is enough for TEXT: TEXTUAL gives type 4 and no report, while INTEGER further down
    // is not taken for INT.
    QTest::newRow("whatever begins with TEXT") << "TEXTUAL" << 4 << 0 << "" << none << none;
    QTest::newRow("INT with AUTOINCR") << "INT|AUTOINCR" << 1 << 0 << "a" << none << none;
    QTest::newRow("DATETIME") << "datetime" << 5 << 0 << "" << none << none;
    QTest::newRow("BLOB") << "BLOB" << 6 << 0 << "" << none << none;
    QTest::newRow("blanks around the bar") << "  VCHAR(12)  |  NOCASE |NOT_NULL " << 2 << 12 << "nr" << none
                                           << none;
    QTest::newRow("a hexadecimal size") << "VCHAR(0x10)" << 2 << 16 << "" << none << none;
    QTest::newRow("a real size is truncated") << "CHAR(2.9)" << 3 << 2 << "" << none << none;
    QTest::newRow("a size without its parenthesis") << "VCHAR(12" << 2 << 12 << "" << none << none;
    QTest::newRow("INTEGER is no type token")
        << "INTEGER" << 0 << 0 << "" << none << QStringList{"405:Creating f Property INTEGER unknown\n"};
    QTest::newRow("FOREIGN_V") << "VCHAR(256)|FOREIGN_V" << 2 << 256 << "v" << none << none;
    // Case matters for this token, although not_null and foreign_k are accepted in lower case. The
    // VCHAR(16) before the bar still counts.
    QTest::newRow("foreign_v in lower case is unknown")
        << "VCHAR(16)|foreign_v" << 2 << 16 << "" << none
        << QStringList{"405:Creating f Property foreign_v unknown\n"};
    // UNSIGNED is reported and passed over; NOCASE after it still takes effect, so one bad token
    // does not end the parsing.
    QTest::newRow("an unknown token beside known ones")
        << "INT|UNSIGNED|NOCASE" << 1 << 0 << "n" << none << QStringList{"405:Creating f Property UNSIGNED unknown\n"};
    QTest::newRow("FOREIGN_K with three parts")
        << "INT|FOREIGN_K(IDLabel-name-labelName)" << 1 << 0 << "" << QStringList{"IDLabel", "name", "labelName"}
        << none;
    QTest::newRow("FOREIGN_K with one part") << "INT|FOREIGN_K(IDLabel)" << 1 << 0 << ""
                                             << QStringList{"IDLabel", "", ""} << none;
    // The fourth part, d, is dropped without a report.
    QTest::newRow("FOREIGN_K takes three parts at most")
        << "INT|foreign_k(a-b-c-d)" << 1 << 0 << "" << QStringList{"a", "b", "c"} << none;
  }
  void fieldSpecs() {
    QFETCH(QString, spec);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QString, flags);
    QFETCH(QStringList, foreign);
    QFETCH(QStringList, reported);
    // The catcher is made before the definition and read after its block has closed, so a report
    // from the parsing or from a getter is counted.
    ReportCatcher catcher;
    {
      const DBFieldDef def("f", String(spec));
      QCOMPARE(def.Name(), String("f"));
      QCOMPARE(def.Type(), type);
      // Only CHAR and VCHAR carry a size worth comparing; the 0 in the other rows is filler and is
      // not checked.
      if (type == 2 || type == 3) QCOMPARE(def.Size(), size);
      QCOMPARE(def.IsAutoIncrement(), flags.contains('a'));
      QCOMPARE(def.IsNoCase(), flags.contains('n'));
      QCOMPARE(def.IsNotNull(), flags.contains('r'));
      QCOMPARE(def.IsForeignValue(), flags.contains('v'));
      const QStringList got{def.ForeignTable(), def.ForeignField(), def.TargetField()};
      // The parentheses keep the commas of the braced list from splitting the macro's arguments.
      QCOMPARE(got, foreign.isEmpty() ? (QStringList{"", "", ""}) : foreign);
    }
    QCOMPARE(catcher.TakeDetails(), reported);
  }

  void indexFlags_data() {
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("unique");
    QTest::newRow("UNIQUE") << "UNIQUE" << true;
    QTest::newRow("any case") << "unique" << true;
    // Tokens are cut at the bar and trimmed, and 0 and DESC are ignored without a report, unlike
    // unknown tokens in a field's notation.
    QTest::newRow("beside other tokens") << "0| Unique |DESC" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a longer word") << "UNIQUELY" << false;
  }
  void indexFlags() {
    QFETCH(QString, flags);
    QFETCH(bool, unique);
    ReportCatcher catcher;
    const DBIndexDef index("uid1+relation+uid2", String(flags));
    QCOMPARE(index.Fields(), String("uid1+relation+uid2"));
    QCOMPARE(index.IsUnique(), unique);
    QVERIFY(catcher.Take().isEmpty());
  }

  // The column order is every stored file's: records bind by position.
  void theItemStoreTablesKeepTheirColumnsInOrder_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    // A trailing ! is this test's mark for a unique index: uidUser+name! means the fields
    // uidUser+name with IsUnique() true.
    QTest::addColumn<QStringList>("indexes");
    // Names are compared with their case, so NAME as a column and name in its index are both
    // expected exactly as written.
    QTest::newRow("IDContext") << "IDContext" << QStringList{"uid", "NAME"} << QStringList{"name"};
    QTest::newRow("IDLabel") << "IDLabel" << QStringList{"uid", "uidUser", "name", "type", "context", "attrs"}
                             << QStringList{"uidUser+name!"};
    QTest::newRow("IDGenericRelation") << "IDGenericRelation" << QStringList{"uid1", "relation", "uid2"}
                                       << QStringList{"uid1+relation+uid2!", "uid2"};
    QTest::newRow("IDProp") << "IDProp" << QStringList{"uid", "uidUser", "uidItem", "uidLabel", "value"}
                            << QStringList{"uidItem", "uidUser+uidLabel"};
    QTest::newRow("IDItem") << "IDItem"
                            << QStringList{"uid",         "uidUser",     "privacy", "type",   "guid", "title",
                                           "dateCreated", "dateUpdated", "path",    "attribs"}
                            << QStringList{"guid", "uidUser+type"};
    QTest::newRow("IDGenericBlob") << "IDGenericBlob" << QStringList{"uidItem", "type", "guidObj", "data"}
                                   << QStringList{"uidItem+type!"};
  }
  void theItemStoreTablesKeepTheirColumnsInOrder() {
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, indexes);
    const DBTableDef* defs[] = {&IDContextTable, &IDLabelTable, &IDGenericRelationTable,
                                &IDPropTable,    &IDItemTable,  &IDGenericBlobTable};
    const DBTableDef* def = nullptr;
    for (const DBTableDef* d : defs)
      if (d->Name() == table) def = d;
    QVERIFY(def);
    QStringList gotFields, gotIndexes;
    for (int i = 0; i < def->FieldCount(); ++i) gotFields << def->Field(i).Name();
    for (int i = 0; i < def->IndexCount(); ++i)
      gotIndexes << def->Index(i).Fields() + (def->Index(i).IsUnique() ? "!" : "");
    // Whole lists are compared, so a missing, added or moved column fails just as a renamed one
    // does.
    QCOMPARE(gotFields, fields);
    QCOMPARE(gotIndexes, indexes);
  }
};

ZE4_TEST(TestDBTableDef)
#include "test_DBTableDef.moc"
