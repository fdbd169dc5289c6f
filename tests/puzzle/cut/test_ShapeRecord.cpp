/*
 * Checks the table that describes puzzle shapes by type number, and the lookups that go from a
 * text back to a type. The table rows are compared field by field, including numbers without an
 * entry. The lookups replace the caption texts for the length of a test, since a record holds a
 * caption only as a text number.
 */
#include <QtTest/QtTest>

#include "app/ShapeRecord.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/PuzzleTestKit.h"

class TestShapeRecord : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs tableRows once per row here. QFETCH and QTEST find columns by name, so a renamed
  // column must be changed in both places.
  void tableRows_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("caption");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("flags");
    QTest::newRow("0") << 0 << 13707 << "C"
                       << "ZU4" << 0;
    QTest::newRow("2 steps") << 2 << 13712 << "S"
                             << "steps" << 1;
    QTest::newRow("5 square") << 5 << 13709 << "Q"
                              << "square" << 1;
    QTest::newRow("6 cubist") << 6 << 13713 << "X"
                              << "cubist" << 0;
    QTest::newRow("7 none") << 7 << 0 << ""
                            << "" << 0;
    QTest::newRow("10 jigsaw") << 10 << 13702 << "J"
                               << "jigsaw" << 0;
    QTest::newRow("12 patches") << 12 << 13704 << "P"
                                << "patches" << 1;
    QTest::newRow("13 none") << 13 << 0 << ""
                             << "" << 0;
    QTest::newRow("15 jiggy") << 15 << 13705 << "G"
                              << "jiggy" << 0;
    QTest::newRow("16 outside") << 16 << 0 << ""
                                << "" << 0;
    QTest::newRow("-1 outside") << -1 << 0 << ""
                                << "" << 0;
  }
  void tableRows() {
    QFETCH(int, type);
    const ShapeRecord record = ShapeRecord::FromType(type);
    QTEST(record.caption.Value(), "caption");
    QTEST(QString(record.letter), "letter");
    QTEST(QString(record.name), "name");
    QTEST(int(record.flags), "flags");
  }

  void textsFindTheirType_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::newRow("letter") << "J" << 1 << 10;
    QTest::newRow("name") << "jigsaw" << 2 << 10;
    QTest::newRow("name, capital") << "Jigsaw" << 2 << -1;
    QTest::newRow("caption") << "Puzzle cut" << 0 << 10;
    // An empty text is matched like any other: type 7 has an empty letter, so it is returned
    // rather than -1.
    QTest::newRow("empty letter: first type without one") << "" << 1 << 7;
    QTest::newRow("unknown kind") << "J" << 3 << -1;
  }
  void textsFindTheirType() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    // Caption searches compare against these texts: "Puzzle cut" is text 13702, the caption of
    // type 10.
    puztest::Texts texts{{13702, "Puzzle cut"}, {13707, "Cells"}};
    QTEST(ShapeType::FromText(text, kind), "type");
  }

  void recordFromTextGuessesTheKind() {
    // "J" is both a letter and a caption text here, and the letter's type 10 wins. Kind -1 does
    // not try names, so "jigsaw" finds nothing.
    puztest::Texts texts{{13702, "Puzzle cut"}, {13703, "J"}};
    QCOMPARE(ShapeRecord::FromText("J", -1).type, 10);
    QCOMPARE(ShapeRecord::FromText("Puzzle cut", -1).type, 10);
    QCOMPARE(ShapeRecord::FromText("jigsaw", -1).type, -1);
    QCOMPARE(GetShapeText(10, 0), String("Puzzle cut"));
    QVERIFY(GetShapeText(13, 2).IsEmpty());
    QVERIFY(GetShapeText(7, 0).IsEmpty());
  }
};

ZE4_TEST(TestShapeRecord)
#include "test_ShapeRecord.moc"
