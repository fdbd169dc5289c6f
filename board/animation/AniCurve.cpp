/*
 * Turns the elapsed fraction of an animation into the fraction of the way its value has moved.
 * Animations share the constant instances, reached by index through AniCurveAt or, for the linear
 * one, directly. The elastic and bounce curves both take their swing from AniElastic. No curve
 * clamps t, so callers pass it within 0 to 1.
 */
#include "board/animation/AniCurve.h"

#include <cmath>

namespace {
const double kPi = 3.14159265358979323846;

double Square(double x) { return x * x; }

const AniCurveLineal lineal;
const AniCurveIn2 in2;
const AniCurveOut2 out2;
const AniCurveInOut2 inOut2;
const AniCurveSin sine;
const AniCurveSmoothL smoothL;
const AniCurveElastic elastic;
const AniCurveBounce bounce;
const AniCurveInExpo inExpo;
const AniCurveOutExpo outExpo;
const AniCurveInOutExpo inOutExpo;
const AniCurveInBack inBack;
const AniCurveOutBack outBack;
const AniCurveInOutBack inOutBack;
const AniCurveAttackSustainDecay attackSustainDecay;

// An entry's place is the index that AniCurveAt takes, so reordering changes which curve an index
// selects.
const AAniCurve* const curves[kAniCurveCount] = {
    &lineal, &in2,       &out2,   &inOut2,  &sine,     &smoothL,   &elastic,           &bounce,
    &inExpo, &outExpo, &inOutExpo, &inBack, &outBack, &inOutBack, &attackSustainDecay,
};
}  // namespace

const AAniCurve* AniCurveAt(int index) {
  return index >= 0 && index < kAniCurveCount ? curves[index] : nullptr;
}

const AAniCurve* AniCurveLinealInstance() { return &lineal; }

double AniElastic(double x, double a, double p) {
  if (x == 0) return 0;
  if (x == 1) return 1;
  // A period of 0 is a swing of no length: nothing is left of it but the
  // settled value (the sine's phase would divide by zero).
  if (p == 0) return 1;
  double s;
  // The phase s makes the swing start at 0: at x = 0 the sine is -1/a, and a times that plus 1 is
  // 0. For a below 1 no sine reaches -1/a, so a is raised to 1, whose phase is a quarter period.
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    s = p / (2 * kPi) * std::asin(1 / a);
  }
  return a * std::pow(2.0, -10 * x) * std::sin((x - s) * 2 * kPi / p) + 1;
}

double AniCurveLineal::Value(double t, float, float) const { return t; }

double AniCurveIn2::Value(double t, float, float) const { return t * t; }

double AniCurveOut2::Value(double t, float, float) const { return 1 - Square(1 - t); }

double AniCurveInOut2::Value(double t, float, float) const {
  const double x = 2 * t;
  if (x < 1) return x * x * 0.5;
  const double a = 1 - (x - 1);
  return 0.5 + 0.5 * (1 - a * a);
}

double AniCurveSin::Value(double t, float, float) const { return (1 + std::sin((t - 0.25) * 2 * kPi)) * 0.5; }

double AniCurveSmoothL::Value(double t, float p1, float) const {
  const double b = p1 == 0 ? 0.1 : double(p1);
  const double c = 1 - 2 * b;
  // k is the ramps' acceleration, chosen so that the parts add up to 1. With b = 0.1, c is 0.8 and
  // k about 11.11: the first ramp reaches 0.056, the straight part adds 0.889 and the tail 0.056.
  const double k = 1 / (b * b + b * c);
  if (t < b) return k * t * t / 2;
  const bool tail = t > 1 - b;
  const double m = tail ? c : t - b;
  double r = k * b * b * 0.5 + m * k * b;
  if (tail) {
    const double e = t - m - b;
    r = r + k * b * e - k * e * e * 0.5;
  }
  return r;
}

double AniCurveElastic::Value(double t, float, float) const { return AniElastic(t, 1.5, 0.25); }

double AniCurveBounce::Value(double t, float p1, float p2) const {
  if (p1 == 0) return t < 0.5 ? Square(2 * t) : Square(2 * (1 - t));
  if (t < 0.2) return Square(5 * t);
  // The swing is turned upside down, so it leaves from the 1 reached at t = 0.2 and settles at 0.
  return 1 - AniElastic((t - 0.2) / 0.8, double(p1), double(p2));
}

double AniCurveInExpo::Value(double t, float, float) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  // 2^-10 is about 0.001; taking that off keeps the curve from jumping as it leaves 0.
  return std::pow(2.0, 10 * (t - 1)) - 0.001;
}

double AniCurveOutExpo::Value(double t, float, float) const {
  if (t == 1) return 1;
  return 1.001 * (1 - std::pow(2.0, -10 * t));
}

double AniCurveInOutExpo::Value(double t, float, float) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double x = 2 * t;
  if (x < 1) return 0.5 * std::pow(2.0, 10 * (x - 1)) - 0.0005;
  return 0.50025 * (2 - std::pow(2.0, -10 * (x - 1)));
}

double AniCurveInBack::Value(double t, float p1, float) const {
  const double s = p1;
  return t * t * ((1 + s) * t - s);
}

double AniCurveOutBack::Value(double t, float p1, float) const {
  const double s = p1;
  const double u = t - 1;
  return u * u * ((1 + s) * u + s) + 1;
}

double AniCurveInOutBack::Value(double t, float p1, float) const {
  // Both halves give 0.5 at x = 1 whatever s is, so they join without a step.
  const double s = double(p1) * double(1.525f);
  const double x = 2 * t;
  if (x < 1) return 0.5 * x * x * ((1 + s) * x - s);
  const double u = x - 2;
  return 0.5 * (u * u * ((1 + s) * u + s) + 2);
}

double AniCurveAttackSustainDecay::Value(double t, float p1, float p2) const {
  const double a = p1;
  const double d = p2;
  // The strict comparisons here and below keep a p1 or p2 of 0 from being divided by.
  if (t < a) return t / a;
  if (t > double(1.0f - p2)) return (1 - t) / d;
  return 1;
}
