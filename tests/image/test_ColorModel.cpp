/*
 * Checks the colour conversions between RGB, HSL and Lab, in their byte, float and table forms,
 * and the mapping from a histogram cell index to its colour. Table-driven tests fill rows in a
 * _data slot and run the slot of the same name once per row, while the others call a function
 * directly with fixed values. Expected numbers are exact, so they also pin down rounding,
 * truncation and the small losses of a round trip. Outputs go through reference parameters, and
 * the tests share no state.
 */
#include <QtTest/QtTest>

#include "image/ColorModel.h"
#include "tests/TestRegistry.h"

class TestColorModel : public QObject {
  Q_OBJECT

 private slots:
  void RgbToHslIntGivesTheIntegerHsl_data();
  void RgbToHslIntGivesTheIntegerHsl();
  void HslToRgbIntGivesTheColour_data();
  void HslToRgbIntGivesTheColour();
  void HslRampRisesAndFallsRoundTheCircle();
  void HslToRgbFFollowsTheFloatRule();
  void HslLightnessIsMidOfMaxAndMin();
  void RgbToLabGivesLabBytes_data();
  void RgbToLabGivesLabBytes();
  void LabUnitFormsScaleTheBytes();
  void HistoCellHslGivesTheCellCentre();
  void HistoCellHslSurvivesDegenerateCellCounts();
  void HslTablesToRgbMakesThePalette();
};

namespace {
// The names given here must match the QFETCH names in the test slot, and the column order is the
// order in which each row streams its values.
void AddTripleColumns(const char* in, const char* out) {
  QTest::addColumn<QVector<int>>(in);
  QTest::addColumn<QVector<int>>(out);
}
}  // namespace

void TestColorModel::RgbToHslIntGivesTheIntegerHsl_data() {
  AddTripleColumns("rgb", "hsl");
  QTest::newRow("red") << QVector<int>{255, 0, 0} << QVector<int>{0, 255, 128};
  QTest::newRow("green") << QVector<int>{0, 255, 0} << QVector<int>{85, 255, 128};
  QTest::newRow("blue") << QVector<int>{0, 0, 255} << QVector<int>{170, 255, 128};
  QTest::newRow("grey") << QVector<int>{128, 128, 128} << QVector<int>{0, 0, 128};
  QTest::newRow("black") << QVector<int>{0, 0, 0} << QVector<int>{0, 0, 0};
  QTest::newRow("white") << QVector<int>{255, 255, 255} << QVector<int>{0, 0, 255};
  QTest::newRow("red max, dark half") << QVector<int>{200, 100, 50} << QVector<int>{14, 153, 125};
  QTest::newRow("blue max, dark half") << QVector<int>{50, 100, 200} << QVector<int>{156, 153, 125};
  // Red is the maximum and blue leads green by 1 in 255, so the hue lies just short of a full
  // turn. It must stay at 255 and not wrap round to 0.
  QTest::newRow("red max, blue over green: 256 held at 255")
      << QVector<int>{255, 0, 1} << QVector<int>{255, 255, 128};
  QTest::newRow("green max") << QVector<int>{10, 200, 30} << QVector<int>{89, 231, 105};
  // Blue is the maximum and red leads green by 80 of a spread of 160, so the hue is 4.5 sixths of
  // 256, which is 192. The saturation is 256 * 160 / 200 = 204.8, cut to 204.
  QTest::newRow("blue max, red over green") << QVector<int>{100, 20, 180} << QVector<int>{192, 204, 100};
  QTest::newRow("light half") << QVector<int>{250, 240, 10} << QVector<int>{40, 244, 130};
  // The mid of 1 and 0 is 0.5 and is expected as 1, so this form rounds lightness up at the half.
  QTest::newRow("darkest red") << QVector<int>{1, 0, 0} << QVector<int>{0, 255, 1};
}

void TestColorModel::RgbToHslIntGivesTheIntegerHsl() {
  QFETCH(QVector<int>, rgb);
  QFETCH(QVector<int>, hsl);
  // Starting at -1, a value no conversion should give, makes an output that was never written fail
  // the comparison.
  int h = -1, s = -1, l = -1;
  RgbToHslInt(rgb[0], rgb[1], rgb[2], h, s, l);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  QCOMPARE((QVector<int>{h, s, l}), hsl);
}

void TestColorModel::HslToRgbIntGivesTheColour_data() {
  AddTripleColumns("hsl", "rgb");
  QTest::newRow("red") << QVector<int>{0, 255, 128} << QVector<int>{255, 0, 0};
  QTest::newRow("no saturation is grey") << QVector<int>{40, 0, 77} << QVector<int>{77, 77, 77};
  // Hue 85 is a little less than a third of 256, so a trace of red, 2, remains. Pure green
  // therefore does not survive the trip through integer HSL unchanged.
  QTest::newRow("green") << QVector<int>{85, 255, 128} << QVector<int>{2, 255, 0};
  QTest::newRow("dark half") << QVector<int>{170, 128, 64} << QVector<int>{32, 33, 96};
  QTest::newRow("light half") << QVector<int>{200, 200, 200} << QVector<int>{216, 156, 243};
  QTest::newRow("all 255") << QVector<int>{255, 255, 255} << QVector<int>{255, 254, 254};
  // This is the HSL that (200, 100, 50) gives in the table above. Coming back loses one step in
  // red and in green.
  QTest::newRow("back from orange") << QVector<int>{14, 153, 125} << QVector<int>{199, 99, 50};
}

