#include <QtTest/QtTest>

#include <limits>
#include <vector>

#include "image/ColorModel.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::FailedWith;
using ze4test::MakeImage;
using ze4test::PixelBytes;

namespace {
// A width x 1 image whose pixels hold the given bytes, channels per pixel.
std::unique_ptr<Image> Row(int channels, const QVector<int>& bytes, bool bgr = true) {
  const int width = bytes.size() / channels;
  std::unique_ptr<Image> image(new Image(ImgGeometry(width, 1, channels)));
  if (channels == 4) image->SetBgr(bgr);
  for (int i = 0; i < bytes.size(); ++i) image->PixelAt(i / channels, 0)[i % channels] = uchar(bytes[i]);
  return image;
}

QVector<int> BytesOf(const Image& image) {
  QVector<int> out;
  for (char c : PixelBytes(image)) out.append(uchar(c));
  return out;
}

// Colour stops of four floats each.
ImgParms Stops(const QVector<float>& values, float low, float high) {
  ImgParms parms;
  for (float v : values) parms.colorStops.Add(v);
  parms.lightRange = {low, high};
  return parms;
}
}  // namespace

class TestImageColor : public QObject {
  Q_OBJECT

 private slots:
  void ToHslAndBackConvertsEveryPixel();
  void ToHslRoundTripStaysClose();
  void ColourOperationsStopAtTheCancelFlag();
  void ColourOperationsRefuseGreyImages();
  void SaturateSimpleScalesTheSaturationByte();
  void SaturateSimpleWeighsByTheCurve();
  void DiffHuePutAlpha0ClearsWhereHueOrSaturationStray();
  void DiffHuePutAlpha0IgnoresUnfitImages();
  void HistoQuantizeHslCountsCells();
  void HistoQuantizeHslSamplesBySteps();
  void HistoQuantizeHslSurvivesBadArguments();
  void RemapHslTablesWalkTheHue();
  void RemapHslTablesMixTheStopColours();
  void RemapHslTablesCorrectTheLightness();
  void RemapHslTablesFillWhatNoStopCovers();
  void RemapHSLPaintsByLightness();
  void MonoByColorGivesBrightnessGrey();
  void SwapRGBPermutesAndMixes_data();
  void SwapRGBPermutesAndMixes();
  void SwapRGBSkipsTheLeadingAlpha();
};

void TestImageColor::ToHslAndBackConvertsEveryPixel() {
  auto image = Row(4, {200, 100, 50, 7, 0, 0, 255, 9, 128, 128, 128, 11});
  QVERIFY(image->ToHsl().Check());
  QCOMPARE(BytesOf(*image), (QVector<int>{14, 153, 125, 7, 170, 255, 128, 9, 0, 0, 128, 11}));
  QVERIFY(image->ToHSL().Check());
  QCOMPARE(BytesOf(*image), (QVector<int>{199, 99, 50, 7, 0, 4, 255, 9, 128, 128, 128, 11}));
}

void TestImageColor::ToHslRoundTripStaysClose() {
  auto image = MakeImage(40, 40, 3, 17);
  auto original = MakeImage(40, 40, 3, 17);
  QVERIFY(image->ToHsl().Check());
  QVERIFY(image->ToHSL().Check());
  ZE4_COMPARE_IMAGES(*image, *original, 7);
}

void TestImageColor::ColourOperationsStopAtTheCancelFlag() {
  auto image = MakeImage(6, 4, 4, 3);
  const QByteArray before = PixelBytes(*image);
  image->SetCancel(true);
  QVERIFY(FailedWith(image->ToHsl(), 353));
  QVERIFY(FailedWith(image->ToHSL(), 353));
  QVERIFY(FailedWith(image->MonoByColor(), 353));
  float table[256] = {};
  Image* made = nullptr;
  QVERIFY(FailedWith(image->RemapHSL(table, table, table, &made), 353));
  std::unique_ptr<Image> owned(made);
  QVERIFY(made);
  QCOMPARE(PixelBytes(*image), before);
}

void TestImageColor::ColourOperationsRefuseGreyImages() {
  auto grey = MakeImage(5, 3, 1, 3);
  const QByteArray before = PixelBytes(*grey);
  QVERIFY(FailedWith(grey->ToHsl(), 382));
  QVERIFY(FailedWith(grey->ToHSL(), 382));
  QVERIFY(FailedWith(grey->MonoByColor(), 382));
  QVERIFY(FailedWith(grey->SwapRGB(3), 382));
  float table[256] = {};
  QVERIFY(FailedWith(grey->RemapHSL(table, table, table, nullptr), 382));
  QCOMPARE(PixelBytes(*grey), before);
}

