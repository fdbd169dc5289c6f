/*
 * Implements the arithmetic, text form, turning and fitting of points and sizes. Text goes through
 * a separator string: writing joins the numbers with it, while reading hands the text to
 * ReadFloats or, for lists, to a StrParser. Turning has one implementation, the free RotateAround,
 * which the PointF method applies to itself. Distances and lengths are worked out in double and
 * narrowed at the end.
 */
#include "Ze4/sys/tPoint.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Numeric.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/sys/tRect.h"

template <class T>
tPoint<T> tPoint<T>::DividedBy(const tPoint& size) const {
  // An integer division by zero is undefined, so the int version tests each extent; the float
  // version lets a zero extent give infinity or NaN.
  if constexpr (std::is_same_v<T, int>)
    return tPoint(size.x ? x / size.x : 0, size.y ? y / size.y : 0);
  else
    return tPoint(x / size.x, y / size.y);
}

template <class T>
Point tPoint<T>::FromPointF(const tPoint<float>& p, bool round) {
  if (!round) return Point(FloatToInt(p.x), FloatToInt(p.y));
  return Point(FloatToInt(float(RoundTo(p.x, 1))), FloatToInt(float(RoundTo(p.y, 1))));
}

template <class T>
Size tPoint<T>::Plus(const tPoint<int>& a, const tPoint<int>& b) {
  return Size(a.x + b.x, a.y + b.y);
}

template <class T>
Size tPoint<T>::Minus(const tPoint<int>& a, const tPoint<int>& b) {
  return Size(a.x - b.x, a.y - b.y);
}

template <class T>
String tPoint<T>::ToString(const char* fmt) const {
  const String sep(fmt);
  if constexpr (std::is_same_v<T, int>)
    return String::FromInt(x) + sep + String::FromInt(y);
  else
    return String::FromDouble(-1, x) + sep + String::FromDouble(-1, y);
}

template <class T>
tPoint<T>& tPoint<T>::FromString(const String& text, const char* fmt) {
  float v[2];
  ReadFloats(text, fmt, v, 2);
  if constexpr (std::is_same_v<T, int>)
    Set(FloatToInt(v[0]), FloatToInt(v[1]));
  else
    Set(v[0], v[1]);
  return *this;
}

template <class T>
bool tPoint<T>::IsNull() const {
  return x == 0 && y == 0;
}

template <class T>
const char* tPoint<T>::DefaultFmt() const {
  return ",";
}

// The header declares both instantiations extern, so these lines supply the code of the members
// above; another T would need its own line here.
template class tPoint<int>;
template class tPoint<float>;

int Point::Distance(const tPoint<int>& other) const {
  // Converting before subtracting keeps far-apart ints from overflowing. Offsets of (1, 1) give
  // 1.41, returned as 1.
  const double dx = double(x) - other.x, dy = double(y) - other.y;
  return int(std::sqrt(dx * dx + dy * dy));
}

double Ratio(const tPoint<int>& a, const tPoint<int>& b) { return double(a.x - b.x) / double(a.y - b.y); }

float PointF::Length() const { return float(std::sqrt(double(x) * x + double(y) * y)); }

// The member hides the free function of the same name, so the call needs the leading ::.
void PointF::RotateAround(const tPoint<float>& centre, const Angle& angle) {
  *this = ::RotateAround(*this, centre, angle);
}

PointGlobal::PointGlobal()
    : PointF(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()) {}

PointF operator+(const tPoint<float>& a, const tPoint<float>& b) { return PointF(a.x + b.x, a.y + b.y); }
PointF operator-(const tPoint<float>& a, const tPoint<float>& b) { return PointF(a.x - b.x, a.y - b.y); }
Point operator-(const tPoint<int>& a, const tPoint<int>& b) { return Point(a.x - b.x, a.y - b.y); }
Point operator+(const tPoint<int>& a, const tPoint<int>& b) { return Point(a.x + b.x, a.y + b.y); }
Point operator-(const tPoint<int>& p) { return Point(-p.x, -p.y); }
SizeF operator+(const tSize<float>& a, const tSize<float>& b) { return SizeF(a.x + b.x, a.y + b.y); }

SizeF& SizeF::FromRect(const tRect<float>& r) {
  Set(r.width, r.height);
  return *this;
}

tPoint<float>& operator+=(tPoint<float>& a, const tPoint<float>& b) {
  a.Set(a.x + b.x, a.y + b.y);
  return a;
}

PointF operator/(const tPoint<float>& p, float divisor) { return PointF(p.x / divisor, p.y / divisor); }

PointF Mul(const tPoint<float>& a, const tPoint<float>& b) { return PointF(a.x * b.x, a.y * b.y); }

PointF RotateAround(const tPoint<float>& p, const tPoint<float>& centre, const Angle& angle) {
  const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
  // Distance and direction from the centre; adding the angle to the direction turns the point. (2,
  // 1) about (1, 1) by a quarter turn has distance 1 and direction 0, and lands on (1, 2).
  const float r = float(std::sqrt(dx * dx + dy * dy));
  const float t = float(std::atan2(dy, dx)) + angle.Value(false);
  return PointF(centre.x + r * std::cos(t), centre.y + r * std::sin(t));
}

String arrPointF::ToString(const char* fmt) const {
  const String sep(fmt);
  String out;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) out += sep;
    out += At(i).ToString(fmt);
  }
  return out;
}

arrPointF& arrPointF::FromString(const String& text, const char* fmt) {
  RemoveAll();
  // Only the format's characters end a number; quotes and line ends are
  // ordinary characters.
  StrParseParms options;
  options.SetSeparators(String(fmt)).SetSwitchPrefixes(String()).SetNameValueSeparators(String())
      .SetLineEnds(String()).SetNoQuotes(true);
  StrParser parser(text, options);
  while (!parser.AtEnd()) {
    // Two statements keep x before y: as arguments of one call, the two GetToken reads would have
    // no fixed order.
    const float px = float(parser.GetToken().toDouble());
    const float py = float(parser.GetToken().toDouble());
    Add(PointF(px, py));
  }
  return *this;
}

void SwapMem(void* a, void* b, std::size_t count) {
  // memcpy must not get overlapping blocks, so a block swapped with itself returns here; blocks
  // that overlap in part are not allowed. Raw bytes move, with no constructor or assignment run.
  if (count == 0 || a == b) return;
  std::unique_ptr<char[]> tmp(new char[count]);
  std::memcpy(tmp.get(), a, count);
  std::memcpy(a, b, count);
  std::memcpy(b, tmp.get(), count);
}

Size& Size::FitInto(const Size& box, float* factor, bool enlarge) {
  const float inf = std::numeric_limits<float>::infinity();
  const float fw = x != 0 ? float(box.x) / float(x) : inf;
  const float fh = y != 0 ? float(box.y) / float(y) : inf;
  float f = qMin(fw, fh);
  // Infinity means both sides are 0, and it must not reach the products, as 0 times infinity is
  // NaN. Example: 200 x 100 into 100 x 100 takes min(0.5, 1) and becomes 100 x 50.
  if (f == inf || (!enlarge && f > 1)) {
    f = 1;
  } else {
    x = qRound(float(x) * f);
    y = qRound(float(y) * f);
  }
  if (factor) *factor = f;
  return *this;
}
