#include "Ze4/sys/AniValue.h"

#include "Ze4/sys/Numeric.h"

namespace {
// The point and rectangle types are polymorphic without a virtual
// destructor; boxed, they are deleted as the exact type they were made as.
struct PointFBox {
  PointF value;
};
struct RectFBox {
  RectF value;
};
}  // namespace

AniValue::AniValue(const AniValue& other) { *this = other; }

AniValue::AniValue(const Vector3F& vector) : kind(KindVector3F), heap(new Vector3F(vector)) {}

AniValue::AniValue(const Hsl& colour) : kind(KindHsl), heap(new Hsl(colour)) {}

AniValue& AniValue::operator=(const AniValue& other) {
  if (this == &other) return *this;
  Clear();
  kind = other.kind;
  if (!other.heap) {
    number = other.number;
    return *this;
  }
  switch (other.kind) {
    case KindPointF:
      heap = new PointFBox(*static_cast<const PointFBox*>(other.heap));
      break;
    case KindRectF:
      heap = new RectFBox(*static_cast<const RectFBox*>(other.heap));
      break;
    case KindVector3F:
      heap = new Vector3F(*static_cast<const Vector3F*>(other.heap));
      break;
    case KindHsl:
      heap = new Hsl(*static_cast<const Hsl*>(other.heap));
      break;
    default:
      number = other.number;
      break;
  }
  return *this;
}

void AniValue::Clear() {
  switch (kind) {
    case KindPointF:
      delete static_cast<PointFBox*>(heap);
      break;
    case KindRectF:
      delete static_cast<RectFBox*>(heap);
      break;
    case KindVector3F:
      delete static_cast<Vector3F*>(heap);
      break;
    case KindHsl:
      delete static_cast<Hsl*>(heap);
      break;
    default:
      break;
  }
  heap = nullptr;
  kind = KindNone;
  number.d = 0;
}

void AniValue::SetInt(int value) {
  Clear();
  kind = KindInt;
  number.i = value;
}

void AniValue::SetDouble(double value) {
  Clear();
  kind = KindDouble;
  number.d = value;
}

double AniValue::AsDouble() const {
  if (kind == KindInt) return double(number.i);
  if (kind == KindDouble) return number.d;
  return 0;
}

float AniValue::AsFloat() const {
  if (kind == KindInt) return float(number.i);
  if (kind == KindDouble) return float(number.d);
  return 0;
}

PointF AniValue::AsPointF() const {
  return kind == KindPointF && heap ? static_cast<const PointFBox*>(heap)->value : PointF();
}
RectF AniValue::AsRectF() const {
  return kind == KindRectF && heap ? static_cast<const RectFBox*>(heap)->value : RectF();
}
Vector3F AniValue::AsVector3F() const {
  return kind == KindVector3F && heap ? *static_cast<const Vector3F*>(heap) : Vector3F();
}
Hsl AniValue::AsHsl() const { return kind == KindHsl && heap ? *static_cast<const Hsl*>(heap) : Hsl(); }

bool AniValue::operator<(const AniValue& other) const {
  if (kind == KindInt) return RoundTo(AsFloat(), 1) < RoundTo(other.AsFloat(), 1);
  if (kind == KindDouble) return AsDouble() < other.AsDouble();
  return false;
}

bool AniValue::operator==(const AniValue& other) const {
  if (kind == KindInt) return RoundTo(AsFloat(), 1) == RoundTo(other.AsFloat(), 1);
  if (kind == KindDouble) return AsDouble() == other.AsDouble();
  return false;
}
