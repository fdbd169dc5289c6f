#pragma once
// Points and sizes over int (pixels) and float, the point list, and the float
// 3-vector. A size is a point whose x is the width and y the height, so sizes
// share the points' text form.

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>
#include <QtCore/QSizeF>
#include <QtGui/QVector3D>
#include <cstddef>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Stringable.h"

class Angle;
class Point;
class Size;
template <class T>
class tRect;

template <class T>
class tPoint : public Stringable {
 public:
  T x = 0;
  T y = 0;

  tPoint() = default;
  tPoint(T x, T y) : x(x), y(y) {}
  tPoint(const tPoint& other) : Stringable(), x(other.x), y(other.y) {}
  tPoint& operator=(const tPoint& other) {
    x = other.x;
    y = other.y;
    return *this;
  }

  void Set(T nx, T ny) {
    x = nx;
    y = ny;
  }
  T X() const { return x; }
  T Y() const { return y; }

  // Sizes share this layout, so these serve sizes too.
  QPoint ToQPoint() const { return QPoint(int(x), int(y)); }
  // Each coordinate x f rounded to the nearest whole number, halves up
  // (qRound: 2.5 gives 3, -2.5 gives -2).
  QPoint ToQPointScaled(float f) const { return QPoint(qRound(x * f), qRound(y * f)); }
  QPointF ToQPointF() const { return QPointF(x, y); }
  tPoint& Assign(const tPoint& other) { return *this = other; }
  bool operator!=(const tPoint& other) const { return x != other.x || y != other.y; }
  // A NaN equals nothing.
  bool Equals(T ox, T oy) const { return x == ox && y == oy; }
  bool IsZero() const { return Equals(0, 0); }
  tPoint& SubtractInPlace(const tPoint& other) {
    x -= other.x;
    y -= other.y;
    return *this;
  }
  // The component sums (differences a - b) of two int points or sizes, as a size.
  static Size Plus(const tPoint<int>& a, const tPoint<int>& b);
  static Size Minus(const tPoint<int>& a, const tPoint<int>& b);

  // Multiplies x by the size's width and y by its height.
  void Scale(const tPoint& size) {
    x *= size.x;
    y *= size.y;
  }
  // x divided by the size's width, y by its height; an int division by a
  // zero extent gives 0 rather than a crash.
  tPoint DividedBy(const tPoint& size) const;

  // An int point from a float one: truncated toward zero, or with round set,
  // each number to its nearest whole number with halves away from zero.
  static Point FromPointF(const tPoint<float>& p, bool round);

  String ToString(const char* fmt) const override;
  tPoint& FromString(const String& text, const char* fmt) override;
  // Both numbers are 0; a NaN is not 0, so an unset global point is not null.
  bool IsNull() const override;
  const char* DefaultFmt() const override;
};

extern template class tPoint<int>;
extern template class tPoint<float>;

template <class T>
class tSize : public tPoint<T> {
 public:
  tSize() = default;
  tSize(T width, T height) : tPoint<T>(width, height) {}
  T Width() const { return this->x; }
  T Height() const { return this->y; }
  tSize& FromPoint(const tPoint<T>& p) {
    this->Set(p.x, p.y);
    return *this;
  }
};

class Point : public tPoint<int> {
 public:
  Point() = default;
  Point(int x, int y) : tPoint<int>(x, y) {}
  Point(const tPoint<int>& p) : tPoint<int>(p) {}
  Point(const QPoint& p) : tPoint<int>(p.x(), p.y()) {}

  // The Euclidean distance, truncated.
  int Distance(const tPoint<int>& other) const;
  // (y - a.y) / (x - a.x) from the start point a.
  double Slope(const tPoint<int>& a) const { return double(y - a.y) / double(x - a.x); }
  operator QPoint() const { return QPoint(x, y); }
};

class Size : public tSize<int> {
 public:
  Size() = default;
  Size(int width, int height) : tSize<int>(width, height) {}
  explicit Size(const tPoint<int>& p) : tSize<int>(p.x, p.y) {}
  Size(const QSize& s) : tSize<int>(s.width(), s.height()) {}
  operator QSize() const { return QSize(x, y); }
  // Width and height x f, each truncated toward zero.
  Size Scaled(float f) const { return Size(FloatToInt(x * f), FloatToInt(y * f)); }
  // |width x height|, in 64 bits so that no size overflows.
  qint64 AbsArea() const { return qAbs(qint64(x) * y); }
  // Scales by f = min(box height / height, box width / width), each side
  // rounded; without enlarge a size that already fits stays (factor 1). A
  // side of 0 sets no limit; with both 0 the size stays.
  Size& FitInto(const Size& box, float* factor, bool enlarge);
};

