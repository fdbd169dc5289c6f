/*
 * Turns text tokens into floats, and floats into ints without an out-of-range cast.
 */
#include "Ze4/sys/Stringable.h"

#include <cmath>
#include <limits>

#include "Ze4/sys/StrParser.h"

void ReadFloats(const String& text, const char* separators, float* out, int count) {
  StrParser parser(text);
  for (int i = 0; i < count; ++i) out[i] = float(parser.GetToken(separators).toDouble());
}

int FloatToInt(float value) {
  if (std::isnan(value)) return 0;
  // The bound is 2^31 because a float cannot hold 2147483647; it would round up to this.
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return int(value);
}