void TestColorModel::HslToRgbIntGivesTheColour() {
  QFETCH(QVector<int>, hsl);
  QFETCH(QVector<int>, rgb);
  int r = -1, g = -1, b = -1;
  HslToRgbInt(hsl[0], hsl[1], hsl[2], r, g, b);
  QCOMPARE((QVector<int>{r, g, b}), rgb);
}

void TestColorModel::HslRampRisesAndFallsRoundTheCircle() {
  // The rise spans 128 steps, so 64 is halfway: (1000 + 30000) / 2 = 15500.
  QCOMPARE(HslRamp(1000, 30000, 64), 15500);
  QCOMPARE(HslRamp(1000, 30000, 200), 30000);
  // The fall ends at 512, and 62 of its 128 steps are left here: 29000 * 62 / 128 = 14046.875, cut
  // to 14046 and added to 1000.
  QCOMPARE(HslRamp(1000, 30000, 450), 15046);
  QCOMPARE(HslRamp(1000, 30000, 600), 1000);
  // A falling ramp: the negative products round down.
  QCOMPARE(HslRamp(30000, 1000, 64), 15500);
  // Here the product is -14046.875, which rounds down to -14047 and gives 15953. Truncation toward
  // zero would give 15954.
  QCOMPARE(HslRamp(30000, 1000, 450), 15953);
}

void TestColorModel::HslToRgbFFollowsTheFloatRule() {
  float r, g, b;
  // Without saturation the hue must not matter, and all three channels equal the lightness.
  HslToRgbF(0.5f, 0, 0.25f, r, g, b);
  QCOMPARE(r, 0.25f);
  QCOMPARE(g, 0.25f);
  QCOMPARE(b, 0.25f);
  HslToRgbF(0, 1, 0.5f, r, g, b);
  QCOMPARE(r, 1.0f);
  QCOMPARE(g, 0.0f);
  QCOMPARE(b, 0.0f);
  // Hue 1/2 is cyan; lightness 0.75 with full saturation gives q = 1, p = 0.5.
  HslToRgbF(0.5f, 1, 0.75f, r, g, b);
  QCOMPARE(r, 0.5f);
  QCOMPARE(g, 1.0f);
  QCOMPARE(b, 1.0f);
}

void TestColorModel::HslLightnessIsMidOfMaxAndMin() {
  // Only the largest and smallest channels count: (200 + 10) / 2 = 105, whatever the third one is.
  QCOMPARE(HslLightness(10, 200, 101), 105);
  // 127.5 is cut to 127 here, whereas RgbToHslInt expects 128 for the same extremes.
  QCOMPARE(HslLightness(255, 255, 0), 127);
}

void TestColorModel::RgbToLabGivesLabBytes_data() {
  AddTripleColumns("rgb", "lab");
  // The third column is the RGB that comes back from the Lab bytes. It is kept apart from the
  // input because rounding to bytes loses a little, as with red, which returns as (255, 2, 1).
  QTest::addColumn<QVector<int>>("back");
  QTest::newRow("white") << QVector<int>{255, 255, 255} << QVector<int>{255, 128, 128}
                         << QVector<int>{255, 255, 255};
  QTest::newRow("black") << QVector<int>{0, 0, 0} << QVector<int>{0, 128, 128}
                         << QVector<int>{0, 0, 0};
  QTest::newRow("red") << QVector<int>{255, 0, 0} << QVector<int>{136, 208, 195}
                       << QVector<int>{255, 2, 1};
  QTest::newRow("green") << QVector<int>{0, 255, 0} << QVector<int>{224, 42, 211}
                         << QVector<int>{7, 255, 4};
  QTest::newRow("blue") << QVector<int>{0, 0, 255} << QVector<int>{82, 207, 20}
                        << QVector<int>{0, 1, 255};
  QTest::newRow("orange") << QVector<int>{200, 100, 50} << QVector<int>{137, 164, 173}
                          << QVector<int>{200, 101, 51};
  QTest::newRow("near black, linear part") << QVector<int>{5, 5, 5} << QVector<int>{3, 128, 128}
                                           << QVector<int>{4, 4, 4};
}

