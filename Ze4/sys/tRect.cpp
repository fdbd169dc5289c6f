/*
 * Carries out the geometry of int and float rectangles: text form, union and intersection,
 * fitting, growing, anchoring and turning. The int code works with inclusive last pixels and
 * leaves most of the adding and dropping of 1 to Right, Bottom and their setters, while the float
 * code uses plain differences. Union and intersection normalise both operands first, so negative
 * extents are accepted there. Anchor codes link AnchorPoint, which finds a point, with PlaceAt and
 * AlignTo, which move the rectangle by one.
 */
#include "Ze4/sys/tRect.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Numeric.h"

namespace {

int RoundToInt(float v) { return FloatToInt(float(RoundTo(v, 1))); }

}  // namespace

template <class T>
tRect<T> tRect<T>::Normalized() const {
  tRect r(*this);
  // x moves to the far edge before the sign flips, because Right() depends on the old width. An
  // int rectangle with x 5 and width -3 covers 3 to 5: Right() is 3, so it becomes x 3, width 3.
  if (r.width < 0) {
    r.x = Right();
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y = Bottom();
    r.height = -r.height;
  }
  return r;
}

template <class T>
String tRect<T>::ToString(const char* fmt) const {
  const String sep(fmt);
  const T v[4] = {x, y, width, height};
  String out;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += sep;
    if constexpr (IsInt) out += String::FromInt(v[i]);
    else out += String::FromDouble(-1, v[i]);
  }
  return out;
}

template <class T>
tRect<T>& tRect<T>::FromString(const String& text, const char* fmt) {
  float v[4];
  ReadFloats(text, fmt, v, 4);
  if constexpr (IsInt)
    Set(FloatToInt(v[0]), FloatToInt(v[1]), FloatToInt(v[2]), FloatToInt(v[3]));
  else
    Set(v[0], v[1], v[2], v[3]);
  return *this;
}

template class tRect<int>;
template class tRect<float>;

Rect Rect::FromRectF(const tRect<float>& r, bool round) {
  if (!round || r.IsNull())
    return Rect(FloatToInt(r.x), FloatToInt(r.y), FloatToInt(r.width), FloatToInt(r.height));
  // Edges are rounded, not sizes, so neighbours that share an edge still meet. x 0.4 and width 1.2
  // have edges 0.4 and 1.6, rounded to 0 and 2, which gives width 2; rounding the width itself
  // would give 1.
  const int left = RoundToInt(r.x), top = RoundToInt(r.y);
  const int right = RoundToInt(r.x + r.width), bottom = RoundToInt(r.y + r.height);
  Rect out;
  // right and bottom are the first pixels outside, while SetCorners takes the last ones inside.
  out.SetCorners(Point(left, top), Point(right - 1, bottom - 1));
  // Edges that round to the same pixel cover no pixel: the result is empty
  // rather than a rectangle running two pixels backwards.
  if (right == left) out.width = 0;
  if (bottom == top) out.height = 0;
  return out;
}

qint64 Rect::Area() const { return std::llabs(qint64(width) * height); }

float Rect::Diagonal() const { return float(std::sqrt(double(width) * width + double(height) * height)); }

Rect Rect::Union(const tRect<int>& other) const {
  const Rect a = Normalized(), b = other.Normalized();
  // Without these tests an all-zero rectangle would pull the union out to the origin. One of size
  // 0 at another position is not null and still takes part.
  if (a.IsNull()) return b;
  if (b.IsNull()) return a;
  return Rect(Point(qMin(a.x, b.x), qMin(a.y, b.y)), Point(qMax(a.Right(), b.Right()), qMax(a.Bottom(), b.Bottom())));
}

Rect Rect::Intersection(const tRect<int>& other) const {
  const Rect a = Normalized(), b = other.Normalized();
  const int left = qMax(a.x, b.x), top = qMax(a.y, b.y);
  const int right = qMin(a.Right(), b.Right()), bottom = qMin(a.Bottom(), b.Bottom());
  // Edges are inclusive, so equality means one shared column or row. A width of 0 puts Right() at
  // x - 1, so such a rectangle shares nothing.
  if (right >= left && bottom >= top) return Rect(Point(left, top), Point(right, bottom));
  return Rect();
}

