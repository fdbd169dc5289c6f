#pragma once
// Angles that carry their unit: a Degree or a Radian is handed around as an
// Angle, and whoever needs a number asks for it in the unit it works in.

#include "Ze4/sys/tPoint.h"

class Angle {
 public:
  virtual bool IsRadian() const = 0;
  // The value in degrees (inDegrees true) or in radians.
  virtual float Value(bool inDegrees) const = 0;
  virtual float FullCircle() const = 0;
  // Into (-half circle, half circle].
  virtual Angle& NormalizeSigned() = 0;
  // Adds full circles while the value is negative.
  virtual Angle& MakePositive() = 0;

  // Into [0, full circle).
  Angle& Normalize();
  float Degrees() const { return Value(true); }

 protected:
  explicit Angle(float value) : value(value) {}
  Angle(const Angle& other) = default;
  // Copies the stored number unchanged; both sides are of one kind.
  Angle& operator=(const Angle& other) {
    value = other.value;
    return *this;
  }
  // Not virtual: an angle is never destroyed through an Angle pointer.
  ~Angle() = default;

  float value;
};

class Degree : public Angle {
 public:
  // Unless keep is set the value is wrapped by fmod(value + 360, 360): a value
  // from -360 up lands in [0, 360); one below -360 stays negative.
  explicit Degree(double value = 0, bool keep = false);
  // The other angle's degrees, not wrapped.
  Degree(const Angle& other) : Angle(other.Degrees()) {}
  Degree(const Degree& other) = default;
  Degree& operator=(const Degree& other) = default;

  bool IsRadian() const override { return false; }
  float Value(bool inDegrees) const override;
  float FullCircle() const override { return 360.0f; }
  Degree& NormalizeSigned() override;
  Degree& MakePositive() override;
};

class Radian : public Angle {
 public:
  // Unless keep is set the value is wrapped by fmod(value + 2 pi, 2 pi).
  explicit Radian(double value = 0, bool keep = false);
  Radian(const Radian& other) = default;
  Radian& operator=(const Radian& other) = default;

  bool IsRadian() const override { return true; }
  float Value(bool inDegrees) const override;
  float FullCircle() const override;
  Radian& NormalizeSigned() override;
  Radian& MakePositive() override;
};

// d minus a, not wrapped.
Degree operator-(const Degree& d, const Angle& a);
// d plus a, wrapped.
Degree operator+(const Degree& d, const Angle& a);

// The direction from a to b in [0, 360). Screen y grows downward, so 90 points down.
Degree AngleTo(const tPoint<float>& a, const tPoint<float>& b);

// A length with a direction.
class Polar {
 public:
  float length = 0;
  Degree direction;

  Polar() = default;
  Polar(const Angle& angle, float length) : length(length), direction(angle.Degrees(), true) {}
};
