/*
 * Runs ScaleFontSizeMarks over a table: Qt Test calls fontSizeMarks once for each row of
 * fontSizeMarks_data, and the row's text and factor must give the expected string exactly.
 */
#include <QtTest/QtTest>

#include "Ze4/win/controls/TextParms.h"
#include "tests/TestRegistry.h"

class TestMarkupMarks : public QObject {
  Q_OBJECT

 private slots:
  void fontSizeMarks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("factor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number scaled") << "a$FONTSZ(12)b" << 1.5f << "a18.0b";
    QTest::newRow("factor 1 keeps one decimal") << "$FONTSZ(10)" << 1.0f << "10.0";
    QTest::newRow("empty number is 1") << "$FONTSZ()" << 2.0f << "2.0";
    // Each mark is scaled on its own, 2 to 4.0 and 7.5 to 15.0, and the text between them stays as
    // it is.
    QTest::newRow("several marks")
        << "<font size=$FONTSZ(2)>x</font><span style='font-size:$FONTSZ(7.5)px'>y</span>" << 2.0f
        << "<font size=4.0>x</font><span style='font-size:15.0px'>y</span>";
    QTest::newRow("six decimals at most") << "$FONTSZ(1)" << float(1.0 / 3) << "0.333333";
    QTest::newRow("no closing mark takes the rest") << "x$FONTSZ(3" << 1.0f << "x3.0";
    QTest::newRow("a rest that is no number") << "x$FONTSZ(3 pt and more" << 1.0f << "x0.0";
    QTest::newRow("a number that is no number") << "$FONTSZ(big)!" << 1.0f << "0.0!";
    QTest::newRow("factor 0") << "$FONTSZ(12)" << 0.0f << "0.0";
    // The number ends at the first closing parenthesis, so it reads "$FONTSZ(2", which is no
    // number and gives 0.0. The second parenthesis stays behind as plain text.
    QTest::newRow("a mark inside a number") << "$FONTSZ($FONTSZ(2))" << 1.0f << "0.0)";
    QTest::newRow("no mark") << "plain (text) $FONTSZ" << 2.0f << "plain (text) $FONTSZ";
    QTest::newRow("empty") << "" << 2.0f << "";
  }
  void fontSizeMarks() {
    QFETCH(QString, text);
    QFETCH(float, factor);
    QFETCH(QString, expected);
    QCOMPARE(QString(ScaleFontSizeMarks(text, factor)), expected);
  }
};

ZE4_TEST(TestMarkupMarks)
#include "test_MarkupMarks.moc"
