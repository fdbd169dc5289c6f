/*
 * Exercises int and float points and sizes, point lists, SwapMem and Vector3F through Qt Test. A
 * slot whose name ends in _data fills a table, and Qt Test then runs the slot without that ending
 * once per row. QFETCH finds a column by name and type, so a renamed or retyped column must change
 * in both slots. Results are mostly turned into text or Qt types before comparing, so a fault in
 * ToString or in a conversion can fail tests about something else.
 */
#include <QtTest/QtTest>

#include <limits>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "tests/TestRegistry.h"

namespace {
// One string holds the number, order and values of the points, so a single comparison covers the
// whole list. An empty list gives empty text.
QString Text(const arrPointF& list) { return list.ToString(","); }
}  // namespace

class TestPoint : public QObject {
  Q_OBJECT
 private slots:
  // Whole floats keep one decimal, as in 2.0, while a fraction is written with as many digits as
  // it needs, up to six.
  void floatPointText_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction and whole") << 1.5f << 2.0f << "," << "1.5,2.0";
    QTest::newRow("negative") << -0.25f << 12.0f << "," << "-0.25,12.0";
    QTest::newRow("other separator") << 4.0f << 3.0f << "; " << "4.0; 3.0";
    // 1/3 is cut to 0.333333, so reading it back gives a slightly different float. The round trip
    // still passes because QCOMPARE compares floats with a relative tolerance.
    QTest::newRow("six decimals") << 0.125f << 1.0f / 3 << "," << "0.125,0.333333";
  }
  void floatPointText() {
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QString, fmt);
    QFETCH(QString, text);
    const QByteArray f = fmt.toUtf8();
    QCOMPARE(QString(PointF(x, y).ToString(f)), text);
    QCOMPARE(QString(SizeF(x, y).ToString(f)), text);
    PointF back;
    back.FromString(text, f);
    QCOMPARE(back.x, x);
    QCOMPARE(back.y, y);
  }

  void intPointText() {
    QCOMPARE(QString(Point(-3, 7).ToString(",")), QString("-3,7"));
    QCOMPARE(QString(Size(640, 480).ToString("x")), QString("640x480"));
  }

  // Missing and unreadable numbers become 0. A run of separators after a number counts as one, but
  // a leading separator leaves the first number empty, so ",2" gives 0 and 2.
  void intPointFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("own separator") << "10;20" << ";" << 10 << 20;
    // The comma never occurs in the text, so "10;20" stays one piece that is no number: x reads 0,
    // and y has no piece left.
    QTest::newRow("foreign separator: one unreadable token") << "10;20" << "," << 0 << 0;
    QTest::newRow("doubled separator") << "1,,2" << "," << 1 << 2;
    QTest::newRow("leading separator") << ",2" << "," << 0 << 2;
    QTest::newRow("one number") << "5" << "," << 5 << 0;
    QTest::newRow("empty") << "" << "," << 0 << 0;
    QTest::newRow("fractions truncate toward zero") << "1.9,-1.9" << "," << 1 << -1;
    QTest::newRow("text after the last number") << "1,2,3" << "," << 1 << 2;
    // Converting a floating value beyond the int range with a plain cast is undefined in C++, so
    // the expected result is the nearest int limit.
    QTest::newRow("out of int range holds at the end") << "1e20,-1e20" << "," << std::numeric_limits<int>::max()
                                                      << std::numeric_limits<int>::min();
  }
  void intPointFromText() {
    QFETCH(QString, text);
    QFETCH(QString, fmt);
    QFETCH(int, x);
    QFETCH(int, y);
    // Starting from 99 shows that absent numbers are written as 0 and do not keep their old value.
    Point p(99, 99);
    QCOMPARE(QString(p.FromString(text, fmt.toUtf8()).ToString(",")), QString("%1,%2").arg(x).arg(y));
  }

  void nullPoints() {
    QVERIFY(Point().IsNull());
    QVERIFY(PointF().IsNull());
    QVERIFY(!PointF(0, 1).IsNull());
    // An unset global point holds NaN, which is not 0.
    QVERIFY(!PointGlobal().IsNull());
    // NaN is unequal even to itself, so this has to ask isnan instead of comparing values.
    QVERIFY(std::isnan(PointGlobal().x));
  }

  void fromPointF_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("halves away from zero") << 2.5f << -2.5f << true << QPoint(3, -3);
    QTest::newRow("truncated") << 2.5f << -2.5f << false << QPoint(2, -2);
    QTest::newRow("below and at a half") << 0.49f << -0.5f << true << QPoint(0, -1);
    // Truncation goes toward zero: -0.9 becomes 0, where rounding down would give -1.
    QTest::newRow("truncated negative") << -0.9f << 0.9f << false << QPoint(0, 0);
  }
  void fromPointF() {
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, round);
    QFETCH(QPoint, expected);
    QCOMPARE(QPoint(Point::FromPointF(PointF(x, y), round)), expected);
  }

  void conversionsNarrowToFloat() {
    const PointF p(QPointF(0.1, 2.5));
    QCOMPARE(p.x, 0.1f);
    QCOMPARE(p.y, 2.5f);
    const SizeF s(Size(3, 4));
    QCOMPARE(QString(s.ToString(",")), QString("3.0,4.0"));
  }

  void arithmetic() {
    QCOMPARE(QPointF(PointF(1, 2) + PointF(3, 4)), QPointF(4, 6));
    QCOMPARE(QPoint(Point(1, 2) - Point(3, 5)), QPoint(-2, -3));
    QCOMPARE(QPointF(PointF(3, 6) / 3), QPointF(1, 2));
    // Mul works per coordinate: 2 * 4 = 8 and 3 * 5 = 15.
    QCOMPARE(QPointF(Mul(PointF(2, 3), PointF(4, 5))), QPointF(8, 15));
    QCOMPARE(QPointF(PointF(PointF(6, 8).DividedBy(SizeF(2, 4)))), QPointF(3, 2));
    // An int division by a zero extent must not crash.
    QCOMPARE(QPoint(Point(Point(6, 8).DividedBy(Size(0, 2)))), QPoint(0, 4));
    QCOMPARE(Point(0, 0).Distance(Point(3, 4)), 5);
    QCOMPARE(PointF(3, 4).Length(), 5.0f);
    // The ratio must be taken in floating point; int division of 16 by 9 would give 1.
    QCOMPARE(Ratio(Size(16, 9), Point()), 16.0 / 9.0);
  }

  // Halves go toward plus infinity here: 2.5 becomes 3 and -2.5 becomes -2. Point::FromPointF
  // differs, as it rounds -2.5 to -3.
  void toQPointScaled_data() {
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<float>("f");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("halves round up") << QPoint(5, -5) << 0.5f << QPoint(3, -2);
    QTest::newRow("one and a half") << QPoint(3, -1) << 1.5f << QPoint(5, -1);
    QTest::newRow("nearest") << QPoint(10, 10) << 0.33f << QPoint(3, 3);
  }
  void toQPointScaled() {
    QFETCH(QPoint, p);
    QFETCH(float, f);
    QFETCH(QPoint, expected);
    QCOMPARE(Point(p).ToQPointScaled(f), expected);
  }

  void intPointArithmetic() {
    const Point sum = Point(1, 2) + Point(3, -5);
    QCOMPARE(sum.ToQPoint(), QPoint(4, -3));
    QCOMPARE((-Point(2, -7)).ToQPoint(), QPoint(-2, 7));
    QCOMPARE(QSize(Point::Plus(Size(10, 20), Point(1, 2))), QSize(11, 22));
    QCOMPARE(QSize(Point::Minus(Size(10, 20), Size(1, 2))), QSize(9, 18));
    Point p(5, 5);
    // The subtraction changes p itself and returns the new value, 5 - 1 = 4 and 5 - 2 = 3. Assign
    // then overwrites p.
    QCOMPARE(p.SubtractInPlace(Point(1, 2)).ToQPoint(), QPoint(4, 3));
    QCOMPARE(p.Assign(Point(-1, 0)).ToQPoint(), QPoint(-1, 0));
    // Slope is the y difference over the x difference: (6 - 2) / (4 - 2) = 2.
    QCOMPARE(Point(4, 6).Slope(Point(2, 2)), 2.0);
    // One differing coordinate is enough to make points unequal.
    QVERIFY(Point(1, 2) != Point(1, 3));
    QVERIFY(!(Point(1, 2) != Point(1, 2)));
    QCOMPARE(Point(1, 2).ToQPointF(), QPointF(1, 2));
  }

  void floatPointTests() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QVERIFY(PointF(1.5f, 2).Equals(1.5f, 2));
    // Equals follows float comparison, so a point holding NaN does not equal its own coordinates.
    QVERIFY(!PointF(nan, 2).Equals(nan, 2));
    QVERIFY(PointF(0, 0).IsZero());
    QVERIFY(!PointF(nan, 0).IsZero());
    QVERIFY(Size(0, 0).IsZero());
    QCOMPARE(PointF(1, 2).Offset(Point(10, 20)).ToQPointF(), QPointF(11, 22));
    QCOMPARE(PointF(1, -2).Scaled(1.5f).ToQPointF(), QPointF(1.5, -3));
  }

  void sizes() {
    // Int sizes truncate after scaling: -2.5 becomes -2 and 3.5 becomes 3, unlike ToQPointScaled,
    // which rounds to the nearest.
    QCOMPARE(QSize(Size(-5, 7).Scaled(0.5f)), QSize(-2, 3));
    QCOMPARE(Size(-3, 4).AbsArea(), qint64(12));
    // The product 10,000,000,000 does not fit in 32 bits, so the multiplication itself must be
    // done in 64 bits.
    QCOMPARE(Size(100000, 100000).AbsArea(), qint64(10000000000));
    Size s;
    QCOMPARE(QSize(Size(s.FromPoint(Point(3, 4)))), QSize(3, 4));
    QCOMPARE(QString(SizeF(QSizeF(1.5, 2)).ToString(",")), QString("1.5,2.0"));
    QCOMPARE(QString(SizeF(Point(3, 4)).ToString(",")), QString("3.0,4.0"));
    // The size comes from width and height; the position 9, 9 is ignored.
    QCOMPARE(QString(SizeF().FromRect(RectF(9, 9, 2.5f, 3)).ToString(",")), QString("2.5,3.0"));
    const SizeF sum = SizeF(1, 2) + SizeF(0.5f, 0.25f);
    QCOMPARE(QString(sum.ToString(",")), QString("1.5,2.25"));
  }

  void pointListAppends() {
    arrPointF list;
    list << PointF(1, 2) << PointF(3, 4);
    QCOMPARE(Text(list), QString("1.0,2.0,3.0,4.0"));
  }

  void rotateAround_data() {
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<float>("degrees");
    QTest::addColumn<QPointF>("expected");
    // y grows downward: a positive quarter turn takes +x to +y.
    QTest::newRow("quarter turn") << QPointF(1, 0) << QPointF(0, 0) << 90.0f << QPointF(0, 1);
    // The offset from the centre is (1, 0); half a turn makes it (-1, 0), which lands on (1, 1).
    QTest::newRow("half turn about a centre") << QPointF(3, 1) << QPointF(2, 1) << 180.0f << QPointF(1, 1);
    QTest::newRow("the centre itself") << QPointF(2, 1) << QPointF(2, 1) << 45.0f << QPointF(2, 1);
  }
  void rotateAround() {
    QFETCH(QPointF, p);
    QFETCH(QPointF, centre);
    QFETCH(float, degrees);
    QFETCH(QPointF, expected);
    PointF q(p);
    q.RotateAround(PointF(centre), Degree(degrees));
    // Sine and cosine leave tiny remainders where 0 is expected, and a relative comparison against
    // 0 would reject them, hence the fixed tolerance.
    QVERIFY2(qAbs(q.x - expected.x()) < 1e-5 && qAbs(q.y - expected.y()) < 1e-5, qPrintable(q.ToString(",")));
  }

  void pointListFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("points");
    QTest::newRow("odd count: last y is 0") << "1,2,3" << "," << "1.0,2.0,3.0,0.0";
    QTest::newRow("trailing separator adds no point") << "1,2," << "," << "1.0,2.0";
    QTest::newRow("empty") << "" << "," << "";
    QTest::newRow("doubled separator") << "1,,2" << "," << "1.0,2.0";
    // The format is a set of separator characters, not one string: both the space and the
    // semicolon split the text.
    QTest::newRow("any format character") << "1 2;3 4" << " ;" << "1.0,2.0,3.0,4.0";
    QTest::newRow("quotes are ordinary") << "'1,2'" << "," << "0.0,0.0";
    // The line end does not split, so "1\n2" is one unreadable piece and gives x = 0.
    QTest::newRow("line ends are ordinary") << "1\n2,3" << "," << "0.0,3.0";
  }
  void pointListFromText() {
    QFETCH(QString, text);
    QFETCH(QString, fmt);
    QFETCH(QString, points);
    arrPointF list;
    // The point already in the list must vanish, which shows that FromString replaces the content
    // instead of appending.
    list.Add(PointF(9, 9));
    list.FromString(text, fmt.toUtf8());
    QCOMPARE(Text(list), points);
    // For a list, IsNull means that it has no points. A list holding the single point 0, 0 is not
    // null, as the quotes row shows.
    QCOMPARE(list.IsNull(), points.isEmpty());
  }

  void pointListText() {
    arrPointF list;
    list << PointF(1.5f, 2) << PointF(-3, 0);
    QCOMPARE(QString(list.ToString(";")), QString("1.5;2.0;-3.0;0.0"));
    arrPointF back;
    back.FromString(list.ToString(";"), ";");
    QCOMPARE(Text(back), Text(list));
  }

  void swapMem() {
    PointF a(1, 2), b(3, 4);
    SwapMem(&a, &b, sizeof(PointF));
    QCOMPARE(QPointF(a), QPointF(3, 4));
    QCOMPARE(QPointF(b), QPointF(1, 2));
    // A length of zero must leave both points as the first swap left them.
    SwapMem(&a, &b, 0);
    QCOMPARE(QPointF(a), QPointF(3, 4));
  }

  void vector3() {
    // Per component: (1 + 3 - 0) / 2 = 2, (2 + 2 - 0) / 2 = 2 and (3 + 1 - 4) / 2 = 0.
    const Vector3F v = (Vector3F(1, 2, 3) + Vector3F(QVector3D(3, 2, 1)) - Vector3F(0, 0, 4)) / 2;
    QCOMPARE(QVector3D(v.x, v.y, v.z), QVector3D(2, 2, 0));
  }
};

// A Q_OBJECT class defined in a .cpp needs its generated .moc included after the class, so the
// include below must stay at the end.
ZE4_TEST(TestPoint)
#include "test_tPoint.moc"
