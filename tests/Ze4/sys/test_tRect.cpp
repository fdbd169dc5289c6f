#include <QtTest/QtTest>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/tRect.h"
#include "tests/TestRegistry.h"

namespace {
QString Text(const tRect<int>& r) { return r.ToString(","); }
Rect R(const QRect& q) { return Rect(q.x(), q.y(), q.width(), q.height()); }
}  // namespace

class TestRect : public QObject {
  Q_OBJECT
 private slots:
  void edges_data() {
    QTest::addColumn<bool>("isInt");
    QTest::addColumn<QRectF>("r");
    QTest::addColumn<float>("right");
    QTest::addColumn<float>("bottom");
    QTest::newRow("int counts the last pixel inside") << true << QRectF(0, 0, 10, 10) << 9.0f << 9.0f;
    QTest::newRow("int width 0") << true << QRectF(5, 5, 0, 0) << 4.0f << 4.0f;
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
      j.SetRight(i.Right());
      j.SetBottom(i.Bottom());
      if (i.width != 0) QCOMPARE(Text(j), Text(i));
    } else {
      RectF f(r);
      QCOMPARE(f.Right(), right);
      QCOMPARE(f.Bottom(), bottom);
    }
  }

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
    QCOMPARE(r.Right(), right);
  }

  void normalized() {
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
    QTest::newRow("unreadable number reads 0") << "1,x,3,4" << "," << "1,0,3,4" << "1.0,0.0,3.0,4.0";
    QTest::newRow("other separator") << "1 2 3 4" << " " << "1 2 3 4" << "1.0 2.0 3.0 4.0";
  }
  void text() {
    QFETCH(QString, text);
    QFETCH(QString, fmt);
    QFETCH(QString, asInt);
    QFETCH(QString, asFloat);
    const QByteArray f = fmt.toUtf8();
    Rect r(9, 9, 9, 9);
    QCOMPARE(QString(r.FromString(text, f).ToString(f)), asInt);
    RectF rf(9, 9, 9, 9);
    QCOMPARE(QString(rf.FromString(text, f).ToString(f)), asFloat);
  }

  void nullRects() {
    QVERIFY(Rect().IsNull());
    QVERIFY(RectF().IsNull());
    QVERIFY(!Rect(0, 0, 0, 1).IsNull());
  }

  void fromRectF_data() {
    QTest::addColumn<QRectF>("r");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QString>("expected");
    QTest::newRow("each edge rounds") << QRectF(0.4, 0.6, 10.2, 9.8) << true << "0,1,11,9";
    QTest::newRow("truncated") << QRectF(0.4, 0.6, 10.2, 9.8) << false << "0,0,10,9";
    QTest::newRow("halves away from zero") << QRectF(0.5, -0.5, 1, 1) << true << "1,-1,1,2";
    QTest::newRow("null stays null") << QRectF() << true << "0,0,0,0";
    QTest::newRow("truncated negative width") << QRectF(10.7, 0, -3.9, 5) << false << "10,0,-3,5";
    // The right edge rounds to 7 and the last pixel (6) stays inside.
    QTest::newRow("negative width rounds edges") << QRectF(10.4, 0, -3.2, 5) << true << "10,0,-5,5";
    QTest::newRow("edges rounding together are empty") << QRectF(0.2, 0, 0.2, 5) << true << "0,0,0,5";
    QTest::newRow("thin row is empty") << QRectF(3, 7.1, 4, 0.3) << true << "3,7,4,0";
  }
  void fromRectF() {
    QFETCH(QRectF, r);
    QFETCH(bool, round);
    QFETCH(QString, expected);
    QCOMPARE(Text(Rect::FromRectF(RectF(r), round)), expected);
  }

  void intRectFromRectFCopies() { QCOMPARE(Text(Rect::FromRectF(Rect(1, 2, 3, 4), true)), QString("1,2,3,4")); }

  void cornerConstructors() {
    QCOMPARE(Text(Rect(Point(1, 2), Point(3, 5))), QString("1,2,3,4"));
    QCOMPARE(Text(Rect(Point(1, 2), Size(3, 5))), QString("1,2,3,5"));
    QCOMPARE(QRectF(RectF(PointF(1, 2), PointF(3, 5))), QRectF(1, 2, 2, 3));
  }

  void unionAndIntersection_data() {
    QTest::addColumn<QRect>("a");
    QTest::addColumn<QRect>("b");
    QTest::addColumn<QString>("unite");
    QTest::addColumn<QString>("intersect");
    QTest::newRow("null is left out") << QRect(0, 0, 0, 0) << QRect(5, 5, 2, 2) << "5,5,2,2" << "0,0,0,0";
    QTest::newRow("apart") << QRect(0, 0, 2, 2) << QRect(5, 5, 2, 2) << "0,0,7,7" << "0,0,0,0";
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
    QCOMPARE(Text(R(b).Union(R(a))), unite);
    QCOMPARE(Text(R(a).Intersection(R(b))), intersect);
  }

  void intersectionNormalisesFirst() {
    QCOMPARE(Text(Rect(0, 0, -10, 10).Intersection(Rect(-5, 0, 10, 10))), QString("-5,0,6,10"));
  }

  void fitInto_data() {
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("bounds");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shrink keeping aspect") << "0,0,200,100" << "0,0,100,100" << true << true << "0,0,100,50";
    QTest::newRow("shrink each axis") << "0,0,200,100" << "0,0,100,50" << true << false << "0,0,100,50";
    QTest::newRow("no shrink: ends at top-left") << "50,50,200,100" << "0,0,100,100" << false << false
                                                  << "0,0,200,100";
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
    RectF(0, 0, 10, 10).ClampPoint(p);
    QCOMPARE(QPointF(p), QPointF(10, 0));
  }

  void contains_data() {
    QTest::addColumn<QRectF>("inner");
    QTest::addColumn<bool>("inside");
    QTest::newRow("edges included") << QRectF(0, 0, 10, 10) << true;
    QTest::newRow("sticks out") << QRectF(5, 5, 6, 2) << false;
    QTest::newRow("negative extent normalised") << QRectF(10, 10, -4, -4) << true;
  }
  void contains() {
    QFETCH(QRectF, inner);
    QFETCH(bool, inside);
    QCOMPARE(RectF(0, 0, 10, 10).Contains(RectF(inner)), inside);
  }

  void anchorPoint_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QPointF>("point");
    QTest::newRow("centre") << 1 << QPointF(3, 4);
    QTest::newRow("top-left") << 2 << QPointF(1, 2);
    QTest::newRow("top-right") << 3 << QPointF(5, 2);
    QTest::newRow("bottom-right") << 4 << QPointF(5, 6);
    QTest::newRow("bottom-left") << 5 << QPointF(1, 6);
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
    r.AlignTo(RectF::kMidTop, RectF(100, 100, 20, 20), RectF::kMidBottom, PointF(0, 2));
    QCOMPARE(QRectF(r), QRectF(105, 122, 10, 4));
  }

  void keepInsideAndCenter() {
    const RectF bounds(0, 0, 100, 50);
    RectF r(95, -10, 20, 20);
    r.KeepInsideH(bounds);
    r.KeepInsideV(bounds);
    QCOMPARE(QRectF(r), QRectF(80, 0, 20, 20));
    r.CenterH(bounds, 1);
    r.CenterV(bounds);
    QCOMPARE(QRectF(r), QRectF(41, 15, 20, 20));
  }

  void floatArithmetic() {
    QCOMPARE(QRectF(RectF().SetEdges(1, 2, 4, 8)), QRectF(1, 2, 3, 6));
    QCOMPARE(QRectF(RectF(1, 2, 3, 6).Translated(PointF(10, 10))), QRectF(11, 12, 3, 6));
    QCOMPARE(QRectF(RectF(1, 2, 3, 6).Translated(RectF(10, 10, 99, 99))), QRectF(11, 12, 3, 6));
    QCOMPARE(QRectF(RectF(4, 6, 8, 10) - RectF(1, 1, 2, 2)), QRectF(3, 5, 6, 8));
    QCOMPARE(QRectF(RectF(4, 6, 8, 10) / 2), QRectF(2, 3, 4, 5));
  }

  void rotated_data() {
    QTest::addColumn<float>("degrees");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("quarter turn") << 90.0f << QRectF(1, -1, 2, 4);
    QTest::newRow("half turn") << 180.0f << QRectF(0, 0, 4, 2);
    QTest::newRow("no turn") << 0.0f << QRectF(0, 0, 4, 2);
  }
  void rotated() {
    QFETCH(float, degrees);
    QFETCH(QRectF, expected);
    RectF r(0, 0, 4, 2);
    r.Rotate(PointF(2, 1), Degree(degrees));
    QVERIFY2(qAbs(r.x - expected.x()) < 1e-5 && qAbs(r.y - expected.y()) < 1e-5 &&
                 qAbs(r.width - expected.width()) < 1e-5 && qAbs(r.height - expected.height()) < 1e-5,
             qPrintable(r.ToString(",")));
  }

  void clampToScreens_data() {
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<QPointF>("fallback");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("on a screen") << QPointF(1500, 10) << QPointF(0, 0) << QPointF(1500, 10);
    QTest::newRow("clamped into the fallback's screen") << QPointF(-50, 2000) << QPointF(10, 10)
                                                        << QPointF(0, 1080);
    QTest::newRow("right limit is x + width") << QPointF(5000, 10) << QPointF(2000, 10) << QPointF(2920, 10);
    QTest::newRow("last screen holding the fallback") << QPointF(5000, 10) << QPointF(1000, 10) << QPointF(1500, 10);
    QTest::newRow("fallback off every screen") << QPointF(-50, -50) << QPointF(-1, -1) << QPointF(-1, -1);
  }
  void clampToScreens() {
    QFETCH(QPointF, p);
    QFETCH(QPointF, fallback);
    QFETCH(QPointF, expected);
    ArrayR<Rect> screens;
    screens << Rect(0, 0, 1920, 1080) << Rect(1920, 0, 1000, 800) << Rect(500, 0, 1000, 800);
    QCOMPARE(QPointF(ClampToScreens(PointF(p), screens, PointF(fallback))), expected);
  }
};

ZE4_TEST(TestRect)
#include "test_tRect.moc"