class PointF : public tPoint<float> {
 public:
  PointF() = default;
  PointF(float x, float y) : tPoint<float>(x, y) {}
  PointF(const tPoint<float>& p) : tPoint<float>(p) {}
  PointF(const tPoint<int>& p) : tPoint<float>(float(p.x), float(p.y)) {}
  PointF(const QPoint& p) : tPoint<float>(float(p.x()), float(p.y())) {}
  PointF(const QPointF& p) : tPoint<float>(float(p.x()), float(p.y())) {}

  // The point moved by another point.
  PointF Offset(const PointF& by) const { return PointF(x + by.x, y + by.y); }
  PointF Scaled(float f) const { return PointF(x * f, y * f); }
  // The length of the vector (x, y).
  float Length() const;
  // Turns this point about the centre by the angle.
  void RotateAround(const tPoint<float>& centre, const Angle& angle);
  operator QPointF() const { return QPointF(x, y); }
};

// A point in global screen coordinates. A default one holds NaN: not set.
class PointGlobal : public PointF {
 public:
  PointGlobal();
  PointGlobal(float x, float y) : PointF(x, y) {}
  PointGlobal(const tPoint<float>& p) : PointF(p) {}
  PointGlobal& operator=(const tPoint<float>& p) {
    Set(p.x, p.y);
    return *this;
  }
};

class SizeF : public tSize<float> {
 public:
  SizeF() = default;
  SizeF(float width, float height) : tSize<float>(width, height) {}
  explicit SizeF(const tPoint<float>& p) : tSize<float>(p.x, p.y) {}
  SizeF(const tSize<float>& s) : tSize<float>(s.x, s.y) {}
  SizeF(const Size& s) : tSize<float>(float(s.x), float(s.y)) {}
  explicit SizeF(const tPoint<int>& p) : tSize<float>(float(p.x), float(p.y)) {}
  SizeF(const QSizeF& s) : tSize<float>(float(s.width()), float(s.height())) {}
  // Takes the width and height of the rectangle.
  SizeF& FromRect(const tRect<float>& r);
};

SizeF operator+(const tSize<float>& a, const tSize<float>& b);

PointF operator+(const tPoint<float>& a, const tPoint<float>& b);
PointF operator-(const tPoint<float>& a, const tPoint<float>& b);
Point operator-(const tPoint<int>& a, const tPoint<int>& b);
Point operator+(const tPoint<int>& a, const tPoint<int>& b);
Point operator-(const tPoint<int>& p);
tPoint<float>& operator+=(tPoint<float>& a, const tPoint<float>& b);
PointF operator/(const tPoint<float>& p, float divisor);
// (x1 - x2) / (y1 - y2); against the origin, a size's width / height.
double Ratio(const tPoint<int>& a, const tPoint<int>& b);
// The products x1 x2 and y1 y2.
PointF Mul(const tPoint<float>& a, const tPoint<float>& b);
// The point p turned about the centre by the angle.
PointF RotateAround(const tPoint<float>& p, const tPoint<float>& centre, const Angle& angle);

// A list of float points; its text form is all numbers in order, x1, y1, x2,
// y2 and so on, joined by the format.
class arrPointF : public Stringable, public ArrayR<PointF> {
 public:
  arrPointF() = default;
  arrPointF(const arrPointF& other) : Stringable(), ArrayR<PointF>(other) {}
  arrPointF& operator=(const arrPointF& other) {
    ArrayR<PointF>::operator=(other);
    return *this;
  }
  arrPointF& operator<<(const PointF& p) {
    Add(p);
    return *this;
  }

  String ToString(const char* fmt) const override;
  // An odd count of numbers gives a last point whose y is 0.
  arrPointF& FromString(const String& text, const char* fmt) override;
  bool IsNull() const override { return Count() == 0; }
  const char* DefaultFmt() const override { return ","; }
};

class Vector3F {
 public:
  float x = 0;
  float y = 0;
  float z = 0;

  Vector3F(float x = 0, float y = 0, float z = 0) : x(x), y(y), z(z) {}
  Vector3F(const QVector3D& v) : x(v.x()), y(v.y()), z(v.z()) {}

  Vector3F operator+(const Vector3F& o) const { return Vector3F(x + o.x, y + o.y, z + o.z); }
  Vector3F operator-(const Vector3F& o) const { return Vector3F(x - o.x, y - o.y, z - o.z); }
  Vector3F operator/(float d) const { return Vector3F(x / d, y / d, z / d); }
};

// Exchanges the contents of two blocks of count bytes (two values of one type).
void SwapMem(void* a, void* b, std::size_t count);
