/*
 * Converts colours between QColor's integer components, HSL and HSV floats, and text. The HSL
 * arithmetic is done here, while HSV is left to QColor. Where floats are turned into integers
 * here, the fraction is dropped, not rounded. ScaledValue, WithValue, Mix and Desaturated return
 * new colours; SetHsl, SetHsv and FromString change the object they are called on.
 */
#include "Ze4/sys/Color.h"

#include "Ze4/sys/StrParser.h"

void TQColor::SetHsv(float h, float s, float v, float a) {
  // The remainder turns hue 1.0 (360) into 0. The -1 that HueF gives for a grey becomes -360 and
  // so 0 too, which keeps the hue in QColor's range.
  setHsv(int(360 * h) % 360, int(255 * s), int(255 * v), int(255 * a));
}

Hsl::Hsl(const Color& color) {
  const double r = color.red() / 255.0;
  const double g = color.green() / 255.0;
  const double b = color.blue() / 255.0;
  const double max = qMax(r, qMax(g, b));
  const double min = qMin(r, qMin(g, b));
  const double l = (max + min) / 2;
  const double d = max - min;
  double h = 0;
  double s = 0;
  // For a grey, hue and saturation stay 0, which avoids dividing by zero. Black and white are
  // greys too, so the saturation divisors below are not 0.
  if (d != 0) {
    s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
    const double dR = ((max - r) / 6 + d / 2) / d;
    const double dG = ((max - g) / 6 + d / 2) / d;
    const double dB = ((max - b) / 6 + d / 2) / d;
    if (r == max)
      h = dB - dG;
    else if (g == max)
      h = 0.3333333333333333 + dR - dB;
    else
      h = 0.6666666666666666 + dG - dR;
    // Hues just below red come out negative. Red 1, green 0, blue 0.5 gives about 0.583 - 0.667 =
    // -0.083, which wraps to 0.917.
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
  }
  hue = float(h);
  saturation = float(s);
  lightness = float(l);
}

Hsl Hsl::ClampSaturation(float lo, float hi) const {
  Hsl out = *this;
  if (out.saturation < lo) out.saturation = lo;
  if (out.saturation > hi) out.saturation = hi;
  return out;
}

Color::Color(int red, int green, int blue, int alpha) : TQColor(QColor(red, green, blue, alpha)) {}

const Color Color::Black(0, 0, 0);
const Color Color::White(255, 255, 255);
const Color Color::Gray64(64, 64, 64);
const Color Color::Gray128(128, 128, 128);
const Color Color::Gray192(192, 192, 192);
const Color Color::Gray224(224, 224, 224);
const Color Color::Red(255, 0, 0);
const Color Color::Green(0, 255, 0);
const Color Color::Blue(0, 0, 255);
const Color Color::Cyan(0, 255, 255);
const Color Color::Yellow(255, 255, 0);
const Color Color::Gold(255, 215, 0);
const Color Color::Magenta(255, 0, 255);
const Color Color::Navy(0, 0, 128);
const Color Color::DarkGreen(0, 128, 0);
const Color Color::Maroon(128, 0, 0);
const Color Color::Olive(128, 128, 0);
const Color Color::Teal(0, 128, 128);

namespace {
// One component over the turn t, from 0 to 1: it climbs from p to q in the first sixth, stays at q
// up to a half, falls back to p by two thirds and stays there.
double HueToComponent(double p, double q, double t) {
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (0.6666666666666666 - t) * 6;
  return p;
}
}  // namespace

void Color::SetHsl(const ::Hsl& hsl) {
  const double h = hsl.hue;
  const double s = hsl.saturation;
  const double l = hsl.lightness;
  if (s == 0) {
    const int grey = int(255 * l);
    setRgb(grey, grey, grey, 255);
    return;
  }
  const double q = l < 0.5 ? l * (1 + s) : l + s - s * l;
  const double p = 2 * l - q;
  // Red is read a third of a turn ahead of the hue and blue a third behind, both wrapped into 0 to
  // 1. Hue 1/3 with saturation 1 and lightness 0.5 has q = 1 and p = 0, so only green reaches q:
  // (0, 255, 0).
  double tr = h + 0.3333333333333333;
  if (tr > 1) tr -= 1;
  double tb = h - 0.3333333333333333;
  if (tb < 0) tb += 1;
  setRgb(int(255 * HueToComponent(p, q, tr)), int(255 * HueToComponent(p, q, h)),
         int(255 * HueToComponent(p, q, tb)), 255);
}

Color Color::ScaledValue(float factor) const {
  Color out;
  out.SetHsv(HueF(), SaturationF(), qMin(ValueF() * factor, 1.0f), 1.0f);
  // Alpha is carried over as an integer, which spares it the scaling and truncation in SetHsv.
  out.setAlpha(alpha());
  return out;
}

Color Color::WithValue(const Color& other, float v) {
  Color out;
  out.SetHsv(other.HueF(), other.SaturationF(), v, 1.0f);
  return out;
}

Color Color::Mix(const Color& other, float x) const {
  // 0 and 200 at x = 0.25 give 50. With x outside 0 to 1 a component can leave 0..255.
  const auto mix = [x](int c1, int c2) { return int(c1 * (1 - x) + c2 * x); };
  return Color(mix(red(), other.red()), mix(green(), other.green()), mix(blue(), other.blue()),
               mix(alpha(), other.alpha()));
}

Color Color::Desaturated() const {
  ::Hsl hsl(*this);
  hsl.saturation = 0;
  return Color(hsl);
}

String Color::ToString(const char* fmt) const {
  const String format(fmt);
  if (format.isEmpty()) {
    String out = "#" + String::Hex(red(), 2) + String::Hex(green(), 2) + String::Hex(blue(), 2);
    if (alpha() != 255) out += String::Hex(alpha(), 2);
    return out;
  }
  // The numbers go in first, so a format that holds "$R" or "$G" stays as given.
  String out = "$R_s$G_s$B";
  out.ReplaceVar("$R", red()).ReplaceVar("$G", green()).ReplaceVar("$B", blue());
  out.Replace(String("_s"), format);
  if (alpha() != 255) out += format + String::FromInt(alpha());
  return out;
}

Color& Color::FromString(const String& text, const char* fmt) {
  if (text.isEmpty()) return *this;
  const String format(fmt);
  if (!format.isEmpty()) {
    StrParser parser(text);
    const int r = parser.GetToken(format).ToInt();
    const int g = parser.GetToken(format).ToInt();
    const int b = parser.GetToken(format).ToInt();
    // Alpha is optional: when the parser is at its end after blue, the colour is opaque.
    const int a = parser.AtEnd() ? 255 : parser.GetToken(format).ToInt();
    QColor::operator=(QColor(r, g, b, a));
    return *this;
  }
  const int n = text.size();
  const int step = n == 3 ? 1 : 2;
  int components[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int count = 0;
  // The bound of 16 keeps a long text within the eight components: two-digit steps from 0 or 1
  // make at most eight rounds.
  for (int i = text.At(0) == '#' ? 1 : 0; i < n && i < 16; i += step) {
    int v = text.mid(i, step).toInt(nullptr, 16);
    if (step == 1) v = v * 16 + 15;
    components[count++] = v;
  }
  // Lengths 6 and 7 are "rrggbb" with and without '#', so alpha is taken from the text only from 8
  // characters on.
  QColor::operator=(
      QColor(components[0], components[1], components[2], n > 7 ? components[3] : 255));
  return *this;
}

bool Color::IsNull() const {
  if (!isValid()) return true;
  return red() == 0 && green() == 0 && blue() == 0 && alpha() == 0;
}
