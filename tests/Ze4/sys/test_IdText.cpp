/*
 * Fills a list of id and text pairs and checks that adding returns the new index and that lookup
 * by id finds the first match or gives -1.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/IdText.h"
#include "tests/TestRegistry.h"

class TestIdText : public QObject {
  Q_OBJECT
 private slots:
  void indexOf_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::newRow("first entry") << 7 << 0;
    QTest::newRow("first of two with the id") << 3 << 1;
    QTest::newRow("absent") << 99 << -1;
  }
  void indexOf() {
    QFETCH(int, id);
    QFETCH(int, index);
    IdTextList list;
    QCOMPARE(list.Add(7, "seven"), 0);
    QCOMPARE(list.Add(3, "three"), 1);
    // A repeated id is added as a separate entry and does not replace the first.
    QCOMPARE(list.Add(3, "again"), 2);
    QCOMPARE(list.IndexOf(id), index);
    if (index >= 0) QCOMPARE(list.At(index)->id, id);
    QCOMPARE(QString(list.At(2)->text), QString("again"));
  }
};

ZE4_TEST(TestIdText)
#include "test_IdText.moc"