void TestImageColor::SaturateSimpleScalesTheSaturationByte() {
  // HSL bytes in a 3-channel image: the saturation is byte 1.
  const QVector<int> hsl{10, 100, 50, 20, 200, 60};
  ImgParms parms;
  parms.satFactor = 0;
  auto image = Row(3, hsl);
  QVERIFY(image->SaturateSimple(parms).Check());
  QCOMPARE(BytesOf(*image), hsl);
  // The default factor 1 doubles it, up to 255.
  QVERIFY(image->SaturateSimple(ImgParms()).Check());
  QCOMPARE(BytesOf(*image), (QVector<int>{10, 200, 50, 20, 255, 60}));
  // A negative factor lowers it; a curve is not read then.
  auto lower = Row(3, {10, 101, 50});
  parms.satFactor = -0.5f;
  parms.satCurve.Add(0);
  parms.satCurve.Add(1);
  parms.satCurve.Add(255);
  parms.satCurve.Add(1);
  QVERIFY(lower->SaturateSimple(parms).Check());
  QCOMPARE(BytesOf(*lower), (QVector<int>{10, 50, 50}));
  // A factor that is not a number leaves bytes, not undefined values.
  auto odd = Row(3, {10, 101, 50});
  parms.satFactor = std::numeric_limits<float>::quiet_NaN();
  QVERIFY(odd->SaturateSimple(parms).Check());
  QCOMPARE(BytesOf(*odd), (QVector<int>{10, 0, 50}));
  odd->SetCancel(true);
  QVERIFY(FailedWith(odd->SaturateSimple(ImgParms()), 353));
}

void TestImageColor::SaturateSimpleWeighsByTheCurve() {
  // The straight curve from (0, 0) to (255, 1) weighs the gain by lightness,
  // which is byte 2 of a B,G,R,A image: factor 1 + 1 x w / 255.
  ImgParms parms;
  for (float v : {0.0f, 0.0f, 255.0f, 1.0f}) parms.satCurve.Add(v);
  auto image = Row(4, {10, 100, 0, 255, 10, 100, 100, 255, 10, 150, 200, 255});
  QVERIFY(image->SaturateSimple(parms).Check());
  QCOMPARE(BytesOf(*image), (QVector<int>{10, 100, 0, 255, 10, 139, 100, 255, 10, 255, 200, 255}));
}

void TestImageColor::DiffHuePutAlpha0ClearsWhereHueOrSaturationStray() {
  // B,G,R,A pixels: the same colour; red against a paler red (saturation 1
  // against about 0.5); red against yellow (hue 0 against 1/6); hue 0.02
  // against 0.98, which differ by 0.96 straight across.
  const QVector<int> mine{30, 20, 10, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 31, 255, 255};
  const QVector<int> theirs{30, 20, 10, 255, 64, 64, 191, 255, 0, 255, 255, 255, 31, 0, 255, 255};
  auto other = Row(4, theirs);
  const auto alphas = [&](float tolerance) {
    auto image = Row(4, mine);
    image->DiffHuePutAlpha0(*other, tolerance);
    QVector<int> out;
    for (int x = 0; x < 4; ++x) out.append(image->PixelAt(x, 0)[3]);
    return out;
  };
  QCOMPARE(alphas(1), (QVector<int>{255, 255, 255, 255}));
  QCOMPARE(alphas(0.5f), (QVector<int>{255, 255, 255, 0}));
  QCOMPARE(alphas(0.2f), (QVector<int>{255, 0, 255, 0}));
  QCOMPARE(alphas(0.1f), (QVector<int>{255, 0, 0, 0}));
  QCOMPARE(alphas(0), (QVector<int>{255, 0, 0, 0}));
}

void TestImageColor::DiffHuePutAlpha0IgnoresUnfitImages() {
  auto image = MakeImage(4, 4, 4, 1);
  const QByteArray before = PixelBytes(*image);
  auto smaller = MakeImage(3, 4, 4, 90);
  image->DiffHuePutAlpha0(*smaller, 0);
  auto threeChannels = MakeImage(4, 4, 3, 90);
  image->DiffHuePutAlpha0(*threeChannels, 0);
  QCOMPARE(PixelBytes(*image), before);
}

