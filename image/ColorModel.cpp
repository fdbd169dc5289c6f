/*
 * Converts single colours between RGB bytes, integer HSL, float HSL and Lab, and builds the
 * 256-entry tables of a gradient map. The conversions keep no state and can be called in any
 * order. Lab is reached through linear light and XYZ relative to the white point, and the unit
 * forms of Lab only rescale the byte forms. The gradient map works in float tables of hue,
 * saturation and lightness, which are turned into red, green and blue in a last step.
 */
#include "image/ColorModel.h"

#include <cmath>

void RgbToHslInt(int r, int g, int b, int& h, int& s, int& l) {
  const int mn = qMin(r, qMin(g, b));
  const int mx = qMax(r, qMax(g, b));
  const int d = mx - mn;
  l = (mx + mn + 1) >> 1;
  if (d == 0) {
    h = 0;
    s = 0;
    return;
  }
  // Neither divisor can be 0 here: black and white both have d == 0 and have already returned.
  s = l < 128 ? (d * 256) / (mx + mn) : (d * 255) / (510 - mx - mn);
  // With mn at 0 the first quotient is exactly 256, as for (100, 0, 0), so it is cut back to a
  // byte.
  if (s > 255) s = 255;
  // The hue on a 768-step circle, scaled by 128 per component so that the
  // integer divisions keep enough of the fraction; divided by 3 at the end.
  const int dd = d * 256;
  // The common dd cancels in the differences below, which leaves -128..128 after the division by
  // d, around the sector centres 0 (red), 256 (green) and 512 (blue). Pure green gives (0 + 256) /
  // 3 = 85.
  const int rr = (mx - r) * 128 + dd;
  const int gg = (mx - g) * 128 + dd;
  const int bb = (mx - b) * 128 + dd;
  if (r == mx) {
    if (bb < gg) {
      h = ((bb - gg) / d + 768) / 3;
      // A blue excess too small for the division, as in (255, 0, 1), gives 768 / 3 = 256, one past
      // the last hue.
      if (h == 256) h = 255;
    } else {
      h = (bb - gg) / (3 * d);
    }
  } else if (g == mx) {
    h = ((rr - bb) / d + 256) / 3;
  } else {
    h = ((gg - rr) / d + 512) / 3;
  }
  if (h > 255) h -= 256;
}

// The ramp rises over 128 steps, stays at m2 for 256, falls over 128 and rests at m1 for the
// remaining 256. At t = 64 it is halfway between m1 and m2.
int HslRamp(int m1, int m2, int t) {
  // The products may be negative; the shifts then round down, as intended.
  if (t < 128) return m1 + (((m2 - m1) * 2 * t) >> 8);
  if (t < 384) return m2;
  if (t < 512) return m1 + (((m2 - m1) * 2 * (512 - t)) >> 8);
  return m1;
}

void HslToRgbInt(int h, int s, int l, int& r, int& g, int& b) {
  if (s == 0) {
    r = g = b = l;
    return;
  }
  // m2 is the highest component and m1 the lowest, both times 256, with their mean at l. For h 0,
  // s 255, l 128 they are 65408 and 128; red then reads m2 and gives 255, green and blue read m1
  // and give 0.
  int m2 = l < 128 ? l * (s + 256) : (l + s) * 256 - s * l;
  if (m2 > 65535) m2 = 65535;
  const int m1 = l * 512 - m2;
  const int hh = 3 * h;
  // Red is read a third of the circle ahead of green and blue a third behind. One correction by
  // 768 is enough because h is at most 255.
  int tr = hh + 256;
  if (tr >= 768) tr -= 768;
  int tb = hh - 256;
  if (tb < 0) tb += 768;
  r = HslRamp(m1, m2, tr) >> 8;
  g = HslRamp(m1, m2, hh) >> 8;
  b = HslRamp(m1, m2, tb) >> 8;
}

