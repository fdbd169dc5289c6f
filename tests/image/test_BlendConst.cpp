/*
 * Tests the blending of an image with one constant colour at a given opacity. These operations
 * write into the image itself, and the table-driven checks reach them by mode id through a list of
 * member pointers. The expected bytes follow from two steps: the mode combines the image byte with
 * the colour byte, then that result is weighed against the old byte by the opacity. The weighing
 * rounds down, so even opacity 0 changes the image. Further checks cover opacities outside 0 to 1,
 * and a cancel or a refusal, which must leave the bytes alone.
 */
#include <QtTest/QtTest>

#include "image/Blend.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::FailedWith;
using ze4test::MakeImage;
using ze4test::PixelBytes;

namespace {
using ConstOp = Error (Image::*)(uchar, uchar, uchar, float);

// The test's own list of the constant-colour operation of each mode id.
const ConstOp constOps[] = {
    &Image::BlendConstMultiply,   &Image::BlendConstMultiply2,   &Image::BlendConstScreen,
    &Image::BlendConstOverlay,    &Image::BlendConstHardLight,   &Image::BlendConstSoftLight,
    &Image::BlendConstColorDodge, &Image::BlendConstColorDodge2, &Image::BlendConstSoftDodge,
    &Image::BlendConstInterpolate, &Image::BlendConstColorBurn,  &Image::BlendConstReflect,
    &Image::BlendConstDifference, &Image::BlendConstDiffIfBNoZero, &Image::BlendConstDarken,
    &Image::BlendConstLighten,    &Image::BlendConstHardMix,     &Image::BlendConstHardMixSoft,
    &Image::BlendConstHardMix64,  &Image::BlendConstTest,
};

// Calls the operation of a mode id on the image. constOps holds no ids, so its order alone ties
// them to the operations: id 1 is index 0, id 20 is index 19. An id outside that range would read
// outside the array.
Error Run(Image& image, int id, uchar c0, uchar c1, uchar c2, float opacity) {
  const ConstOp op = constOps[id - 1];
  return (image.*op)(c0, c1, c2, opacity);
}

// opacity stays a float because the column is declared as float, and Qt Test wants the streamed
// type to match. The cast to double is only for the %g in the row name.
void AddConstRow(int id, const char* mode, int a, int c, float opacity, int expected) {
  QTest::addRow("%s %d %d %g", mode, a, c, double(opacity)) << id << a << c << opacity << expected;
}
}  // namespace

class TestBlendConst : public QObject {
  Q_OBJECT

 private slots:
  void EveryModeWeighsItsBytes_data();
  void EveryModeWeighsItsBytes();
  void OpacityZeroTakesOneOffEveryByte_data();
  void OpacityZeroTakesOneOffEveryByte();
  void EachColourByteMeetsItsOwnByte();
  void OpacityOutsideZeroToOneIsHeld();
  void CancelLeavesTheImageAsItWas();
  void GreyImageIsRefused();
};

