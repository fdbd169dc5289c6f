/*
 * Checks a variant value that holds a number, point, rectangle, vector or colour: how it compares,
 * converts, copies and takes part in animation arithmetic. The helpers Make and Parts translate
 * between a value and a plain list of components, so one table can cover several kinds. Number is
 * the shorter form for the comparison and conversion tests. The kind decides how the content is
 * read, so tests check it along with the components. The copy tests destroy the source before
 * reading the copy, which would expose shared storage.
 */
#include <QtTest/QtTest>

#include <cmath>

#include "Ze4/sys/AniValue.h"
#include "tests/TestRegistry.h"

namespace {
// Any kind other than AniInt and AniReal returns the value as constructed, which gives the
// comparison rows their cleared operand. The int cast drops the fraction.
AniValue Number(int kind, double value) {
  AniValue v;
  if (kind == AniValue::AniInt)
    v.SetInt(int(value));
  else if (kind == AniValue::AniReal)
    v.SetNumber(value);
  return v;
}

// A value of the kind from its components, in the order of its fields.
AniValue Make(int kind, const QVector<double>& c) {
  // QVector::value returns 0 for an index past the end, so a list that is too short fills the
  // remaining fields with 0 instead of failing.
  AniValue v;
  switch (kind) {
    case AniValue::AniInt:
      v.SetInt(int(c.value(0)));
      break;
    case AniValue::AniReal:
      v.SetNumber(c.value(0));
      break;
    case AniValue::AniPoint:
      v.SetPoint(PointF(c.value(0), c.value(1)));
      break;
    case AniValue::AniRect:
      v.SetRect(RectF(c.value(0), c.value(1), c.value(2), c.value(3)));
      break;
    case AniValue::AniVector3:
      v.SetVector3(c.value(0), c.value(1), c.value(2));
      break;
    case AniValue::AniHsl:
      v.SetHsl(Hsl(c.value(0), c.value(1), c.value(2)));
      break;
    // AniNone lands here and stays a default value; the row for mixing empty values relies on it.
    default:
      break;
  }
  return v;
}

// The reverse of Make, so the component order here must match the order there. An unlisted kind
// gives an empty list, which equals the expected Parts_t{} of an AniNone result.
QVector<double> Parts(const AniValue& v) {
  switch (v.kind) {
    case AniValue::AniInt:
    case AniValue::AniReal:
      return {v.AsNumber()};
    case AniValue::AniPoint:
      return {v.AsPoint().x, v.AsPoint().y};
    case AniValue::AniRect:
      return {v.AsRect().x, v.AsRect().y, v.AsRect().width, v.AsRect().height};
    case AniValue::AniVector3:
      return {v.AsVector3().x, v.AsVector3().y, v.AsVector3().z};
    case AniValue::AniHsl:
      return {v.AsHsl().hue, v.AsHsl().saturation, v.AsHsl().lightness};
    default:
      return {};
  }
}

using Parts_t = QVector<double>;
}  // namespace

// QTest::addColumn and QFETCH need a metatype for the list. The macro specializes a Qt template
// and has to stand at global scope, so the unnamed namespace is closed before it.
Q_DECLARE_METATYPE(Parts_t)

namespace {
}  // namespace

class TestAniValue : public QObject {
  Q_OBJECT

 private slots:
  // The kinds are written as plain numbers that must agree with the enum: 0 is a cleared value, 1
  // an int and 2 a double.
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
    // 3.6 rounds to 4, and 3 < 4. In the row before, 3.4 rounds to 3 and the two count as equal.
    QTest::newRow("int 3, double 3.6") << 1 << 3.0 << 2 << 3.6 << true << false;
    // A double on the left compares exactly.
    QTest::newRow("double 3.4, int 3") << 2 << 3.4 << 1 << 3.0 << false << false;
    // The comparison is not symmetric around a cleared value. On the right it reads as 0 and
    // equals int 0; on the left, as in the next row, it is neither less than nor equal to the
    // other value.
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

  // Equality is false for these kinds even when a value is compared with itself, so == can't be
  // used to find out whether a vector or colour has changed.
  void VectorsAndColoursNeverCompare() {
    const AniValue a(Vector3F(1, 2, 3));
    const AniValue b(Vector3F(1, 2, 3));
    QVERIFY(!(a < b));
    QVERIFY(!(a == b));
    const AniValue colour(Hsl(0.5f, 0.25f, 0.75f));
    QVERIFY(!(colour == colour));
  }

