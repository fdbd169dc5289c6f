/*
 * Pins the blur, blend and sharpen calls of Image to exact bytes, mostly on pictures small enough
 * to work out by hand. FastBlur takes a plain box mean, Blur picks the box from a radius and
 * repeats it, Blend mixes two pictures, and FastUSM pushes a picture away from its blurred copy.
 * Larger patterns are checked against a slow sum of the box or against the same bytes in another
 * format. Rounding is part of what is fixed here: means and mixes drop their fractions. Refused
 * calls have to leave the pictures as they were.
 */
#include <QtTest/QtTest>

#include "image/Image.h"
#include "image/ImgParms.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::Bytes;
using ze4test::FailedWith;
using ze4test::ImageFromBytes;
using ze4test::PixelBytes;

namespace {

// A 3 x 3 grey picture whose 3 x 3 means are easy to add up by hand.
const QVector<int> Grid = {10, 20, 30, 40, 50, 60, 70, 80, 90};
// Its size-3 box means: corners over 4 pixels, edges over 6, the centre over 9.
const QVector<int> GridBox3 = {30, 35, 40, 45, 50, 55, 60, 65, 70};

// Rises in steps of 10, so a box cut at an end shows at once: with box 3 the first mean is (0 +
// 10) / 2 = 5, with box 5 it is (0 + 10 + 20) / 3 = 10, while the middle stays 20 in both.
const QVector<int> Ramp = {0, 10, 20, 30, 40};

}  // namespace

