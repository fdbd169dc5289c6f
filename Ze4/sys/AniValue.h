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
    KindNone = 0,
    KindInt = 1,
    KindDouble = 2,
    KindPointF = 10,
    KindRectF = 11,
    KindVector3F = 20,
    KindHsl = 25,
  };

  AniValue() = default;
  AniValue(const AniValue& other);
  explicit AniValue(const Vector3F& vector);
  explicit AniValue(const Hsl& colour);
  ~AniValue() { Clear(); }
  AniValue& operator=(const AniValue& other);

  // Back to kind 0 and number 0, freeing the heap copy.
  void Clear();
  void SetInt(int number);
  void SetDouble(double number);

  // The int of kind 1 as a double, the double of kind 2, else 0.
  double AsDouble() const;
  // The heap copies; a value of another kind reads as a default one.
  PointF AsPointF() const;
  RectF AsRectF() const;
  Vector3F AsVector3F() const;
  Hsl AsHsl() const;

  // The left operand's kind decides: whole numbers for kind 1, doubles for
  // kind 2, and false for every other kind.
  bool operator<(const AniValue& other) const;
  bool operator==(const AniValue& other) const;

  qint32 kind = KindNone;
  union {
    qint32 i;
    double d = 0;
  } number;
  // Made and freed only by AniValue's own members, which know its layout.
  void* heap = nullptr;

 private:
  // The number of kind 1 or 2 as a float, else 0.
  float AsFloat() const;
};