namespace {
// The same ramp as HslRamp on a circle of length 1: rising to 1/6, flat to 1/2, falling to 2/3.
float HueToRgb(float p, float q, float t) {
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}
}  // namespace

void HslToRgbF(float h, float s, float l, float& r, float& g, float& b) {
  if (s == 0) {
    r = g = b = l;
    return;
  }
  const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
  const float p = 2 * l - q;
  // Only one turn is added or taken off, so h must already lie in 0..1; RemapHslTables passes its
  // hues through Fraction first.
  float tr = h + 1.0f / 3;
  if (tr > 1) tr -= 1;
  float tb = h - 1.0f / 3;
  if (tb < 0) tb += 1;
  r = HueToRgb(p, q, tr);
  g = HueToRgb(p, q, h);
  b = HueToRgb(p, q, tb);
}

int HslLightness(int b0, int b1, int b2) {
  // Rounds down where RgbToHslInt rounds up: (255, 0, 0) has lightness 127 here and 128 there.
  return (qMax(b0, qMax(b1, b2)) + qMin(b0, qMin(b1, b2))) >> 1;
}

namespace {
// Undoes the sRGB transfer curve, with its straight piece near black, and scales white to 100.
double LinearTimes100(int c) {
  const double v = c / 255.0;
  return (v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92) * 100;
}

double LabF(double t) { return t > 0.008856 ? std::pow(t, 1.0 / 3) : 7.787 * t + 16.0 / 116; }

double LabFInverse(double v) {
  const double cube = v * v * v;
  // The threshold is tested on the cube so that the switch falls where LabF makes it.
  return cube > 0.008856 ? cube : (v - 16.0 / 116) / 7.787;
}

int GammaByte(double v) {
  v = v > 0.0031308 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v;
  // Colours outside the sRGB gamut arrive negative or above 1; both ends are limited so that the
  // result fits a byte.
  if (v < 0) v = 0;
  const int byte = int(255 * v + 0.5);
  return byte > 255 ? 255 : byte;
}
}  // namespace

void RgbToLab(int r, int g, int b, int& lOut, int& aOut, int& bOut) {
  const double rl = LinearTimes100(r);
  const double gl = LinearTimes100(g);
  const double bl = LinearTimes100(b);
  const double x = (0.4124 * rl + 0.3576 * gl + 0.1805 * bl) / 95.047;
  const double y = (0.2126 * rl + 0.7152 * gl + 0.0722 * bl) / 100;
  const double z = (0.0193 * rl + 0.1192 * gl + 0.9505 * bl) / 108.883;
  const double fx = LabF(x);
  const double fy = LabF(y);
  const double fz = LabF(z);
  // White has fx, fy and fz close to 1 and gives 255, 128, 128. Adding 0.5 before the cut rounds
  // positive values to the nearest integer.
  lOut = int((116 * fy - 16) * 2.55 + 0.5);
  aOut = int(128 + 500 * (fx - fy) + 0.5);
  bOut = int(128 + 200 * (fy - fz) + 0.5);
}

void LabToRgb(int l, int a, int b, int& rOut, int& gOut, int& bOut) {
  // Lightness alone fixes fy; fx and fz are offsets from it, so it has to come first.
  const double fy = (16 + l / 2.55) / 116;
  const double fx = (a - 128) / 500.0 + fy;
  const double fz = fy - (b - 128) / 200.0;
  const double x = 95.047 * LabFInverse(fx) / 100;
  const double y = LabFInverse(fy);
  const double z = 108.883 * LabFInverse(fz) / 100;
  rOut = GammaByte(3.2406 * x - 1.5372 * y - 0.4986 * z);
  gOut = GammaByte(-0.9689 * x + 1.8758 * y + 0.0415 * z);
  bOut = GammaByte(0.0557 * x - 0.204 * y + 1.057 * z);
}

