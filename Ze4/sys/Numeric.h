#pragma once
// Rounding and interpolation helpers. Step arguments are greater than 0.

bool NearlyEqual(double a, double b, double tolerance);
// The nearest multiple of step, halves away from zero.
double RoundTo(double x, float step);
// The smallest multiple of step that is not below x.
double RoundUpTo(double x, float step);
// The largest multiple of step that is not above x.
double RoundDownTo(double x, float step);
// v mapped from the range from0..from1 onto to0..to1; with clamp the result
// stays between to0 and to1, whichever of them is larger. from0 and from1
// must differ.
float MapLinear(bool clamp, float v, float from0, float from1, float to0, float to1);

// A count with a flag word, as the web-service client and the application
// report their totals; bit 0 of the flags stands for "many".
struct CountRecord {
  int count = 0;
  unsigned flags = 0;
};
// Bit 0 of the flags set, or a count of at least 1000.
inline bool CountAtLeast1000(const CountRecord& record) { return (record.flags & 1u) != 0 || record.count >= 1000; }