void TestBlendConst::EveryModeWeighsItsBytes_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<int>("a");
  QTest::addColumn<int>("c");
  QTest::addColumn<float>("opacity");
  QTest::addColumn<int>("expected");
  // Expected bytes worked out from the formulas, apart from the code.
  AddConstRow(1, "Multiply", 200, 100, 0.5f, 138);
  AddConstRow(1, "Multiply", 255, 255, 1.0f, 253);
  AddConstRow(1, "Multiply", 128, 255, 1.0f, 126);
  AddConstRow(1, "Multiply", 180, 60, 0.6f, 96);
  AddConstRow(1, "Multiply", 0, 255, 1.0f, 0);
  // 0.25 gives t = 63 and m is 0, so what is left is 255 * 192 / 256 = 191.
  AddConstRow(1, "Multiply", 255, 0, 0.25f, 191);
  AddConstRow(2, "Multiply2", 200, 100, 0.5f, 114);
  AddConstRow(2, "Multiply2", 255, 255, 1.0f, 252);
  AddConstRow(2, "Multiply2", 128, 255, 1.0f, 126);
  AddConstRow(2, "Multiply2", 180, 60, 0.6f, 77);
  AddConstRow(2, "Multiply2", 0, 255, 1.0f, 0);
  AddConstRow(2, "Multiply2", 255, 0, 0.25f, 191);
  AddConstRow(3, "Screen", 200, 100, 0.5f, 210);
  AddConstRow(3, "Screen", 255, 255, 1.0f, 254);
  AddConstRow(3, "Screen", 128, 255, 1.0f, 254);
  AddConstRow(3, "Screen", 180, 60, 0.6f, 190);
  AddConstRow(3, "Screen", 0, 255, 1.0f, 254);
  AddConstRow(3, "Screen", 255, 0, 0.25f, 254);
  AddConstRow(4, "Overlay", 200, 100, 0.5f, 193);
  AddConstRow(4, "Overlay", 255, 255, 1.0f, 254);
  AddConstRow(4, "Overlay", 128, 255, 1.0f, 254);
  AddConstRow(4, "Overlay", 180, 60, 0.6f, 155);
  // The constant takes the place of the layer. A black base stays black here, while HardLight,
  // where the constant picks the side, gives 254 for the same bytes.
  AddConstRow(4, "Overlay", 0, 255, 1.0f, 0);
  AddConstRow(4, "Overlay", 255, 0, 0.25f, 254);
  AddConstRow(5, "HardLight", 200, 100, 0.5f, 177);
  AddConstRow(5, "HardLight", 255, 255, 1.0f, 254);
  AddConstRow(5, "HardLight", 128, 255, 1.0f, 254);
  AddConstRow(5, "HardLight", 180, 60, 0.6f, 121);
  AddConstRow(5, "HardLight", 0, 255, 1.0f, 254);
  AddConstRow(5, "HardLight", 255, 0, 0.25f, 191);
  AddConstRow(6, "SoftLight", 200, 100, 0.5f, 194);
  AddConstRow(6, "SoftLight", 255, 255, 1.0f, 253);
  AddConstRow(6, "SoftLight", 128, 255, 1.0f, 189);
  AddConstRow(6, "SoftLight", 180, 60, 0.6f, 161);
  AddConstRow(6, "SoftLight", 0, 255, 1.0f, 0);
  AddConstRow(6, "SoftLight", 255, 0, 0.25f, 253);
  AddConstRow(7, "ColorDodge", 200, 100, 0.5f, 226);
  AddConstRow(7, "ColorDodge", 255, 255, 1.0f, 254);
  AddConstRow(7, "ColorDodge", 128, 255, 1.0f, 254);
  AddConstRow(7, "ColorDodge", 180, 60, 0.6f, 212);
  // The one row where ColorDodge and ColorDodge2 part: 0 here, 254 there.
  AddConstRow(7, "ColorDodge", 0, 255, 1.0f, 0);
  AddConstRow(7, "ColorDodge", 255, 0, 0.25f, 254);
  AddConstRow(8, "ColorDodge2", 200, 100, 0.5f, 226);
  AddConstRow(8, "ColorDodge2", 255, 255, 1.0f, 254);
  AddConstRow(8, "ColorDodge2", 128, 255, 1.0f, 254);
  AddConstRow(8, "ColorDodge2", 180, 60, 0.6f, 212);
  AddConstRow(8, "ColorDodge2", 0, 255, 1.0f, 254);
  AddConstRow(8, "ColorDodge2", 255, 0, 0.25f, 254);
  AddConstRow(9, "SoftDodge", 200, 100, 0.5f, 177);
  AddConstRow(9, "SoftDodge", 255, 255, 1.0f, 254);
  AddConstRow(9, "SoftDodge", 128, 255, 1.0f, 254);
  AddConstRow(9, "SoftDodge", 180, 60, 0.6f, 142);
  AddConstRow(9, "SoftDodge", 0, 255, 1.0f, 254);
  AddConstRow(9, "SoftDodge", 255, 0, 0.25f, 222);
  AddConstRow(10, "Interpolate", 200, 100, 0.5f, 177);
  AddConstRow(10, "Interpolate", 255, 255, 1.0f, 254);
  AddConstRow(10, "Interpolate", 128, 255, 1.0f, 191);
  AddConstRow(10, "Interpolate", 180, 60, 0.6f, 143);
  AddConstRow(10, "Interpolate", 0, 255, 1.0f, 127);
  AddConstRow(10, "Interpolate", 255, 0, 0.25f, 222);
  AddConstRow(11, "ColorBurn", 200, 100, 0.5f, 157);
  AddConstRow(11, "ColorBurn", 255, 255, 1.0f, 254);
  AddConstRow(11, "ColorBurn", 128, 255, 1.0f, 127);
  AddConstRow(11, "ColorBurn", 180, 60, 0.6f, 71);
  AddConstRow(11, "ColorBurn", 0, 255, 1.0f, 0);
  AddConstRow(11, "ColorBurn", 255, 0, 0.25f, 191);
  AddConstRow(12, "Reflect", 200, 100, 0.5f, 226);
  AddConstRow(12, "Reflect", 255, 255, 1.0f, 254);
  AddConstRow(12, "Reflect", 128, 255, 1.0f, 254);
  AddConstRow(12, "Reflect", 180, 60, 0.6f, 170);
  AddConstRow(12, "Reflect", 0, 255, 1.0f, 0);
  AddConstRow(12, "Reflect", 255, 0, 0.25f, 254);
  AddConstRow(13, "Difference", 200, 100, 0.5f, 149);
  AddConstRow(13, "Difference", 255, 255, 1.0f, 0);
  AddConstRow(13, "Difference", 128, 255, 1.0f, 126);
  AddConstRow(13, "Difference", 180, 60, 0.6f, 143);
  AddConstRow(13, "Difference", 0, 255, 1.0f, 254);
  AddConstRow(13, "Difference", 255, 0, 0.25f, 254);
  AddConstRow(14, "DiffIfBNoZero", 200, 100, 0.5f, 127);
  AddConstRow(14, "DiffIfBNoZero", 255, 255, 1.0f, 0);
  AddConstRow(14, "DiffIfBNoZero", 128, 255, 1.0f, 126);
  AddConstRow(14, "DiffIfBNoZero", 180, 60, 0.6f, 116);
  AddConstRow(14, "DiffIfBNoZero", 0, 255, 1.0f, 254);
  AddConstRow(14, "DiffIfBNoZero", 255, 0, 0.25f, 191);
  AddConstRow(15, "Darken", 200, 100, 0.5f, 149);
  AddConstRow(15, "Darken", 255, 255, 1.0f, 254);
  AddConstRow(15, "Darken", 128, 255, 1.0f, 127);
  AddConstRow(15, "Darken", 180, 60, 0.6f, 107);
  AddConstRow(15, "Darken", 0, 255, 1.0f, 0);
  AddConstRow(15, "Darken", 255, 0, 0.25f, 191);
  AddConstRow(16, "Lighten", 200, 100, 0.5f, 199);
  AddConstRow(16, "Lighten", 255, 255, 1.0f, 254);
  AddConstRow(16, "Lighten", 128, 255, 1.0f, 254);
  AddConstRow(16, "Lighten", 180, 60, 0.6f, 179);
  AddConstRow(16, "Lighten", 0, 255, 1.0f, 254);
  AddConstRow(16, "Lighten", 255, 0, 0.25f, 254);
  AddConstRow(17, "HardMix", 200, 100, 0.5f, 226);
  AddConstRow(17, "HardMix", 255, 255, 1.0f, 254);
  AddConstRow(17, "HardMix", 128, 255, 1.0f, 254);
  // 180 + 60 = 240 is too small a sum for HardMix, so m is 0 and only 180 * 102 / 256 = 71
  // remains.
  AddConstRow(17, "HardMix", 180, 60, 0.6f, 71);
  AddConstRow(17, "HardMix", 0, 255, 1.0f, 0);
  AddConstRow(17, "HardMix", 255, 0, 0.25f, 191);
  AddConstRow(18, "HardMixSoft", 200, 100, 0.5f, 215);
  AddConstRow(18, "HardMixSoft", 255, 255, 1.0f, 254);
  AddConstRow(18, "HardMixSoft", 128, 255, 1.0f, 254);
  AddConstRow(18, "HardMixSoft", 180, 60, 0.6f, 113);
  // m is 100 for a sum of 255, and 100 * 255 / 256 = 99. HardMix64 turns its 64 into 63 in the
  // same way.
  AddConstRow(18, "HardMixSoft", 0, 255, 1.0f, 99);
  AddConstRow(18, "HardMixSoft", 255, 0, 0.25f, 215);
  AddConstRow(19, "HardMix64", 200, 100, 0.5f, 219);
  AddConstRow(19, "HardMix64", 255, 255, 1.0f, 254);
  AddConstRow(19, "HardMix64", 128, 255, 1.0f, 254);
  AddConstRow(19, "HardMix64", 180, 60, 0.6f, 98);
  AddConstRow(19, "HardMix64", 0, 255, 1.0f, 63);
  AddConstRow(19, "HardMix64", 255, 0, 0.25f, 207);
  AddConstRow(20, "Test", 200, 100, 0.5f, 209);
  AddConstRow(20, "Test", 255, 255, 1.0f, 254);
  AddConstRow(20, "Test", 128, 255, 1.0f, 127);
  AddConstRow(20, "Test", 180, 60, 0.6f, 204);
  AddConstRow(20, "Test", 0, 255, 1.0f, 0);
  AddConstRow(20, "Test", 255, 0, 0.25f, 254);
}

