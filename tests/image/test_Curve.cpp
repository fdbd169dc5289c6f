/*
 * Checks the spline behind tone curves, from control points through the solved curve to a lookup
 * table, and then the use of such a table on image bytes. Most curve tests share one small arch
 * whose values can be worked out by hand, and the image tests mostly use an inverting table. The
 * two halves meet where a table made from a straight curve is applied to an image and must leave
 * its bytes unchanged. Tables come back as raw arrays that the caller must free, so the tests put
 * them in an owning pointer at once.
 */
#include <QtTest/QtTest>

#include <memory>

#include <cmath>
#include <limits>

#include "image/Image.h"
#include "image/Spline.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::Bytes;
using ze4test::FailedWith;
using ze4test::ImageFromBytes;
using ze4test::PixelBytes;

namespace {

// Coordinates stay in a flat list of x, y, x, y, the form in which CurveTable and CurvePoints take
// their control points.
arrFloat Floats(const QVector<float>& values) {
  arrFloat out;
  for (float v : values) out.Add(v);
  return out;
}

// The tables are arrays, so they must be released with delete[] and not with plain delete.
struct TableDeleter {
  void operator()(float* table) const { delete[] table; }
};
using Table = std::unique_ptr<float[], TableDeleter>;

// The curve through (0,0), (2,2), (4,0): its one unknown is M[1] = -1.5, and
// the cubic then gives 1.375 halfway along each interval.
const QVector<float> Arch = {0, 0, 2, 2, 4, 0};

// The table 255 - i, which turns every byte it maps into its negative.
QVector<float> Inverse() {
  QVector<float> table(256);
  for (int i = 0; i < 256; ++i) table[i] = float(255 - i);
  return table;
}

}  // namespace

class TestCurve : public QObject {
  Q_OBJECT
 private slots:
  // Each row: the pairs, per-x, lo, hi, the first entries expected, and the
  // value every later entry of the 256 must hold.
  void curveTable_data() {
    QTest::addColumn<QVector<float>>("points");
    QTest::addColumn<bool>("perX");
    QTest::addColumn<float>("lo");
    QTest::addColumn<float>("hi");
    QTest::addColumn<QVector<float>>("head");
    QTest::addColumn<float>("rest");

    QTest::newRow("arch") << Arch << false << 0.0f << 255.0f
                          << QVector<float>{0, 1.375f, 2, 1.375f, 0} << 0.0f;
    // Only the entries above 1.2 change: 1.375 and 2 are cut to 1.2, while the zeros stay.
    QTest::newRow("arch clamped to 1.2")
        << Arch << false << 0.0f << 1.2f << QVector<float>{0, 1.2f, 1.2f, 1.2f, 0} << 0.0f;
    // The lower bound also applies past the last point, so the remaining entries hold 0.5 and not
    // 0.
    QTest::newRow("arch lifted to 0.5")
        << Arch << false << 0.5f << 255.0f << QVector<float>{0.5f, 1.375f, 2, 1.375f, 0.5f}
        << 0.5f;
    // An empty range switches clamping off. Were it applied, no value could satisfy both bounds.
    QTest::newRow("arch unclamped when lo >= hi")
        << Arch << false << 0.0f << -1.0f << QVector<float>{0, 1.375f, 2, 1.375f, 0} << 0.0f;
    // Each value is divided by its x: 2 / 2 = 1 at x = 2 and 1.375 / 3 at x = 3. Entry 0 must stay
    // 0, although 0 / 0 would be NaN.
    QTest::newRow("arch per x")
        << Arch << true << 0.0f << 255.0f << QVector<float>{0, 1.375f, 1, 1.375f / 3, 0} << 0.0f;
    // Two equal x values would make an interval of width zero, and the slope across it a division
    // by zero. Dropping the repeat gives the plain arch again.
    QTest::newRow("duplicate pair skipped")
        << QVector<float>{0, 0, 2, 2, 2, 2, 4, 0} << false << 0.0f << 255.0f
        << QVector<float>{0, 1.375f, 2, 1.375f, 0} << 0.0f;
    // A line to x = 100 only; past it the last value repeats.
    QVector<float> halves;
    for (int i = 0; i <= 100; ++i) halves << 0.5f * i;
    QTest::newRow("short line") << QVector<float>{0, 0, 100, 50} << false << 0.0f << 255.0f
                                << halves << 50.0f;
    // One point defines no interval, so its height 9 appears nowhere and the whole table is zero.
    QTest::newRow("one point") << QVector<float>{3, 9} << false << 0.0f << 255.0f
                               << QVector<float>{0, 0, 0, 0} << 0.0f;
    QTest::newRow("no points") << QVector<float>{} << false << 0.0f << 255.0f
                               << QVector<float>{0} << 0.0f;
    QTest::newRow("odd count ignores the lone x")
        << QVector<float>{0, 0, 4, 4, 9} << false << 0.0f << 255.0f
        << QVector<float>{0, 1, 2, 3, 4} << 4.0f;
  }
  void curveTable() {
    QFETCH(QVector<float>, points);
    QFETCH(bool, perX);
    QFETCH(float, lo);
    QFETCH(float, hi);
    QFETCH(QVector<float>, head);
    QFETCH(float, rest);
    Table table(CurveTable(Floats(points), perX, lo, hi));
    QVERIFY(table);
    // For floats, QCOMPARE allows a small relative difference, but an expected 0 is met by 0
    // alone.
    for (int i = 0; i < head.size(); ++i) QCOMPARE(table[i], head[i]);
    for (int i = head.size(); i < 256; ++i) QCOMPARE(table[i], rest);
  }

