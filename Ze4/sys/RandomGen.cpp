#include "Ze4/sys/RandomGen.h"

#include <cmath>

void RandomGen::Seed(quint32 seed) {
  draws = 0;
  w = seed;
  z = zStart;
}

quint32 RandomGen::Next() {
  z = 36969u * (z & 0xFFFFu) + (z >> 16);
  w = 18000u * (w & 0xFFFFu) + (w >> 16);
  return (z << 16) + w;
}

double RandomGen::Uniform() {
  ++draws;
  // 2147483647 x 2^-63: just below 2^-32, so even Next() = 2^32 - 1 stays below 1.
  return (Next() + 1.0) * 2.328306435454494e-10;
}

double RandomGen::Gauss() {
  ++draws;
  const double u1 = Uniform();
  const double u2 = Uniform();
  return std::sqrt(-2.0 * std::log(u1)) * std::sin(6.283185307179586 * u2);
}

int RandomGen::Int(int n) {
  // |Uniform x n| < |n|, so the truncated value always fits an int.
  return int(Uniform() * n);
}

int RandomGen::Range(int a, int b) {
  const int lo = qMin(a, b);
  const int hi = qMax(a, b);
  // hi - lo + 1 can exceed int (Range(INT_MIN, INT_MAX)); the count is taken
  // as a double, which gives the same value as Int() wherever Int() fits.
  const double count = double(hi) - double(lo) + 1.0;
  return int(qint64(lo) + qint64(Uniform() * count));
}

double RandomGen::Real(double a, double b) { return a + Uniform() * (b - a); }

int RandomGen::Sign(bool withZero) {
  if (withZero) return Int(3) - 1;
  return Int(1000) < 500 ? -1 : 1;
}
