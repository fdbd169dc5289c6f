/*
 * Copies, frees, compares and calculates with a tagged value, where kind alone tells which type
 * the untyped heap pointer must be cast to. The setters and assignment go through Clear, so an old
 * payload is freed under its old kind before a new one takes its place. The arithmetic reads its
 * operands through the As getters, which turn a mismatched kind into a default value, and builds
 * its result through the setters, so the operands stay untouched.
 */
#include "Ze4/sys/AniValue.h"

#include <algorithm>
#include <cmath>

#include "Ze4/sys/Numeric.h"

namespace {
// The point and rectangle types are polymorphic without a virtual
// destructor; boxed, they are deleted as the exact type they were made as.
struct PointFBox {
  PointF value;
};
// A cast of heap has to name the box for points and rectangles, but the bare type for vectors and
// colours.
struct RectFBox {
  RectF value;
};

// A fraction outside 0..1 extrapolates: from 10 to 20, 0.25 gives 12.5 and 1.5 gives 25.
double Mix(double from, double to, double f) { return from + (to - from) * f; }
// Mixes in double and rounds to float once, at the end.
float MixF(float from, float to, double f) { return float(Mix(from, to, f)); }
}  // namespace

// Assignment clears its target first, which works here because the member initialisers have
// already made this an empty value with a null heap.
AniValue::AniValue(const AniValue& other) { *this = other; }

AniValue::AniValue(double number) { SetNumber(number); }

AniValue::AniValue(const RectF& rect) { SetRect(rect); }

AniValue::AniValue(const Vector3F& vector) : kind(AniVector3), heap(new Vector3F(vector)) {}

AniValue::AniValue(const Hsl& colour) : kind(AniHsl), heap(new Hsl(colour)) {}

AniValue& AniValue::operator=(const AniValue& other) {
  // Without this test Clear would free the very payload that is to be copied.
  if (this == &other) return *this;
  Clear();
  // Must follow Clear, which resets the kind.
  kind = other.kind;
  if (!other.heap) {
    // Copies the whole union, so it serves whole and real numbers alike.
    number = other.number;
    return *this;
  }
  switch (other.kind) {
    case AniPoint:
      heap = new PointFBox(*static_cast<const PointFBox*>(other.heap));
      break;
    case AniRect:
      heap = new RectFBox(*static_cast<const RectFBox*>(other.heap));
      break;
    case AniVector3:
      heap = new Vector3F(*static_cast<const Vector3F*>(other.heap));
      break;
    case AniHsl:
      heap = new Hsl(*static_cast<const Hsl*>(other.heap));
      break;
    default:
      number = other.number;
      break;
  }
  return *this;
}

// The kind must still be the one the payload was made under, since the delete needs its true type.
void AniValue::Clear() {
  switch (kind) {
    case AniPoint:
      delete static_cast<PointFBox*>(heap);
      break;
    case AniRect:
      delete static_cast<RectFBox*>(heap);
      break;
    case AniVector3:
      delete static_cast<Vector3F*>(heap);
      break;
    case AniHsl:
      delete static_cast<Hsl*>(heap);
      break;
    default:
      break;
  }
  // With a null heap and the empty kind, a second Clear, such as the destructor's, frees nothing.
  heap = nullptr;
  kind = AniNone;
  number.d = 0;
}

void AniValue::SetInt(int value) {
  Clear();
  kind = AniInt;
  number.i = value;
}

void AniValue::SetNumber(double value) {
  Clear();
  kind = AniReal;
  // The detour through float changes most decimal fractions: 0.1 is kept as about 0.1000000015.
  number.d = double(float(value));
}

void AniValue::SetPoint(const PointF& point) {
  Clear();
  kind = AniPoint;
  heap = new PointFBox{point};
}

void AniValue::SetRect(const RectF& rect) {
  Clear();
  kind = AniRect;
  heap = new RectFBox{rect};
}

void AniValue::SetVector3(float x, float y, float z) {
  Clear();
  kind = AniVector3;
  heap = new Vector3F(x, y, z);
}

void AniValue::SetHsl(const Hsl& colour) {
  Clear();
  kind = AniHsl;
  heap = new Hsl(colour);
}

double AniValue::AsDouble() const {
  if (kind == AniInt) return double(number.i);
  if (kind == AniReal) return number.d;
  return 0;
}

float AniValue::AsFloat() const {
  // A float holds whole numbers exactly only up to 16777216; 16777217 reads as 16777216.
  if (kind == AniInt) return float(number.i);
  if (kind == AniReal) return float(number.d);
  return 0;
}

PointF AniValue::AsPoint() const {
  // The null test covers a kind without a payload, which assignment copies as it stands.
  return kind == AniPoint && heap ? static_cast<const PointFBox*>(heap)->value : PointF();
}
RectF AniValue::AsRect() const {
  return kind == AniRect && heap ? static_cast<const RectFBox*>(heap)->value : RectF();
}
Vector3F AniValue::AsVector3() const {
  return kind == AniVector3 && heap ? *static_cast<const Vector3F*>(heap) : Vector3F();
}
Hsl AniValue::AsHsl() const { return kind == AniHsl && heap ? *static_cast<const Hsl*>(heap) : Hsl(); }