// Pictures are built with ImageFromBytes and compared through PixelBytes, which leaves out the
// padding at the row ends: a 3 x 3 grey picture compares as 9 bytes although its rows are padded.
class TestImageBlur : public QObject {
  Q_OBJECT
 private slots:
  // Grey pictures through FastBlur in place.
  void fastBlurGrey_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVector<int>>("bytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<int>>("expected");

    // The first corner is (10 + 20 + 40 + 50) / 4 = 30: the box is cut at the picture's edge and
    // the sum divided by the pixels it still covers, not by 9.
    QTest::newRow("3x3 box 3") << 3 << 3 << Grid << 3 << GridBox3;
    QTest::newRow("size 1 copies") << 3 << 3 << Grid << 1 << Grid;
    // A box needs a middle pixel, so an even size goes up to the next odd one. Sizes below 1 count
    // as 1, where the mean is the pixel itself.
    QTest::newRow("even size 2 blurs as 3") << 3 << 3 << Grid << 2 << GridBox3;
    QTest::newRow("size 0 counts as 1") << 3 << 3 << Grid << 0 << Grid;
    QTest::newRow("negative size counts as 1") << 3 << 3 << Grid << -5 << Grid;
    // 11 / 2 = 5, 21 / 3 = 7 and 16 / 2 = 8: the fractions are dropped, not rounded.
    QTest::newRow("means round down") << 3 << 1 << QVector<int>{5, 6, 10} << 3
                                      << QVector<int>{5, 7, 8};
    QTest::newRow("row, box 3") << 5 << 1 << Ramp << 3 << QVector<int>{5, 10, 20, 30, 35};
    QTest::newRow("column, box 3") << 1 << 5 << Ramp << 3 << QVector<int>{5, 10, 20, 30, 35};
    QTest::newRow("row, box 5") << 5 << 1 << Ramp << 5 << QVector<int>{10, 15, 20, 25, 30};
    QTest::newRow("column, box 5") << 1 << 5 << Ramp << 5 << QVector<int>{10, 15, 20, 25, 30};
    // Box 7 reaches 3 pixels each way and so covers the whole picture from each of its pixels: 10
    // / 4 = 2.
    QTest::newRow("box larger than the picture") << 2 << 2 << QVector<int>{1, 2, 3, 4} << 7
                                                 << QVector<int>{2, 2, 2, 2};
    // Divided by the full 63 * 63 pixels of the box, 200 would become 0.
    QTest::newRow("one pixel, box 63") << 1 << 1 << QVector<int>{200} << 63 << QVector<int>{200};
    // Only x >= 173 sees the last pixel in a box cut to 428 - x <= 255
    // columns.
    QVector<int> lastLit(300, 0), lastLitMeans(300, 0);
    // At x = 172 the box still holds 256 columns and 255 / 256 is 0; at 173 it is 255 / 255 = 1,
    // and at the last pixel 255 / 129, again 1. The row fails if a count near 256 is off by one or
    // cut to a byte.
    lastLit[299] = 255;
    for (int x = 173; x < 300; ++x) lastLitMeans[x] = 1;
    QTest::newRow("box of 257 columns") << 300 << 1 << lastLit << 257 << lastLitMeans;
    QTest::newRow("one colour stays, borders too") << 4 << 3 << QVector<int>(12, 77) << 5
                                                   << QVector<int>(12, 77);
  }
  void fastBlurGrey() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVector<int>, bytes);
    QFETCH(int, size);
    QFETCH(QVector<int>, expected);
    auto image = ImageFromBytes(width, height, 1, bytes);
    // -1 selects each channel, and without an output pointer the result replaces the picture
    // itself.
    QVERIFY(image->FastBlur(size, -1).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  // Against the definition on a pattern: every byte the mean, rounded down,
  // of the box's pixels inside the picture.
  void fastBlurIsTheCutBoxMean_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    QTest::newRow("box 3") << 70 << 20 << 3;
    QTest::newRow("box 3, one pixel") << 1 << 1 << 3;
    QTest::newRow("box 3, 2 x 2") << 2 << 2 << 3;
    QTest::newRow("box 3, a row of 2") << 2 << 1 << 3;
    QTest::newRow("box 3, a column of 2") << 1 << 2 << 3;
    QTest::newRow("box 9") << 70 << 20 << 9;
    // The box reaches 31 rows each way in a picture of 20, so it is cut at the top and the bottom
    // at once for each row.
    QTest::newRow("box 63") << 70 << 20 << 63;
    QTest::newRow("box 7 on a tall strip") << 5 << 300 << 7;
    // The box reaches 150 columns each way: pixel 0 sees columns 0 to 150, and pixel 149 already
    // sees the whole row.
    QTest::newRow("box 301 on a wide strip") << 300 << 3 << 301;
  }
  void fastBlurIsTheCutBoxMean() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, size);
    auto image = ze4test::MakeImage(width, height, 1, 5);
    // Filled before FastBlur is called, because the call overwrites the pixels these sums read.
    QByteArray expected;
    const int h = size / 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        int sum = 0, count = 0;
        // The limits cut the box to the picture. The pixel itself is inside, so the count is at
        // least 1 and the division below is defined. At (0, 0) of the 2 x 2 picture box 3 takes 4
        // pixels.
        for (int v = qMax(0, y - h); v <= qMin(height - 1, y + h); ++v)
          for (int u = qMax(0, x - h); u <= qMin(width - 1, x + h); ++u, ++count)
            sum += image->PixelAt(u, v)[0];
        expected.append(char(uchar(sum / count)));
      }
    QVERIFY(image->FastBlur(size, -1).IsOk());
    QCOMPARE(PixelBytes(*image), expected);
  }

  // Two pixels side by side, box 3: a selected plane becomes the two pixels'
  // mean in both; the others keep their bytes.
  void fastBlurSelectsPlanes_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QVector<int>>("expected");
    // The pairs 10/20, 20/40, 30/60 and 40/80 have the means 15, 30, 45 and 60, so each byte tells
    // whether its plane was blurred.
    QTest::newRow("B,G,R,A every plane") << 4 << true << -1
                                         << QVector<int>{15, 30, 45, 60, 15, 30, 45, 60};
    // -2 leaves alpha out, which is byte 3 here and byte 0 in the A,R,G,B row: there the first
    // bytes stay 10 and 20.
    QTest::newRow("B,G,R,A colour planes") << 4 << true << -2
                                           << QVector<int>{15, 30, 45, 40, 15, 30, 45, 80};
    QTest::newRow("A,R,G,B colour planes") << 4 << false << -2
                                           << QVector<int>{10, 30, 45, 60, 20, 30, 45, 60};
    QTest::newRow("B,G,R,A blue") << 4 << true << int(Channel::Blue)
                                  << QVector<int>{15, 20, 30, 40, 15, 40, 60, 80};
    QTest::newRow("B,G,R,A alpha") << 4 << true << int(Channel::Alpha)
                                   << QVector<int>{10, 20, 30, 60, 20, 40, 60, 60};
    QTest::newRow("R,G,B red") << 3 << false << int(Channel::Red)
                               << QVector<int>{15, 20, 30, 15, 60, 80};
    // Asking for a plane the picture doesn't have is no error: the call succeeds and changes
    // nothing.
    QTest::newRow("R,G,B has no alpha") << 3 << false << int(Channel::Alpha)
                                        << QVector<int>{10, 20, 30, 20, 60, 80};
  }
  void fastBlurSelectsPlanes() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    QFETCH(int, channel);
    QFETCH(QVector<int>, expected);
    const QVector<int> bytes = channels == 4 ? QVector<int>{10, 20, 30, 40, 20, 40, 60, 80}
                                             : QVector<int>{10, 20, 30, 20, 60, 80};
    auto image = ImageFromBytes(2, 1, channels, bytes, bgr);
    QVERIFY(image->FastBlur(3, channel).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  void fastBlurIntoANewImage() {
    auto image = ImageFromBytes(3, 3, 1, Grid);
    Image* out = nullptr;
    // A pointer to null makes FastBlur create the output, and the caller then owns it.
    QVERIFY(image->FastBlur(3, -1, &out).IsOk());
    // Taken over before the checks, since a failing QVERIFY returns from the function and would
    // leak the picture.
    std::unique_ptr<Image> owned(out);
    QVERIFY(out);
    QCOMPARE(PixelBytes(*out), Bytes(GridBox3));
    QCOMPARE(PixelBytes(*image), Bytes(Grid));
  }

  void fastBlurIntoAGivenImage() {
    auto image = ImageFromBytes(3, 3, 1, Grid);
    auto given = ImageFromBytes(3, 3, 1, {});
    Image* out = given.get();
    QVERIFY(image->FastBlur(3, -1, &out).IsOk());
    // The given picture is filled where it is; the pointer must not be exchanged for a new one.
    QCOMPARE(out, given.get());
    QCOMPARE(PixelBytes(*given), Bytes(GridBox3));
  }

  // An output of another size or channel count is refused, not overrun.
  void fastBlurRefusesAnUnfitOutput_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("channels");
    QTest::newRow("narrower") << 2 << 3 << 1;
    QTest::newRow("shorter") << 3 << 2 << 1;
    QTest::newRow("more channels") << 3 << 3 << 3;
  }
  void fastBlurRefusesAnUnfitOutput() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, channels);
    auto image = ImageFromBytes(3, 3, 1, Grid);
    auto given = ImageFromBytes(width, height, channels, {9, 9, 9});
    // Read from the picture instead of written out, as three nines cover only part of it. The
    // comparison holds however the other bytes were filled.
    const QByteArray before = PixelBytes(*given);
    Image* out = given.get();
    QVERIFY(FailedWith(image->FastBlur(3, -1, &out), Image::ErrUnfit));
    QCOMPARE(PixelBytes(*given), before);
  }

  // Blur's radius picks the box size and, below 3, a fade towards the
  // unblurred picture.
  void blurByRadius_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVector<int>>("bytes");
    QTest::addColumn<int>("passes");
    QTest::addColumn<float>("radius");
    QTest::addColumn<QVector<int>>("expected");

    // With nothing to blur the call still returns OK, and the passes asked for don't matter.
    QTest::newRow("radius 0 does nothing") << 3 << 3 << Grid << 2 << 0.0f << Grid;
    QTest::newRow("negative radius does nothing") << 3 << 3 << Grid << 2 << -4.0f << Grid;
    // The plain box 3 means are expected here, without the fade that the rows for 1 and 1.9 show.
    QTest::newRow("radius 2.5 is box 3") << 3 << 3 << Grid << 1 << 2.5f << GridBox3;
    QTest::newRow("radius 3 is box 3") << 3 << 3 << Grid << 1 << 3.0f << GridBox3;
    // The box is the radius without its fraction, moved up to an odd size: 3.7 gives 3, and 4
    // gives 5.
    QTest::newRow("radius 3.7 is box 3") << 5 << 1 << Ramp << 1 << 3.7f
                                         << QVector<int>{5, 10, 20, 30, 35};
    QTest::newRow("radius 4 is box 5") << 5 << 1 << Ramp << 1 << 4.0f
                                       << QVector<int>{10, 15, 20, 25, 30};
    QTest::newRow("radius 5 is box 5") << 5 << 1 << Ramp << 1 << 5.0f
                                       << QVector<int>{10, 15, 20, 25, 30};
    // Two passes: 0,0,255 -> 0,85,127 -> 42,70,106; then 2730/4096 of the
    // unblurred picture is faded back in.
    QTest::newRow("radius 1, two passes, faded") << 3 << 1 << QVector<int>{0, 0, 255} << 2 << 1.0f
                                                 << QVector<int>{14, 23, 205};
    // Radius 1.9 keeps 1501/4096 of it: (85*2595) >> 12 = 53.
    QTest::newRow("radius 1.9, one pass, faded") << 3 << 1 << QVector<int>{0, 0, 255} << 1 << 1.9f
                                                 << QVector<int>{0, 53, 173};
  }
  void blurByRadius() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVector<int>, bytes);
    QFETCH(int, passes);
    QFETCH(float, radius);
    QFETCH(QVector<int>, expected);
    auto image = ImageFromBytes(width, height, 1, bytes);
    // In the faded rows the share kept of the unblurred picture is 4096 * (1 - radius / 3) without
    // its fraction: 2730 for radius 1, 1501 for 1.9. The last pixel at radius 1 becomes (106 *
    // 1366 + 255 * 2730) >> 12 = 205.
    QVERIFY(image->Blur(-1, passes, nullptr, radius).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  void blurRadiusZeroMakesNoOutput() {
    auto image = ImageFromBytes(3, 3, 1, Grid);
    Image* out = nullptr;
    // OK doesn't mean that there is an output: at radius 0 the pointer stays null, and a caller
    // has to expect that.
    QVERIFY(image->Blur(-1, 2, &out, 0).IsOk());
    QVERIFY(!out);
  }

  void blurIntoANewImageLeavesTheSource() {
    auto image = ImageFromBytes(3, 1, 1, {0, 0, 255});
    Image* out = nullptr;
    // Gives the same bytes as the two-pass row in place, so neither the second pass nor the fade
    // may depend on the source being overwritten.
    QVERIFY(image->Blur(-1, 2, &out, 1).IsOk());
    std::unique_ptr<Image> owned(out);
    QVERIFY(out);
    QCOMPARE(PixelBytes(*out), Bytes({14, 23, 205}));
    QCOMPARE(PixelBytes(*image), Bytes({0, 0, 255}));
  }

  void blurFailureKeepsAGivenOutput() {
    auto image = ImageFromBytes(3, 3, 1, Grid);
    auto given = ImageFromBytes(2, 2, 1, {1, 2, 3, 4});
    Image* out = given.get();
    // The 2 x 2 output doesn't fit the 3 x 3 picture. The caller keeps its own picture, so neither
    // the pointer nor the bytes may change.
    QVERIFY(FailedWith(image->Blur(-1, 2, &out, 4), Image::ErrUnfit));
    QCOMPARE(out, given.get());
    QCOMPARE(PixelBytes(*given), Bytes({1, 2, 3, 4}));
  }

  void blend_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<QVector<int>>("a");
    QTest::addColumn<QVector<int>>("b");
    QTest::addColumn<float>("factor");
    QTest::addColumn<QVector<int>>("expected");
    const QVector<int> a4 = {10, 20, 30, 40};
    const QVector<int> b4 = {20, 40, 61, 200};
    // Half-way between 255 and 0 is 127.5, which is cut to 127.
    QTest::newRow("grey half") << 1 << QVector<int>{10, 255} << QVector<int>{20, 0} << 0.5f
                               << QVector<int>{15, 127};
    // A quarter is 1024 of 4096: (100 * 3072 + 200 * 1024) >> 12 = 125, 7 * 3072 >> 12 = 5 and 255
    // * 1024 >> 12 = 63.
    QTest::newRow("colour quarter") << 3 << QVector<int>{100, 7, 0} << QVector<int>{200, 0, 255}
                                    << 0.25f << QVector<int>{125, 5, 63};
    QTest::newRow("half keeps alpha") << 4 << a4 << b4 << 0.5f << QVector<int>{15, 30, 45, 40};
    QTest::newRow("0 keeps the picture") << 4 << a4 << b4 << 0.0f << a4;
    // 0.0002 * 4096 is about 0.8, which leaves a weight of 0.
    QTest::newRow("below 1/4096 keeps the picture") << 4 << a4 << b4 << 0.0002f << a4;
    // From 1 upwards the other picture is taken whole, so alpha becomes 200. With the factors in
    // between it keeps its 40.
    QTest::newRow("1 copies, alpha too") << 4 << a4 << b4 << 1.0f << b4;
    QTest::newRow("above 1 copies") << 4 << a4 << b4 << 3.0f << b4;
    QTest::newRow("negative keeps the picture") << 4 << a4 << b4 << -1.0f << a4;
  }
  void blend() {
    QFETCH(int, channels);
    QFETCH(QVector<int>, a);
    QFETCH(QVector<int>, b);
    QFETCH(float, factor);
    QFETCH(QVector<int>, expected);
    const int width = a.size() / channels;
    auto image = ImageFromBytes(width, 1, channels, a);
    auto other = ImageFromBytes(width, 1, channels, b);
    QVERIFY(image->Blend(*other, factor).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  // A grey row takes its bytes many at a time, a colour one byte by byte:
  // the same bytes, for every factor between, rows of no whole number of
  // blocks and every difference of the two bytes.
  void blendGreyAsColour_data() {
    QTest::addColumn<float>("factor");
    QTest::newRow("half") << 0.5f;
    QTest::newRow("a third") << 0.3333f;
    QTest::newRow("just above 0") << 0.0003f;
    QTest::newRow("just below 1") << 0.9997f;
  }
  void blendGreyAsColour() {
    QFETCH(float, factor);
    const int width = 256 + 7;
    QVector<int> a, b;
    for (int x = 0; x < width; ++x) {
      // 37 and 101 are odd, so over 256 columns each of the two sums runs through each byte value
      // once.
      a << (x * 37) % 256;
      b << (x * 101 + 13) % 256;
    }
    // The two widest gaps, up from 0 to 255 and down from 255 to 0, where a product too narrow or
    // with a lost sign would show.
    a[0] = 0, b[0] = 255, a[1] = 255, b[1] = 0;
    QVector<int> a3, b3;
    // The grey bytes become the first channel of the colour picture; the zeros beside them aren't
    // compared.
    for (int x = 0; x < width; ++x) {
      a3 << a[x] << 0 << 0;
      b3 << b[x] << 0 << 0;
    }
    // The same row twice, so that the second one starts after padding: 263 grey bytes take 264,
    // and 789 colour bytes take 792.
    auto grey = ImageFromBytes(width, 2, 1, a + a);
    auto colour = ImageFromBytes(width, 2, 3, a3 + a3);
    // The temporary picture lives to the end of the whole statement, long enough for Blend to read
    // it.
    QVERIFY(grey->Blend(*ImageFromBytes(width, 2, 1, b + b), factor).IsOk());
    QVERIFY(colour->Blend(*ImageFromBytes(width, 2, 3, b3 + b3), factor).IsOk());
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x) QCOMPARE(int(grey->PixelAt(x, y)[0]), int(colour->PixelAt(x, y)[0]));
  }

  void blendRefusesAnotherSize() {
    auto image = ImageFromBytes(3, 3, 1, Grid);
    auto small = ImageFromBytes(2, 3, 1, {});
    // The columns both pictures do have aren't blended either: the call is refused as a whole.
    QVERIFY(FailedWith(image->Blend(*small, 0.5f), Image::ErrUnfit));
    QCOMPARE(PixelBytes(*image), Bytes(Grid));
  }

  // The blurred copy of 100,50,100 (box 3, twice) is 79,77,79.
  void fastUsm_data() {
    // The first pass gives 150 / 2 = 75, 250 / 3 = 83 and 75; the second 158 / 2 = 79, 233 / 3 =
    // 77 and 79.
    QTest::addColumn<float>("amount");
    QTest::addColumn<QVector<float>>("curve");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("amount 1 gives the picture back") << 1.0f << QVector<float>{}
                                                     << QVector<int>{100, 50, 100};
    // The result is blur + amount * (picture - blur): 79 + 2 * 21 = 121 and 77 - 2 * 27 = 23. With
    // amount 1 the blur cancels out, and with 0 only the blur is left.
    QTest::newRow("amount 2 sharpens") << 2.0f << QVector<float>{} << QVector<int>{121, 23, 121};
    QTest::newRow("amount 0 blurs") << 0.0f << QVector<float>{} << QVector<int>{79, 77, 79};
    // 77 - 3 * 27 = -4 is held at 0 instead of wrapping round to 252.
    QTest::newRow("amount 3 is held to the bytes") << 3.0f << QVector<float>{}
                                                   << QVector<int>{142, 0, 142};
    // Weight T[v] = v: (v*v >> 8) + (o*(255 - v) >> 8).
    QTest::newRow("amount 2 weighed by a straight curve")
        << 2.0f << QVector<float>{0, 0, 255, 255} << QVector<int>{109, 47, 109};
  }
  void fastUsm() {
    QFETCH(float, amount);
    QFETCH(QVector<float>, curve);
    QFETCH(QVector<int>, expected);
    auto image = ImageFromBytes(3, 1, 1, {100, 50, 100});
    ImgParms parms;
    parms.sharpBox = 3;
    parms.sharpAmount = amount;
    // The curve's points go in as x and y in turn. In the curve row v is the sharpened byte and o
    // the one before: 121 over 100 gives 57 + 52 = 109, and 23 over 50 gives 2 + 45 = 47.
    for (float v : curve) parms.sharpCurve.Add(v);
    QVERIFY(image->FastUSM(parms).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  // FastUSM writes the box size it settled on back into the caller's parms: an even size goes up
  // by 1, and what is below 3 becomes 3.
  void fastUsmMakesTheBoxSizeOddAndAtLeast3_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("after");
    QTest::newRow("4") << 4 << 5;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("0") << 0 << 3;
    QTest::newRow("1") << 1 << 3;
    QTest::newRow("-6") << -6 << 3;
  }
  void fastUsmMakesTheBoxSizeOddAndAtLeast3() {
    QFETCH(int, box);
    QFETCH(int, after);
    auto image = ImageFromBytes(3, 3, 1, Grid);
    ImgParms parms;
    parms.sharpBox = box;
    QVERIFY(image->FastUSM(parms).IsOk());
    QCOMPARE(parms.sharpBox, after);
    // The amount is left at its default, with which the picture comes back unchanged whatever the
    // box.
    QCOMPARE(PixelBytes(*image), Bytes(Grid));
  }

  // One channel sharpened into a new image; the other bytes of the new image
  // stay 0, and the source is left alone.
  void fastUsmOneChannelIntoANewImage() {
    auto image = ImageFromBytes(3, 1, 3, {100, 1, 2, 50, 3, 4, 100, 5, 6});
    ImgParms parms;
    parms.sharpBox = 3;
    parms.sharpAmount = 2;
    parms.sharpChannel = Channel::Red;
    Image* out = nullptr;
    QVERIFY(image->FastUSM(parms, &out).IsOk());
    std::unique_ptr<Image> owned(out);
    QVERIFY(out);
    // The red bytes are 100, 50, 100, the same row as in the grey test with amount 2, and so give
    // the same 121, 23, 121.
    QCOMPARE(PixelBytes(*out), Bytes({121, 0, 0, 23, 0, 0, 121, 0, 0}));
    QCOMPARE(PixelBytes(*image), Bytes({100, 1, 2, 50, 3, 4, 100, 5, 6}));
  }

  void fastUsmStopsWhenCancelled() {
    auto image = ImageFromBytes(3, 1, 1, {100, 50, 100});
    // Set before the call, so FastUSM has to notice the flag before it writes any byte back.
    image->SetCancel(true);
    ImgParms parms;
    parms.sharpAmount = 2;
    QVERIFY(FailedWith(image->FastUSM(parms), Image::ErrCancelled));
    QCOMPARE(PixelBytes(*image), Bytes({100, 50, 100}));
  }

  // A 10 x 10 shadow with blur 9: a 19 x 19 picture blurred twice with box 5,
  // opaque colour in the middle and transparent at the corner.
  void newShadow() {
    // Both sides grow by the blur: 10 + 9 = 19.
    std::unique_ptr<Image> shadow(Image::NewShadow(::Size(10, 10), 9, Color(255, 0, 0)));
    QVERIFY(shadow);
    QCOMPARE(shadow->Width(), 19);
    QCOMPARE(shadow->Height(), 19);
    QCOMPARE(shadow->Format(), 4);
    QVERIFY(shadow->IsBgr());
    const uchar* middle = shadow->PixelAt(9, 9);
    // The bytes stand as B,G,R,A, so the red colour reads 0, 0, 255 before the alpha.
    QCOMPARE(QVector<int>({middle[0], middle[1], middle[2], middle[3]}), QVector<int>({0, 0, 255, 255}));
    QCOMPARE(int(shadow->PixelAt(0, 0)[3]), 0);
    QVERIFY(shadow->PixelAt(9, 2)[3] > 0);
    QVERIFY(shadow->PixelAt(9, 2)[3] < 255);
  }

  // A negative width gives null instead of an empty picture, so a caller has to check the pointer.
  void newShadowOfNoSize() { QVERIFY(!Image::NewShadow(::Size(-5, 3), 2, Color(0, 0, 0))); }
};

ZE4_TEST(TestImageBlur)
#include "test_ImageBlur.moc"