void TestImageColor::HistoQuantizeHslCountsCells() {
  std::vector<int> hist(16 * 16 * 16, 99);
  // White, black, a transparent red, an opaque red and green (B,G,R,A).
  auto image = Row(4, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 1, 0, 255, 0, 255});
  QCOMPARE(image->HistoQuantizeHsl(hist.data(), 16, 16, 16, 1, 1, false), 4);
  std::vector<int> expected(16 * 16 * 16, 0);
  expected[15 * 16 * 16] = 1;           // white: lightness 15, grey
  expected[0] = 1;                      // black
  expected[0 + 16 * (15 + 16 * 8)] = 1;  // red: hue 0, saturation 15, lightness 8
  expected[5 + 16 * (15 + 16 * 8)] = 1;  // green: hue 1/3 of 15 cells
  QVERIFY(hist == expected);

  // A 3-channel image holds red, green, blue in bytes 0, 1, 2.
  auto rgb = Row(3, {255, 0, 0});
  QCOMPARE(rgb->HistoQuantizeHsl(hist.data(), 16, 16, 16, 1, 1, false), 1);
  QCOMPARE(hist[16 * (15 + 16 * 8)], 1);

  // In Lab cells white is L 15 with a and b at their middle cell 8, black L 0.
  auto greys = Row(3, {255, 255, 255, 0, 0, 0});
  QCOMPARE(greys->HistoQuantizeHsl(hist.data(), 16, 16, 16, 1, 1, true), 2);
  QCOMPARE(hist[15 + 16 * (8 + 16 * 8)], 1);
  QCOMPARE(hist[0 + 16 * (8 + 16 * 8)], 1);
}

void TestImageColor::HistoQuantizeHslSamplesBySteps() {
  std::vector<int> hist(8, 0);
  auto image = MakeImage(5, 7, 3, 0);
  // Columns 0, 2, 4 of rows 0, 3, 6.
  QCOMPARE(image->HistoQuantizeHsl(hist.data(), 2, 2, 2, 2, 3, false), 9);
  // A step below 1 counts as 1 rather than never advancing.
  QCOMPARE(image->HistoQuantizeHsl(hist.data(), 2, 2, 2, 0, -4, false), 35);
  image->SetCancel(true);
  QCOMPARE(image->HistoQuantizeHsl(hist.data(), 2, 2, 2, 1, 1, false), 0);
  QCOMPARE(hist, std::vector<int>(8, 0));
}

void TestImageColor::HistoQuantizeHslSurvivesBadArguments() {
  auto image = MakeImage(3, 3, 3, 0);
  QCOMPARE(image->HistoQuantizeHsl(nullptr, 16, 16, 16, 1, 1, false), 0);
  std::vector<int> hist(4, 7);
  QCOMPARE(image->HistoQuantizeHsl(hist.data(), 0, 4, 1, 1, 1, false), 0);
  QCOMPARE(hist, std::vector<int>(4, 7));
  // One cell on every axis: everything lands in cell 0.
  QCOMPARE(image->HistoQuantizeHsl(hist.data(), 1, 1, 1, 1, 1, true), 9);
  QCOMPARE(hist[0], 9);
}

void TestImageColor::RemapHslTablesWalkTheHue() {
  ImgParms parms = Stops({0, 0.25f, 0.5f, 0.2f, 255, 0.75f, 1.0f, 0.6f}, 0, 1);
  parms.hueWalk = true;
  parms.lightBetweenStops = true;
  float h[256], s[256], l[256];
  RemapHslTables(h, s, l, parms);
  // t = i / 256 from the first stop.
  QCOMPARE(h[0], 0.25f);
  QCOMPARE(s[0], 0.5f);
  QCOMPARE(l[0], 0.2f);
  QCOMPARE(h[128], 0.5f);
  QCOMPARE(s[128], 0.75f);
  QCOMPARE(l[128], 0.4f);
  QCOMPARE(h[255], 0.748046875f);
  QCOMPARE(s[255], 0.998046875f);
  QCOMPARE(l[255], 0.5984375f);

  // The hue goes forwards round the circle: from 0.75 to 0.25 through 0.
  ImgParms wrap = Stops({0, 0.75f, 1, 0.5f, 255, 0.25f, 1, 0.5f}, 0, 1);
  wrap.hueWalk = true;
  RemapHslTables(h, s, l, wrap);
  QCOMPARE(h[64], 0.875f);
  QCOMPARE(h[128], 0.0f);
  QCOMPARE(h[192], 0.125f);
  // Without lightness between stops, l is the position / 255.
  QCOMPARE(l[51], 0.2f);
}