Rect& Rect::SetEdges(int left, int top, int right, int bottom) {
  // The corner goes first: SetRight and SetBottom work out the size from the current x and y.
  x = left;
  y = top;
  SetRight(right);
  SetBottom(bottom);
  return *this;
}

void Rect::ChangedStrips(const Rect& a, const Rect& b, QVector<Rect>& list) {
  if (a.Intersection(b).IsNull()) {
    list << a << b;
    return;
  }
  // Each strip lies between the outer and the inner edge of one side. Going from x 0 to x 2 with
  // width 10, the left strip covers 0 to 2 and the right one 9 to 11. The strips overlap at the
  // corners, and one Rect is refilled for each because the list stores copies.
  const int left = qMin(a.x, b.x), farLeft = qMax(a.x, b.x);
  const int top = qMin(a.y, b.y), farTop = qMax(a.y, b.y);
  const int nearRight = qMin(a.Right(), b.Right()), right = qMax(a.Right(), b.Right());
  const int nearBottom = qMin(a.Bottom(), b.Bottom()), bottom = qMax(a.Bottom(), b.Bottom());
  Rect strip;
  list << strip.SetEdges(left, top, farLeft, bottom);
  list << strip.SetEdges(left, top, right, farTop);
  list << strip.SetEdges(nearRight, top, right, bottom);
  list << strip.SetEdges(left, nearBottom, right, bottom);
}

void Rect::FitInto(const tRect<int>& bounds, bool shrink, bool keepAspect) {
  float wr = float(bounds.width) / float(width);
  float hr = float(bounds.height) / float(height);
  if (keepAspect) wr = hr = qMin(wr, hr);
  if (shrink) {
    if (wr < 1) width = FloatToInt(width * wr);
    if (hr < 1) height = FloatToInt(height * hr);
  }
  // The near-edge tests come last so that they win when the rectangle is still too large. Width
  // 120 in bounds from 0 to 99 first gets x -20, then 0.
  if (Right() > bounds.Right()) MoveRightTo(bounds.Right());
  if (Bottom() > bounds.Bottom()) MoveBottomTo(bounds.Bottom());
  if (x < bounds.x) x = bounds.x;
  if (y < bounds.y) y = bounds.y;
}

Rect& Rect::FitInto(int maxWidth, int maxHeight, float* factor, bool allowGrowth, bool nearest) {
  const double inf = std::numeric_limits<double>::infinity();
  const double fw = width != 0 ? double(maxWidth) / double(width) : inf;
  const double fh = height != 0 ? double(maxHeight) / double(height) : inf;
  double f = qMin(fw, fh);
  if (f == inf || (!allowGrowth && f > 1)) {
    f = 1;
  } else {
    // With f 0.5 a side of 3 scales to 1.5, which gives 2 with nearest and 1 without.
    const auto side = [nearest, f](int length) {
      const double scaled = double(length) * f;
      return nearest ? int(std::lround(scaled)) : int(scaled);
    };
    width = side(width);
    height = side(height);
  }
  if (factor) *factor = float(f);
  return *this;
}

bool Rect::ContainsPoint(const tPoint<float>& p) const {
  return x <= p.x && p.x <= Right() && y <= p.y && p.y <= Bottom();
}

Rect& Rect::Inflate(int dx, int dy, int anchor) {
  if (dy == kSameAsDx) dy = dx;
  switch (anchor) {
    // The size takes all of dx and the position half of it, so an odd amount goes mostly to the
    // far side: dx 3 moves x by 1 and the right edge by 2.
    case kInflateCentre:
      x -= dx / 2;
      y -= dy / 2;
      break;
    case kInflateTopLeft: break;
    case kInflateBottomRight:
      x -= dx;
      y -= dy;
      break;
    default: return *this;
  }
  width += dx;
  height += dy;
  return *this;
}