AniValue AniValue::Interpolate(const AniValue& from, const AniValue& to, double f) {
  AniValue result;
  switch (from.kind) {
    case AniReal:
      result.SetNumber(Mix(from.AsDouble(), to.AsDouble(), f));
      break;
    case AniPoint: {
      const PointF a = from.AsPoint(), b = to.AsPoint();
      result.SetPoint(PointF(MixF(a.x, b.x, f), MixF(a.y, b.y, f)));
      break;
    }
    case AniRect: {
      const RectF a = from.AsRect(), b = to.AsRect();
      result.SetRect(RectF(MixF(a.x, b.x, f), MixF(a.y, b.y, f), MixF(a.width, b.width, f),
                           MixF(a.height, b.height, f)));
      break;
    }
    case AniVector3: {
      const Vector3F a = from.AsVector3(), b = to.AsVector3();
      result.SetVector3(MixF(a.x, b.x, f), MixF(a.y, b.y, f), MixF(a.z, b.z, f));
      break;
    }
    case AniHsl: {
      const Hsl a = from.AsHsl(), b = to.AsHsl();
      // Hues mix as plain numbers, not the shorter way round the circle: 0.9 to 0.1 at 0.5 gives
      // 0.5. The remainder matters when the mix passes 1: 0.8 to 0.9 at 3 gives 1.1, which becomes
      // 0.1.
      const float hue = std::fmod(MixF(a.hue, b.hue, f), 1.0f);
      result.SetHsl(Hsl(hue, MixF(a.saturation, b.saturation, f), MixF(a.lightness, b.lightness, f)));
      break;
    }
    default:
      break;
  }
  return result;
}

AniValue AniValue::Difference(const AniValue& a, const AniValue& b) {
  AniValue result;
  switch (a.kind) {
    case AniReal:
      return AniValue(a.AsDouble() - b.AsDouble());
    case AniPoint: {
      const PointF p = a.AsPoint(), q = b.AsPoint();
      result.SetPoint(PointF(p.x - q.x, p.y - q.y));
      return result;
    }
    case AniRect: {
      const RectF p = a.AsRect(), q = b.AsRect();
      // Sizes are subtracted too, so width and height may be negative.
      result.SetRect(RectF(p.x - q.x, p.y - q.y, p.width - q.width, p.height - q.height));
      return result;
    }
    case AniVector3: {
      const Vector3F p = a.AsVector3(), q = b.AsVector3();
      result.SetVector3(p.x - q.x, p.y - q.y, p.z - q.z);
      return result;
    }
    default:
      // This is a real 0 whatever the kind of a, so whole numbers and colours come back as
      // AniReal.
      return AniValue(0);
  }
}

AniValue AniValue::Sum(const AniValue& a, const AniValue& b) {
  AniValue result;
  switch (a.kind) {
    case AniReal:
      return AniValue(a.AsDouble() + b.AsDouble());
    case AniPoint: {
      const PointF p = a.AsPoint(), q = b.AsPoint();
      result.SetPoint(PointF(p.x + q.x, p.y + q.y));
      return result;
    }
    case AniRect: {
      // Edge by edge, so that a rectangle of size 0 still counts where it is.
      const RectF p = a.AsRect(), q = b.AsRect();
      const float left = std::min(p.x, q.x), top = std::min(p.y, q.y);
      const float right = std::max(p.x + p.width, q.x + q.width);
      const float bottom = std::max(p.y + p.height, q.y + q.height);
      // For example (0, 0, 10, 10) and (20, 5, 0, 0) give (0, 0, 20, 10). Being a union, it does
      // not undo Difference.
      result.SetRect(RectF(left, top, right - left, bottom - top));
      return result;
    }
    case AniVector3: {
      const Vector3F p = a.AsVector3(), q = b.AsVector3();
      result.SetVector3(p.x + q.x, p.y + q.y, p.z + q.z);
      return result;
    }
    default:
      return AniValue(0);
  }
}

bool AniValue::operator<(const AniValue& other) const {
  // Both sides pass through float, so neighbouring whole numbers beyond 16777216 can compare as
  // equal.
  if (kind == AniInt) return RoundTo(AsFloat(), 1) < RoundTo(other.AsFloat(), 1);
  if (kind == AniReal) return AsDouble() < other.AsDouble();
  return false;
}

bool AniValue::operator==(const AniValue& other) const {
  if (kind == AniInt) return RoundTo(AsFloat(), 1) == RoundTo(other.AsFloat(), 1);
  if (kind == AniReal) return AsDouble() == other.AsDouble();
  // A point, rectangle, vector, colour or empty value is thus unequal even to itself.
  return false;
}
