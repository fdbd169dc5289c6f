/*
 * Checks int and float rectangles, and above all where the two kinds disagree about edges. An int
 * rectangle counts its last pixel as inside, so columns 0 to 9 have width 10 and right edge 9,
 * while a float rectangle of that width ends at 10. This difference runs through the expected
 * values for corners, unions, intersections, rounding and anchors. The tables in the _data slots
 * feed the slots of the same name row by row, and many int results are compared as
 * "x,y,width,height" text.
 */
#include <QtTest/QtTest>

#include <cmath>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/tRect.h"
#include "tests/TestRegistry.h"

namespace {
QString Text(const tRect<int>& r) { return r.ToString(","); }
// Goes through x, y, width and height, since a negative extent has to arrive unchanged;
// intEdgePoints passes a width of -5 this way.
Rect R(const QRect& q) { return Rect(q.x(), q.y(), q.width(), q.height()); }
}  // namespace

class TestRect : public QObject {
  Q_OBJECT
 private slots:
  // For an int rectangle the far edge is x + width - 1 when the width is zero or more, and x +
  // width + 1 when it is negative.
  void edges_data() {
    QTest::addColumn<bool>("isInt");
    QTest::addColumn<QRectF>("r");
    QTest::addColumn<float>("right");
    QTest::addColumn<float>("bottom");
    QTest::newRow("int counts the last pixel inside") << true << QRectF(0, 0, 10, 10) << 9.0f << 9.0f;
    QTest::newRow("int width 0") << true << QRectF(5, 5, 0, 0) << 4.0f << 4.0f;
    // Width -3 from x = 10 covers columns 10, 9 and 8, so the right edge is 10 - 3 + 1 = 8. Height
    // -2 covers rows 10 and 9.
    QTest::newRow("int negative extends left of x") << true << QRectF(10, 10, -3, -2) << 8.0f << 9.0f;
    QTest::newRow("float") << false << QRectF(0, 0, 10, 10) << 10.0f << 10.0f;
    QTest::newRow("float negative") << false << QRectF(10, 10, -3, -2) << 7.0f << 8.0f;
  }
  void edges() {
    QFETCH(bool, isInt);
    QFETCH(QRectF, r);
    QFETCH(float, right);
    QFETCH(float, bottom);
    if (isInt) {
      Rect i(int(r.x()), int(r.y()), int(r.width()), int(r.height()));
      QCOMPARE(float(i.Right()), right);
      QCOMPARE(float(i.Bottom()), bottom);
      // Setting the edge it reports gives back the same rectangle.
      Rect j(i.x, i.y, 77, 77);
      // The size of 77 is a dummy that must be replaced, so the result can come from the reported
      // edges alone.
      j.SetRight(i.Right());
      j.SetBottom(i.Bottom());
      // Width 0 cannot survive the round trip: at x = 5 it reports right edge 4, and setting 4
      // gives width -2, which covers both columns.
      if (i.width != 0) QCOMPARE(Text(j), Text(i));
    } else {
      RectF f(r);
      QCOMPARE(f.Right(), right);
      QCOMPARE(f.Bottom(), bottom);
    }
  }