void RgbToLabUnit(int r, int g, int b, float& lOut, float& aOut, float& bOut) {
  int l, a, bb;
  // Passing through the byte form limits the precision to steps of 1/255. A neutral a of 128
  // therefore comes out as about 0.004, not 0.
  RgbToLab(r, g, b, l, a, bb);
  lOut = l / 255.0f;
  aOut = a / 255.0f * 2 - 1;
  bOut = bb / 255.0f * 2 - 1;
}

void LabUnitToRgb(float l, float a, float b, int& rOut, int& gOut, int& bOut) {
  // Lightness is cut while a and b are rounded, so that a unit value of 0 becomes 127.5 + 0.5 =
  // 128, the neutral byte.
  LabToRgb(int(255 * l), int(0.5 + (1 + a) / 2 * 255), int(0.5 + (1 + b) / 2 * 255), rOut, gOut,
           bOut);
}

Hsl HistoCellHsl(int index, int nA, int nB, int nC, bool lab) {
  if (nA < 1 || nB < 1 || nC < 1) return Hsl();
  // The first axis runs fastest: index = a + nA * (b + nB * c). With 4 x 3 x 2 cells, index 17
  // gives a = 1, b = 1, c = 1. Setting a to 0 for the last cell does not disturb the next
  // division, which drops the remainder.
  int a = index % nA;
  if (a == nA - 1) a = 0;
  index = (index - a) / nA;
  const int b = index % nB;
  const int c = (index - b) / nB;
  // A single cell on an axis sits at 0 rather than dividing by zero.
  const auto unit = [](int k, int n) { return n > 1 ? float(k) / float(n - 1) : 0.0f; };
  const float h = unit(a, nA);
  const float s = unit(b, nB);
  const float l = unit(c, nC);
  if (!lab) return Hsl(h, s, l);
  int r, g, bl;
  // With lab the first axis is L; the other two are moved from 0..1 to -1..1.
  LabUnitToRgb(h, 2 * s - 1, 2 * l - 1, r, g, bl);
  return Hsl(Color(r, g, bl, 255));
}

void HslTablesToRgb(const float* hue, const float* saturation, const float* lightness, int* red,
                    int* green, int* blue) {
  for (int i = 0; i < 256; ++i) {
    const Color c(Hsl(hue[i], saturation[i], lightness[i]));
    red[i] = c.red();
    green[i] = c.green();
    blue[i] = c.blue();
  }
}

namespace {
// Also right for negative values: -0.25 becomes 0.75.
float Fraction(float x) { return x - std::floor(x); }

// A stop's position cut to an integer; far-off positions (and NaN) are held
// where the conversion is defined, and write nothing anyway.
int StopPosition(float p) {
  // Written as a negated test because NaN fails every comparison and must end here.
  if (!(p > -1000)) return -1000;
  return p < 1000 ? int(p) : 1000;
}

// The float RGB-to-HSL rule on components 0..1.
void RgbFToHsl(float r, float g, float b, float& h, float& s, float& l) {
  const float mx = qMax(r, qMax(g, b));
  const float mn = qMin(r, qMin(g, b));
  const float d = mx - mn;
  l = (mx + mn) / 2;
  h = 0;
  s = 0;
  if (d == 0) return;
  s = l < 0.5f ? d / (mx + mn) : d / (2 - mx - mn);
  // The halves cancel in the differences below, leaving at most 1/6 of the circle either side of
  // the sector's centre.
  const float dr = ((mx - r) / 6 + d / 2) / d;
  const float dg = ((mx - g) / 6 + d / 2) / d;
  const float db = ((mx - b) / 6 + d / 2) / d;
  if (r == mx)
    h = db - dg;
  else if (g == mx)
    h = 1.0f / 3 + dr - db;
  else
    h = 2.0f / 3 + dg - dr;
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
}
}  // namespace

