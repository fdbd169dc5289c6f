/*
 * Checks how image parameters derive their relief from the scale, how brightness, contrast and
 * saturation change pixels, and how these values are written to text and read back. It also covers
 * the defaults of a menu item and the values that drift over time. Tests of the derived relief
 * install a puzzle scale through ScaleScope before they build the parameters. The adjustment and
 * text tests pass a factor of -1 instead, an absolute scale of 1 that keeps the plain relief. The
 * drift tests move a controlled clock.
 */
#include <QtTest/QtTest>

#include <memory>

#include "app/KwImgParms.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

using testclock::ClockScope;

namespace {

// The scale source is a function without arguments, so the value for each case travels through
// this variable.
float sourceScale = 1.0f;
float SourceScale() { return sourceScale; }

// The open puzzle's scale for one case, put back however the case ends.
struct ScaleScope {
  explicit ScaleScope(float scale) {
    sourceScale = scale;
    KwImgParms::SetScaleSource(SourceScale);
  }
  ~ScaleScope() { KwImgParms::SetScaleSource(nullptr); }
};

// Copies the list into a Qt container, which QCOMPARE can compare as a whole.
QList<float> Values(const arrFloat& list) {
  QList<float> values;
  for (int i = 0; i < list.Count(); ++i) values << list[i];
  return values;
}

// A grey ramp 256 x 1: pixel i is grey i.
std::unique_ptr<Image> GreyRamp() {
  auto image = std::make_unique<Image>(ImgGeometry(256, 1, 3));
  for (int x = 0; x < 256; ++x)
    for (int k = 0; k < 3; ++k) image->PixelAt(x, 0)[k] = uchar(x);
  return image;
}

// Reads one channel only; the ramp test checks separately that the other two agree with each
// other.
int Grey(const Image& image, int x) { return image.PixelAt(x, 0)[1]; }

}  // namespace

class TestKwImgParms : public QObject {
  Q_OBJECT

