/*
 * Checks how the display scale factor and the font factor follow from user settings and screen
 * metrics. MakeRecord supplies both through callbacks, so a test can pose as any screen and change
 * a setting between two calls. The main factor is kept after its first use, while the font factor
 * is looked up anew each time. The last test alone measures the real application.
 */
#include <QtCore/QMap>
#include <QtTest/QtTest>

#include "Ze4/win/shell/HiRes.h"
#include "tests/TestRegistry.h"

namespace {
// A record over fixed metrics and a table of settings; a missing key is absent.
HiRes MakeRecord(int screenHeight, int fontHeight, const QMap<QString, double>* settings) {
  HiRes::Metrics metrics;
  metrics.screenHeight = screenHeight;
  metrics.referenceFontHeight = fontHeight;
  metrics.fontPixelSize = 13;
  metrics.fontPointSize = 9.75f;
  metrics.logicalDpiY = 96;
  metrics.physicalDpiX = 109.5f;
  // The settings are captured by pointer, so later changes to the map reach the record, and the
  // map must outlive it. The metrics are copied.
  return HiRes(
      [settings](const QString& key, double& value) {
        if (!settings->contains(key)) return false;
        value = settings->value(key);
        return true;
      },
      [metrics] { return metrics; });
}
}  // namespace

class TestHiRes : public QObject {
  Q_OBJECT

 private slots:
  // Settings are percentages: 80 gives 0.8. The rows fit bounds taken from screen height over font
  // height: 2880 / 16 = 180 lines gives a minimum of 180 / 250 = 0.72 and a maximum of 3, the
  // whole part of 180 / 50. The minimum does not fall below 0.5 nor the maximum below 1.
  void factorFollowsTheSettingWithinTheBounds_data() {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<double>("setting");  // < 0: absent
    QTest::addColumn<float>("minScale");
    QTest::addColumn<float>("maxScale");
    QTest::addColumn<float>("factor");
    QTest::addColumn<bool>("fromSettings");
    QTest::newRow("no setting") << 1440 << 16 << -1.0 << 0.5f << 1.0f << 1.0f << false;
    // A setting of 0 is present in the map but counts as none: the factor is 1 and FromSettings()
    // is false. A clamped value still counts as coming from the settings.
    QTest::newRow("setting 0") << 1440 << 16 << 0.0 << 0.5f << 1.0f << 1.0f << false;
    QTest::newRow("above the maximum") << 1440 << 16 << 150.0 << 0.5f << 1.0f << 1.0f << true;
    QTest::newRow("inside") << 1440 << 16 << 80.0 << 0.5f << 1.0f << 0.8f << true;
    QTest::newRow("below the minimum") << 1440 << 16 << 30.0 << 0.5f << 1.0f << 0.5f << true;
    QTest::newRow("tall screen") << 2880 << 16 << 200.0 << 0.72f << 3.0f << 2.0f << true;
    QTest::newRow("tall screen, above") << 2880 << 16 << 400.0 << 0.72f << 3.0f << 3.0f << true;
    // Fewer than 50 reference lines: the unscaled size stays reachable.
    QTest::newRow("small screen") << 768 << 16 << 100.0 << 0.5f << 1.0f << 1.0f << true;
    // A font height of 0 must not divide by zero; the expected bounds are those of a height of 1.
    QTest::newRow("no font height") << 800 << 0 << 250.0 << 3.2f << 16.0f << 3.2f << true;
  }
  void factorFollowsTheSettingWithinTheBounds() {
    QFETCH(int, screenHeight);
    QFETCH(int, fontHeight);
    QFETCH(double, setting);
    QFETCH(float, minScale);
    QFETCH(float, maxScale);
    QFETCH(float, factor);
    QFETCH(bool, fromSettings);
    QMap<QString, double> settings;
    if (setting >= 0) settings.insert("scaleHiRes", setting);
    HiRes record = MakeRecord(screenHeight, fontHeight, &settings);
    QCOMPARE(record.MinScale(), minScale);
    QCOMPARE(record.MaxScale(), maxScale);
    QCOMPARE(record.Factor(), factor);
    QCOMPARE(record.FromSettings(), fromSettings);
  }

  void factorIsFixedForTheRun() {
    QMap<QString, double> settings{{"scaleHiRes", 200}};
    HiRes record = MakeRecord(2880, 16, &settings);
    QCOMPARE(record.Factor(), 2.0f);
    // The record would see this change if it asked again, so the unchanged 2.0 shows that the
    // first answer was kept.
    settings["scaleHiRes"] = 100;
    QCOMPARE(record.Factor(), 2.0f);
  }

  void fontFactor_data() {
    QTest::addColumn<double>("font");  // NaN: absent
    QTest::addColumn<float>("expected");
    // Absent, zero and negative values all fall back to the main factor, 2.0 from the setting of
    // 200. Usable values are held to the same bounds as that factor, 0.72 to 3.
    QTest::newRow("absent") << qQNaN() << 2.0f;
    QTest::newRow("zero") << 0.0 << 2.0f;
    QTest::newRow("negative") << -50.0 << 2.0f;
    QTest::newRow("own value") << 150.0 << 1.5f;
    QTest::newRow("below the minimum") << 10.0 << 0.72f;
    QTest::newRow("above the maximum") << 900.0 << 3.0f;
  }
  void fontFactor() {
    QFETCH(double, font);
    QFETCH(float, expected);
    QMap<QString, double> settings{{"scaleHiRes", 200}};
    // NaN marks the missing key because negative numbers are themselves tested here.
    if (!qIsNaN(font)) settings.insert("scaleHiResFont", font);
    HiRes record = MakeRecord(2880, 16, &settings);
    QCOMPARE(record.FontFactor(), expected);
  }

  void fontFactorIsReadAtEveryCall() {
    QMap<QString, double> settings{{"scaleHiResFont", 150}};
    HiRes record = MakeRecord(2880, 16, &settings);
    QCOMPARE(record.FontFactor(), 1.5f);
    // Unlike the main factor, this one must follow a change made while the program runs.
    settings["scaleHiResFont"] = 250;
    QCOMPARE(record.FontFactor(), 2.5f);
  }

  void diagnosticLine() {
    QMap<QString, double> settings{{"scaleHiRes", 80}};
    HiRes record = MakeRecord(1440, 16, &settings);
    record.Factor();
    // Pins the exact text, uneven spacing included; "setts:1" goes with a factor that came from
    // the settings.
    QCOMPARE(QString(ScaleHiRes(record)),
             QString("ScaleHiRes: val:0.8, fontPixelSize:13.0, fontPointSize: 9.75, dpiY=96.0, dpiY_P:109.5, "
                     "setts:1"));
  }

  void measuresTheRunningApplication() {
    const HiRes::Metrics m = HiRes::Measure();
    QVERIFY(m.screenHeight > 0);
    QVERIFY(m.referenceFontHeight > 0);
    HiRes record;
    // Holds only while the application running the tests has no scaleHiRes value of its own in
    // effect.
    QCOMPARE(record.Factor(), 1.0f);
    QVERIFY(!record.FromSettings());
  }
};

ZE4_TEST(TestHiRes)
#include "test_HiRes.moc"