void RemapHslTables(float* hue, float* saturation, float* lightness, const ImgParms& parms) {
  const arrFloat& stops = parms.colorStops;
  const float low = parms.lightRange.first;
  const float high = parms.lightRange.second;
  bool covered[256] = {};
  float largest = 0;
  float smallest = 1;
  // Each step takes two neighbouring stops: 12 floats are three stops and give two pairs, a single
  // stop gives none.
  for (int k = 0; 4 * k < stops.Count() - 4; ++k) {
    const int pA = StopPosition(stops[4 * k]);
    const float hA = stops[4 * k + 1], sA = stops[4 * k + 2], lA = stops[4 * k + 3];
    const int pB = StopPosition(stops[4 * k + 4]);
    const float hB = stops[4 * k + 5], sB = stops[4 * k + 6], lB = stops[4 * k + 7];
    float dh = hB - hA;
    if (dh < 0) dh += 1;  // the hue moves forwards round the circle
    float caR = 0, caG = 0, caB = 0, cbR = 0, cbG = 0, cbB = 0;
    if (!parms.hueWalk) {
      HslToRgbF(Fraction(hA + 10), sA, lA, caR, caG, caB);
      HslToRgbF(Fraction(hB + 10), sB, lB, cbR, cbG, cbB);
    }
    // Positions outside the table are not written.
    for (int i = qMax(pA, 0); i <= qMin(pB, 255); ++i) {
      // The + 1 keeps the divisor above 0 when both positions are equal. It also means t never
      // reaches 1: positions 0 and 3 give 0, 0.25, 0.5, 0.75. Entry pB gets the second stop's
      // exact value when the next pair starts there and overwrites it.
      const float t = float(i - pA) / float(pB - pA + 1);
      float h, s, l;
      if (parms.hueWalk) {
        h = Fraction(hA + dh * t);
        s = sA + (sB - sA) * t;
      } else {
        RgbFToHsl(caR * (1 - t) + cbR * t, caG * (1 - t) + cbG * t, caB * (1 - t) + cbB * t, h, s, l);
        h = qBound(0.0f, h, 1.0f);
      }
      l = parms.lightBetweenStops ? lA + (lB - lA) * t : i / 255.0f;
      h = Fraction(h + 10);
      // Maps lightness 0..1 onto low..high: with the range 0.2 to 0.8, 0.25 becomes 0.35.
      const float lr = high - (1 - l) * (high - low);
      hue[i] = h;
      saturation[i] = s;
      lightness[i] = lr;
      covered[i] = true;
      largest = qMax(largest, lr);
      smallest = qMin(smallest, lr);
    }
  }
  // Entries no pair reached take the nearest covered entry before them, or
  // those before the first covered one the first.
  int first = 0;
  while (first < 256 && !covered[first]) ++first;
  for (int i = 0; i < 256; ++i) {
    if (covered[i]) continue;
    // Going upwards, entry i - 1 is already filled, so a long gap passes the same value along.
    // first is 256 when nothing was covered.
    const int from = first == 256 ? -1 : (i < first ? first : i - 1);
    hue[i] = from < 0 ? 0 : hue[from];
    saturation[i] = from < 0 ? 0 : saturation[from];
    lightness[i] = from < 0 ? 0 : lightness[from];
  }
  // The excess is taken off in proportion to the index: with largest at 1.2, entry 255 loses 0.2
  // and entry 0 nothing.
  if (largest > 1)
    for (int j = 0; j < 256; ++j) lightness[j] -= (largest - 1) * j / 255;
  // Moves smallest to 0 and leaves largest in place: between 0.2 and 0.8, a lightness of 0.5
  // becomes 0.4. The last test keeps the divisor above 0.
  if (parms.stretchLight && smallest > 0 && largest > smallest)
    for (int j = 0; j < 256; ++j) lightness[j] = (lightness[j] - smallest) * largest / (largest - smallest);
}

void RemapHslPalette(int* red, int* green, int* blue, const ImgParms& parms) {
  float h[256], s[256], l[256];
  RemapHslTables(h, s, l, parms);
  HslTablesToRgb(h, s, l, red, green, blue);
}
