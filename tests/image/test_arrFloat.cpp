/*
 * Checks the appending of one value several times to a float array. Each row gives the contents
 * before, the value, the count and the contents expected after. The array is filled with one Add
 * per value, extended by a single AddRepeated, and read back into a QVector that QCOMPARE can
 * compare whole.
 */
#include <QtTest/QtTest>

#include "image/ImgParms.h"
#include "tests/TestRegistry.h"

class TestarrFloat : public QObject {
  Q_OBJECT

  static QVector<float> Values(const arrFloat& array) {
    QVector<float> out;
    for (int i = 0; i < array.Count(); ++i) out << array.At(i);
    return out;
  }

 private slots:
  // The repeats go after what the array holds; no count below 1 adds one.
  void addRepeatedAppends_data() {
    QTest::addColumn<QVector<float>>("before");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<float>>("after");
    QTest::newRow("three onto two") << QVector<float>{1, 2} << 5.5f << 3 << QVector<float>{1, 2, 5.5f, 5.5f, 5.5f};
    QTest::newRow("zeros into empty") << QVector<float>{} << 0.0f << 4 << QVector<float>{0, 0, 0, 0};
    QTest::newRow("one") << QVector<float>{7} << -1.0f << 1 << QVector<float>{7, -1};
    QTest::newRow("count 0") << QVector<float>{1, 2} << 9.0f << 0 << QVector<float>{1, 2};
    // A negative count must not shorten the array either: {1, 2} with -3 keeps both values.
    QTest::newRow("negative count") << QVector<float>{1, 2} << 9.0f << -3 << QVector<float>{1, 2};
    QTest::newRow("negative into empty") << QVector<float>{} << 9.0f << -1 << QVector<float>{};
  }
  void addRepeatedAppends() {
    QFETCH(QVector<float>, before);
    QFETCH(float, value);
    QFETCH(int, count);
    QFETCH(QVector<float>, after);
    arrFloat array;
    for (float v : before) array.Add(v);
    array.AddRepeated(value, count);
    QCOMPARE(Values(array), after);
    QCOMPARE(array.Count(), after.size());
  }
};

ZE4_TEST(TestarrFloat)
#include "test_arrFloat.moc"