  // Straight lines have no curvature, so the tables are the identity, exactly.
  void straightLinesGiveTheIdentity_data() {
    QTest::addColumn<QVector<float>>("points");
    QTest::newRow("two points") << QVector<float>{0, 0, 255, 255};
    // All four points lie on y = x, so the inner ones must not bend the curve.
    QTest::newRow("texture contrast curve") << QVector<float>{0, 0, 64, 64, 192, 192, 255, 255};
  }
  void straightLinesGiveTheIdentity() {
    QFETCH(QVector<float>, points);
    Table table(CurveTable(Floats(points), false, 0, 255));
    for (int i = 0; i < 256; ++i) QCOMPARE(table[i], float(i));
  }

  void sCurveDarkensLowAndLightensHigh() {
    const int k = 40;
    // With k = 40 the inner points are (104, 24) and (152, 232), one well below the diagonal and
    // one well above it.
    Table table(CurveTable(Floats({0, 0, 64 + k, 64 - k, 192 - k, 192 + k, 255, 255}), false, 0,
                           255));
    QCOMPARE(table[0], 0.0f);
    QCOMPARE(table[255], 255.0f);
    // The loops stop at 96 and start again at 160 because the curve crosses the diagonal somewhere
    // between x = 104 and x = 152. The other bound in each check is the clamp to 0..255.
    for (int i = 1; i <= 96; ++i) QVERIFY2(table[i] < i && table[i] >= 0, qPrintable(QString::number(i)));
    for (int i = 160; i < 255; ++i) QVERIFY2(table[i] > i && table[i] <= 255, qPrintable(QString::number(i)));
  }

  // A curve that starts above 0 has one entry per x from its start; it still
  // writes no entry past the table's end.
  void curveStartingAboveZero() {
    // From x = 10 to x = 300 there are 291 values, and entry 0 belongs to x = 10. The range 0, -1
    // turns clamping off, so values above 255 pass through up to 300 in entry 290.
    Table table(CurveTable(Floats({10, 10, 300, 300}), false, 0, -1));
    for (int i = 0; i <= 290; ++i) QCOMPARE(table[i], float(10 + i));
  }