void TestBlendConst::EveryModeWeighsItsBytes() {
  QFETCH(int, id);
  QFETCH(int, a);
  QFETCH(int, c);
  QFETCH(float, opacity);
  QFETCH(int, expected);
  // Two pixels, so that the step from one pixel to the next is tested too. The fourth byte, 201,
  // must come through unweighed.
  std::unique_ptr<Image> image(new Image(ImgGeometry(2, 1, 4)));
  for (int x = 0; x < 2; ++x) {
    uchar* p = image->PixelAt(x, 0);
    p[0] = p[1] = p[2] = uchar(a);
    p[3] = 201;
  }
  QVERIFY(Run(*image, id, uchar(c), uchar(c), uchar(c), opacity).Check());
  for (int x = 0; x < 2; ++x) {
    const uchar* p = image->PixelAt(x, 0);
    QCOMPARE((QVector<int>{p[0], p[1], p[2], p[3]}), (QVector<int>{expected, expected, expected, 201}));
  }
}

void TestBlendConst::OpacityZeroTakesOneOffEveryByte_data() {
  QTest::addColumn<int>("id");
  for (int id = 1; id <= 20; ++id) QTest::addRow("mode %d", id) << id;
}

// At opacity 0 the mode's own byte has weight 0, so all twenty modes must agree, whatever the
// colour. The old byte is still multiplied by 255 and divided by 256: 200 becomes 51000 / 256 =
// 199, and 0 stays 0.
void TestBlendConst::OpacityZeroTakesOneOffEveryByte() {
  QFETCH(int, id);
  auto image = MakeImage(16, 16, 3, 0);  // bytes of many values, 0 among them
  QByteArray expected = PixelBytes(*image);
  // Without the test for 0, the subtraction would give -1, which is stored as 255.
  for (char& b : expected) b = char(uchar(b) == 0 ? 0 : uchar(b) - 1);
  QVERIFY(Run(*image, id, 10, 128, 250, 0).Check());
  QCOMPARE(PixelBytes(*image), expected);
}

