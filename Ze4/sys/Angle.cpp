#include "Ze4/sys/Angle.h"

#include <cmath>

namespace {
const double kTwoPi = 6.283185307179586;
const double kPi = 3.141592653589793;

// Adding whole circles one by one to a value of a huge magnitude would never
// reach 0 in float (the step is below its precision); such values are
// brought into range in one step instead.
const float kMaxCirclesToStep = 1000;
}  // namespace

Angle& Angle::Normalize() {
  const double full = FullCircle();
  // fmod is exact at every magnitude; value - full x floor(value / full)
  // would lose the whole remainder to rounding for huge values.
  double rest = std::fmod(double(value), full);
  if (rest < 0) rest += full;
  value = float(rest);
  // A remainder just below a full circle can round up to it as a float.
  if (value >= FullCircle()) value = 0;
  return *this;
}

Degree::Degree(double v, bool keep) : Angle(float(keep ? v : std::fmod(v + 360.0, 360.0))) {}

float Degree::Value(bool inDegrees) const {
  return inDegrees ? value : float(value * kPi * 2 / 360);
}

Degree& Degree::NormalizeSigned() {
  Normalize();
  if (value > 180) value = -(360 - value);
  return *this;
}

Degree& Degree::MakePositive() {
  if (!std::isfinite(value)) return *this;
  if (value < -360 * kMaxCirclesToStep) Normalize();
  while (value < 0) value += 360;
  return *this;
}

Radian::Radian(double v, bool keep) : Angle(float(keep ? v : std::fmod(v + kTwoPi, kTwoPi))) {}

float Radian::Value(bool inDegrees) const {
  return inDegrees ? float(360 * double(value) / kTwoPi) : value;
}

float Radian::FullCircle() const { return float(kTwoPi); }

Radian& Radian::NormalizeSigned() {
  Normalize();
  if (double(value) > kPi) value = float(-(kTwoPi - value));
  return *this;
}

Radian& Radian::MakePositive() {
  if (!std::isfinite(value)) return *this;
  if (value < -kTwoPi * kMaxCirclesToStep) Normalize();
  while (value < 0) value = float(value + kTwoPi);
  return *this;
}

Degree operator-(const Degree& d, const Angle& a) { return Degree(d.Degrees() - a.Degrees(), true); }

Degree operator+(const Degree& d, const Angle& a) { return Degree(d.Degrees() + a.Degrees()); }

Degree AngleTo(const tPoint<float>& a, const tPoint<float>& b) {
  return Degree(Radian(std::atan2(b.y - a.y, b.x - a.x)));
}