  void fillTableStopsAtTheLastPointOrTheTableEnd_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("written");
    QTest::newRow("room to spare") << 10 << 5;
    QTest::newRow("room for three") << 3 << 3;
    QTest::newRow("no room") << 0 << 0;
  }
  void fillTableStopsAtTheLastPointOrTheTableEnd() {
    QFETCH(int, count);
    QFETCH(int, written);
    SPLine spline;
    spline.AddPoint(0, 0);
    spline.AddPoint(2, 2);
    spline.AddPoint(4, 0);
    float table[10];
    // The marker -7 lies outside the clamp range 0..255, so any entry that FillTable touches shows
    // up.
    for (float& v : table) v = -7;
    // No Prepare is called first, so FillTable has to solve the curve itself to reach 1.375. It
    // returns how many entries it wrote: at most count, and here no more than the five for x = 0
    // to 4.
    QCOMPARE(spline.FillTable(table, count, 0, 255), written);
    const float expected[5] = {0, 1.375f, 2, 1.375f, 0};
    for (int i = 0; i < written; ++i) QCOMPARE(table[i], expected[i]);
    for (int i = written; i < 10; ++i) QCOMPARE(table[i], -7.0f);
  }

  void valueAtMeetsTheControlPoints_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("value");
    // Intervals count from 1, and interval i runs from point i - 1 to point i, so three points
    // have intervals 1 and 2. Both must agree at the shared point x = 2.
    QTest::newRow("start of first") << 1 << 0.0f << 0.0f;
    QTest::newRow("end of first") << 1 << 2.0f << 2.0f;
    QTest::newRow("start of second") << 2 << 2.0f << 2.0f;
    QTest::newRow("end of second") << 2 << 4.0f << 0.0f;
    // An interval number out of range gives 0, even though x = 1 lies on the curve.
    QTest::newRow("no interval 0") << 0 << 1.0f << 0.0f;
    QTest::newRow("no interval 3") << 3 << 1.0f << 0.0f;
  }
  void valueAtMeetsTheControlPoints() {
    QFETCH(int, interval);
    QFETCH(float, x);
    QFETCH(float, value);
    SPLine spline;
    spline.AddPoint(0, 0);
    spline.AddPoint(2, 2);
    spline.AddPoint(4, 0);
    // Preparing again must not leave a longer solution behind.
    spline.Prepare();
    spline.Prepare();
    QCOMPARE(spline.ValueAt(interval, x), value);
  }

  void solveTridiagonal() {
    // 2a + b = 3, a + 2b = 3 in unknowns 1 and 2.
    arrFloat sub = Floats({0, 0, 1}), main = Floats({0, 2, 2}), super = Floats({0, 1, 0}),
             rhs = Floats({9, 3, 3});
    // Unknowns count from 1, and entry 0 of each array is not part of the system. The solution
    // overwrites the right-hand side, while the 9 in entry 0 must survive.
    SolveTridiagonal(sub, main, super, rhs, 2);
    QCOMPARE(rhs.at(0), 9.0f);
    QCOMPARE(rhs.at(1), 1.0f);
    QCOMPARE(rhs.at(2), 1.0f);
    // More unknowns than the arrays hold: left alone.
    arrFloat shortRhs = Floats({9, 3, 3});
    // Five unknowns would need entries up to 5, but the arrays end at 2.
    SolveTridiagonal(sub, main, super, shortRhs, 5);
    QCOMPARE(shortRhs.at(1), 3.0f);
  }

  void curvePointsReplaceTheList() {
    arrPointF out;
    // This stray point must be gone afterwards, or the count and the first comparison fail.
    out.Add(PointF(99, 99));
    CurvePoints(Floats(Arch), out);
    const QVector<PointF> expected = {PointF(0, 0), PointF(1, 1.375f), PointF(2, 2),
                                      PointF(3, 1.375f), PointF(4, 0)};
    QCOMPARE(out.Count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      QCOMPARE(out.At(i).x, expected[i].x);
      QCOMPARE(out.At(i).y, expected[i].y);
    }
  }

  void addPointsByStep_data() {
    QTest::addColumn<float>("step");
    QTest::addColumn<QVector<float>>("xs");
    // The step 0.5 is exact in binary, so the sum reaches 2 without error and the last point is
    // included.
    QTest::newRow("half") << 0.5f << QVector<float>{0, 0.5f, 1, 1.5f, 2};
    QTest::newRow("zero never advances") << 0.0f << QVector<float>{};
    QTest::newRow("negative") << -1.0f << QVector<float>{};
  }
  void addPointsByStep() {
    QFETCH(float, step);
    QFETCH(QVector<float>, xs);
    SPLine line;
    line.AddPoint(0, 0);
    line.AddPoint(2, 2);
    arrPointF out;
    // A step that does not move forward is reported as false and adds nothing. Looping with it
    // would never reach the end of the line.
    QCOMPARE(line.AddPoints(out, step), step > 0);
    QCOMPARE(out.Count(), xs.size());
    for (int i = 0; i < xs.size(); ++i) {
      QCOMPARE(out.At(i).x, xs[i]);
      // The line is y = x, so one list serves for both coordinates.
      QCOMPARE(out.At(i).y, xs[i]);
    }
  }

  void complementTable() {
    const float table[3] = {1, 2.5f, 255};
    Table out(ComplementTable(table, 3, 255));
    QCOMPARE(out[0], 254.0f);
    QCOMPARE(out[1], 252.5f);
    QCOMPARE(out[2], 0.0f);
    // A count of 0 gives a null pointer and not an empty array.
    QVERIFY(!ComplementTable(table, 0, 255));
  }

  // Two pixels through the inverting table.
  void curveImage_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<QVector<int>>("bytes");
    // This is a byte position within the pixel, not a colour: -1 selects all bytes except alpha,
    // and any other number exactly that byte.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("R,G,B colour bytes") << 3 << false << QVector<int>{0, 10, 255, 100, 200, 50} << -1
                                        << QVector<int>{255, 245, 0, 155, 55, 205};
    QTest::newRow("R,G,B byte 2 only") << 3 << false << QVector<int>{0, 10, 255, 100, 200, 50} << 2
                                       << QVector<int>{0, 10, 0, 100, 200, 205};
    QTest::newRow("B,G,R,A keeps alpha") << 4 << true << QVector<int>{0, 10, 255, 7, 1, 2, 3, 9} << -1
                                         << QVector<int>{255, 245, 0, 7, 254, 253, 252, 9};
    // With four channels, alpha is the last byte in B,G,R,A order but the first in A,R,G,B, so the
    // byte to skip depends on the order flag.
    QTest::newRow("A,R,G,B keeps alpha") << 4 << false << QVector<int>{7, 0, 10, 255, 9, 1, 2, 3} << -1
                                         << QVector<int>{7, 255, 245, 0, 9, 254, 253, 252};
    // Naming the alpha byte does change it: 255 - 7 = 248 and 255 - 9 = 246, with the colours left
    // alone.
    QTest::newRow("byte 3 of B,G,R,A is alpha") << 4 << true << QVector<int>{0, 10, 255, 7, 1, 2, 3, 9}
                                                << 3 << QVector<int>{0, 10, 255, 248, 1, 2, 3, 246};
    QTest::newRow("grey") << 1 << false << QVector<int>{0, 10} << -1 << QVector<int>{255, 245};
  }
  void curveImage() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    QFETCH(QVector<int>, bytes);
    QFETCH(int, channel);
    QFETCH(QVector<int>, expected);
    auto image = ImageFromBytes(2, 1, channels, bytes, bgr);
    // The temporary table lives until the end of this statement, long enough for the call that
    // reads it.
    QVERIFY(image->Curve(Inverse().constData(), channel).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  void curveImageHoldsTableValuesToBytes() {
    // Pixel 3 uses this entry: 12.9 becomes 12, so table values are cut and not rounded.
    QVector<float> table(256, 12.9f);
    table[0] = 300;
    table[1] = -5;
    // A NaN compares false with both bounds and would slip through a plain clamp, and converting
    // it to an integer is undefined. It must come out as 0.
    table[2] = std::numeric_limits<float>::quiet_NaN();
    auto image = ImageFromBytes(4, 1, 1, {0, 1, 2, 3});
    QVERIFY(image->Curve(table.constData(), -1).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes({255, 0, 0, 12}));
  }

  void curveImageFromTheTextureCurveKeepsTheBytes() {
    Table table(CurveTable(Floats({0, 0, 64, 64, 192, 192, 255, 255}), false, 0, 255));
    QVector<int> bytes;
    for (int i = 0; i < 256; ++i) bytes << i;
    auto image = ImageFromBytes(256, 1, 1, bytes);
    // Since Curve cuts fractions, a table value even slightly under its integer would lower the
    // byte by one. This holds only if the curve is the identity without rounding error.
    QVERIFY(image->Curve(table.get(), -1).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(bytes));
  }

  void curveImageIntoANewImage() {
    auto image = ImageFromBytes(2, 1, 3, {0, 10, 255, 100, 200, 50});
    // A null pointer asks Curve to create the result image. The caller then owns it, and the
    // source keeps its bytes.
    Image* out = nullptr;
    QVERIFY(image->Curve(Inverse().constData(), -1, &out).IsOk());
    std::unique_ptr<Image> owned(out);
    QVERIFY(out);
    QCOMPARE(PixelBytes(*out), Bytes({255, 245, 0, 155, 55, 205}));
    QCOMPARE(PixelBytes(*image), Bytes({0, 10, 255, 100, 200, 50}));
  }

  void curveImageRefusesWhatDoesNotFit() {
    auto image = ImageFromBytes(2, 1, 3, {0, 10, 255, 100, 200, 50});
    const QVector<float> table = Inverse();
    // A pixel of three channels has bytes 0 to 2, so byte 3 does not exist.
    QVERIFY(FailedWith(image->Curve(table.constData(), 3), Image::ErrUnfit));
    QVERIFY(FailedWith(image->Curve(nullptr, -1), Image::ErrUnfit));
    auto small = ImageFromBytes(1, 1, 3, {});
    // A non-null pointer names an existing image to write into. This one is 1 x 1 and cannot take
    // a 2 x 1 result. It stays owned by small.
    Image* out = small.get();
    QVERIFY(FailedWith(image->Curve(table.constData(), -1, &out), Image::ErrUnfit));
    QCOMPARE(PixelBytes(*image), Bytes({0, 10, 255, 100, 200, 50}));
    QCOMPARE(PixelBytes(*small), Bytes({0, 0, 0}));
  }

  void curveImageStopsWhenCancelled() {
    auto image = ImageFromBytes(2, 1, 1, {0, 10});
    // The flag is set before the call, so the work must stop without altering a single byte.
    image->SetCancel(true);
    QVERIFY(FailedWith(image->Curve(Inverse().constData(), -1), Image::ErrCancelled));
    QCOMPARE(PixelBytes(*image), Bytes({0, 10}));
  }
};

ZE4_TEST(TestCurve)
#include "test_Curve.moc"