Rect& Rect::ScaleAboutCentre(int anchor, float fx, float fy) {
  return Inflate(FloatToInt(width * fx - width), FloatToInt(height * fy - height), anchor);
}

RectF& RectF::SetEdges(float left, float top, float right, float bottom) {
  MoveTo(left, top);
  SetRight(right);
  SetBottom(bottom);
  return *this;
}

RectF RectF::Translated(const tPoint<float>& p) const {
  RectF r(*this);
  r += p;
  return r;
}

PointGlobal RectF::GlobalTopLeft() const { return PointGlobal(x, y); }

// The single-edge codes 6 to 9 name no point here and give (0, 0), unlike in Rect::AnchorPoint.
PointF RectF::AnchorPoint(int code) const {
  switch (code) {
    case kCenter: return Center();
    case kTopLeft: return PointF(x, y);
    case kTopRight: return TopRight();
    case kBottomRight: return BottomRight();
    case kBottomLeft: return BottomLeft();
    case kMidLeft: return PointF(x, y + height / 2);
    case kMidTop: return PointF(x + width / 2, y);
    case kMidRight: return PointF(Right(), y + height / 2);
    case kMidBottom: return PointF(x + width / 2, Bottom());
    default: return PointF(0, 0);
  }
}

bool RectF::Contains(const tRect<float>& other) const {
  const RectF a = Normalized(), b = other.Normalized();
  return b.x >= a.x && b.y >= a.y && b.Right() <= a.Right() && b.Bottom() <= a.Bottom();
}

void RectF::ClampPoint(tPoint<float>& p) const {
  if (p.x < x) p.x = x;
  if (p.y < y) p.y = y;
  if (p.x > Right()) p.x = Right();
  if (p.y > Bottom()) p.y = Bottom();
}

void RectF::KeepInsideH(const tRect<float>& bounds) {
  // The far edge is tested last and wins, so a rectangle wider than the bounds overhangs on the
  // left, the reverse of Rect::FitInto. Width 120 at x -10, in bounds from 0 to 100, goes to x 0
  // and then to -20.
  if (x < bounds.x) x = bounds.x;
  if (Right() > bounds.Right()) x -= Right() - bounds.Right();
}

void RectF::KeepInsideV(const tRect<float>& bounds) {
  if (y < bounds.y) y = bounds.y;
  if (Bottom() > bounds.Bottom()) y -= Bottom() - bounds.Bottom();
}

void RectF::CenterH(const tRect<float>& bounds, float offset) {
  x = offset + bounds.x + (bounds.width - width) / 2;
}

void RectF::CenterV(const tRect<float>& bounds, float offset) {
  y = offset + bounds.y + (bounds.height - height) / 2;
}

void RectF::AlignTo(int ownAnchor, const tRect<float>& other, int otherAnchor, const tPoint<float>& offset) {
  // The way from the own anchor to the other's, plus the offset, is how far the whole rectangle
  // moves. The copy into RectF is needed because tRect has no AnchorPoint.
  Offset(RectF(other).AnchorPoint(otherAnchor) - AnchorPoint(ownAnchor) + offset);
}

RectF RectF::Rotated(const tPoint<float>& centre, const Angle& angle) const {
  // Turning can swap the order of the corners, hence Normalized. A quarter turn gives the turned
  // box; at other angles the result spans just these two corners and can be smaller than the
  // turned shape.
  return RectF(RotateAround(TopLeft(), centre, angle), RotateAround(BottomRight(), centre, angle)).Normalized();
}

RectF operator*(const tRect<float>& r, float factor) {
  return RectF(r.x * factor, r.y * factor, r.width * factor, r.height * factor);
}

RectF operator/(const tRect<float>& r, float divisor) { return r * (1 / divisor); }

RectF operator-(const tRect<float>& a, const tRect<float>& b) {
  return RectF(a.x - b.x, a.y - b.y, a.width - b.width, a.height - b.height);
}