void TestColorModel::RgbToLabGivesLabBytes() {
  QFETCH(QVector<int>, rgb);
  QFETCH(QVector<int>, lab);
  QFETCH(QVector<int>, back);
  int l = -1, a = -1, b = -1;
  RgbToLab(rgb[0], rgb[1], rgb[2], l, a, b);
  QCOMPARE((QVector<int>{l, a, b}), lab);
  int r = -1, g = -1, bl = -1;
  // The conversion back starts from the bytes just computed, so this checks the two functions as a
  // pair.
  LabToRgb(l, a, b, r, g, bl);
  QCOMPARE((QVector<int>{r, g, bl}), back);
}

void TestColorModel::LabUnitFormsScaleTheBytes() {
  float l, a, b;
  RgbToLabUnit(255, 0, 0, l, a, b);
  QCOMPARE(l, 136 / 255.0f);
  // L is scaled to 0..1, but a and b to -1..1: byte 208 becomes 208 / 255 * 2 - 1, about 0.63.
  QCOMPARE(a, 208 / 255.0f * 2 - 1);
  QCOMPARE(b, 195 / 255.0f * 2 - 1);
  int r, g, bl;
  LabUnitToRgb(l, a, b, r, g, bl);
  QCOMPARE((QVector<int>{r, g, bl}), (QVector<int>{255, 2, 1}));
  // Zero a and b correspond to 127.5 on the byte scale, between two bytes, and must still give
  // pure black with L at 0.
  LabUnitToRgb(0, 0, 0, r, g, bl);
  QCOMPARE((QVector<int>{r, g, bl}), (QVector<int>{0, 0, 0}));
}

void TestColorModel::HistoCellHslGivesTheCellCentre() {
  // Index 15 of 16 hue cells wraps to hue 0.
  Hsl cell = HistoCellHsl(15, 16, 16, 16, false);
  QCOMPARE(cell.hue, 0.0f);
  QCOMPARE(cell.saturation, 0.0f);
  QCOMPARE(cell.lightness, 0.0f);
  // 3 + 16 * (5 + 16 * 15): hue 3, saturation 5, lightness 15.
  cell = HistoCellHsl(3 + 16 * (5 + 16 * 15), 16, 16, 16, false);
  QCOMPARE(cell.hue, 3 / 15.0f);
  QCOMPARE(cell.saturation, 5 / 15.0f);
  QCOMPARE(cell.lightness, 1.0f);
  // Lab cells: hue axis is L, the middle of 17 cells is a = b = 0, so cells
  // along L are greys. L = 14/15 gives the Lab bytes (238, 128, 128).
  const int mid = 8;
  // An odd count is needed for a cell exactly at zero: 8 / 16 * 2 - 1 = 0. With 16 cells the
  // nearest would be 7 / 15 * 2 - 1, about -0.07, and the colour would not be grey.
  cell = HistoCellHsl(0 + 16 * (mid + 17 * mid), 16, 17, 17, true);
  QCOMPARE(cell.lightness, 0.0f);
  cell = HistoCellHsl(14 + 16 * (mid + 17 * mid), 16, 17, 17, true);
  int r, g, b;
  LabToRgb(238, 128, 128, r, g, b);
  QCOMPARE(r, g);
  QCOMPARE(cell.saturation, 0.0f);
  QCOMPARE(cell.lightness, Hsl(Color(r, g, b)).lightness);
}

void TestColorModel::HistoCellHslSurvivesDegenerateCellCounts() {
  // With one cell per axis, dividing an index by the count less one would be 0 / 0, and the
  // resulting NaN would fail these comparisons.
  const Hsl single = HistoCellHsl(0, 1, 1, 1, false);
  QCOMPARE(single.hue, 0.0f);
  QCOMPARE(single.lightness, 0.0f);
  // A hue count of 0 would make splitting the index a division by zero, so it has to be caught
  // first.
  const Hsl none = HistoCellHsl(5, 0, 4, 4, false);
  QCOMPARE(none.hue, 0.0f);
}

void TestColorModel::HslTablesToRgbMakesThePalette() {
  float h[256], s[256], l[256];
  for (int i = 0; i < 256; ++i) {
    h[i] = 0;
    // The lower half is greys, where the lightness alone sets the bytes: entry 51 has 51 / 255 =
    // 0.2 and returns 51. The upper half is fully saturated, yet entry 255 must still be white
    // because its lightness is 1.
    s[i] = i < 128 ? 0 : 1;
    l[i] = i / 255.0f;
  }
  s[200] = 1;
  l[200] = 0.5f;
  int r[256], g[256], b[256];
  HslTablesToRgb(h, s, l, r, g, b);
  QCOMPARE((QVector<int>{r[0], g[0], b[0]}), (QVector<int>{0, 0, 0}));
  QCOMPARE((QVector<int>{r[51], g[51], b[51]}), (QVector<int>{51, 51, 51}));
  QCOMPARE((QVector<int>{r[200], g[200], b[200]}), (QVector<int>{255, 0, 0}));
  QCOMPARE((QVector<int>{r[255], g[255], b[255]}), (QVector<int>{255, 255, 255}));
}

ZE4_TEST(TestColorModel)
#include "test_ColorModel.moc"
