#pragma once
// Display scaling: windows, fonts and drawings are sized for a reference
// display and multiplied by one factor, fixed for the run on first use, so
// the program looks alike on high-resolution and ordinary screens. Fonts may
// have a factor of their own.

#include <QtCore/QString>
#include <functional>

#include "Ze4/sys/String.h"

class HiRes {
 public:
  // Answers whether the user setting key exists and, when it does, its value.
  using SettingReader = std::function<bool(const QString& key, double& value)>;

  // What the scaling is worked out from.
  struct Metrics {
    int screenHeight = 0;         // screen 0's full geometry
    int referenceFontHeight = 0;  // Arial, 10 pixels, normal weight
    float fontPixelSize = 0;      // of the default font
    float fontPointSize = 0;
    float logicalDpiY = 0;
    float physicalDpiX = 0;
  };
  using MetricsReader = std::function<Metrics()>;

  // Without a metrics reader the screens and fonts of the running Qt
  // application are measured.
  explicit HiRes(SettingReader settings = SettingReader(), MetricsReader measure = MetricsReader());

  // The scaling factor; the "scaleHiRes" setting (percent) is read once.
  float Factor();
  // The factor for font sizes: "scaleHiResFont" (percent) at every call,
  // else the scaling factor.
  float FontFactor();
  float MinScale();
  float MaxScale();

  // The bounds for a screen height and a reference font height.
  static float MinScale(int screenHeight, int fontHeight);
  static float MaxScale(int screenHeight, int fontHeight);
  // The largest factor a scale setting may ask for: the screen's height in
  // reference lines, divided by 50, both in whole numbers. Unlike MaxScale
  // it is 0 on a screen of fewer than 50 lines.
  static int MaxFactor(int screenHeight, int fontHeight);
  int MaxFactor();
  // Forgets the factor, so that its next use reads "scaleHiRes" again.
  void ClearFactor() {
    factor = 0;
    fromSettings = false;
  }
  // The measurements of the running Qt application.
  static Metrics Measure();

  bool FromSettings() const { return fromSettings; }
  const Metrics& Measured() { return EnsureMetrics(); }

 private:
  const Metrics& EnsureMetrics();
  float Bounded(double value);

  friend String ScaleHiRes(const HiRes& record);

  float factor = 0;
  bool fromSettings = false;
  bool measured = false;
  Metrics metrics;
  SettingReader settings;
  MetricsReader measure;
};

// A diagnostic line describing the record.
String ScaleHiRes(const HiRes& record);
