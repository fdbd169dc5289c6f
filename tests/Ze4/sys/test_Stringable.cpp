/*
 * Checks two conversions with tables of cases: text to a fixed count of floats, and float to int.
 * Each _data method fills a table, and Qt Test runs the method of the same name once per row,
 * where the columns are fetched by name. The rows pin down how text splits into tokens and what
 * unreadable or out-of-range input becomes.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Stringable.h"
#include "tests/TestRegistry.h"

class TestStringable : public QObject {
  Q_OBJECT
 private slots:
  void readFloats_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");
    QTest::newRow("plain") << "1.5,2" << "," << 1.5f << 2.0f;
    QTest::newRow("run of separators is one") << "1,,2" << "," << 1.0f << 2.0f;
    QTest::newRow("leading separator gives empty first") << ",2" << "," << 0.0f << 2.0f;
    QTest::newRow("missing second") << "5" << "," << 5.0f << 0.0f;
    QTest::newRow("empty text") << "" << "," << 0.0f << 0.0f;
    QTest::newRow("other separator is one token") << "10;20" << "," << 0.0f << 0.0f;
    QTest::newRow("every format character separates") << "3;4" << ",;" << 3.0f << 4.0f;
    QTest::newRow("white space around numbers") << " 7 , 8 " << "," << 7.0f << 8.0f;
    QTest::newRow("line end ends a token") << "1\n2" << "," << 1.0f << 2.0f;
    // After \r ends the token 1, \n ends an empty one, so the second float is 0 and the 2 is not
    // reached. Line ends do not merge as a run of commas does.
    QTest::newRow("second line end gives an empty token") << "1\r\n2" << "," << 1.0f << 0.0f;
    QTest::newRow("quotes protect separators") << "'1,2',3" << "," << 0.0f << 3.0f;
    QTest::newRow("not a number") << "x,4" << "," << 0.0f << 4.0f;
    QTest::newRow("comma is no decimal point") << "1;5" << ";" << 1.0f << 5.0f;
    QTest::newRow("no separators: one token") << "12" << "" << 12.0f << 0.0f;
  }
  void readFloats() {
    QFETCH(QString, text);
    QFETCH(QString, separators);
    QFETCH(float, a);
    QFETCH(float, b);
    // The -1 prefill shows that ReadFloats writes 0 for a missing or unreadable number instead of
    // leaving the slot untouched.
    float out[2] = {-1, -1};
    ReadFloats(text, separators.toUtf8().constData(), out, 2);
    QCOMPARE(out[0], a);
    QCOMPARE(out[1], b);
  }

  void floatToIntTruncatesAndHolds_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("positive") << 2.9f << 2;
    QTest::newRow("negative") << -2.9f << -2;
    // 1e20 does not fit an int, and a plain cast would be undefined behaviour, so the result must
    // stop at the limit.
    QTest::newRow("too large") << 1e20f << std::numeric_limits<int>::max();
    QTest::newRow("too small") << -1e20f << std::numeric_limits<int>::min();
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << 0;
  }
  void floatToIntTruncatesAndHolds() {
    QFETCH(float, value);
    QFETCH(int, expected);
    QCOMPARE(FloatToInt(value), expected);
  }
};

ZE4_TEST(TestStringable)
#include "test_Stringable.moc"
