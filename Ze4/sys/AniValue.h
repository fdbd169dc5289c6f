#pragma once
// The value of an animated property: a number held inline, or a point,
// rectangle, vector or colour held in a heap copy that the value owns.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class AniValue {
 public:
  enum Kind : qint32 {
    AniNone = 0,
    AniInt = 1,
    AniReal = 2,
    AniPoint = 10,
    AniRect = 11,
    AniVector3 = 20,
    AniHsl = 25,
  };

  AniValue() = default;
  AniValue(const AniValue& other);
  // A real number, rounded to single precision as SetNumber does.
  AniValue(double number);
  explicit AniValue(const RectF& rect);
  explicit AniValue(const Vector3F& vector);
  explicit AniValue(const Hsl& colour);
  ~AniValue() { Clear(); }
  AniValue& operator=(const AniValue& other);

  // Back to kind 0 and number 0, freeing the heap copy.
  void Clear();
  // Each clears, then stores the value with its kind.
  void SetInt(int number);
  // Animated numbers move in single precision: the double is rounded to the
  // nearest float and kept as a real number.
  void SetNumber(double number);
  void SetPoint(const PointF& point);
  void SetRect(const RectF& rect);
  void SetVector3(float x, float y, float z);
  void SetHsl(const Hsl& colour);

  qint32 Kind() const { return kind; }
  bool IsEmpty() const { return kind == AniNone; }

  // The int of kind 1 as a double, the double of kind 2, else 0.
  double AsDouble() const;
  double AsNumber() const { return AsDouble(); }
  // The same as a float.
  float AsFloat() const;
  // The heap copies; a value of another kind reads as a default one, so a
  // caller that mistakes the kind gets zeros, never a foreign payload.
  PointF AsPoint() const;
  RectF AsRect() const;
  Vector3F AsVector3() const;
  Hsl AsHsl() const;

  // The kind of the first operand decides; the second one is read as that
  // kind. From + (to - from) x f per component, the fraction f possibly
  // beyond 0..1; a hue wraps with the remainder modulo 1 (a negative one
  // stays negative). Whole numbers and the empty kind give an empty value.
  static AniValue Interpolate(const AniValue& from, const AniValue& to, double f);
  // a - b per component for reals, points, rectangles and vectors; else 0.
  static AniValue Difference(const AniValue& a, const AniValue& b);
  // Per component for reals, points and vectors; the union of rectangles;
  // else 0.
  static AniValue Sum(const AniValue& a, const AniValue& b);

  // The left operand's kind decides: whole numbers for kind 1, doubles for
  // kind 2, and false for every other kind.
  bool operator<(const AniValue& other) const;
  bool operator==(const AniValue& other) const;

  qint32 kind = AniNone;
  union {
    qint32 i;
    double d = 0;
  } number;
  // Made and freed only by AniValue's own members, which know its layout.
  void* heap = nullptr;
};
