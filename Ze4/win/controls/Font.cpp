/*
 * Turns font descriptions into QFonts and measures text with them. FontParms::ApplyTo is the
 * centre: GetFont runs a default font through it, and it either hands the font to FitFont or sets
 * the attributes one by one. Sizes end up in SetFontSize, the one place here where the display
 * factor is applied, so callers must not multiply points by it beforehand.
 */
#include "Ze4/win/controls/Font.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <algorithm>

#include "Ze4/win/shell/Application.h"

FontSize& FontSize::Set(float pixelSize) {
  pixels = std::max(pixelSize, 0.0f);
  points = 0;
  return *this;
}

FontSize& FontSize::Points(float pointSize) {
  pixels = 0;
  points = std::max(pointSize, 0.0f);
  return *this;
}

FontSize& FontSize::SetBoth(float pixelSize, float pointSize) {
  pixels = std::max(pixelSize, 0.0f);
  points = std::max(pointSize, 0.0f);
  return *this;
}

FontSize& FontSize::Scale(float factor) {
  const FontSizePair scaled = StepFontSize(FontSizePair{pixels, points}, factor);
  return SetBoth(float(scaled.pixel), float(scaled.point));
}

FontParms& FontParms::SetPixelSize(int pixelSize) {
  size.Set(float(pixelSize));
  return *this;
}

FontParms& FontParms::FromFont(const QFont& font) {
  family = font.family();
  // QFont reports a pixel size of -1 when its size was given in points.
  if (font.pixelSize() > 0)
    size.Set(float(font.pixelSize()));
  else
    size.Points(float(font.pointSizeF()));
  weight = unsigned(std::max(font.weight(), 0));
  return *this;
}

QFont FontParms::GetFont() const {
  QFont font;
  ApplyTo(font);
  return font;
}

namespace {
void ApplyHints(QFont& font, const FontParms& parms) {
  // Sans serif is applied last so that it wins when both are set.
  if (parms.serif) font.setStyleHint(QFont::Serif, QFont::PreferDefault);
  if (parms.sansSerif) font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
}
}  // namespace

QFont& FontParms::ApplyTo(QFont& font) const {
  // With a fit rectangle the rest of this method is skipped. FitFont must not call back with the
  // same rectangle still set, or the two would recurse without end.
  if (!fitRect.IsNull()) return FitFont(font, *this);
  if (!family.isEmpty()) font.setFamily(family);
  ApplyHints(font, *this);
  SetFontSize(font, size);
  // Weight is set every time, so a bold font passed in becomes normal with the default 50. The
  // attributes below are only switched on: an italic font stays italic when the flag is 0.
  font.setWeight(int(weight));
  if (italic) font.setItalic(true);
  if (stretch) font.setStretch(int(stretch));
  if (fixedPitch) font.setFixedPitch(true);
  if (kerning) font.setKerning(true);
  return font;
}

float FontFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().FontFactor() : 1.0f;
}

// Pixels win when both are set. {12.9, 0} gives 12 pixels, {0, 10} with a factor of 1.5 gives 15
// points, and {0, 0} leaves the font's size alone.
void SetFontSize(QFont& font, const FontSize& size) {
  if (size.pixels != 0) {
    // Qt refuses pixel sizes below 1 with a warning and keeps the old size.
    font.setPixelSize(std::max(int(size.pixels), 1));
    return;
  }
  const double points = double(size.points) * FontFactor();
  // Qt refuses point sizes of 0 or less the same way.
  if (points > 0) font.setPointSizeF(points);
}

QFont MakeFont(const String& family, const FontSize& size, int weight, bool italic, bool* exact) {
  // The point size 0 selects Qt's default size, which remains when the given size is null.
  QFont font(family, 0, weight, italic);
  SetFontSize(font, size);
  if (exact) *exact = QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
  return font;
}

int FontHeight(const QFont& font) {
  return QFontMetrics(font).height();
}

int TextWidth(const QFont& font, const String& text) {
  return QFontMetrics(font).horizontalAdvance(text);
}
