/*
 * Checks the animation curves, which turn a time from 0 to 1 into a progress value shaped by two
 * parameters. Two table-driven tests compare points inside each curve and the values at both ends
 * with fixed numbers; the others cover the exponential ends, the elastic overshoot, a bounce
 * without a period and the lookup by index. The tables know a curve only by its index, so they
 * hold only while the order checked in the last test stays as it is.
 */
#include <QtTest/QtTest>

#include <cmath>

#include "board/animation/AniCurve.h"
#include "board/animation/AniParms.h"
#include "tests/TestRegistry.h"

// The expected values are worked out by hand from the curves' formulas, in
// double precision with the float parameters as they are stored.
class TestAniCurves : public QObject {
  Q_OBJECT

 private slots:
  void ValueAtT_data() {
    // The column types must match both the streamed literals and the QFETCH calls exactly, because
    // QtTest does not convert between them: p1 and p2 need the f suffix, and t must stay a double.
    QTest::addColumn<int>("curve");
    QTest::addColumn<double>("t");
    QTest::addColumn<float>("p1");
    QTest::addColumn<float>("p2");
    QTest::addColumn<double>("expected");
    QTest::newRow("Lineal t=0.3") << 0 << 0.3 << 0.0f << 0.0f << 0.29999999999999999;
    QTest::newRow("In2 t=0.3") << 1 << 0.3 << 0.0f << 0.0f << 0.089999999999999997;
    QTest::newRow("Out2 t=0.3") << 2 << 0.3 << 0.0f << 0.0f << 0.51000000000000001;
    // The two halves mirror each other: 2 * 0.25 * 0.25 = 0.125 on the way in, and 1 - 0.125 =
    // 0.875 at the matching point on the way out.
    QTest::newRow("InOut2 t=0.25") << 3 << 0.25 << 0.0f << 0.0f << 0.125;
    QTest::newRow("InOut2 t=0.75") << 3 << 0.75 << 0.0f << 0.0f << 0.875;
    QTest::newRow("Sin t=0.25") << 4 << 0.25 << 0.0f << 0.0f << 0.5;
    QTest::newRow("Sin t=0.5") << 4 << 0.5 << 0.0f << 0.0f << 1.0;
    // With p1 at 0 the numbers fit ramps of 0.1: 0.05² / (2 * 0.1 * 0.9) = 0.01389. With p1 = 0.25
    // the last of these rows is 1 - 0.2² / (2 * 0.25 * 0.75) = 0.8933.
    QTest::newRow("SmoothL t=0.05") << 5 << 0.05 << 0.0f << 0.0f << 0.013888888888888888;
    QTest::newRow("SmoothL t=0.5") << 5 << 0.5 << 0.0f << 0.0f << 0.5;
    QTest::newRow("SmoothL t=0.95") << 5 << 0.95 << 0.0f << 0.0f << 0.98611111111111105;
    QTest::newRow("SmoothL p1=0.25 t=0.8") << 5 << 0.8 << 0.25f << 0.0f << 0.89333333333333331;
    QTest::newRow("Elastic t=0.1") << 6 << 0.1 << 0.0f << 0.0f << 1.7330904422619322;
    QTest::newRow("Elastic t=0.5") << 6 << 0.5 << 0.0f << 0.0f << 0.96875;
    QTest::newRow("Bounce t=0.25") << 7 << 0.25 << 0.0f << 0.0f << 0.25;
    QTest::newRow("Bounce t=0.75") << 7 << 0.75 << 0.0f << 0.0f << 0.25;
    QTest::newRow("Bounce p1=1.5 p2=0.3 t=0.1") << 7 << 0.1 << 1.5f << 0.3f << 0.25;
    QTest::newRow("Bounce p1=1.5 p2=0.3 t=0.5") << 7 << 0.5 << 1.5f << 0.3f << -0.083098350193594461;
    QTest::newRow("InExpo t=0.5") << 8 << 0.5 << 0.0f << 0.0f << 0.030249999999999999;
    QTest::newRow("OutExpo t=0.5") << 9 << 0.5 << 0.0f << 0.0f << 0.96971874999999985;
    QTest::newRow("InOutExpo t=0.25") << 10 << 0.25 << 0.0f << 0.0f << 0.015125;
    QTest::newRow("InOutExpo t=0.75") << 10 << 0.75 << 0.0f << 0.0f << 0.98486718749999991;
    QTest::newRow("InBack t=0.5") << 11 << 0.5 << 0.0f << 0.0f << 0.125;
    // A back curve dips below 0 before it rises: 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0877. The
    // OutBack row is its mirror, 1 + 0.0877, while p1 = 0 leaves the plain cube, 0.125.
    QTest::newRow("InBack p1=1.70158 t=0.5") << 11 << 0.5 << 1.70158f << 0.0f << -0.087697505950927734;
    QTest::newRow("OutBack t=0.5") << 12 << 0.5 << 0.0f << 0.0f << 0.875;
    QTest::newRow("OutBack p1=1.70158 t=0.5") << 12 << 0.5 << 1.70158f << 0.0f << 1.0876975059509277;
    QTest::newRow("InOutBack p1=1.70158 t=0.25") << 13 << 0.25 << 1.70158f << 0.0f << -0.09968184575203054;
    QTest::newRow("InOutBack p1=1.70158 t=0.75") << 13 << 0.75 << 1.70158f << 0.0f << 1.0996818457520305;
    // The curve climbs during the first p1 of the time, holds 1, and falls during the last p2. At
    // 0.875 the fall is half done: (1 - 0.875) / 0.25 = 0.5. In the row with p2 = 0.1 the fall has
    // just begun, and (1 - t) / p2 comes out a shade above 1, with no clamping expected.
    QTest::newRow("AttackSustainDecay p1=0.25 p2=0.25 t=0.125") << 14 << 0.125 << 0.25f << 0.25f << 0.5;
    QTest::newRow("AttackSustainDecay p1=0.25 p2=0.25 t=0.5") << 14 << 0.5 << 0.25f << 0.25f << 1.0;
    QTest::newRow("AttackSustainDecay p1=0.25 p2=0.25 t=0.875") << 14 << 0.875 << 0.25f << 0.25f << 0.5;
    // The decay starts at 1 - p2 taken in float, a little before 0.9.
    QTest::newRow("AttackSustainDecay p1=0.25 p2=0.1 t=0.89999999") << 14 << 0.89999999 << 0.25f << 0.1f << 1.0000000850988378;
  }
  void ValueAtT() {
    QFETCH(int, curve);
    QFETCH(double, t);
    QFETCH(float, p1);
    QFETCH(float, p2);
    QFETCH(double, expected);
    const double value = AniCurveAt(curve)->Value(t, p1, p2);
    // The tolerance is far finer than float precision, so a curve that computed in float, or took
    // 1.70158 as a double instead of the stored float, would fail here.
    QVERIFY2(std::abs(value - expected) < 1e-12,
             qPrintable(QString("got %1, want %2").arg(value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
  }

  // Every curve starts at 0; all but the three that swing back end at 1.
  void Ends_data() {
    QTest::addColumn<int>("curve");
    QTest::addColumn<float>("p1");
    QTest::addColumn<float>("p2");
    QTest::addColumn<double>("atOne");
    // Indexed by curve; the zeros belong to 4, 7 and 14. A new curve needs its own entry, since
    // C++ fills a list that is too short with zeros and the test would then expect that curve to
    // end at 0.
    const double ends[kAniCurveCount] = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < kAniCurveCount; ++i)
      QTest::addRow("curve %d", i) << i << (i == 14 ? 0.25f : 0.0f) << (i == 14 ? 0.25f : 0.0f) << ends[i];
    QTest::newRow("bounce with a swing") << 7 << 1.5f << 0.3f << 0.0;
    QTest::newRow("smooth ramps of 0.3") << 5 << 0.3f << 0.0f << 1.0;
    QTest::newRow("back curves overshooting") << 13 << 1.70158f << 0.0f << 1.0;
  }
  void Ends() {
    QFETCH(int, curve);
    QFETCH(float, p1);
    QFETCH(float, p2);
    QFETCH(double, atOne);
    const AAniCurve* c = AniCurveAt(curve);
    QVERIFY(c);
    QVERIFY(std::abs(c->Value(0, p1, p2)) < 1e-15);
    QVERIFY2(std::abs(c->Value(1, p1, p2) - atOne) < 1e-12, qPrintable(QString::number(c->Value(1, p1, p2))));
  }

  // Exponentials do not meet their ends by themselves. The InExpo row above equals 2^-5 - 0.001 =
  // 0.03025, and the same expression at t = 0 would leave 2^-10 - 0.001, about -0.00002. QCOMPARE
  // is relative for doubles, so an expected 0.0 admits nothing but zero.
  void ExactEnds() {
    QCOMPARE(AniCurveAt(8)->Value(0, 0, 0), 0.0);
    QCOMPARE(AniCurveAt(9)->Value(1, 0, 0), 1.0);
    QCOMPARE(AniCurveAt(10)->Value(1, 0, 0), 1.0);
    QCOMPARE(AniCurveAt(6)->Value(1, 0, 0), 1.0);
  }

  void ElasticOvershootsAndSettles() {
    const AAniCurve* elastic = AniCurveAt(6);
    double peak = 0;
    // Samples the first fifth of the time, where the overshoot is large: the table above already
    // has 1.733 at t = 0.1.
    for (int i = 1; i <= 20; ++i) peak = std::max(peak, elastic->Value(i / 100.0, 0, 0));
    QVERIFY(peak > 1.2);
    QVERIFY(std::abs(elastic->Value(0.99, 0, 0) - 1) < 0.002);
  }

  // A swing of period 0 would divide by zero; the bounce drops back to rest.
  void BounceWithoutPeriodIsFinite() {
    const AAniCurve* bounce = AniCurveAt(7);
    for (double t : {0.1, 0.2, 0.3, 0.6, 0.99, 1.0}) {
      const double value = bounce->Value(t, 1.5f, 0);
      QVERIFY2(std::isfinite(value), qPrintable(QString::number(t)));
    }
    // At 0.2 the first rise is at its top, and by 0.6 the value must be back at zero instead of
    // swinging. The line for AniElastic asks the same of the elastic function called directly with
    // period 0.
    QCOMPARE(bounce->Value(0.2, 1.5f, 0), 1.0);
    QCOMPARE(bounce->Value(0.6, 1.5f, 0), 0.0);
    QCOMPARE(AniElastic(0.5, 1.5, 0), 1.0);
  }

  void OrderOfTheDriversCurves() {
    QCOMPARE(AniCurveAt(0), AniCurveLinealInstance());
    // An index just outside either end must give a null pointer, not the nearest curve.
    QVERIFY(!AniCurveAt(-1));
    QVERIFY(!AniCurveAt(kAniCurveCount));
    QVERIFY(dynamic_cast<const AniCurveAttackSustainDecay*>(AniCurveAt(14)));
    QVERIFY(dynamic_cast<const AniCurveBounce*>(AniCurveAt(7)));
  }
};

ZE4_TEST(TestAniCurves)
#include "test_AniCurves.moc"
