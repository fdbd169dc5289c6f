/*
 * Rounds to multiples of a step and maps values linearly between ranges.
 */
#include "Ze4/sys/Numeric.h"

#include <cmath>

bool NearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

double RoundTo(double x, float step) {
  const double half = step / 2.0;
  if (x >= 0) return std::trunc((x + half) / step) * step;
  // Negative values are mirrored: with step 1, -2.5 becomes -trunc(0.5 + 2.5) = -3.
  return -(std::trunc((half - x) / step) * step);
}

double RoundUpTo(double x, float step) {
  // Without this, an exact multiple would move up a step: 6 with step 3 would give 9.
  if (std::floor(x / step) * step == x) return x;
  return std::floor((x + step) / step) * step;
}

double RoundDownTo(double x, float step) { return std::floor(x / step) * step; }

float MapLinear(bool clamp, float v, float from0, float from1, float to0, float to1) {
  const float r = (v - from0) * ((to1 - to0) / (from1 - from0)) + to0;
  if (!clamp) return r;
  const float lo = to0 < to1 ? to0 : to1;
  const float hi = to0 < to1 ? to1 : to0;
  return r < lo ? lo : (r > hi ? hi : r);
}
