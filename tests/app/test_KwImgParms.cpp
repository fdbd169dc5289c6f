#include <QtTest/QtTest>

#include "app/KwImgParms.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

using testclock::ClockScope;

namespace {

int bevelCalls = 0;
float bevelScale = 0;
void CountBevel(KwImgParms& parms, float scale) {
  ++bevelCalls;
  bevelScale = scale;
  parms.sharpBox = 3;
}
float HalfScale() { return 0.5f; }

// Puts the seams back however a case ends.
struct HookScope {
  HookScope() {
    bevelCalls = 0;
    KwImgParms::SetBevelMaker(CountBevel);
    KwImgParms::SetScaleSource(HalfScale);
  }
  ~HookScope() {
    KwImgParms::SetBevelMaker(nullptr);
    KwImgParms::SetScaleSource(nullptr);
  }
};

}  // namespace

class TestKwImgParms : public QObject {
  Q_OBJECT

 private slots:
  void theFactorChoosesScaleAndRelief_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("bevels");
    QTest::newRow("relative") << 2.0f << 1.0f << 1;
    QTest::newRow("absolute") << -0.75f << 0.75f << 0;
    QTest::newRow("zero") << 0.0f << 0.0f << 0;
  }
  void theFactorChoosesScaleAndRelief() {
    QFETCH(float, factor);
    QFETCH(float, scale);
    QFETCH(int, bevels);
    HookScope hooks;
    KwImgParms parms(factor);
    QCOMPARE(parms.EffectiveScale(), scale);
    QCOMPARE(bevelCalls, bevels);
    QCOMPARE(parms.sharpBox, bevels ? 3 : ImgParms().sharpBox);
    if (bevels) QCOMPARE(bevelScale, scale);
    QVERIFY(!parms.adjusted);
  }

  void settersStoreFractionsAndMarkAdjusted() {
    KwImgParms parms(-1);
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
    QTest::newRow("no leading comma") << 0.0f << 0.0f << -0.5f << "s_-0.5";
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
    parms.FromText(String("b_0.25,x_9,junk,s_-0.5"));
    QCOMPARE(parms.brightness, 0.25f);
    QCOMPARE(parms.contrast, 0.3f);
    QCOMPARE(parms.saturation, -0.5f);
    parms.FromText(String());
    QCOMPARE(parms.brightness, 0.25f);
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
      QVERIFY(drift.durationMs[t] >= 1000 && drift.durationMs[t] <= 10999);
      const float v = drift.Value(t);
      QVERIFY(v >= 0 && v <= 1);
    }
    QCOMPARE(drift.start[2] >= 0.9f && drift.start[2] < 0.999999f, true);
    QCOMPARE(drift.target[9] >= 0.05f && drift.target[9] < 0.8f, true);
    drift.Restart(3, 0.125f);
    QCOMPARE(drift.start[3], 0.125f);
    QCOMPARE(drift.Value(3), 0.125f);
    QCOMPARE(drift.Value(DriftingValues::Channels), 0.0f);
  }

  void aChannelGoesOnFromItsTarget() {
    ClockScope clock;
    DriftingValues drift;
    drift.Restart(0, 0.2f);
    drift.target[0] = 0.6f;
    drift.durationMs[0] = 2000;
    clock.Advance(1000);
    QCOMPARE(drift.Value(0), 0.4f);
    clock.Advance(1000);
    QCOMPARE(drift.Value(0), 0.6f);
    QCOMPARE(drift.start[0], 0.6f);
  }

  void valuesWrapIntoZeroToOne() {
    ClockScope clock;
    DriftingValues drift;
    drift.Restart(0, 1.5f);
    drift.durationMs[0] = 2000;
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
