/*
 * Checks on an item made without a database that SetAttribs overwrites the earlier text instead of
 * appending to it, returns the same object so that calls can be chained, and leaves the title
 * alone.
 */
#include <QtTest/QtTest>

#include "gallery/itemdb/IDItem.h"
#include "tests/TestRegistry.h"

class TestIDItem : public QObject {
  Q_OBJECT

 private slots:
  // The whole attribute text is replaced; the other fields stay.
  void setAttribsReplacesTheField() {
    IDItem item;
    item.title = String("Lake");
    QCOMPARE(&item.SetAttribs(String("/said:1/keep")), &item);
    QCOMPARE(QString(item.attribs.Text()), QString("/said:1/keep"));
    item.SetAttribs(String("/other"));
    QCOMPARE(QString(item.attribs.Text()), QString("/other"));
    QCOMPARE(QString(item.title.Text()), QString("Lake"));
  }
};

ZE4_TEST(TestIDItem)
#include "test_IDItem.moc"
