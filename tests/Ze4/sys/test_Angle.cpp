/*
 * Checks which angle operations wrap into one circle and which keep the value they were given, in
 * degrees and in radians. Passing true as the second constructor argument keeps the raw value,
 * which is how the normalizing tests get a start outside the circle. Qt Test runs a function
 * ending in _data first and then calls its namesake once per row, so the names in QFETCH must
 * match the column names. Results are read back in single precision, hence the float expectations.
 */
#include <QtTest/QtTest>

#include <cmath>

#include "Ze4/sys/Angle.h"
#include "tests/TestRegistry.h"

namespace {
const double kPi = 3.141592653589793;
}

class TestAngle : public QObject {
  Q_OBJECT
 private slots:
  void degreeWraps_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<float>("stored");
    QTest::newRow("above a circle") << 370.0 << false << 10.0f;
    QTest::newRow("negative") << -90.0 << false << 270.0f;
    // -450 + 360 = -90, which fits a single added circle: -90 becomes 270, but anything below -360
    // is still negative after construction. Code that needs 0 to 360 has to normalize.
    QTest::newRow("below -360 stays negative") << -450.0 << false << -90.0f;
    QTest::newRow("kept") << -450.0 << true << -450.0f;
    QTest::newRow("full circle") << 360.0 << false << 0.0f;
  }
  void degreeWraps() {
    QFETCH(double, value);
    QFETCH(bool, keep);
    QFETCH(float, stored);
    QCOMPARE(Degree(value, keep).Degrees(), stored);
  }

  // Value(false) reads radians. The same -pi/2 comes back as 3pi/2 when wrapped and unchanged when
  // kept.
  void radianWraps() {
    QCOMPARE(Radian(-kPi / 2).Value(false), float(3 * kPi / 2));
    QCOMPARE(Radian(-kPi / 2, true).Value(false), float(-kPi / 2));
  }

  // Normalize gives 0 up to but not including 360, and NormalizeSigned gives above -180 up to and
  // including 180. So 270 becomes 270 - 360 = -90, while 180 is not turned into -180.
  void normalize_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("normal");
    QTest::addColumn<float>("signedNormal");
    QTest::newRow("negative") << -30.0f << 330.0f << -30.0f;
    QTest::newRow("minus a circle") << -360.0f << 0.0f << 0.0f;
    QTest::newRow("two circles") << 720.0f << 0.0f << 0.0f;
    QTest::newRow("three quarters") << 270.0f << 270.0f << -90.0f;
    QTest::newRow("half stays positive") << 180.0f << 180.0f << 180.0f;
  }
  void normalize() {
    QFETCH(float, value);
    QFETCH(float, normal);
    QFETCH(float, signedNormal);
    Degree d(value, true);
    QCOMPARE(d.Normalize().Degrees(), normal);
    // A fresh object, so the signed result starts from the raw value even if Normalize changed d.
    Degree s(value, true);
    QCOMPARE(s.NormalizeSigned().Degrees(), signedNormal);
    // The same rules hold in radians (away from the half circle, where the
    // float nearest to pi lies above pi).
    if (signedNormal != 180) {
      Radian r(value * kPi / 180, true);
      QVERIFY(qAbs(r.NormalizeSigned().Degrees() - signedNormal) < 1e-3);
    }
  }

  // Far from 0, and just below 0 where adding a circle rounds to a full one.
  void normalizeStaysInsideTheCircle_data() {
    QTest::addColumn<float>("value");
    QTest::newRow("huge negative") << -1.111e36f;
    QTest::newRow("huge positive") << 3e38f;
    QTest::newRow("large") << 1e20f;
    // Floats just below 360 are about 0.00003 apart, so -0.000001 + 360 rounds to 360 itself,
    // which the range excludes.
    QTest::newRow("tiny negative") << -1e-6f;
    QTest::newRow("tinier negative") << -1e-30f;
  }
  void normalizeStaysInsideTheCircle() {
    QFETCH(float, value);
    const float degrees = Degree(value, true).Normalize().Degrees();
    QVERIFY2(degrees >= 0 && degrees < 360, qPrintable(QString::number(degrees)));
    Radian r(value, true);
    const float radians = r.Normalize().Value(false);
    QVERIFY2(radians >= 0 && radians < r.FullCircle(), qPrintable(QString::number(radians)));
  }

  // Only negative values move: -725 + 3 * 360 = 355, while 725 stays above a full circle.
  void makePositive_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("positive");
    QTest::newRow("two circles and a bit") << -725.0f << 355.0f;
    QTest::newRow("already positive") << 725.0f << 725.0f;
    QTest::newRow("minus a circle") << -360.0f << 0.0f;
  }
  void makePositive() {
    QFETCH(float, value);
    QFETCH(float, positive);
    Degree d(value, true);
    QCOMPARE(d.MakePositive().Degrees(), positive);
  }

  void makePositiveEndsForHugeValues() {
    // Adding 360 to -1e10 in float changes nothing; this must still end.
    Degree d(-1e10, true);
    const float v = d.MakePositive().Degrees();
    QVERIFY(v >= 0 && v < 360);
    Radian r(-1e10, true);
    QVERIFY(r.MakePositive().Value(false) >= 0);
  }

  void unitConversion() {
    QCOMPARE(Degree(180).Value(false), float(kPi));
    QCOMPARE(Radian(kPi).Value(true), 180.0f);
    QCOMPARE(Radian(kPi).Degrees(), 180.0f);
    QCOMPARE(Radian().FullCircle(), 6.2831855f);
    QCOMPARE(Degree(Radian(kPi / 2)).Degrees(), 90.0f);
  }

  // The y axis points down, so (0, 1) lies at 90 and angles grow clockwise on screen. Up reads
  // 270, not -90.
  void angleTo_data() {
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<float>("degrees");
    QTest::newRow("right") << QPointF(1, 0) << 0.0f;
    QTest::newRow("down") << QPointF(0, 1) << 90.0f;
    QTest::newRow("left") << QPointF(-1, 0) << 180.0f;
    QTest::newRow("up") << QPointF(0, -1) << 270.0f;
  }
  void angleTo() {
    QFETCH(QPointF, b);
    QFETCH(float, degrees);
    QVERIFY(qAbs(AngleTo(PointF(0, 0), PointF(b)).Degrees() - degrees) < 1e-4);
  }

  // 350 + 20 = 370 wraps to 10, but 10 - 20 stays at -10. A radian operand counts by its angle, so
  // adding pi adds 180 degrees.
  void sumWrapsDifferenceDoesNot() {
    QCOMPARE((Degree(350) + Degree(20)).Degrees(), 10.0f);
    QCOMPARE((Degree(10) - Degree(20)).Degrees(), -10.0f);
    QCOMPARE((Degree(10) + Radian(kPi)).Degrees(), 190.0f);
  }

  // A direction wrapped on the way in would read 330 here.
  void polarKeepsItsDirection() {
    const Polar p(Degree(-30, true), 2);
    QCOMPARE(p.length, 2.0f);
    QCOMPARE(p.direction.Degrees(), -30.0f);
  }
};

ZE4_TEST(TestAngle)
#include "test_Angle.moc"
