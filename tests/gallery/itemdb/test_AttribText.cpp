// The attribute text: setting, removing and reading items by whole keys in
// any case, with "/" kept inside values, on texts that may be damaged.

#include <QtTest/QtTest>

#include "gallery/itemdb/AttribText.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

using namespace itemdbtest;

namespace {
// Character 27, which stands for a "/" inside a stored value.
const QString Esc(QChar(27));
}

class TestAttribText : public QObject {
  Q_OBJECT

 private slots:
  // Each step works on the text the one before returned. A key is found in any case, the new item
  // takes the old one's place with its own spelling, and a slash before the key is optional.
  void setReplacesTheItemOfItsKeyInPlace() {
    String text;
    text = SetAttribValue(text, "said:1");
    QCOMPARE(QString(text), QString("/said:1"));
    text = SetAttribValue(text, "keep");
    QCOMPARE(QString(text), QString("/said:1/keep"));
    text = SetAttribValue(text, "SAID:0");
    QCOMPARE(QString(text), QString("/SAID:0/keep"));
    text = SetAttribValue(text, "/keep:2");
    QCOMPARE(QString(text), QString("/SAID:0/keep:2"));
  }

  // A flag and an empty value both read as "1", so an empty answer means that the key is absent.
  void read_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("a flag reads 1") << "/keep" << "keep" << "1";
    QTest::newRow("an empty value reads 1") << "/said:1/prms:" << "prms" << "1";
    QTest::newRow("whole keys only") << "/keep" << "kee" << "";
    QTest::newRow("a longer key is another key") << "/keeper:3/keep:4" << "keep" << "4";
    QTest::newRow("case ignored") << "/OnCtx:gallery" << "onctx" << "gallery";
    QTest::newRow("trimmed") << "/prms: x /a:b" << "prms" << "x";
    QTest::newRow("escape read as slash") << "/path:a" + Esc + "b" << "path" << "a/b";
    // An item starts only at a "/", so the "keep" behind the colon is part of the value of prms.
    QTest::newRow("a value never starts a key") << "/prms:keep" << "keep" << "";
    QTest::newRow("empty text") << "" << "keep" << "";
    QTest::newRow("text without items") << "keep:1" << "keep" << "";
    QTest::newRow("a damaged text with the key twice reads the first") << "/a:1/a:2" << "a" << "1";
  }
  void read() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(QString(GetAttribValue(String(text), String(key))), value);
  }

  void aSlashInAValueIsStoredAsEscape() {
    const String text = SetAttribValue(String(), "path:a/b");
    // Stored as it is, "/path:a/b" would read as path with the value "a" followed by a flag "b";
    // the escape keeps the value in one item.
    QCOMPARE(QString(text), "/path:a" + Esc + "b");
    QCOMPARE(QString(GetAttribValue(text, "path")), QString("a/b"));
    // Setting it again finds the item whatever its value holds.
    QCOMPARE(QString(SetAttribValue(text, "path:c")), QString("/path:c"));
  }

  void remove_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("the item goes") << "/said:1/keep" << "said" << "/keep";
    QTest::newRow("with a leading slash") << "/said:1/keep" << "/KEEP" << "/said:1";
    // "sai" is only the beginning of "said", and removal compares whole keys just as reading does.
    QTest::newRow("an absent key changes nothing") << "/said:1/keep" << "sai" << "/said:1/keep";
  }
  void remove() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, after);
    QCOMPARE(QString(RemoveAttribValue(String(text), String(key))), after);
  }

  void theRecordFormsWorkOnTheAttributeField() {
    LabelRec label;
    QVERIFY(label.attrs.IsNull());
    QCOMPARE(QString(GetAttribValue(label, label.attrs, "keep")), QString());
    // Removing from a null field must leave it null, not turn it into an empty text.
    RemoveAttribValue(label, label.attrs, "keep");
    QVERIFY(label.attrs.IsNull());
    // The inner call runs first and its result serves as the record of the outer one, so "to:*" is
    // stored before "keep". Both write into the field itself.
    SetAttribValue(SetAttribValue(label, label.attrs, "to:*"), label.attrs, "keep");
    QCOMPARE(QString(label.attrs.Text()), QString("/to:*/keep"));
    QCOMPARE(QString(GetAttribValue(label, label.attrs, "TO")), QString("*"));
  }
};

ZE4_TEST(TestAttribText)
#include "test_AttribText.moc"