void TestImageColor::RemapHslTablesMixTheStopColours() {
  // Red to red without the hue walk: the mixed colour stays red.
  ImgParms parms = Stops({0, 0, 1, 0.5f, 255, 0, 1, 0.5f}, 0, 1);
  float h[256], s[256], l[256];
  RemapHslTables(h, s, l, parms);
  QVERIFY2(h[100] < 1e-5f || h[100] > 1 - 1e-5f, "red is hue 0 on the circle");
  QCOMPARE(s[100], 1.0f);
  QCOMPARE(l[102], 0.4f);
  // Red to blue over positions 0 to 2.
  ImgParms purple = Stops({0, 0, 1, 0.5f, 2, 2 / 3.0f, 1, 0.5f}, 0, 1);
  purple.lightBetweenStops = true;
  RemapHslTables(h, s, l, purple);
  // t = 1/3 at position 1: the colour (2/3, 0, 1/3), of hue 11/12.
  QCOMPARE(h[1], 1 - 1 / 12.0f);
  QCOMPARE(s[1], 1.0f);
  QCOMPARE(l[1], 0.5f);
}

void TestImageColor::RemapHslTablesCorrectTheLightness() {
  float h[256], s[256], l[256];
  // A range of (0.5, 1) lifts the lightness: l' = 1 - (1 - l) / 2.
  ImgParms lifted = Stops({0, 0, 0, 0.2f, 255, 0, 0, 0.6f}, 0.5f, 1);
  lifted.hueWalk = true;
  lifted.lightBetweenStops = true;
  RemapHslTables(h, s, l, lifted);
  QCOMPARE(l[0], 0.6f);
  QCOMPARE(l[255], 0.79921875f);
  // Stretched, the smallest becomes 0 and the largest stays.
  lifted.stretchLight = true;
  RemapHslTables(h, s, l, lifted);
  QCOMPARE(l[0] + 1, 1.0f);
  QCOMPARE(l[255], 0.79921875f);
  // Above 1 the table is tilted down by the excess, so the top is 1.
  ImgParms over = Stops({0, 0, 0, 0.2f, 255, 0, 0, 0.6f}, 0.5f, 2);
  over.hueWalk = true;
  over.lightBetweenStops = true;
  RemapHslTables(h, s, l, over);
  QCOMPARE(l[0], 0.8f);
  QCOMPARE(l[255], 1.0f);
}

void TestImageColor::RemapHslTablesFillWhatNoStopCovers() {
  float h[256], s[256], l[256];
  ImgParms middle = Stops({100, 0.1f, 0.2f, 0.3f, 200, 0.1f, 0.4f, 0.5f}, 0, 1);
  middle.hueWalk = true;
  middle.lightBetweenStops = true;
  RemapHslTables(h, s, l, middle);
  QCOMPARE(s[0], s[100]);
  QCOMPARE(l[99], l[100]);
  QCOMPARE(s[255], s[200]);
  QCOMPARE(l[201], l[200]);
  // Positions beyond the table are not written, and nothing else breaks.
  ImgParms wide = Stops({-50, 0.1f, 0.2f, 0.3f, 300, 0.1f, 0.2f, 0.3f}, 0, 1);
  wide.hueWalk = true;
  wide.lightBetweenStops = true;
  RemapHslTables(h, s, l, wide);
  QCOMPARE(s[0], 0.2f);
  QCOMPARE(s[255], 0.2f);
  // No pair of stops: every entry 0, so the palette is black.
  RemapHslTables(h, s, l, Stops({0, 0.5f, 0.5f, 0.5f}, 0, 1));
  QCOMPARE(l[128], 0.0f);
  QCOMPARE(h[0], 0.0f);
  int r[256], g[256], b[256];
  RemapHslPalette(r, g, b, Stops({0, 0.5f, 0.5f, 0.5f}, 0, 1));
  QCOMPARE((QVector<int>{r[200], g[200], b[200]}), (QVector<int>{0, 0, 0}));
  // Red stops with the lightness range held at 0.5: a red palette.
  RemapHslPalette(r, g, b, Stops({0, 0, 1, 0.5f, 255, 0, 1, 0.5f}, 0.5f, 0.5f));
  QCOMPARE((QVector<int>{r[0], g[0], b[0]}), (QVector<int>{255, 0, 0}));
  QCOMPARE((QVector<int>{r[255], g[255], b[255]}), (QVector<int>{255, 0, 0}));
}