// Gives the three colour bytes different values, so a mix-up between channels would change the
// result.
void TestBlendConst::EachColourByteMeetsItsOwnByte() {
  // DiffIfBNoZero with c0 = 0: byte 0 keeps only its weighted part; bytes 1
  // and 2 (c1, c2 > 0) get 255 - a weighted in. t = 127 at opacity 0.5.
  std::unique_ptr<Image> image(new Image(ImgGeometry(1, 1, 3)));
  uchar* p = image->PixelAt(0, 0);
  p[0] = 100;
  p[1] = 100;
  p[2] = 255;
  QVERIFY(image->BlendConstDiffIfBNoZero(0, 1, 1, 0.5f).Check());
  // Byte 0: 100 * 128 / 256 = 50. Byte 1: (155 * 127 + 100 * 128) / 256 = 126. Byte 2: 255 - 255
  // is 0, which leaves 255 * 128 / 256 = 127.
  QCOMPARE((QVector<int>{p[0], p[1], p[2]}), (QVector<int>{50, 126, 127}));
  // Multiply with opacity 1: white gives each byte m - 1, black gives 0.
  p[0] = 255;
  p[1] = 128;
  p[2] = 77;
  QVERIFY(image->BlendConstMultiply(255, 255, 0, 1).Check());
  // For 128 the product 128 * 255 / 256 is 127, and the weighing takes it to 126. p still points
  // at the pixel, as the blend works in place.
  QCOMPARE((QVector<int>{p[0], p[1], p[2]}), (QVector<int>{253, 126, 0}));
}