PointF ClampToScreens(const tPoint<float>& p, const ArrayR<Rect>& screens, const tPoint<float>& fallback) {
  for (int i = 0; i < screens.Count(); ++i)
    if (screens.At(i).ContainsPoint(p)) return p;
  // The search runs from the end, so where screens overlap the last one counts; an empty list
  // falls through to the fallback point.
  for (int i = screens.Count() - 1; i >= 0; --i)
    if (screens.At(i).ContainsPoint(fallback)) {
      PointF out(p);
      RectF(screens.At(i)).ClampPoint(out);
      return out;
    }
  return fallback;
}

RectF RectF::PlaceAt(int anchor, const tPoint<float>& p) {
  const float w = width, h = height;
  switch (anchor) {
    case kCenter: MoveTo(p.x - w / 2, p.y - h / 2); break;
    case kTopLeft: MoveTo(p.x, p.y); break;
    case kTopRight: MoveTo(p.x - w, p.y); break;
    case kBottomRight: MoveTo(p.x - w, p.y - h); break;
    case kBottomLeft: MoveTo(p.x, p.y - h); break;
    case kLeftEdge: x = p.x; break;
    case kTopEdge: y = p.y; break;
    case kRightEdge: x = p.x - w; break;
    case kBottomEdge: y = p.y - h; break;
    case kMidLeft: MoveTo(p.x, p.y - h / 2); break;
    case kMidTop: MoveTo(p.x - w / 2, p.y); break;
    case kMidBottom: MoveTo(p.x - w / 2, p.y - h); break;
    default: break;
  }
  return *this;
}

Rect Rect::PlaceAt(int anchor, const tPoint<int>& p) {
  const int w = width, h = height;
  switch (anchor) {
    case 1: MoveTo(p.x - w / 2, p.y - h / 2); break;
    case 2: MoveTo(p.x, p.y); break;
    // The + 1 in the right and bottom codes comes from the inclusive far pixel: width 10 placed on
    // p.x 9 gives x 0, and Right() is 9 again.
    case 3: MoveTo(p.x - w + 1, p.y); break;
    case 4: MoveTo(p.x - w + 1, p.y - h + 1); break;
    case 5: MoveTo(p.x, p.y - h + 1); break;
    case 6: x = p.x; break;
    case 7: y = p.y; break;
    case 8: x = p.x - w + 1; break;
    case 9: y = p.y - h + 1; break;
    case 10: MoveTo(p.x, p.y - h / 2); break;
    case 11: MoveTo(p.x - w / 2, p.y); break;
    case 12: MoveTo(p.x - w + 1, p.y - h / 2); break;
    // Unlike the bottom corners, the bottom middle puts the rectangle wholly
    // above the point.
    case 13: MoveTo(p.x - w / 2, p.y - h); break;
    default: break;
  }
  return *this;
}

Point Rect::AnchorPoint(int code) const {
  switch (code) {
    case 1: return Point(x + width / 2, y + height / 2);
    case 2: case 6: case 7: return Point(x, y);
    case 3: return Point(Right(), y);
    case 4: return Point(Right(), Bottom());
    case 5: return Point(x, Bottom());
    case 8: return Point(Right(), y);
    case 9: return Point(x, Bottom());
    case 10: return Point(x, y + height / 2);
    case 11: return Point(x + width / 2, y);
    case 12: return Point(Right(), y + height / 2);
    // One below Bottom(), to match PlaceAt, which subtracts the full height for this code.
    case 13: return Point(x + width / 2, y + height);
    default: return Point(0, 0);
  }
}

RectF RectF::Inflated(int anchor, float dw, float dh) const {
  switch (anchor) {
    case kInflateCentre: return RectF(x - dw / 2, y - dh / 2, width + dw, height + dh);
    case kInflateTopLeft: return RectF(x, y, width + dw, height + dh);
    case kInflateBottomRight: return RectF(x - dw, y - dh, width + dw, height + dh);
    default: return *this;
  }
}