  // A kind without a single number, such as a colour or an empty value, reads as 0.
  void AsDoubleByKind() {
    QCOMPARE(Number(AniValue::AniInt, -4).AsDouble(), -4.0);
    QCOMPARE(Number(AniValue::AniReal, 2.5).AsDouble(), 2.5);
    QCOMPARE(AniValue(Hsl(0.5f, 0.25f, 0.75f)).AsDouble(), 0.0);
    QCOMPARE(AniValue().AsDouble(), 0.0);
  }

  // Copies own their heap copy: changing or dropping one leaves the other.
  void CopiesTakeTheirOwnHeapCopy() {
    // Created with new so that it can be deleted before the copies are read. A copy sharing its
    // heap pointer would then read freed memory.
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
    // An assignment that released its own storage before copying would lose the colour here.
    assigned = same;
    QCOMPARE(assigned.AsHsl().hue, 0.5f);

    AniValue vector(Vector3F(4, 5, 6));
    vector = Number(AniValue::AniReal, 1.5);
    // Taking over a plain number must also clear the pointer left from the vector, or it would
    // outlive the content it belonged to.
    QVERIFY(!vector.heap);
    QCOMPARE(vector.AsDouble(), 1.5);
    QCOMPARE(AniValue(AniValue(Vector3F(4, 5, 6))).AsVector3().z, 6.0f);
    auto* rect = new AniValue(RectF(1, 2, 30, 40));
    const AniValue rectCopy(*rect);
    delete rect;
    QCOMPARE(rectCopy.kind, qint32(AniValue::AniRect));
    QCOMPARE(rectCopy.AsRect().height, 40.0f);
    // Another kind's accessor reads a default value, not a stray pointer.
    QCOMPARE(vector.AsHsl().hue, 0.0f);
  }

