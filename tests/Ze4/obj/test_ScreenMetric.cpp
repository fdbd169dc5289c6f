/*
 * Checks how a length is worked out in pixels from a fraction of a reference rectangle and a
 * minimum in millimetres, and how the screen values behind it are obtained. Those values are
 * static and shared by all metrics, so init sets them and cleanup puts them back to zero. A metric
 * is given its reference by Init, then further limits, and its result is fixed at the first call
 * of Pixels.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"

// The screen is injected: one primary screen of 2000 x 1000 pixels through
// the System's screen list, and the millimetres per pixel set directly.
class TestScreenMetric : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void pixels_data();
  void pixels();
  void smallerRelativeLengthIsKept();
  void computedOnceUntilInit();
  void screenValues();
  void conversions();

 private:
  System* system = nullptr;
};

void TestScreenMetric::init() {
  system = new System;
  // The second rectangle is 40 pixels lower than the first. screenValues expects the diagonal of
  // the full 2000 x 1000, so using the second one would show up there.
  system->ScreenList().SetScreens({Rect(0, 0, 2000, 1000)}, {Rect(0, 0, 2000, 960)});
  // Half a millimetre per pixel and the diagonal of the screen: the root of 2000² + 1000² is about
  // 2236.068.
  RelDim::SetStaticValues(0.5f, 2236.068f);
}

void TestScreenMetric::cleanup() {
  delete system;
  system = nullptr;
  // Zero makes the next use compute the values afresh, so no later test inherits the injected
  // ones.
  RelDim::SetStaticValues(0, 0);
}

void TestScreenMetric::pixels_data() {
  QTest::addColumn<float>("mmPerPixel");
  QTest::addColumn<QRect>("reference");
  QTest::addColumn<float>("fraction");
  QTest::addColumn<float>("minMm");
  QTest::addColumn<float>("expected");
  const QRect none;
  // Pixels does not fall below one pixel, even with neither a fraction nor a minimum.
  QTest::newRow("nothing gives one pixel") << 0.5f << none << 0.0f << 0.0f << 1.0f;
  QTest::newRow("minimum in millimetres") << 0.25f << none << 0.0f << 5.0f << 20.0f;
  QTest::newRow("larger side of a wide reference") << 0.5f << QRect(0, 0, 100, 50) << 0.1f << 0.0f << 10.0f;
  // The sign of the fraction picks the side: 0.1 takes the larger, 100 * 0.1 = 10, and -0.1 the
  // smaller, 50 * 0.1 = 5.
  QTest::newRow("smaller side of a wide reference") << 0.5f << QRect(0, 0, 100, 50) << -0.1f << 0.0f << 5.0f;
  QTest::newRow("larger side of a tall reference") << 0.5f << QRect(0, 0, 50, 100) << 0.1f << 0.0f << 10.0f;
  QTest::newRow("smaller side of a tall reference") << 0.5f << QRect(0, 0, 50, 100) << -0.1f << 0.0f << 5.0f;
  // The larger of the two lengths wins. Here 5 mm at 0.5 mm per pixel are 10 pixels against a
  // relative 5; in the next row 1 mm is 2 pixels against a relative 10.
  QTest::newRow("minimum above the relative length") << 0.5f << QRect(0, 0, 100, 50) << -0.1f << 5.0f << 10.0f;
  QTest::newRow("relative length above the minimum") << 0.5f << QRect(0, 0, 100, 50) << 0.1f << 1.0f << 10.0f;
  // 1000 px at 0.5 mm is 500 mm on the smaller side: half the length.
  QTest::newRow("large reference halves") << 0.5f << QRect(0, 0, 2000, 1000) << -0.1f << 0.0f << 50.0f;
  // 360 px at 0.5 mm is 180 mm: halfway between 60 and 300 mm, factor 0.75.
  QTest::newRow("scale between") << 0.5f << QRect(0, 0, 360, 360) << 0.1f << 0.0f << 27.0f;
  // The screen as a fallback is not scaled down: 2000 * 0.1 stays 200, although the same rectangle
  // given as a reference is halved above.
  QTest::newRow("empty reference is the screen") << 0.5f << none << 0.1f << 0.0f << 200.0f;
  QTest::newRow("screen's smaller side") << 0.5f << none << -0.1f << 0.0f << 100.0f;
  // A reference with one side of zero is not replaced by the screen; its length comes to zero and
  // is raised to one pixel.
  QTest::newRow("flat reference") << 0.5f << QRect(0, 0, 100, 0) << 0.1f << 0.0f << 1.0f;
}

void TestScreenMetric::pixels() {
  QFETCH(float, mmPerPixel);
  QFETCH(QRect, reference);
  QFETCH(float, fraction);
  QFETCH(float, minMm);
  QFETCH(float, expected);
  RelDim::SetStaticValues(mmPerPixel, 2236.068f);
  ScreenMetric metric;
  metric.Init(Rect(reference), fraction);
  QCOMPARE(&metric.SetMinMm(minMm), &metric);
  QCOMPARE(metric.Pixels(), expected);
}

void TestScreenMetric::smallerRelativeLengthIsKept() {
  ScreenMetric metric;
  metric.Init(Rect(0, 0, 100, 50), 0.1f);
  // The fraction is kept relative to the smaller side: 0.1 of 100 is 10 pixels, which is 0.2 of
  // 50.
  QCOMPARE(metric.relative, 0.2f);
  QCOMPARE(&metric.OfSmallerSide(0.3f), &metric);
  QCOMPARE(metric.relative, 0.2f);
  // 0.05 is below 0.2 and replaces it. Half of the larger side would be 1.0 of the smaller one, so
  // it is ignored, and 50 * 0.05 gives 2.5 pixels.
  metric.OfSmallerSide(0.05f).OfLargerSide(0.5f);
  QCOMPARE(metric.relative, 0.05f);
  QCOMPARE(metric.Pixels(), 2.5f);
}

void TestScreenMetric::computedOnceUntilInit() {
  ScreenMetric metric;
  metric.Init(Rect(0, 0, 100, 50), 0.1f);
  QCOMPARE(metric.Pixels(), 10.0f);
  RelDim::SetStaticValues(0.25f, 1000);
  // 5 mm at the new 0.25 mm per pixel would be 20 pixels, but the length was already computed; a
  // new Init is needed before the minimum takes effect.
  metric.SetMinMm(5);
  QCOMPARE(metric.Pixels(), 10.0f);  // the cached length stands
  metric.Init(Rect(0, 0, 100, 50), 0.1f);
  metric.SetMinMm(5);
  QCOMPARE(metric.Pixels(), 20.0f);
  QCOMPARE(metric.minMm, 5.0f);
}

void TestScreenMetric::screenValues() {
  // A screen that reports no or a negative width in millimetres gets the fallback 0.333; otherwise
  // it is a plain division, 480 / 1920 = 0.25.
  QCOMPARE(RelDim::MmPerPixelOf(0, 1920), 0.333f);
  QCOMPARE(RelDim::MmPerPixelOf(-1, 1920), 0.333f);
  QCOMPARE(RelDim::MmPerPixelOf(480, 1920), 0.25f);

  // First need computes both values from the screens: the offscreen screen's
  // millimetres and the injected primary screen's diagonal.
  RelDim::SetStaticValues(0, 0);
  // The real value depends on the platform's screen, so the test can only ask that it is positive.
  QVERIFY(PixelsToMm(100) > 0);
  QVERIFY(RelDim::MmPerPixel() > 0);
  QCOMPARE(RelDim::DiagonalPixels(), std::sqrt(2000.0f * 2000.0f + 1000.0f * 1000.0f));
}

void TestScreenMetric::conversions() {
  RelDim::SetStaticValues(0.25f, 2000);
  // 50 mm are 200 pixels at 0.25 mm per pixel, which is a tenth of the diagonal of 2000.
  QCOMPARE(MmToDiagonal(50), 0.1f);
  QCOMPARE(PixelsToMm(40), 10.0f);
}

ZE4_TEST(TestScreenMetric)
#include "test_ScreenMetric.moc"