  // With x = 5, a right edge at or beyond x gives right - x + 1, as 9 - 5 + 1 = 5. An edge left of
  // x gives right - x - 1, as 4 - 5 - 1 = -2.
  void setRight_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("width");
    QTest::newRow("same column") << 5 << 1;
    QTest::newRow("left of x covers both columns") << 4 << -2;
    QTest::newRow("further right") << 9 << 5;
  }
  void setRight() {
    QFETCH(int, right);
    QFETCH(int, width);
    Rect r(5, 0, 0, 0);
    r.SetRight(right);
    QCOMPARE(r.width, width);
    // Reading the edge back shows that SetRight and Right use the same rule on both sides of x.
    QCOMPARE(r.Right(), right);
  }

  void normalized() {
    // The columns covered are 8, 9 and 10, so the left column becomes 8, not 7. The float
    // rectangle two lines down starts at 10 - 3 = 7.
    QCOMPARE(Text(Rect(10, 0, -3, 5).Normalized()), QString("8,0,3,5"));
    QCOMPARE(Text(Rect(0, 10, 4, -2).Normalized()), QString("0,9,4,2"));
    QCOMPARE(QRectF(RectF(RectF(10, 0, -3, 5).Normalized())), QRectF(7, 0, 3, 5));
  }

  void text_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("asInt");
    QTest::addColumn<QString>("asFloat");
    QTest::newRow("screen") << "0,0,640,480" << "," << "0,0,640,480" << "0.0,0.0,640.0,480.0";
    QTest::newRow("fractions") << "1.5,-2.25,3,4" << "," << "1,-2,3,4" << "1.5,-2.25,3.0,4.0";
    QTest::newRow("missing numbers read 0") << "7,8" << "," << "7,8,0,0" << "7.0,8.0,0.0,0.0";
    // An unreadable number still takes up its place, so 3 and 4 stay width and height.
    QTest::newRow("unreadable number reads 0") << "1,x,3,4" << "," << "1,0,3,4" << "1.0,0.0,3.0,4.0";
    QTest::newRow("other separator") << "1 2 3 4" << " " << "1 2 3 4" << "1.0 2.0 3.0 4.0";
  }
  void text() {
    QFETCH(QString, text);
    QFETCH(QString, fmt);
    QFETCH(QString, asInt);
    QFETCH(QString, asFloat);
    const QByteArray f = fmt.toUtf8();
    // Both rectangles start filled with 9, so a number missing from the text must be written as 0
    // to pass.
    Rect r(9, 9, 9, 9);
    QCOMPARE(QString(r.FromString(text, f).ToString(f)), asInt);
    RectF rf(9, 9, 9, 9);
    QCOMPARE(QString(rf.FromString(text, f).ToString(f)), asFloat);
  }

  void nullRects() {
    QVERIFY(Rect().IsNull());
    QVERIFY(RectF().IsNull());
    // Null means that the four values are all 0; having no area is not enough.
    QVERIFY(!Rect(0, 0, 0, 1).IsNull());
  }

  // With rounding, the edges are rounded and the size follows from them; without it, x, y, width
  // and height are each truncated on their own.
  void fromRectF_data() {
    QTest::addColumn<QRectF>("r");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QString>("expected");
    // Right edge 0.4 + 10.2 = 10.6 rounds to 11, so the width is 11 - 0. The bottom 0.6 + 9.8 =
    // 10.4 rounds to 10 and the top to 1, so the height is 9.
    QTest::newRow("each edge rounds") << QRectF(0.4, 0.6, 10.2, 9.8) << true << "0,1,11,9";
    QTest::newRow("truncated") << QRectF(0.4, 0.6, 10.2, 9.8) << false << "0,0,10,9";
    // Top -0.5 goes to -1 and bottom 0.5 goes to 1, so a height of 1 grows to 2, while the width
    // stays 2 - 1 = 1.
    QTest::newRow("halves away from zero") << QRectF(0.5, -0.5, 1, 1) << true << "1,-1,1,2";
    QTest::newRow("null stays null") << QRectF() << true << "0,0,0,0";
    QTest::newRow("truncated negative width") << QRectF(10.7, 0, -3.9, 5) << false << "10,0,-3,5";
    // The right edge rounds to 7 and the last pixel (6) stays inside.
    QTest::newRow("negative width rounds edges") << QRectF(10.4, 0, -3.2, 5) << true << "10,0,-5,5";
    // Left 0.2 and right 0.4 both round to 0, so the width is 0 although the source was not empty.
    QTest::newRow("edges rounding together are empty") << QRectF(0.2, 0, 0.2, 5) << true << "0,0,0,5";
    QTest::newRow("thin row is empty") << QRectF(3, 7.1, 4, 0.3) << true << "3,7,4,0";
  }
  void fromRectF() {
    QFETCH(QRectF, r);
    QFETCH(bool, round);
    QFETCH(QString, expected);
    QCOMPARE(Text(Rect::FromRectF(RectF(r), round)), expected);
  }

  // An int source has nothing to round, so even with rounding on the values pass through
  // unchanged.
  void intRectFromRectFCopies() { QCOMPARE(Text(Rect::FromRectF(Rect(1, 2, 3, 4), true)), QString("1,2,3,4")); }

  void cornerConstructors() {
    // Both int corners are inside, so the width is 3 - 1 + 1 = 3 and the height 5 - 2 + 1 = 4. The
    // float rectangle below measures edge to edge and gets 2 and 3.
    QCOMPARE(Text(Rect(Point(1, 2), Point(3, 5))), QString("1,2,3,4"));
    QCOMPARE(Text(Rect(Point(1, 2), Size(3, 5))), QString("1,2,3,5"));
    QCOMPARE(QRectF(RectF(PointF(1, 2), PointF(3, 5))), QRectF(1, 2, 2, 3));
  }

  void unionAndIntersection_data() {
    QTest::addColumn<QRect>("a");
    QTest::addColumn<QRect>("b");
    QTest::addColumn<QString>("unite");
    QTest::addColumn<QString>("intersect");
    // If the null rectangle counted as a point at the origin, the union would be 0,0,7,7.
    QTest::newRow("null is left out") << QRect(0, 0, 0, 0) << QRect(5, 5, 2, 2) << "5,5,2,2" << "0,0,0,0";
    QTest::newRow("apart") << QRect(0, 0, 2, 2) << QRect(5, 5, 2, 2) << "0,0,7,7" << "0,0,0,0";
    // The first rectangle ends at column 9 and the second starts at 10, so the intersection is
    // empty and comes back as zeros in all four values.
    QTest::newRow("touching edges share no pixel") << QRect(0, 0, 10, 10) << QRect(10, 0, 10, 10) << "0,0,20,10"
                                                   << "0,0,0,0";
    QTest::newRow("one column shared") << QRect(0, 0, 10, 10) << QRect(9, 0, 10, 10) << "0,0,19,10" << "9,0,1,10";
  }
  void unionAndIntersection() {
    QFETCH(QRect, a);
    QFETCH(QRect, b);
    QFETCH(QString, unite);
    QFETCH(QString, intersect);
    QCOMPARE(Text(R(a).Union(R(b))), unite);
    // The union must not depend on the order, including when one side is null.
    QCOMPARE(Text(R(b).Union(R(a))), unite);
    QCOMPARE(Text(R(a).Intersection(R(b))), intersect);
  }

  void intersectionNormalisesFirst() {
    // Width -10 from x = 0 covers columns -9 to 0, and the other rectangle covers -5 to 4. They
    // share -5 to 0, which is 6 columns.
    QCOMPARE(Text(Rect(0, 0, -10, 10).Intersection(Rect(-5, 0, 10, 10))), QString("-5,0,6,10"));
  }

  // This form of FitInto also moves the rectangle into the bounds, unlike the forms that take a
  // bare size, which keep the corner.
  void fitInto_data() {
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("bounds");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QString>("expected");
    // The tighter axis sets one factor for both: 100 / 200 = 0.5 gives 100 x 50.
    QTest::newRow("shrink keeping aspect") << "0,0,200,100" << "0,0,100,100" << true << true << "0,0,100,50";
    QTest::newRow("shrink each axis") << "0,0,200,100" << "0,0,100,50" << true << false << "0,0,100,50";
    // A rectangle that is too large and may not shrink cannot fit, so its top-left corner is lined
    // up and the rest sticks out on the right.
    QTest::newRow("no shrink: ends at top-left") << "50,50,200,100" << "0,0,100,100" << false << false
                                                  << "0,0,200,100";
    // The right side would reach 110, so x becomes 100 - 20 = 80; y is already inside and stays.
    QTest::newRow("moved back from the right") << "90,10,20,20" << "0,0,100,100" << true << true << "80,10,20,20";
    QTest::newRow("moved in from the top") << "10,-5,20,20" << "0,0,100,100" << true << true << "10,0,20,20";
    QTest::newRow("smaller is not grown") << "10,10,20,20" << "0,0,100,100" << true << true << "10,10,20,20";
  }
  void fitInto() {
    QFETCH(QString, r);
    QFETCH(QString, bounds);
    QFETCH(bool, shrink);
    QFETCH(bool, keepAspect);
    QFETCH(QString, expected);
    Rect rect, b;
    rect.FromString(r, ",");
    b.FromString(bounds, ",");
    rect.FitInto(b, shrink, keepAspect);
    QCOMPARE(Text(rect), expected);
  }

  void containsPoint_data() {
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<bool>("inside");
    QTest::newRow("last column") << QPointF(9, 0) << true;
    QTest::newRow("last row") << QPointF(0, 9) << true;
    // The limit for an int rectangle is the last column, 9, even when the point is a float, so 9.5
    // is already outside.
    QTest::newRow("past the last column") << QPointF(9.5, 0) << false;
    QTest::newRow("right edge") << QPointF(10, 0) << false;
    QTest::newRow("left of x") << QPointF(-0.1, 5) << false;
  }
  void containsPoint() {
    QFETCH(QPointF, p);
    QFETCH(bool, inside);
    QCOMPARE(Rect(0, 0, 10, 10).ContainsPoint(PointF(p)), inside);
  }

  void clampPoint() {
    PointF p(15, -1);
    // The point is changed in place. For floats the far edge x + width belongs to the range, so 15
    // becomes exactly 10.
    RectF(0, 0, 10, 10).ClampPoint(p);
    QCOMPARE(QPointF(p), QPointF(10, 0));
  }

  void contains_data() {
    QTest::addColumn<QRectF>("inner");
    QTest::addColumn<bool>("inside");
    QTest::newRow("edges included") << QRectF(0, 0, 10, 10) << true;
    QTest::newRow("sticks out") << QRectF(5, 5, 6, 2) << false;
    // The extent of -4 from 10 spans 6 to 10 on both axes, which lies within 0 to 10.
    QTest::newRow("negative extent normalised") << QRectF(10, 10, -4, -4) << true;
  }
  void contains() {
    QFETCH(QRectF, inner);
    QFETCH(bool, inside);
    QCOMPARE(RectF(0, 0, 10, 10).Contains(RectF(inner)), inside);
  }

  // The rectangle spans x 1 to 5 and y 2 to 6. Codes 1 to 5 are the centre and then the corners
  // clockwise from the top-left; 10 to 13 are the middles of the sides.
  void anchorPoint_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QPointF>("point");
    QTest::newRow("centre") << 1 << QPointF(3, 4);
    QTest::newRow("top-left") << 2 << QPointF(1, 2);
    QTest::newRow("top-right") << 3 << QPointF(5, 2);
    QTest::newRow("bottom-right") << 4 << QPointF(5, 6);
    QTest::newRow("bottom-left") << 5 << QPointF(1, 6);
    // An unknown code gives 0, 0 and not the corner of the rectangle, so callers cannot tell it
    // from a real point at the origin.
    QTest::newRow("unknown") << 6 << QPointF(0, 0);
    QTest::newRow("middle left") << 10 << QPointF(1, 4);
    QTest::newRow("middle top") << 11 << QPointF(3, 2);
    QTest::newRow("middle right") << 12 << QPointF(5, 4);
    QTest::newRow("middle bottom") << 13 << QPointF(3, 6);
  }
  void anchorPoint() {
    QFETCH(int, code);
    QFETCH(QPointF, point);
    QCOMPARE(QPointF(RectF(1, 2, 4, 4).AnchorPoint(code)), point);
  }

  void alignTo() {
    RectF r(0, 0, 10, 4);
    // The bottom middle of the target is (110, 120), and the offset makes it (110, 122). The top
    // middle of r goes there, so x = 110 - 5 = 105 and y = 122.
    r.AlignTo(RectF::kMidTop, RectF(100, 100, 20, 20), RectF::kMidBottom, PointF(0, 2));
    QCOMPARE(QRectF(r), QRectF(105, 122, 10, 4));
  }

  void keepInsideAndCenter() {
    const RectF bounds(0, 0, 100, 50);
    RectF r(95, -10, 20, 20);
    // The right side at 115 is pulled back to 100, giving x = 80, and the next call brings y from
    // -10 to 0.
    r.KeepInsideH(bounds);
    r.KeepInsideV(bounds);
    QCOMPARE(QRectF(r), QRectF(80, 0, 20, 20));
    // The second argument is added after centring: (100 - 20) / 2 + 1 = 41. The vertical call has
    // no offset and gives (50 - 20) / 2 = 15.
    r.CenterH(bounds, 1);
    r.CenterV(bounds);
    QCOMPARE(QRectF(r), QRectF(41, 15, 20, 20));
  }

  void floatArithmetic() {
    QCOMPARE(QRectF(RectF().SetEdges(1, 2, 4, 8)), QRectF(1, 2, 3, 6));
    QCOMPARE(QRectF(RectF(1, 2, 3, 6).Translated(PointF(10, 10))), QRectF(11, 12, 3, 6));
    // Translating by a rectangle uses its x and y alone, so the 99s have no effect. Subtraction
    // and division, in contrast, act on all four values.
    QCOMPARE(QRectF(RectF(1, 2, 3, 6).Translated(RectF(10, 10, 99, 99))), QRectF(11, 12, 3, 6));
    QCOMPARE(QRectF(RectF(4, 6, 8, 10) - RectF(1, 1, 2, 2)), QRectF(3, 5, 6, 8));
    QCOMPARE(QRectF(RectF(4, 6, 8, 10) / 2), QRectF(2, 3, 4, 5));
  }

  void rotated_data() {
    QTest::addColumn<float>("degrees");
    QTest::addColumn<QRectF>("expected");
    // The centre stays at (2, 1) while width and height trade places: x = 2 - 1 = 1 and y = 1 - 2
    // = -1.
    QTest::newRow("quarter turn") << 90.0f << QRectF(1, -1, 2, 4);
    // The extents come back positive after half a turn, so the result equals the start.
    QTest::newRow("half turn") << 180.0f << QRectF(0, 0, 4, 2);
    QTest::newRow("no turn") << 0.0f << QRectF(0, 0, 4, 2);
  }
  void rotated() {
    QFETCH(float, degrees);
    QFETCH(QRectF, expected);
    RectF r(0, 0, 4, 2);
    r.Rotate(PointF(2, 1), Degree(degrees));
    // The turn goes through sine and cosine, so values expected to be 0 may be slightly off; a
    // fixed tolerance accepts that.
    QVERIFY2(qAbs(r.x - expected.x()) < 1e-5 && qAbs(r.y - expected.y()) < 1e-5 &&
                 qAbs(r.width - expected.width()) < 1e-5 && qAbs(r.height - expected.height()) < 1e-5,
             qPrintable(r.ToString(",")));
  }

  void intEdgePoints_data() {
    QTest::addColumn<QRect>("r");
    QTest::addColumn<QPoint>("bottomRight");
    QTest::addColumn<QPoint>("topRight");
    QTest::addColumn<QPoint>("bottomLeft");
    QTest::addColumn<QPoint>("center");
    QTest::addColumn<QPointF>("centerF");
    // The int centre is 10 + 5 / 2 = 12 with int division, while CenterF keeps the half and gives
    // 12.5.
    QTest::newRow("last pixels inside") << QRect(10, 10, 5, 5) << QPoint(14, 14) << QPoint(14, 10)
                                        << QPoint(10, 14) << QPoint(12, 12) << QPointF(12.5, 12.5);
    // The far column is 0 - 5 + 1 = -4. Half of -5 truncates toward zero to -2, so the int centre
    // lies to the right of the exact -2.5.
    QTest::newRow("negative width, halves toward zero") << QRect(0, 0, -5, 3) << QPoint(-4, 2) << QPoint(-4, 0)
                                                        << QPoint(0, 2)
                                        << QPoint(-2, 1) << QPointF(-2.5, 1.5);
  }
  void intEdgePoints() {
    QFETCH(QRect, r);
    QFETCH(QPoint, bottomRight);
    QFETCH(QPoint, topRight);
    QFETCH(QPoint, bottomLeft);
    QFETCH(QPoint, center);
    QFETCH(QPointF, centerF);
    const Rect rect = R(r);
    QCOMPARE(rect.BottomRight().ToQPoint(), bottomRight);
    QCOMPARE(rect.TopRight().ToQPoint(), topRight);
    QCOMPARE(rect.BottomLeft().ToQPoint(), bottomLeft);
    QCOMPARE(QPoint(rect.CenterX(), rect.CenterY()), center);
    QCOMPARE(rect.CenterF().ToQPointF(), centerF);
  }

  void containsAndSpans_data() {
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<bool>("spansX");
    QTest::addColumn<bool>("spansY");
    QTest::newRow("last pixel") << QPoint(14, 14) << true << true;
    QTest::newRow("first pixel") << QPoint(10, 10) << true << true;
    QTest::newRow("right of the last column") << QPoint(15, 14) << false << true;
    QTest::newRow("below the last row") << QPoint(12, 15) << true << false;
    QTest::newRow("left of x") << QPoint(9, 9) << false << false;
  }
  void containsAndSpans() {
    QFETCH(QPoint, p);
    QFETCH(bool, spansX);
    QFETCH(bool, spansY);
    const Rect r(10, 10, 5, 5);
    QCOMPARE(r.SpansX(p.x()), spansX);
    QCOMPARE(r.SpansY(p.y()), spansY);
    // A point is inside when it is within the columns and within the rows, so the expected value
    // is built from the two spans.
    QCOMPARE(r.Contains(Point(p)), spansX && spansY);
  }

  void intersects_data() {
    QTest::addColumn<QRect>("a");
    QTest::addColumn<QRect>("b");
    QTest::addColumn<bool>("overlap");
    QTest::newRow("one shared pixel") << QRect(0, 0, 10, 10) << QRect(9, 9, 5, 5) << true;
    QTest::newRow("side by side") << QRect(0, 0, 10, 10) << QRect(10, 0, 5, 5) << false;
    QTest::newRow("one above the other") << QRect(0, 0, 10, 10) << QRect(0, 10, 5, 5) << false;
    QTest::newRow("inside") << QRect(0, 0, 10, 10) << QRect(2, 2, 3, 3) << true;
    // Columns 5 to 9 are shared but no row is, so an overlap needs both axes.
    QTest::newRow("overlap on x only") << QRect(0, 0, 10, 10) << QRect(5, 20, 5, 5) << false;
  }
  void intersects() {
    QFETCH(QRect, a);
    QFETCH(QRect, b);
    QFETCH(bool, overlap);
    QCOMPARE(R(a).Intersects(R(b)), overlap);
    // Overlap is symmetric, so swapping the rectangles must give the same answer.
    QCOMPARE(R(b).Intersects(R(a)), overlap);
  }

  void inflate_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QString>("expected");
    // Width 20 + 5 = 25, and x moves by 5 / 2 = 2 to 8. The odd pixel therefore goes to the right
    // and bottom.
    QTest::newRow("centre: odd growth moves by the truncated half") << 5 << 5 << 1 << "8,8,25,25";
    // -5 / 2 truncates to -2 and -3 / 2 to -1, so x = 10 + 2 = 12 and y = 10 + 1 = 11.
    QTest::newRow("centre: shrinking moves inward") << -5 << -3 << 1 << "12,11,15,17";
    QTest::newRow("dy same as dx") << 5 << Rect::kSameAsDx << 1 << "8,8,25,25";
    QTest::newRow("top-left kept") << 4 << 2 << 2 << "10,10,24,22";
    // The corner moves by the full growth, x = 10 - 4 = 6, which keeps the last column at 6 + 24 -
    // 1 = 29. Anchor 3 means bottom-right for growing, but top-right for AnchorPoint and PlaceAt.
    QTest::newRow("bottom-right kept") << 4 << 2 << 3 << "6,8,24,22";
    QTest::newRow("unknown anchor changes nothing") << 5 << 5 << 4 << "10,10,20,20";
  }
  void inflate() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, anchor);
    QFETCH(QString, expected);
    Rect r(10, 10, 20, 20);
    QCOMPARE(Text(r.Inflate(dx, dy, anchor)), expected);
    // The row with the special dy value is run through the two-number form alone.
    if (dy != Rect::kSameAsDx) {
      Rect byPoint(10, 10, 20, 20);
      QCOMPARE(Text(byPoint.Inflate(Point(dx, dy), anchor)), expected);
    }
  }

  void scaleAboutCentre() {
    Rect r(10, 10, 20, 20);
    // The centre is (20, 20) and the size becomes 30 x 10, so x = 20 - 15 = 5 and y = 20 - 5 = 15.
    QCOMPARE(Text(r.ScaleAboutCentre(1, 1.5f, 0.5f)), QString("5,15,30,10"));
  }

  void centerIn_data() {
    QTest::addColumn<QRect>("r");
    QTest::addColumn<QRect>("other");
    QTest::addColumn<QString>("expected");
    // The gap of 10 - 5 = 5 is halved to 2, not 2.5; the vertical gap of 6 gives 3.
    QTest::newRow("odd gap truncated") << QRect(7, 7, 5, 4) << QRect(0, 0, 10, 10) << "2,3,5,4";
    // A negative gap also truncates toward zero: (10 - 13) / 2 is -1, so one pixel sticks out on
    // the left and two on the right.
    QTest::newRow("larger than the other") << QRect(0, 0, 13, 10) << QRect(0, 0, 10, 10) << "-1,0,13,10";
    QTest::newRow("offset other") << QRect(0, 0, 2, 2) << QRect(100, 50, 6, 6) << "102,52,2,2";
  }
  void centerIn() {
    QFETCH(QRect, r);
    QFETCH(QRect, other);
    QFETCH(QString, expected);
    Rect rect = R(r);
    QCOMPARE(Text(rect.CenterIn(R(other))), expected);
  }

  void setTopLeftMovesAndKeepsSize() {
    Rect r(10, 10, 20, 30);
    QCOMPARE(Text(r.SetTopLeft(Point(-5, 4))), QString("-5,4,20,30"));
    // The setters return the rectangle, so position and size can be set in one chain.
    QCOMPARE(Text(r.SetPos(1, 2).SetSize(Size(3, 4))), QString("1,2,3,4"));
    RectF f(10, 10, 20, 30);
    QCOMPARE(f.SetTopLeft(PointF(1.5f, 2)).SetWidth(4).ToQRectF(), QRectF(1.5, 2, 4, 30));
    // The edge setters still keep the opposite edge, and corners stay corners.
    Rect e(10, 10, 20, 30);
    // The right edge stays at 10 + 20 - 1 = 29, so the width grows to 25. SetTopLeft above moves
    // the rectangle instead.
    e.SetLeft(5);
    QCOMPARE(e.Right(), 29);
    e.SetCorners(Point(1, 1), Point(4, 8));
    // The last two numbers are the size, not the second corner: 4 - 1 + 1 = 4 and 8 - 1 + 1 = 8.
    QCOMPARE(Text(e), QString("1,1,4,8"));
  }

  void uniteAndTranslate() {
    Rect r(0, 0, 10, 10);
    QCOMPARE(Text(r.Unite(Rect())), QString("0,0,10,10"));
    // Unite changes r, so this builds on the line before: the right side becomes 20 + 5 = 25 and
    // the bottom 5 + 10 = 15.
    QCOMPARE(Text(r.Unite(Rect(20, 5, 5, 10))), QString("0,0,25,15"));
    Rect result;
    // This form of Union delivers the result twice, as the return value and through the last
    // argument, and both must agree.
    QCOMPARE(Text(Rect(0, 0, 2, 2).Union(Rect(4, 4, 2, 2), result)), QString("0,0,6,6"));
    QCOMPARE(Text(result), QString("0,0,6,6"));
    QCOMPARE(Text(Rect(1, 2, 3, 4).Translate(Point(10, -2))), QString("11,0,3,4"));
    QCOMPARE(Text(Rect(1, 2, 3, 4).Translated(-1, 1)), QString("0,3,3,4"));
    QVERIFY(Rect(1, 2, 3, 4).NotEquals(Rect(1, 2, 3, 5)));
    QVERIFY(!Rect(1, 2, 3, 4).NotEquals(Rect(1, 2, 3, 4)));
  }

  void placeAt_data() {
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QPointF>("topLeft");
    // A 20 x 10 rectangle at (1, 2) placed on the point (100, 50).
    QTest::newRow("1 centre") << 1 << QPointF(90, 45);
    QTest::newRow("2 top-left") << 2 << QPointF(100, 50);
    QTest::newRow("3 top-right") << 3 << QPointF(80, 50);
    QTest::newRow("4 bottom-right") << 4 << QPointF(80, 40);
    QTest::newRow("5 bottom-left") << 5 << QPointF(100, 40);
    // Codes 6 to 9 line up a single edge, so the other coordinate keeps its old value; here y
    // stays 2.
    QTest::newRow("6 left edge") << 6 << QPointF(100, 2);
    QTest::newRow("7 top edge") << 7 << QPointF(1, 50);
    QTest::newRow("8 right edge") << 8 << QPointF(80, 2);
    QTest::newRow("9 bottom edge") << 9 << QPointF(1, 40);
    QTest::newRow("10 left middle") << 10 << QPointF(100, 45);
    QTest::newRow("11 top middle") << 11 << QPointF(90, 50);
    QTest::newRow("12 stays") << 12 << QPointF(1, 2);
    QTest::newRow("13 bottom middle") << 13 << QPointF(90, 40);
    QTest::newRow("unknown stays") << 99 << QPointF(1, 2);
  }
  void placeAt() {
    QFETCH(int, anchor);
    QFETCH(QPointF, topLeft);
    RectF r(1, 2, 20, 10);
    // PlaceAt moves the rectangle itself and also returns it, so both r and the returned value are
    // checked.
    const RectF copy = r.PlaceAt(anchor, PointF(100, 50));
    const QRectF expected(topLeft, QSizeF(20, 10));
    QCOMPARE(r.ToQRectF(), expected);
    QCOMPARE(copy.ToQRectF(), expected);
  }

  // The int form counts the right and bottom edges inside: a right edge at
  // x means left = x - width + 1.
  void placeAtInt_data() {
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QPoint>("topLeft");
    // A 20 x 10 rectangle at (1, 2) placed on the point (100, 50).
    QTest::newRow("1 centre") << 1 << QPoint(90, 45);
    QTest::newRow("2 top-left") << 2 << QPoint(100, 50);
    // 100 - 20 + 1 = 81 puts the last column exactly on x = 100. The float table expects 80 here.
    QTest::newRow("3 top-right") << 3 << QPoint(81, 50);
    QTest::newRow("4 bottom-right") << 4 << QPoint(81, 41);
    QTest::newRow("5 bottom-left") << 5 << QPoint(100, 41);
    QTest::newRow("6 left edge") << 6 << QPoint(100, 2);
    QTest::newRow("7 top edge") << 7 << QPoint(1, 50);
    QTest::newRow("8 right edge") << 8 << QPoint(81, 2);
    QTest::newRow("9 bottom edge") << 9 << QPoint(1, 41);
    QTest::newRow("10 left middle") << 10 << QPoint(100, 45);
    QTest::newRow("11 top middle") << 11 << QPoint(90, 50);
    QTest::newRow("12 right middle") << 12 << QPoint(81, 45);
    // y = 50 - 10 = 40 makes row 49 the last one, just above the point, while the bottom corners
    // use 41 and have row 50 on it.
    QTest::newRow("13 bottom middle: wholly above") << 13 << QPoint(90, 40);
    QTest::newRow("unknown stays") << 99 << QPoint(1, 2);
  }
  // Reading the anchor back is limited to codes 1 to 5, the centre and the corners, where placing
  // and AnchorPoint use the same pixel.
  void placeAtInt() {
    QFETCH(int, anchor);
    QFETCH(QPoint, topLeft);
    Rect r(1, 2, 20, 10);
    const Rect copy = r.PlaceAt(anchor, Point(100, 50));
    const QRect expected(topLeft, QSize(20, 10));
    QCOMPARE(r.ToQRect(), expected);
    QCOMPARE(copy.ToQRect(), expected);
    // The anchor point of the placed rectangle is the point again.
    if (anchor >= 1 && anchor <= 5) QCOMPARE(r.AnchorPoint(anchor).ToQPoint(), QPoint(100, 50));
  }

  void inflatedF_data() {
    QTest::addColumn<int>("anchor");
    QTest::addColumn<float>("dw");
    QTest::addColumn<float>("dh");
    QTest::addColumn<QRectF>("expected");
    // Floats keep the half that the int form drops: x = 10 - 2.5 = 7.5 and y = 10 - 1.5 = 8.5.
    QTest::newRow("centre keeps halves") << 1 << 5.0f << 3.0f << QRectF(7.5, 8.5, 25, 23);
    QTest::newRow("top-left kept") << 2 << 5.0f << 3.0f << QRectF(10, 10, 25, 23);
    QTest::newRow("bottom-right kept") << 3 << 5.0f << 3.0f << QRectF(5, 7, 25, 23);
    QTest::newRow("unknown anchor") << 7 << 5.0f << 3.0f << QRectF(10, 10, 20, 20);
  }
  void inflatedF() {
    QFETCH(int, anchor);
    QFETCH(float, dw);
    QFETCH(float, dh);
    QFETCH(QRectF, expected);
    const RectF r(10, 10, 20, 20);
    // Inflated works on a const rectangle and returns a new one, while Inflate changes its own;
    // both must follow the same anchor rules.
    QCOMPARE(r.Inflated(anchor, dw, dh).ToQRectF(), expected);
    RectF inPlace(r);
    QCOMPARE(inPlace.Inflate(anchor, dw, dh).ToQRectF(), expected);
  }

  void inflateAndScaleDefaults() {
    RectF r(10, 10, 20, 20);
    QCOMPARE(r.Inflate(1, 4, RectF::kSameAsDw).ToQRectF(), QRectF(8, 8, 24, 24));
    // A second factor of -1 means the same as the first, so 10 x 20 doubles to 20 x 40 around the
    // centre (5, 10).
    QCOMPARE(RectF(0, 0, 10, 20).ScaledAbout(1, 2, -1).ToQRectF(), QRectF(-5, -10, 20, 40));
    QCOMPARE(RectF(0, 0, 10, 20).ScaledAbout(2, 2, 0.5f).ToQRectF(), QRectF(0, 0, 20, 10));
  }

  void fitIntoF_data() {
    QTest::addColumn<QRectF>("r");
    QTest::addColumn<QSizeF>("target");
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<float>("factor");
    // The factor would be 2, but without permission to enlarge it is held at 1.
    QTest::newRow("fits: kept") << QRectF(0, 0, 10, 10) << QSizeF(40, 20) << false << QRectF(0, 0, 10, 10) << 1.0f;
    QTest::newRow("enlarged") << QRectF(0, 0, 10, 10) << QSizeF(40, 20) << true << QRectF(0, 0, 20, 20) << 2.0f;
    // The smaller of 10 / 40 and 10 / 20 is 0.25, giving 10 x 5 with the corner unmoved.
    QTest::newRow("shrunk, position kept") << QRectF(5, 6, 40, 20) << QSizeF(10, 10) << false
                                           << QRectF(5, 6, 10, 5) << 0.25f;
    QTest::newRow("empty: nothing to scale") << QRectF(3, 3, 0, 0) << QSizeF(10, 10) << true
                                             << QRectF(3, 3, 0, 0) << 1.0f;
    // A zero width gives no ratio to divide by, so it is left out and 10 / 5 = 2 decides. When
    // both are zero, the factor is 1.
    QTest::newRow("zero width: height decides") << QRectF(0, 0, 0, 5) << QSizeF(10, 10) << true
                                                << QRectF(0, 0, 0, 10) << 2.0f;
  }
  void fitIntoF() {
    QFETCH(QRectF, r);
    QFETCH(QSizeF, target);
    QFETCH(bool, enlarge);
    QFETCH(QRectF, expected);
    QFETCH(float, factor);
    RectF rect(r);
    // No row expects -1, so a factor that was never written would be noticed.
    float reported = -1;
    rect.FitInto(SizeF(target), enlarge, &reported);
    QCOMPARE(rect.ToQRectF(), expected);
    QCOMPARE(reported, factor);
  }

  void intersectionAndUnitedF_data() {
    QTest::addColumn<QRectF>("a");
    QTest::addColumn<QRectF>("b");
    QTest::addColumn<QRectF>("intersection");
    QTest::addColumn<QRectF>("united");
    // Float rectangles that touch share the line x = 10, so the intersection keeps its place and
    // its height of 5. Int rectangles side by side give all zeros.
    QTest::newRow("touching gives width 0") << QRectF(0, 0, 10, 10) << QRectF(10, 0, 5, 5) << QRectF(10, 0, 0, 5)
                                            << QRectF(0, 0, 15, 10);
    QTest::newRow("apart gives all zero") << QRectF(0, 0, 10, 10) << QRectF(11, 0, 5, 5) << QRectF(0, 0, 0, 0)
                                          << QRectF(0, 0, 16, 10);
    QTest::newRow("negative width normalised") << QRectF(10, 0, -10, 10) << QRectF(5, 5, 10, 10)
                                               << QRectF(5, 5, 5, 5) << QRectF(0, 0, 15, 15);
    // The null rectangle is left out of the union, yet the other one is still normalised: width -4
    // from x = 10 becomes x = 6 with width 4.
    QTest::newRow("null: the other, normalised") << QRectF() << QRectF(10, 10, -4, 2) << QRectF(0, 0, 0, 0)
                                                 << QRectF(6, 10, 4, 2);
  }
  void intersectionAndUnitedF() {
    QFETCH(QRectF, a);
    QFETCH(QRectF, b);
    QFETCH(QRectF, intersection);
    QFETCH(QRectF, united);
    QCOMPARE(RectF::Intersection(RectF(a), RectF(b)).ToQRectF(), intersection);
    QCOMPARE(RectF::United(RectF(a), RectF(b)).ToQRectF(), united);
    QCOMPARE(RectF::United(RectF(b), RectF(a)).ToQRectF(), united);
  }

  void floatPlacement() {
    const RectF r(10, 20, 40, 10);
    QCOMPARE(r.TopCentre().ToQPointF(), QPointF(30, 20));
    QCOMPARE(r.BottomCentre().ToQPointF(), QPointF(30, 30));
    QCOMPARE(r.LeftMiddle().ToQPointF(), QPointF(10, 25));
    QCOMPARE(r.RightMiddle().ToQPointF(), QPointF(50, 25));
    QCOMPARE(RectF(r).CentreAt(PointF(0, 0)).ToQRectF(), QRectF(-20, -5, 40, 10));
    QCOMPARE(RectF(0, 0, 5, 5).CentreIn(r).ToQRectF(), QRectF(27.5, 22.5, 5, 5));
    const RectF square = RectF(0, 0, 100, 20).InscribedSquare(2);
    QCOMPARE(square.width, square.height);
    // The side is the smaller extent 20 times the factor 2, divided by the square root of 2, about
    // 28.28.
    QVERIFY(qAbs(square.width - 40 / std::sqrt(2.0f)) < 1e-4f);
    QVERIFY(qAbs(square.CenterX() - 50) < 1e-4f && qAbs(square.CenterY() - 10) < 1e-4f);
    // The points are taken in the given order without normalising, so a second point higher up
    // gives height 0 - 2 = -2.
    QCOMPARE(RectF().FromPoints(PointF(1, 2), PointF(4, 0)).ToQRectF(), QRectF(1, 2, 3, -2));
    QCOMPARE(RectF(PointF(1, 2), SizeF(3, 4)).ToQRectF(), QRectF(1, 2, 3, 4));
    QCOMPARE(r.MovedTo(1, 1).ToQRectF(), QRectF(1, 1, 40, 10));
    QCOMPARE(RectF(r).Translate(1.5f, -1).ToQRectF(), QRectF(11.5, 19, 40, 10));
    QCOMPARE(r.Translated(2, 3).ToQRectF(), QRectF(12, 23, 40, 10));
    // Scaled multiplies the position too, so the corner moves from (10, 20) to (5, 10);
    // ScaledAbout keeps an anchor in place.
    QCOMPARE(r.Scaled(0.5f).ToQRectF(), QRectF(5, 10, 20, 5));
    // The area drops the sign and the fraction: -2.5 * 3 = -7.5 becomes 7.
    QCOMPARE(RectF(0, 0, -2.5f, 3).Area(), 7);
    RectF fromInt;
    fromInt = Rect(1, 2, 3, 4);
    QCOMPARE(fromInt.ToQRectF(), QRectF(1, 2, 3, 4));
    QCOMPARE(fromInt.FromQRectF(QRectF(0.5, 1, 2, 3)).ToQRectF(), QRectF(0.5, 1, 2, 3));
    QCOMPARE(Rect(1, 2, 3, 4).ToQRectF(), QRectF(1, 2, 3, 4));
  }

  void clampToScreens_data() {
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<QPointF>("fallback");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("on a screen") << QPointF(1500, 10) << QPointF(0, 0) << QPointF(1500, 10);
    // The fallback picks the screen, and each coordinate is then limited to it: -50 becomes 0 and
    // 2000 becomes 1080.
    QTest::newRow("clamped into the fallback's screen") << QPointF(-50, 2000) << QPointF(10, 10)
                                                        << QPointF(0, 1080);
    QTest::newRow("right limit is x + width") << QPointF(5000, 10) << QPointF(2000, 10) << QPointF(2920, 10);
    // The fallback (1000, 10) lies on the first and the third screen. The third wins, so x is
    // limited to 500 + 1000 = 1500.
    QTest::newRow("last screen holding the fallback") << QPointF(5000, 10) << QPointF(1000, 10) << QPointF(1500, 10);
    QTest::newRow("fallback off every screen") << QPointF(-50, -50) << QPointF(-1, -1) << QPointF(-1, -1);
  }
  void clampToScreens() {
    QFETCH(QPointF, p);
    QFETCH(QPointF, fallback);
    QFETCH(QPointF, expected);
    ArrayR<Rect> screens;
    // The third screen overlaps the first two on purpose, and the order of the list decides which
    // one is used.
    screens << Rect(0, 0, 1920, 1080) << Rect(1920, 0, 1000, 800) << Rect(500, 0, 1000, 800);
    QCOMPARE(QPointF(ClampToScreens(PointF(p), screens, PointF(fallback))), expected);
  }

  // The size scaled into a maximum; the corner stays where it is.
  void fitIntoMaximum_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<bool>("grow");
    QTest::addColumn<bool>("nearest");
    QTest::addColumn<int>("fitWidth");
    QTest::addColumn<int>("fitHeight");
    QTest::addColumn<float>("factor");
    QTest::newRow("shrinks") << 200 << 100 << 100 << 100 << false << false << 100 << 50 << 0.5f;
    QTest::newRow("stays without growth") << 200 << 100 << 400 << 400 << false << false << 200 << 100 << 1.0f;
    QTest::newRow("grows when allowed") << 200 << 100 << 400 << 400 << true << false << 400 << 200 << 2.0f;
    // The factor is 2 / 3, and 5 * 2 / 3 = 3.33 is cut to 3.
    QTest::newRow("truncated") << 3 << 5 << 2 << 100 << false << false << 2 << 3 << float(2.0 / 3.0);
    QTest::newRow("nearest rounds up") << 10 << 7 << 5 << 100 << false << true << 5 << 4 << 0.5f;
    QTest::newRow("truncated rounds down") << 10 << 7 << 5 << 100 << false << false << 5 << 3 << 0.5f;
    QTest::newRow("exactly fits") << 50 << 50 << 50 << 80 << true << false << 50 << 50 << 1.0f;
    // Nothing can be scaled when both extents are 0, so the factor stays 1 even though growth is
    // allowed.
    QTest::newRow("no size") << 0 << 0 << 50 << 50 << true << false << 0 << 0 << 1.0f;
  }
  void fitIntoMaximum() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, maxWidth);
    QFETCH(int, maxHeight);
    QFETCH(bool, grow);
    QFETCH(bool, nearest);
    Rect r(7, 9, width, height);
    float factor = -1;
    // Comparing addresses shows that FitInto returns the rectangle itself, not a copy.
    QCOMPARE(&r.FitInto(maxWidth, maxHeight, &factor, grow, nearest), &r);
    // QTEST takes the expected value straight from the named column, so these three columns need
    // no QFETCH.
    QTEST(r.width, "fitWidth");
    QTEST(r.height, "fitHeight");
    QTEST(factor, "factor");
    QCOMPARE(r.x, 7);
    QCOMPARE(r.y, 9);
  }
};

// The .moc include below has to follow the class, because the generated code needs its full
// definition.
ZE4_TEST(TestRect)
#include "test_tRect.moc"
