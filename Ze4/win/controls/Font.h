#pragma once
// The framework's font description and the QFonts made from it. Sizes in
// points are multiplied by the display's font factor; sizes in pixels are
// taken as they stand, because a caller that gives pixels has already scaled.

#include <QtGui/QFont>

#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class Painter;

// A font size {pixels, points}; in practice at most one of them is not 0.
// Negative values are stored as 0.
class FontSize {
 public:
  float pixels = 0;
  float points = 0;

  FontSize() = default;

  // A size in pixels (points 0).
  FontSize& Set(float pixelSize);
  // A size in points (pixels 0).
  FontSize& Points(float pointSize);
  FontSize& SetBoth(float pixelSize, float pointSize);
  void Reset() { pixels = points = 0; }

  bool IsNull() const { return pixels == 0 && points == 0; }
  // Pixels when not 0, else points.
  float Value() const { return pixels != 0 ? pixels : points; }
  // A pixel size moves by at least one pixel in the factor's direction, so
  // that shrinking loops always end; a point size is multiplied.
  FontSize& Scale(float factor);
};

class FontParms : public Parameters {
 public:
  String family;  // empty: keep the font's default family
  FontSize size;
  unsigned weight = 50;  // QFont::Normal
  unsigned stretch = 0;  // 0: not set
  unsigned italic = 0;
  unsigned fixedPitch = 0;
  unsigned kerning = 0;
  // All zero: no fitting. Otherwise the size shrinks until the text,
  // measured with the painter and the text flags, fits the rectangle.
  RectF fitRect;
  // Margins of the fitted text, as fractions of the pixel size.
  PointF margin;
  String text;
  unsigned textFlags = 0;
  // Preferred width-to-height ratio of a fitted text box.
  float aspect = 1.5f;
  Painter* painter = nullptr;  // not owned
  bool serif = false;
  bool sansSerif = false;

  FontParms() = default;
  ~FontParms() = default;

  FontParms& SetPixelSize(int pixelSize);
  // Family, size (pixels when the font has them, else points) and weight.
  FontParms& FromFont(const QFont& font);
  // A default QFont with these parameters applied.
  QFont GetFont() const;
  QFont& ApplyTo(QFont& font) const;
};

// The display's font factor for point sizes; 1 without an application.
float FontFactor();
// Pixels truncated to whole pixels when not 0, else points x the font factor.
void SetFontSize(QFont& font, const FontSize& size);
// When exact is given it receives whether the family Qt matched is the one
// asked for (ignoring case), which tells whether that family is installed.
QFont MakeFont(const String& family, const FontSize& size, int weight, bool italic, bool* exact = nullptr);
int FontHeight(const QFont& font);
// The advance of the whole text, in pixels.
int TextWidth(const QFont& font, const String& text);
// Shrinks the font until parms.text fits parms.fitRect (measured with
// parms.painter), or until the size drops below 1.
QFont& FitFont(QFont& font, const FontParms& parms);
