#pragma once
// Colours with the framework's text forms, so that a colour can live in
// settings, option files and parameter records as text and be read back:
// "#rrggbb" or "#rrggbbaa" by default, or decimal components joined by a
// separator ("255,128,0" with ",").

#include <QtGui/QColor>

#include "Ze4/sys/String.h"
#include "Ze4/sys/Stringable.h"

class Color;

// QColor with HSV given and read as floats 0-1.
class TQColor : public QColor {
 public:
  TQColor() = default;
  TQColor(const QColor& other) : QColor(other) {}

  // Hue, saturation, value and alpha 0-1, each scaled and truncated; the hue
  // wraps at a full turn.
  void SetHsv(float h, float s, float v, float a);

  int Red() const { return red(); }
  int Green() const { return green(); }
  int Blue() const { return blue(); }
  int Alpha() const { return alpha(); }
  // -1 for a colour without hue (grey).
  float HueF() const { return float(hueF()); }
  float SaturationF() const { return float(saturationF()); }
  float ValueF() const { return float(valueF()); }
};

// Hue, saturation and lightness, each 0-1.
struct Hsl {
  float hue = 0;
  float saturation = 0;
  float lightness = 0;

  Hsl() = default;
  Hsl(float h, float s, float l) : hue(h), saturation(s), lightness(l) {}
  // The colour's red, green and blue; alpha is dropped.
  explicit Hsl(const Color& color);

  // Saturation raised to lo when below it, then lowered to hi when above it.
  Hsl ClampSaturation(float lo, float hi) const;
};

// Components outside 0..255 make a colour invalid (QColor's rule).
// Inside these classes Hsl, Hsv and Rgb also name QColor's colour specs, so
// the framework types are written ::Hsl and so on there.
class Color : public Stringable, public TQColor {
 public:
  Color(int red = 0, int green = 0, int blue = 0, int alpha = 255);
  // Opaque.
  explicit Color(const ::Hsl& hsl) { SetHsl(hsl); }
  Color(const QColor& other) : TQColor(other) {}
  Color(const Color& other) : Stringable(), TQColor(other) {}
  Color& operator=(const Color& other) {
    QColor::operator=(other);
    return *this;
  }
  Color& operator=(const QColor& other) {
    QColor::operator=(other);
    return *this;
  }
  Color& Assign(const Color& other) { return *this = other; }
  // Alpha from 0 to 1.
  Color& SetAlphaF(float a) {
    setAlphaF(a);
    return *this;
  }

  // Red, green and blue from the HSL; alpha 255.
  void SetHsl(const ::Hsl& hsl);
  // The HSV value times factor, held at 1; hue, saturation and alpha kept.
  Color ScaledValue(float factor) const;
  // Each component int(this x (1 - x) + other x x): x = 0 is this colour,
  // x = 1 the other.
  Color Mix(const Color& other, float x) const;
  // Grey of the same lightness, opaque.
  Color Desaturated() const;
  // Each of red, green, blue and alpha a x (1 - f) + b x f, truncated.
  static Color Mix(const Color& a, const Color& b, float f) { return a.Mix(b, f); }
  // The other colour's hue and saturation with the HSV value v, opaque.
  static Color WithValue(const Color& other, float v);

  // The empty format writes "#rrggbb", with "aa" added when not opaque; any
  // other format writes the decimal red, green and blue joined by it, with
  // the format and alpha added when not opaque.
  String ToString(const char* fmt) const override;
  // An empty text changes nothing. With the empty format the text is hex:
  // "#rrggbb", "rrggbb", "#rrggbbaa", "rrggbbaa", or "rgb" (three digits,
  // only without '#', each digit d read as d x 16 + 15). Components a text
  // does not give read as 0.
  Color& FromString(const String& text, const char* fmt) override;
  // All four components 0, or an invalid colour.
  bool IsNull() const override;
  const char* DefaultFmt() const override { return ""; }

  // The basic colours every part draws with, opaque and never changed. They
  // are made during static initialisation, so no other static object may
  // read them while it is being made. Red, Green and Blue hide TQColor's
  // component getters here: a Color's components are red(), green(), blue().
  static const Color Black;
  static const Color White;
  static const Color Gray64;
  static const Color Gray128;
  static const Color Gray192;
  static const Color Gray224;
  static const Color Red;
  static const Color Green;
  static const Color Blue;
  static const Color Cyan;
  static const Color Yellow;
  static const Color Gold;
  static const Color Magenta;
  static const Color Navy;
  static const Color DarkGreen;
  static const Color Maroon;
  static const Color Olive;
  static const Color Teal;
};

class Rgb : public Color {
 public:
  // Red in bits 16-23, green in 8-15, blue in 0-7.
  explicit Rgb(quint32 packed, int alpha = 255)
      : Color(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF), alpha) {}
  Rgb(int red, int green, int blue, int alpha = 255) : Color(red, green, blue, alpha) {}
  // The hex text form; opaque black when the text is empty.
  explicit Rgb(const char* text) : Rgb(String(text)) {}
  explicit Rgb(const String& text) : Color(0, 0, 0, 255) { FromString(text, ""); }
};

class Gray : public Rgb {
 public:
  explicit Gray(int level) : Rgb(level, level, level, 255) {}
};

class RgbF : public Rgb {
 public:
  // Components 0-1, each int(255 x value), truncated.
  RgbF(float red, float green, float blue, float alpha = 1.0f)
      : Rgb(int(255 * red), int(255 * green), int(255 * blue), int(255 * alpha)) {}
};

class Hsv : public Color {
 public:
  // Components 0-1, as TQColor::SetHsv.
  Hsv(float hue, float saturation, float value, float alpha = 1.0f) {
    SetHsv(hue, saturation, value, alpha);
  }
};