RectF& RectF::Inflate(int anchor, float dw, float dh) {
  // Inflated does not know the special value, so it is replaced first. The exact comparison works
  // because float holds -999999 without rounding.
  if (dh == kSameAsDw) dh = dw;
  return *this = Inflated(anchor, dw, dh);
}

RectF RectF::ScaledAbout(int anchor, float fx, float fy) const {
  if (fy == -1) fy = fx;
  // Inflated takes amounts of growth, not factors: width 10 with fx 1.5 grows by 5, and around the
  // centre x moves back by 2.5.
  return Inflated(anchor, width * fx - width, height * fy - height);
}

RectF& RectF::FitInto(const tSize<float>& target, bool enlarge, float* factor) {
  // A side of length 0 sets no limit; with both 0 there is nothing to scale,
  // and dividing would turn the rectangle into NaN.
  const float inf = std::numeric_limits<float>::infinity();
  const float fw = width != 0 ? target.x / width : inf;
  const float fh = height != 0 ? target.y / height : inf;
  float f = qMin(fw, fh);
  if (f == inf || (!enlarge && f > 1)) f = 1;
  else {
    width *= f;
    height *= f;
  }
  if (factor) *factor = f;
  return *this;
}

RectF RectF::InscribedSquare(float factor) const {
  // The diagonal of the square is the height times the factor; the width plays no part. Height 10
  // with factor 1 gives a side of about 7.07.
  const float side = height / std::sqrt(2.0f) * factor;
  RectF square(0, 0, side, side);
  return square.CentreIn(*this);
}

RectF RectF::Intersection(const tRect<float>& a, const tRect<float>& b) {
  const RectF na = a.Normalized(), nb = b.Normalized();
  const float left = qMax(na.x, nb.x), top = qMax(na.y, nb.y);
  const float right = qMin(na.Right(), nb.Right()), bottom = qMin(na.Bottom(), nb.Bottom());
  if (left > right || top > bottom) return RectF();
  return RectF().SetEdges(left, top, right, bottom);
}

RectF RectF::United(const tRect<float>& a, const tRect<float>& b) {
  const RectF na = a.Normalized(), nb = b.Normalized();
  if (na.IsNull()) return nb;
  if (nb.IsNull()) return na;
  return RectF().SetEdges(qMin(na.x, nb.x), qMin(na.y, nb.y), qMax(na.Right(), nb.Right()),
                          qMax(na.Bottom(), nb.Bottom()));
}

int RectF::Area() const { return FloatToInt(std::fabs(width * height)); }

RectF RectF::Scaled(float f) const { return *this * f; }

Rect Rect::TurnAbout(const tPoint<int>& centre, const Angle& angle) const {
  const PointF c(float(centre.x), float(centre.y));
  const PointF a = RotateAround(PointF(float(x), float(y)), c, angle);
  const PointF b = RotateAround(PointF(float(Right()), float(Bottom())), c, angle);
  Rect turned;
  turned.SetCorners(Point(int(std::lround(a.x)), int(std::lround(a.y))),
                    Point(int(std::lround(b.x)), int(std::lround(b.y))));
  // A turn can put the far corner before the near one, which leaves a negative extent. (0, 0, 4,
  // 2) turned by a quarter about (0, 0) sends its last pixel (3, 1) to (-1, 3), so the width is
  // -2. It becomes 2, and x, worked out from the new width, is 0 - 2 + 1 = -1; the result is (-1,
  // 0, 2, 4).
  if (turned.width < 0) {
    turned.width = -turned.width;
    turned.x = turned.x - turned.width + 1;
  }
  if (turned.height < 0) {
    turned.height = -turned.height;
    turned.y = turned.y - turned.height + 1;
  }
  return turned;
}

Rect& Rect::Scale(float factor) {
  // Position and size are rounded separately, so the far edge need not be the scaled far edge: x 1
  // and width 1 times 1.5 give x 2 and width 2, which end at 4, while 2 x 1.5 is 3.
  x = int(std::lround(x * factor));
  y = int(std::lround(y * factor));
  width = int(std::lround(width * factor));
  height = int(std::lround(height * factor));
  return *this;
}
