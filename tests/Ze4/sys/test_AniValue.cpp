#include <QtTest/QtTest>

#include "Ze4/sys/AniValue.h"
#include "tests/TestRegistry.h"

namespace {
AniValue Number(int kind, double value) {
  AniValue v;
  if (kind == AniValue::AniInt)
    v.SetInt(int(value));
  else if (kind == AniValue::AniReal)
    v.SetNumber(value);
  return v;
}
}  // namespace

class TestAniValue : public QObject {
  Q_OBJECT

 private slots:
  void CompareByTheLeftKind_data() {
    QTest::addColumn<int>("leftKind");
    QTest::addColumn<double>("left");
    QTest::addColumn<int>("rightKind");
    QTest::addColumn<double>("right");
    QTest::addColumn<bool>("less");
    QTest::addColumn<bool>("equal");
    QTest::newRow("doubles 1.25 1.5") << 2 << 1.25 << 2 << 1.5 << true << false;
    QTest::newRow("doubles equal") << 2 << 1.5 << 2 << 1.5 << false << true;
    QTest::newRow("ints 3 3") << 1 << 3.0 << 1 << 3.0 << false << true;
    QTest::newRow("ints 2 3") << 1 << 2.0 << 1 << 3.0 << true << false;
    // An int on the left rounds the right's double to a whole number.
    QTest::newRow("int 3, double 3.4") << 1 << 3.0 << 2 << 3.4 << false << true;
    QTest::newRow("int 3, double 3.6") << 1 << 3.0 << 2 << 3.6 << true << false;
    // A double on the left compares exactly.
    QTest::newRow("double 3.4, int 3") << 2 << 3.4 << 1 << 3.0 << false << false;
    QTest::newRow("int 0, cleared") << 1 << 0.0 << 0 << 0.0 << false << true;
    QTest::newRow("cleared left") << 0 << 0.0 << 1 << 5.0 << false << false;
  }
  void CompareByTheLeftKind() {
    QFETCH(int, leftKind);
    QFETCH(double, left);
    QFETCH(int, rightKind);
    QFETCH(double, right);
    QFETCH(bool, less);
    QFETCH(bool, equal);
    const AniValue a = Number(leftKind, left);
    const AniValue b = Number(rightKind, right);
    QCOMPARE(a < b, less);
    QCOMPARE(a == b, equal);
  }

  void VectorsAndColoursNeverCompare() {
    const AniValue a(Vector3F(1, 2, 3));
    const AniValue b(Vector3F(1, 2, 3));
    QVERIFY(!(a < b));
    QVERIFY(!(a == b));
    const AniValue colour(Hsl(0.5f, 0.25f, 0.75f));
    QVERIFY(!(colour == colour));
  }

  void AsDoubleByKind() {
    QCOMPARE(Number(AniValue::AniInt, -4).AsDouble(), -4.0);
    QCOMPARE(Number(AniValue::AniReal, 2.5).AsDouble(), 2.5);
    QCOMPARE(AniValue(Hsl(0.5f, 0.25f, 0.75f)).AsDouble(), 0.0);
    QCOMPARE(AniValue().AsDouble(), 0.0);
  }

  // Copies own their heap copy: changing or dropping one leaves the other.
  void CopiesTakeTheirOwnHeapCopy() {
    auto* source = new AniValue(Hsl(0.5f, 0.25f, 0.75f));
    AniValue copy(*source);
    AniValue assigned;
    assigned.SetInt(7);
    assigned = *source;
    QVERIFY(copy.heap != source->heap);
    delete source;
    QCOMPARE(copy.kind, qint32(AniValue::AniHsl));
    QCOMPARE(copy.AsHsl().lightness, 0.75f);
    QCOMPARE(assigned.AsHsl().saturation, 0.25f);
    // Through a reference, as a self-assignment happens in real code.
    const AniValue& same = assigned;
    assigned = same;
    QCOMPARE(assigned.AsHsl().hue, 0.5f);

    AniValue vector(Vector3F(4, 5, 6));
    vector = Number(AniValue::AniReal, 1.5);
    QVERIFY(!vector.heap);
    QCOMPARE(vector.AsDouble(), 1.5);
    QCOMPARE(AniValue(AniValue(Vector3F(4, 5, 6))).AsVector3().z, 6.0f);
    // Another kind's accessor reads a default value, not a stray pointer.
    QCOMPARE(vector.AsHsl().hue, 0.0f);
  }
};

ZE4_TEST(TestAniValue)
#include "test_AniValue.moc"