 private slots:
  // The relief follows the effective scale e: level 2 above 1.5, the
  // curve from the fraction of e's distance from 1.
  void theScaleSetsTheRelief_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<float>("puzzleScale");
    QTest::addColumn<float>("effective");
    QTest::addColumn<int>("passes");
    QTest::addColumn<float>("radius");
    QTest::addColumn<float>("saturation");
    QTest::addColumn<QList<float>>("curve");
    // The effective scale is factor times puzzle scale, here 2 * 0.5 = 1. The curve is a flat list
    // of pairs, input then output.
    QTest::newRow("e = 1") << 2.0f << 0.5f << 1.0f << 3 << 3.0f << 0.0f
                           << QList<float>({0, 8, 128, 55, 192, 14.2f, 255, 4});
    // The limit of 1.5 itself still belongs to level 1. The saturation grows by 0.65 for each unit
    // above 1, so 0.5 * 0.65 = 0.325.
    QTest::newRow("e = 1.5, still level 1") << 1.5f << 1.0f << 1.5f << 3 << 3.0f << 0.325f
                                            << QList<float>({0, 24.5161f, 128, 102.4839f, 192, 30.3032f, 255, 12.2581f});
    // The distance from 1 is a whole number, as at e = 1, so its fraction is 0 and the curve is
    // the same as in the first row.
    QTest::newRow("e = 2, level 2") << 2.0f << 1.0f << 2.0f << 5 << 4.0f << 0.65f
                                    << QList<float>({0, 8, 128, 55, 192, 14.2f, 255, 4});
  }
  void theScaleSetsTheRelief() {
    QFETCH(float, factor);
    QFETCH(float, puzzleScale);
    QFETCH(float, effective);
    QFETCH(int, passes);
    QFETCH(float, radius);
    QFETCH(float, saturation);
    QFETCH(QList<float>, curve);
    // Must stand before the parameters, whose constructor takes the scale from the source.
    ScaleScope scope(puzzleScale);
    const KwImgParms parms(factor);
    QCOMPARE(parms.EffectiveScale(), effective);
    QCOMPARE(parms.sharpBox, passes);
    QCOMPARE(parms.sharpAmount, radius);
    QVERIFY2(qAbs(parms.satFactor - saturation) < 1e-5f, qPrintable(QString::number(parms.satFactor)));
    const QList<float> got = Values(parms.sharpCurve);
    QCOMPARE(got.size(), curve.size());
    // The expected points are written with at most four decimals, hence the tolerance.
    for (int i = 0; i < curve.size(); ++i) QVERIFY2(qAbs(got[i] - curve[i]) < 1e-3f, qPrintable(QString::number(i)));
    // The saturation curve is the same for all rows; only its factor depends on the scale.
    QCOMPARE(Values(parms.satCurve), QList<float>({0, 0.5f, 25.5f, 0.3f, 86.7f, 1, 170.85f, 1, 229.5f, 0.6f, 255, 0.5f}));
    // The relief set by the scale does not count as an adjustment.
    QVERIFY(!parms.adjusted);
  }

  void aScaleOfZeroOrBelowKeepsThePlainRelief_data() {
    QTest::addColumn<float>("factor");
    QTest::newRow("absolute") << -0.75f;
    QTest::newRow("zero") << 0.0f;
  }
  void aScaleOfZeroOrBelowKeepsThePlainRelief() {
    QFETCH(float, factor);
    // A puzzle scale other than 1 shows that it is left out: -0.75 must give 0.75 and not 1.5.
    ScaleScope scope(2.0f);
    const KwImgParms parms(factor);
    const ImgParms plain;
    QCOMPARE(parms.EffectiveScale(), -factor);
    QCOMPARE(parms.sharpBox, plain.sharpBox);
    QCOMPARE(parms.sharpAmount, plain.sharpAmount);
    QCOMPARE(parms.satFactor, plain.satFactor);
    QCOMPARE(parms.sharpCurve.Count(), 0);
    QCOMPARE(parms.satCurve.Count(), 0);
  }

  // Grey keeps no hue, so each grey comes out as its lightness through the
  // tone curve: the curve's points are read back pixel by pixel.
  void aGreyRampFollowsTheToneCurves_data() {
    QTest::addColumn<float>("brightness");
    QTest::addColumn<float>("contrast");
    QTest::addColumn<QList<int>>("points");
    // Pairs of grey in and grey out. Brightness 0.5 lifts 128 to 192, and -0.5 lowers it by the
    // same 64; black and white stay fixed.
    QTest::newRow("brightness 0.5") << 0.5f << 0.0f << QList<int>({0, 0, 32, 40, 128, 192, 255, 255});
    QTest::newRow("brightness -0.5") << -0.5f << 0.0f << QList<int>({0, 0, 32, 24, 128, 64, 255, 255});
    // Contrast pushes greys away from the middle: 64 falls to 32, 192 rises to 224 and 128 stays.
    QTest::newRow("contrast 1") << 0.0f << 1.0f << QList<int>({0, 0, 64, 32, 128, 128, 192, 224, 255, 255});
  }
  void aGreyRampFollowsTheToneCurves() {
    QFETCH(float, brightness);
    QFETCH(float, contrast);
    QFETCH(QList<int>, points);
    auto image = GreyRamp();
    KwImgParms parms(-1.0f);
    parms.brightness = brightness;
    parms.contrast = contrast;
    QVERIFY(parms.ApplyAdjustments(*image).IsOk());
    // One step of difference is allowed for rounding.
    for (int i = 0; i < points.size(); i += 2)
      QVERIFY2(qAbs(Grey(*image, points[i]) - points[i + 1]) <= 1,
               qPrintable(QString("%1 -> %2").arg(points[i]).arg(Grey(*image, points[i]))));
    // The curve may be flat in places but must not fall, or a darker grey would overtake a lighter
    // one.
    for (int x = 1; x < 256; ++x) {
      QVERIFY2(Grey(*image, x) >= Grey(*image, x - 1), qPrintable(QString::number(x)));
      QCOMPARE(image->PixelAt(x, 0)[0], image->PixelAt(x, 0)[2]);
    }
  }

  void noSaturationLeavesGrey() {
    auto image = std::make_unique<Image>(ImgGeometry(1, 1, 3));
    const uchar red[3] = {30, 40, 220};
    for (int k = 0; k < 3; ++k) image->PixelAt(0, 0)[k] = red[k];
    KwImgParms parms(-1.0f);
    // The setter takes percent, so -100 is stored as -1, the full removal of colour.
    parms.SetSaturation(-100);
    QVERIFY(parms.ApplyAdjustments(*image).IsOk());
    // The channels may differ by up to 2 through rounding.
    QVERIFY(qAbs(image->PixelAt(0, 0)[0] - image->PixelAt(0, 0)[2]) <= 2);
    QVERIFY(qAbs(image->PixelAt(0, 0)[1] - image->PixelAt(0, 0)[2]) <= 2);
  }

  void noAdjustmentLeavesThePictureButClearsTheText() {
    auto image = GreyRamp();
    // One coloured pixel in the ramp, so that a needless pass through the colour conversion could
    // show up as a change.
    image->PixelAt(3, 0)[2] = 200;
    std::unique_ptr<Image> before(image->Clone());
    // An old text must be emptied even when there is nothing to adjust, or it would describe a
    // change that the picture does not have.
    String imgProc("b_0.3");
    QVERIFY(KwImgParms(-1.0f).ApplyAdjustments(*image, &imgProc).IsOk());
    QCOMPARE(QString(imgProc), QString());
    for (int x = 0; x < 256; ++x)
      for (int k = 0; k < 3; ++k) QCOMPARE(image->PixelAt(x, 0)[k], before->PixelAt(x, 0)[k]);
    KwImgParms lighter(-1.0f);
    lighter.brightness = 0.2f;
    lighter.saturation = -0.5f;
    QVERIFY(lighter.ApplyAdjustments(*image, &imgProc).IsOk());
    // Contrast is zero and so has no part in the text.
    QCOMPARE(QString(imgProc), QString("b_0.2,s_-0.5"));
  }

  void settersStoreFractionsAndMarkAdjusted() {
    KwImgParms parms(-1);
    // Percent in, fraction stored: 25 becomes 0.25.
    parms.SetBrightness(25);
    QCOMPARE(parms.brightness, 0.25f);
    QVERIFY(parms.adjusted);
    parms.SetContrast(-10);
    parms.SetSaturation(50);
    QCOMPARE(parms.contrast, -0.1f);
    QCOMPARE(parms.saturation, 0.5f);
  }

  void textForm_data() {
    QTest::addColumn<float>("b");
    QTest::addColumn<float>("c");
    QTest::addColumn<float>("s");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0.0f << 0.0f << 0.0f << "";
    QTest::newRow("all") << 0.25f << -0.1f << 0.5f << "b_0.25,c_-0.1,s_0.5";
    // The comma stands between two written parts, so a value that comes first has none, whichever
    // letter it carries.
    QTest::newRow("no leading comma") << 0.0f << 0.0f << -0.5f << "s_-0.5";
    QTest::newRow("brightness and saturation") << 0.2f << 0.0f << -0.5f << "b_0.2,s_-0.5";
  }
  void textForm() {
    QFETCH(float, b);
    QFETCH(float, c);
    QFETCH(float, s);
    QFETCH(QString, text);
    KwImgParms parms(-1);
    parms.brightness = b;
    parms.contrast = c;
    parms.saturation = s;
    QCOMPARE(QString(parms.ToText()), text);
    // A fresh object, so the values must come from the text alone; parts that are left out stay at
    // zero.
    KwImgParms back(-1);
    back.FromText(String(text));
    QCOMPARE(back.brightness, b);
    QCOMPARE(back.contrast, c);
    QCOMPARE(back.saturation, s);
  }

  // A value that the text's decimals round to zero would read back as no
  // adjustment, so it is not written at all.
  void aValueTooSmallForTheTextIsNotWritten() {
    KwImgParms parms(-1);
    parms.brightness = 3.6e-30f;
    parms.saturation = 0.5f;
    QCOMPARE(QString(parms.ToText()), QString("s_0.5"));
  }

  void readingKeepsWhatTheTextLeavesOut() {
    KwImgParms parms(-1);
    parms.contrast = 0.3f;
    // The unknown letter and the word without a value are skipped, and reading goes on to the last
    // part. Contrast is not mentioned and keeps 0.3.
    parms.FromText(String("b_0.25,x_9,junk,s_-0.5"));
    QCOMPARE(parms.brightness, 0.25f);
    QCOMPARE(parms.contrast, 0.3f);
    QCOMPARE(parms.saturation, -0.5f);
    // An empty text changes nothing; it does not reset the values.
    parms.FromText(String());
    QCOMPARE(parms.brightness, 0.25f);
    parms.FromText(String("x_3"));
    QCOMPARE(parms.brightness, 0.25f);
    QCOMPARE(parms.contrast, 0.3f);
    QCOMPARE(parms.saturation, -0.5f);
  }

  void theCopyKeepsThePlacingFlag() {
    KwImgParms parms(-1);
    parms.SetPlacesPiecesItself(true);
    const KwImgParms copy(parms);
    QVERIFY(copy.PlacesPiecesItself());
  }

  void menuItemDefaults() {
    const GrMenuItemParms item;
    QCOMPARE(item.command.Value(), 0);
    QCOMPARE(item.color1.name(), QString("#e08040"));
    QCOMPARE(item.color2.name(), QString("#ffffff"));
    QCOMPARE(item.scale, 1.0f);
    QCOMPARE(item.margin, 6);
    QCOMPARE(item.to, 1.0f);
    QVERIFY(item.icon.isEmpty() && item.flag4 == 0 && item.flag5 == 0);
  }

  void driftSegmentsLastOneToElevenSeconds() {
    ClockScope clock;
    DriftingValues drift;
    for (int t = 0; t < DriftingValues::Channels; ++t) {
      // The bounds include both ends, 1000 and 10999 ms.
      QVERIFY(drift.durationMs[t] >= 1000 && drift.durationMs[t] <= 10999);
      const float v = drift.Value(t);
      QVERIFY(v >= 0 && v <= 1);
    }
    // Channels 2 and 9 draw from narrower ranges than the full 0 to 1.
    QCOMPARE(drift.start[2] >= 0.9f && drift.start[2] < 0.999999f, true);
    QCOMPARE(drift.target[9] >= 0.05f && drift.target[9] < 0.8f, true);
    drift.Restart(3, 0.125f);
    QCOMPARE(drift.start[3], 0.125f);
    // No time has passed since the restart, so the value is still the start value.
    QCOMPARE(drift.Value(3), 0.125f);
    // The first index past the last channel gives 0.
    QCOMPARE(drift.Value(DriftingValues::Channels), 0.0f);
  }

  void aChannelGoesOnFromItsTarget() {
    ClockScope clock;
    DriftingValues drift;
    drift.Restart(0, 0.2f);
    // Target and duration are set after Restart, so that the test's own numbers hold for this
    // segment.
    drift.target[0] = 0.6f;
    drift.durationMs[0] = 2000;
    clock.Advance(1000);
    // Half of the 2000 ms has passed: 0.2 + 0.5 * (0.6 - 0.2) = 0.4.
    QCOMPARE(drift.Value(0), 0.4f);
    clock.Advance(1000);
    QCOMPARE(drift.Value(0), 0.6f);
    // At the end of a segment its target becomes the next start, so the value does not jump.
    QCOMPARE(drift.start[0], 0.6f);
  }

  void valuesWrapIntoZeroToOne() {
    ClockScope clock;
    DriftingValues drift;
    drift.Restart(0, 1.5f);
    drift.durationMs[0] = 2000;
    // Start and target are equal, so the raw value stays at 1.5 and only the wrapping shows: 1.5
    // gives 0.5, and -0.75 below gives 0.25.
    drift.target[0] = 1.5f;
    QCOMPARE(drift.Value(0), 0.5f);
    drift.Restart(0, -0.75f);
    drift.durationMs[0] = 2000;
    drift.target[0] = -0.75f;
    QCOMPARE(drift.Value(0), 0.25f);
  }
};

ZE4_TEST(TestKwImgParms)
#include "test_KwImgParms.moc"