// Compares each opacity out of range with the nearest allowed one on an equal image: 7.5 must act
// like 1, and -2 like 0.
void TestBlendConst::OpacityOutsideZeroToOneIsHeld() {
  auto high = MakeImage(8, 8, 4, 3);
  auto one = MakeImage(8, 8, 4, 3);
  QVERIFY(high->BlendConstLighten(40, 90, 200, 7.5f).Check());
  QVERIFY(one->BlendConstLighten(40, 90, 200, 1).Check());
  QCOMPARE(PixelBytes(*high), PixelBytes(*one));
  auto low = MakeImage(8, 8, 4, 3);
  auto zero = MakeImage(8, 8, 4, 3);
  QVERIFY(low->BlendConstScreen(40, 90, 200, -2).Check());
  QVERIFY(zero->BlendConstScreen(40, 90, 200, 0).Check());
  QCOMPARE(PixelBytes(*low), PixelBytes(*zero));
  auto notANumber = MakeImage(8, 8, 4, 3);
  // NaN has to count as 0. Comparisons such as NaN < 0 and NaN > 1 are both false, so a limit
  // built from those two tests alone would let it through, and converting NaN to an integer is
  // undefined in C++.
  QVERIFY(notANumber->BlendConstScreen(40, 90, 200, std::numeric_limits<float>::quiet_NaN()).Check());
  QCOMPARE(PixelBytes(*notANumber), PixelBytes(*zero));
}

// Not a single byte may change, not even by the one step that a finished blend at opacity 0 takes
// off.
void TestBlendConst::CancelLeavesTheImageAsItWas() {
  auto image = MakeImage(5, 5, 3, 9);
  const QByteArray before = PixelBytes(*image);
  image->SetCancel(true);
  QVERIFY(FailedWith(image->BlendConstInterpolate(1, 2, 3, 0.5f), 353));
  QCOMPARE(PixelBytes(*image), before);
}

// The colour has three bytes and a grey pixel only one, so the call must fail with 382 and a
// detail that starts with the operation's name.
void TestBlendConst::GreyImageIsRefused() {
  auto image = MakeImage(5, 5, 1, 9);
  const QByteArray before = PixelBytes(*image);
  const Error result = image->BlendConstMultiply(1, 2, 3, 0.5f);
  QVERIFY(FailedWith(result, 382));
  QVERIFY(result.Detail().startsWith("BlendConstMultiply: "));
  QCOMPARE(PixelBytes(*image), before);
}

ZE4_TEST(TestBlendConst)
#include "test_BlendConst.moc"
