/*
 * Derives one display scaling factor from a percentage setting and keeps it within bounds computed
 * from the first screen's height and a reference font's height. The measurements are taken at the
 * first call that needs them and then kept, so the bounds stay put if the screens change later.
 * Factor() also caches its result, whereas FontFactor() asks for its own setting at each call and
 * turns to Factor() when that gives nothing above zero.
 */
#include "Ze4/win/shell/HiRes.h"

#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <algorithm>

HiRes::HiRes(SettingReader settings, MetricsReader measure)
    : settings(std::move(settings)), measure(measure ? std::move(measure) : MetricsReader(&HiRes::Measure)) {}

HiRes::Metrics HiRes::Measure() {
  Metrics m;
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (!screens.isEmpty()) {
    m.screenHeight = screens.first()->geometry().height();
    m.logicalDpiY = float(screens.first()->logicalDotsPerInchY());
    m.physicalDpiX = float(screens.first()->physicalDotsPerInchX());
  }
  QFont reference(QStringLiteral("Arial"));
  reference.setPixelSize(10);
  reference.setWeight(50);
  reference.setItalic(false);
  m.referenceFontHeight = QFontMetrics(reference).height();
  const QFontInfo info{QFont()};
  m.fontPixelSize = float(info.pixelSize());
  m.fontPointSize = float(info.pointSizeF());
  return m;
}

const HiRes::Metrics& HiRes::EnsureMetrics() {
  if (!measured) {
    metrics = measure();
    measured = true;
  }
  return metrics;
}

float HiRes::MinScale(int screenHeight, int fontHeight) {
  const int h = std::max(fontHeight, 1);
  // For a height of 2160 and a font height of 12 this is 180 / 250 = 0.72; a height of 1080 gives
  // 0.36, raised to 0.5.
  return std::max(float(double(screenHeight) / h / 250.0), 0.5f);
}

float HiRes::MaxScale(int screenHeight, int fontHeight) {
  const int h = std::max(fontHeight, 1);
  // Both divisions drop the fraction: 2160 / 12 / 50 gives 3, not 3.6.
  const float computed = float(screenHeight / h / 50);
  // On a screen of fewer than 50 reference lines the formula gives 0, which
  // would size every window to nothing; the unscaled size stays allowed.
  return std::max({computed, 1.0f, MinScale(screenHeight, fontHeight)});
}

int HiRes::MaxFactor(int screenHeight, int fontHeight) { return screenHeight / std::max(fontHeight, 1) / 50; }

int HiRes::MaxFactor() {
  const Metrics& m = EnsureMetrics();
  return MaxFactor(m.screenHeight, m.referenceFontHeight);
}

float HiRes::MinScale() {
  const Metrics& m = EnsureMetrics();
  return MinScale(m.screenHeight, m.referenceFontHeight);
}

float HiRes::MaxScale() {
  const Metrics& m = EnsureMetrics();
  return MaxScale(m.screenHeight, m.referenceFontHeight);
}

float HiRes::Bounded(double value) {
  const float low = MinScale();
  const float high = MaxScale();
  if (value <= low) return low;
  if (value > high) return high;
  return float(value);
}

float HiRes::Factor() {
  // 0 means not yet worked out. It can't clash with a bounded result, as the lower bound is at
  // least 0.5.
  if (factor != 0) return factor;
  EnsureMetrics();
  factor = 1.0f;
  double percent = 0;
  // A missing or zero setting keeps the 1 stored above, so the setting isn't asked for again until
  // ClearFactor().
  if (!settings || !settings(QStringLiteral("scaleHiRes"), percent) || percent == 0) return factor;
  factor = Bounded(percent / 100.0);
  fromSettings = true;
  return factor;
}

float HiRes::FontFactor() {
  double percent = 0;
  if (settings && settings(QStringLiteral("scaleHiResFont"), percent) && percent / 100.0 > 0)
    return Bounded(percent / 100.0);
  return Factor();
}

// Prints the fields as they stand and measures nothing, so before the first Factor() call the
// value shown is 0.
String ScaleHiRes(const HiRes& record) {
  String line(
      "ScaleHiRes: val:%VAL%, fontPixelSize:%FNTPX%, fontPointSize: %FNTPT%, dpiY=%DPIY%, dpiY_P:%DPIYP%, "
      "setts:%SETTS%");
  line.ReplaceVar("%VAL%", double(record.factor), -1);
  line.ReplaceVar("%FNTPX%", double(record.metrics.fontPixelSize), -1);
  line.ReplaceVar("%FNTPT%", double(record.metrics.fontPointSize), -1);
  line.ReplaceVar("%DPIY%", double(record.metrics.logicalDpiY), -1);
  line.ReplaceVar("%DPIYP%", double(record.metrics.physicalDpiX), -1);
  line.ReplaceVar("%SETTS%", record.fromSettings ? 1 : 0);
  return line;
}
