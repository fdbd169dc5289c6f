#pragma once
// The text form of a value type: every value that is written to a file, a
// setting or a control as text and read back implements these four operations.
// The order of the virtual operations is fixed; keep it when adding types.

#include "Ze4/sys/String.h"

class Stringable {
 public:
  // The value as text. What the format means depends on the type: a
  // separator for points and rectangles, a Qt pattern for dates and times.
  virtual String ToString(const char* fmt) const = 0;
  // Takes the value read from the text and returns this object. Reading never
  // fails: numbers that are missing or unreadable become 0, and texts that do
  // not match a date or time pattern give an invalid value (see IsNull).
  virtual Stringable& FromString(const String& text, const char* fmt) = 0;
  // The value is empty, zero or invalid.
  virtual bool IsNull() const = 0;
  // The format a caller passes when it has none of its own.
  virtual const char* DefaultFmt() const = 0;

 protected:
  Stringable() = default;
  Stringable(const Stringable&) = default;
  // Copies nothing: each value type copies its own fields.
  Stringable& operator=(const Stringable&) { return *this; }
  // Not virtual: a value is never destroyed through a Stringable pointer.
  ~Stringable() = default;
};

// Reads count numbers from text the way points, sizes and rectangles do: one
// token per number, every character of separators ending a token (a run of
// them counts as one, a line end also ends a token, quotes protect
// separators), each token converted as a C-locale double narrowed to float.
// Empty, missing and unreadable tokens give 0; text after the last number is
// ignored.
void ReadFloats(const String& text, const char* separators, float* out, int count);

// A float read from text as an int: truncated toward zero, with values beyond
// the int range held at its ends and NaN giving 0, so no text can overflow.
int FloatToInt(float value);