void TestImageColor::RemapHSLPaintsByLightness() {
  // Dark entries black, entries from 128 up pure red.
  float h[256], s[256], l[256];
  for (int i = 0; i < 256; ++i) {
    h[i] = 0;
    s[i] = i < 128 ? 0 : 1;
    l[i] = i < 128 ? 0 : 0.5f;
  }
  // Lightness (30 + 10) >> 1 = 20 and (250 + 150) >> 1 = 200.
  auto image = Row(4, {10, 20, 30, 5, 250, 200, 150, 6});
  Image* made = nullptr;
  QVERIFY(image->RemapHSL(h, s, l, &made).Check());
  std::unique_ptr<Image> owned(made);
  QCOMPARE(BytesOf(*made), (QVector<int>{0, 0, 0, 0, 255, 0, 0, 0}));
  QCOMPARE(BytesOf(*image), (QVector<int>{10, 20, 30, 5, 250, 200, 150, 6}));
  QVERIFY(image->RemapHSL(h, s, l, nullptr).Check());
  QCOMPARE(BytesOf(*image), (QVector<int>{0, 0, 0, 5, 255, 0, 0, 6}));

  auto smaller = Row(4, {1, 2, 3, 4});
  Image* target = smaller.get();
  QVERIFY(FailedWith(image->RemapHSL(h, s, l, &target), 382));
  QCOMPARE(BytesOf(*smaller), (QVector<int>{1, 2, 3, 4}));
  QVERIFY(FailedWith(image->RemapHSL(nullptr, s, l, nullptr), 382));

  // With parameters: red stops all along make every pixel red.
  auto again = Row(3, {10, 20, 30});
  QVERIFY(again->RemapHSL(Stops({0, 0, 1, 0.5f, 255, 0, 1, 0.5f}, 0.5f, 0.5f), nullptr).Check());
  QCOMPARE(BytesOf(*again), (QVector<int>{255, 0, 0}));
}

void TestImageColor::MonoByColorGivesBrightnessGrey() {
  auto image = Row(4, {255, 0, 0, 1, 0, 0, 255, 2, 0, 255, 0, 3, 100, 150, 200, 4});
  QVERIFY(image->MonoByColor().Check());
  QCOMPARE(BytesOf(*image),
           (QVector<int>{125, 125, 125, 1, 66, 66, 66, 2, 211, 211, 211, 3, 143, 143, 143, 4}));
}

void TestImageColor::SwapRGBPermutesAndMixes_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QVector<int>>("expected");
  QTest::newRow("0 unchanged") << 0 << QVector<int>{10, 101, 200};
  QTest::newRow("1") << 1 << QVector<int>{200, 10, 101};
  QTest::newRow("2") << 2 << QVector<int>{101, 200, 10};
  QTest::newRow("3") << 3 << QVector<int>{200, 101, 10};
  QTest::newRow("4") << 4 << QVector<int>{101, 10, 200};
  QTest::newRow("5") << 5 << QVector<int>{10, 200, 101};
  QTest::newRow("6") << 6 << QVector<int>{55, 150, 105};
  QTest::newRow("7") << 7 << QVector<int>{105, 55, 150};
  QTest::newRow("8") << 8 << QVector<int>{150, 105, 55};
  QTest::newRow("9") << 9 << QVector<int>{134, 135, 40};
  QTest::newRow("10") << 10 << QVector<int>{166, 74, 70};
  QTest::newRow("11 unchanged") << 11 << QVector<int>{10, 101, 200};
}

void TestImageColor::SwapRGBPermutesAndMixes() {
  QFETCH(int, mode);
  QFETCH(QVector<int>, expected);
  auto rgb = Row(3, {10, 101, 200});
  QVERIFY(rgb->SwapRGB(mode).Check());
  QCOMPARE(BytesOf(*rgb), expected);
  // B,G,R,A: alpha is byte 3 and stays.
  auto bgra = Row(4, {10, 101, 200, 77});
  QVERIFY(bgra->SwapRGB(mode).Check());
  QCOMPARE(BytesOf(*bgra), expected + QVector<int>{77});
}

void TestImageColor::SwapRGBSkipsTheLeadingAlpha() {
  // A,R,G,B: the three bytes after the alpha are swapped.
  auto argb = Row(4, {77, 10, 101, 200}, false);
  QVERIFY(argb->SwapRGB(3).Check());
  QCOMPARE(BytesOf(*argb), (QVector<int>{77, 200, 101, 10}));
  auto image = MakeImage(9, 5, 3, 4);
  const QByteArray before = PixelBytes(*image);
  QVERIFY(image->SwapRGB(3).Check());
  QVERIFY(image->SwapRGB(3).Check());
  QCOMPARE(PixelBytes(*image), before);
}

ZE4_TEST(TestImageColor)
#include "test_ImageColor.moc"