  // Interpolate, Difference and Sum: the first operand's kind decides.
  void Arithmetic_data() {
    // The operation is chosen by name: mix interpolates, diff subtracts b from a, and sum adds.
    // The factor f matters only to mix, so the other rows pass 0.
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("kind");
    QTest::addColumn<Parts_t>("a");
    QTest::addColumn<Parts_t>("b");
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("resultKind");
    QTest::addColumn<Parts_t>("result");
    const int real = AniValue::AniReal, hsl = AniValue::AniHsl;
    QTest::newRow("real halfway") << "mix" << real << Parts_t{2} << Parts_t{4} << 0.5 << real << Parts_t{3};
    // The factor is not clamped to 1: 0 + 10 * 1.1 = 11, so an animation may run past its end
    // value.
    QTest::newRow("real overshoot") << "mix" << real << Parts_t{0} << Parts_t{10} << 1.1 << real << Parts_t{11};
    QTest::newRow("ints do not mix") << "mix" << int(AniValue::AniInt) << Parts_t{0} << Parts_t{10} << 0.5
                                     << int(AniValue::AniNone) << Parts_t{};
    QTest::newRow("empty does not mix") << "mix" << int(AniValue::AniNone) << Parts_t{} << Parts_t{} << 0.5
                                        << int(AniValue::AniNone) << Parts_t{};
    // Each coordinate moves by itself: 0 + 4 * 0.25 = 1 and 10 - 20 * 0.25 = 5.
    QTest::newRow("point") << "mix" << int(AniValue::AniPoint) << Parts_t{0, 10} << Parts_t{4, -10} << 0.25
                           << int(AniValue::AniPoint) << Parts_t{1, 5};
    QTest::newRow("rect") << "mix" << int(AniValue::AniRect) << Parts_t{0, 0, 10, 20} << Parts_t{10, 10, 30, 40}
                          << 0.5 << int(AniValue::AniRect) << Parts_t{5, 5, 20, 30};
    QTest::newRow("vector") << "mix" << int(AniValue::AniVector3) << Parts_t{1, 2, 3} << Parts_t{3, 2, 1} << 0.5
                            << int(AniValue::AniVector3) << Parts_t{2, 2, 2};
    // The hue wraps, never the shorter way round, and stays negative.
    QTest::newRow("hue wraps") << "mix" << hsl << Parts_t{0.9, 0, 0.2} << Parts_t{1.3, 1, 0.6} << 0.5 << hsl
                               << Parts_t{0.1, 0.5, 0.4};
    // 0.2 - 0.8 * 0.5 = -0.2, which is not lifted to 0.8.
    QTest::newRow("hue below 0") << "mix" << hsl << Parts_t{0.2, 0, 0} << Parts_t{-0.6, 0, 0} << 0.5 << hsl
                                 << Parts_t{-0.2, 0, 0};
    QTest::newRow("diff real") << "diff" << real << Parts_t{5} << Parts_t{1.5} << 0.0 << real << Parts_t{3.5};
    QTest::newRow("diff rect") << "diff" << int(AniValue::AniRect) << Parts_t{5, 6, 7, 8} << Parts_t{1, 1, 1, 1}
                               << 0.0 << int(AniValue::AniRect) << Parts_t{4, 5, 6, 7};
    QTest::newRow("diff vector") << "diff" << int(AniValue::AniVector3) << Parts_t{1, 1, 1} << Parts_t{0, 1, 2}
                                 << 0.0 << int(AniValue::AniVector3) << Parts_t{1, 0, -1};
    // Colours have no difference. The result is the real number 0, not an empty value or a black
    // colour.
    QTest::newRow("diff hsl is 0") << "diff" << hsl << Parts_t{0.5, 0.5, 0.5} << Parts_t{0.1, 0.1, 0.1} << 0.0
                                   << real << Parts_t{0};
    QTest::newRow("sum point") << "sum" << int(AniValue::AniPoint) << Parts_t{1, 2} << Parts_t{3, 4} << 0.0
                               << int(AniValue::AniPoint) << Parts_t{4, 6};
    // The union spans x from 0 to 25 and y from -5 to 10, which gives width 25 and height 15.
    // Difference, in contrast, subtracts rectangles field by field.
    QTest::newRow("sum rect is the union") << "sum" << int(AniValue::AniRect) << Parts_t{0, 0, 10, 10}
                                           << Parts_t{20, -5, 5, 5} << 0.0 << int(AniValue::AniRect)
                                           << Parts_t{0, -5, 25, 15};
    // Ints are not added: the result is a real 0, not 5.
    QTest::newRow("sum int is 0") << "sum" << int(AniValue::AniInt) << Parts_t{2} << Parts_t{3} << 0.0 << real
                                  << Parts_t{0};
  }
  void Arithmetic() {
    QFETCH(QString, op);
    QFETCH(int, kind);
    QFETCH(Parts_t, a);
    QFETCH(Parts_t, b);
    QFETCH(double, f);
    QFETCH(int, resultKind);
    QFETCH(Parts_t, result);
    const AniValue x = Make(kind, a), y = Make(kind, b);
    // Any name other than mix and diff runs Sum, so a misspelt operation in a row would test the
    // wrong function.
    const AniValue got = op == "mix"    ? AniValue::Interpolate(x, y, f)
                         : op == "diff" ? AniValue::Difference(x, y)
                                        : AniValue::Sum(x, y);
    // The kind comes first because Parts picks the accessors by it. The size check after it keeps
    // the loop from indexing past the end of result.
    QCOMPARE(got.kind, qint32(resultKind));
    const Parts_t parts = Parts(got);
    QCOMPARE(parts.size(), result.size());
    // An absolute tolerance, because components such as 0.1 and 0.4 have no exact float form and
    // some expected values are 0.
    for (int i = 0; i < parts.size(); ++i)
      QVERIFY2(std::abs(parts[i] - result[i]) < 1e-6, qPrintable(QString("component %1: %2").arg(i).arg(parts[i])));
  }

  // Animated numbers are single precision, widened back to double.
  void NumbersAreRoundedToFloat() {
    // 0.1f widened to double is about 0.1000000015, so comparing with the double 0.1 would fail.
    QCOMPARE(AniValue(0.1).AsNumber(), double(0.1f));
    QCOMPARE(AniValue(0.1).kind, qint32(AniValue::AniReal));
    AniValue v;
    v.SetNumber(1.0 / 3);
    QCOMPARE(v.AsNumber(), double(float(1.0 / 3)));
    QCOMPARE(v.AsFloat(), float(1.0 / 3));
  }

  // After the assignment nothing of the rectangle may remain readable: AsRect gives a default
  // width of 0, not the earlier 3. The point is deleted first, so its coordinates must have been
  // copied.
  void PointReplacesRect() {
    AniValue rect;
    rect.SetRect(RectF(1, 2, 3, 4));
    auto* point = new AniValue;
    point->SetPoint(PointF(7, 8));
    rect = *point;
    delete point;
    QCOMPARE(rect.kind, qint32(AniValue::AniPoint));
    QCOMPARE(rect.AsPoint().y, 8.0f);
    QCOMPARE(rect.AsRect().width, 0.0f);
  }
};

ZE4_TEST(TestAniValue)
#include "test_AniValue.moc"
