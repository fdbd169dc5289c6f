/*
 * Tests the metrics object that derives sizes, fonts and a line width from the first screen's
 * pixels and their physical size. Construction only registers the object with the application;
 * measuring waits for the first request for a size or for Update, and the result is then kept. The
 * tests rely on this order: they set up a ScreenScope first and read the plain fields only after a
 * call that measures.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/cUi.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using testscreen::ScreenScope;

class TestcUi : public QObject {
  Q_OBJECT

 private slots:
  // The fields hold their defaults because nothing has asked for a size yet, so a reader that
  // skips Update would see a base size of 0.
  void builtUnmeasuredWithBlack() {
    testapp::NoApp none;
    cUi metrics;
    QCOMPARE(metrics.baseSize, 0.0f);
    QVERIFY(metrics.area.IsNull());
    QCOMPARE(metrics.reference, static_cast<QWidget*>(nullptr));
    QCOMPARE(QColor(metrics.colour), QColor(0, 0, 0, 255));
  }

  // The application knows the latest metrics object, and none once it is gone.
  void publishesItselfAsTheApplications() {
    Application& app = *testapp::Shared();
    // The shared application outlives this test, so its own metrics object is remembered here and
    // put back at the end.
    cUi* own = app.Ui();
    auto first = std::make_unique<cUi>();
    QCOMPARE(app.Ui(), first.get());
    auto second = std::make_unique<cUi>();
    QCOMPARE(app.Ui(), second.get());
    // Destroying an object that is no longer the current one must not clear the newer entry.
    // Destroying the current one leaves null and does not bring an earlier one back.
    first.reset();
    QCOMPARE(app.Ui(), second.get());
    second.reset();
    QCOMPARE(app.Ui(), static_cast<cUi*>(nullptr));
    app.SetUi(own);
  }

  // The first screen in pixels and millimetres per pixel. Up to 60 mm the
  // shares of the shorter side stay below their minimums; from 300 mm on
  // they are halved.
  void metrics_data() {
    // For 240 by 200 pixels the shares would be 200 / 6 = 33.3 and 200 / 7 = 28.6. The minimums of
    // 10 mm and 8 mm are 40 and 32 pixels at 0.25 mm each, and so they win.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<float>("mmPerPixel");
    QTest::addColumn<float>("size0");
    QTest::addColumn<float>("sizeSmall");
    QTest::addColumn<QVector<int>>("fontPixels");
    QTest::addColumn<float>("lineWidth");
    QTest::newRow("small screen: minimum millimetres")
        << QRect(0, 0, 240, 200) << 0.25f << 40.0f << 32.0f << QVector<int>{20, 13, 10} << 1.2f;
    // 1200 px of 0.25 mm are 300 mm: 1200 / 6 / 2 and 1200 / 7 / 2.
    QTest::newRow("large screen: share of the shorter side")
        << QRect(0, 0, 1600, 1200) << 0.25f << 100.0f << 85.7143f << QVector<int>{50, 33, 26} << 1.2f;
    QTest::newRow("portrait screen") << QRect(0, 0, 1200, 1600) << 0.25f << 100.0f << 85.7143f
                                     << QVector<int>{50, 33, 26} << 1.2f;
    // 30 px of 20 mm: 5 px halved, 2.5 px; the fonts would be below a pixel.
    QTest::newRow("coarse screen: nothing below one pixel")
        << QRect(0, 0, 40, 30) << 20.0f << 2.5f << 2.14286f << QVector<int>{1, 1, 1} << 1.0f;
  }
  void metrics() {
    QFETCH(QRect, screen);
    QFETCH(float, mmPerPixel);
    QFETCH(float, size0);
    QFETCH(float, sizeSmall);
    QFETCH(QVector<int>, fontPixels);
    QFETCH(float, lineWidth);
    testapp::NoApp none;
    ScreenScope scope(screen, mmPerPixel);
    cUi metrics;
    // This first call of Size does the measuring; the area, fonts and line width below are plain
    // fields and would still be unset without it. The tolerance is needed because 85.7143 is a
    // rounded figure.
    QVERIFY2(qAbs(metrics.Size(0) - size0) < 1e-3f, qPrintable(QString::number(double(metrics.Size(0)))));
    QVERIFY2(qAbs(metrics.Size(-1) - sizeSmall) < 1e-3f, qPrintable(QString::number(double(metrics.Size(-1)))));
    QCOMPARE(QRect(metrics.area.x, metrics.area.y, metrics.area.width, metrics.area.height), screen);
    for (int i = 0; i < 3; ++i) QCOMPARE(metrics.fonts[i].pixelSize(), fontPixels[i]);
    QVERIFY2(qAbs(metrics.lineWidth - lineWidth) < 1e-3f, qPrintable(QString::number(double(metrics.lineWidth))));
  }

  void sizeByWhich_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<float>("expected");
    QTest::newRow("base size") << 0 << 40.0f;
    QTest::newRow("smaller size") << -1 << 32.0f;
    QTest::newRow("other") << 5 << 0.0f;
    QTest::newRow("other negative") << -2 << 0.0f;
  }
  void sizeByWhich() {
    QFETCH(int, which);
    QFETCH(float, expected);
    testapp::NoApp none;
    ScreenScope scope(QRect(0, 0, 240, 200), 0.25f);
    cUi metrics;
    QCOMPARE(metrics.Size(which), expected);
  }

  // Scaling measures first, so no size comes out as 0 before anything asked
  // for the metrics.
  void scaledMeasuresFirst() {
    testapp::NoApp none;
    ScreenScope scope(QRect(0, 0, 240, 200), 0.25f);
    cUi metrics;
    // A factor of the base size of 40: 0.5 gives 20 and 0.02 gives 0.8, which is not raised to a
    // whole pixel.
    QCOMPARE(metrics.Scaled(0.5f), 20.0f);
    QCOMPARE(metrics.Scaled(0.02f), 0.8f);
  }

  void measuredOnce() {
    testapp::NoApp none;
    cUi metrics;
    {
      ScreenScope scope(QRect(0, 0, 240, 200), 0.25f);
      metrics.Update();
    }
    ScreenScope other(QRect(0, 0, 1600, 1200), 0.25f);
    metrics.Update();
    // A second measurement would have given 100 on the larger screen; 40 shows that the first one
    // was kept.
    QCOMPARE(metrics.Size(0), 40.0f);
    QCOMPARE(metrics.area.width, 240);
  }
};

ZE4_TEST(TestcUi)
#include "test_cUi.moc"
