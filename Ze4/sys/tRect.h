#pragma once
// Rectangles over int (pixels) and float. An int rectangle counts its right
// and bottom edges inside (Right = x + width - 1, with x its last column when
// the width is negative); a float one does not (Right = x + width).

#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QVector>
#include <type_traits>

#include "Ze4/sys/tPoint.h"

class PointGlobal;

template <class T>
class tRect : public Stringable {
 public:
  T x = 0;
  T y = 0;
  T width = 0;
  T height = 0;

  tRect() = default;
  tRect(T x, T y, T width, T height) : x(x), y(y), width(width), height(height) {}
  // From a top-left and a bottom-right corner; for int rectangles both corners
  // are inside.
  tRect(const tPoint<T>& topLeft, const tPoint<T>& bottomRight) : x(topLeft.x), y(topLeft.y) {
    SetBottomRight(bottomRight);
  }
  tRect(const tRect& o) : Stringable(), x(o.x), y(o.y), width(o.width), height(o.height) {}
  tRect& operator=(const tRect& o) {
    Set(o.x, o.y, o.width, o.height);
    return *this;
  }

  void Set(T nx, T ny, T w, T h) {
    x = nx;
    y = ny;
    width = w;
    height = h;
  }
  T X() const { return x; }
  T Y() const { return y; }
  T Width() const { return width; }
  T Height() const { return height; }
  void SetX(T v) { x = v; }
  void SetY(T v) { y = v; }
  void SetWidth(T v) { width = v; }
  void SetHeight(T v) { height = v; }
  tRect& SetSize(const tPoint<T>& size) {
    width = size.x;
    height = size.y;
    return *this;
  }
  tRect& SetPos(T nx, T ny) {
    x = nx;
    y = ny;
    return *this;
  }
  bool NotEquals(const tRect& o) const { return x != o.x || y != o.y || width != o.width || height != o.height; }

  T Right() const { return Far(x, width); }
  T Bottom() const { return Far(y, height); }
  // Move one edge and keep the opposite one (SetTopLeft instead moves the
  // whole rectangle).
  void SetLeft(T nx) {
    width += x - nx;
    x = nx;
  }
  void SetTop(T ny) {
    height += y - ny;
    y = ny;
  }
  // Moves the rectangle; its size is kept.
  tRect& SetTopLeft(const tPoint<T>& p) { return SetPos(p.x, p.y); }
  void SetRight(T r) { width = Extent(x, r); }
  void SetBottom(T b) { height = Extent(y, b); }
  void SetBottomRight(const tPoint<T>& p) {
    SetRight(p.x);
    SetBottom(p.y);
  }
  void SetCorners(const tPoint<T>& topLeft, const tPoint<T>& bottomRight) {
    SetPos(topLeft.x, topLeft.y);
    SetBottomRight(bottomRight);
  }

  void MoveTo(T nx, T ny) {
    x = nx;
    y = ny;
  }
  void MoveTo(const tPoint<T>& p) { MoveTo(p.x, p.y); }
  // Keep the size; put the right (bottom) edge at the coordinate.
  void MoveRightTo(T r) { x = r - width + (IsInt ? 1 : 0); }
  void MoveBottomTo(T b) { y = b - height + (IsInt ? 1 : 0); }
  tPoint<T> TopLeft() const { return tPoint<T>(x, y); }
  tPoint<T> BottomRight() const { return tPoint<T>(Right(), Bottom()); }
  // For int rectangles the halves are truncated toward zero.
  T CenterX() const { return x + width / 2; }
  T CenterY() const { return y + height / 2; }
  // Moves this rectangle to the middle of the other; the size is kept.
  tRect& CenterIn(const tRect& o) {
    x = o.x + (o.width - width) / 2;
    y = o.y + (o.height - height) / 2;
    return *this;
  }

  // A negative extent turned positive over the same pixels.
  tRect Normalized() const;

  String ToString(const char* fmt) const override;
  tRect& FromString(const String& text, const char* fmt) override;
  bool IsNull() const override { return x == 0 && y == 0 && width == 0 && height == 0; }
  const char* DefaultFmt() const override { return ","; }

 private:
  static constexpr bool IsInt = std::is_same<T, int>::value;
  static T Far(T pos, T extent) {
    if (!IsInt) return pos + extent;
    return extent >= 0 ? pos + extent - 1 : pos + extent + 1;
  }
  static T Extent(T pos, T far) {
    if (!IsInt) return far - pos;
    return far >= pos ? far - pos + 1 : far - pos - 1;
  }
};

extern template class tRect<int>;
extern template class tRect<float>;

class RectF;

class Rect : public tRect<int> {
 public:
  Rect() = default;
  Rect(int x, int y, int width, int height) : tRect<int>(x, y, width, height) {}
  Rect(const tRect<int>& r) : tRect<int>(r) {}
  Rect(const QRect& r) : tRect<int>(r.x(), r.y(), r.width(), r.height()) {}
  Rect(const tPoint<int>& topLeft, const tSize<int>& size) : tRect<int>(topLeft.x, topLeft.y, size.x, size.y) {}
  Rect(const tPoint<int>& topLeft, const tPoint<int>& bottomRight) : tRect<int>(topLeft, bottomRight) {}

  // An int rectangle from a float one: truncated, or with round set (and a
  // rectangle that is not null) each edge to its nearest whole pixel, halves
  // away from zero, so it covers the pixels from the rounded left edge up to
  // the rounded right edge.
  static Rect FromRectF(const tRect<float>& r, bool round);
  static Rect FromRectF(const tRect<int>& r, bool round) { return Rect(r); }

  // |width x height|, in 64 bits so that no size overflows.
  qint64 Area() const;
  Size GetSize() const { return Size(width, height); }
  float Diagonal() const;
  // The smallest rectangle over both (a null one is left out).
  Rect Union(const tRect<int>& other) const;
  // The pixels both cover; (0, 0, 0, 0) when they share none.
  Rect Intersection(const tRect<int>& other) const;
  // Sets the top-left corner, then the inclusive right and bottom edges.
  Rect& SetEdges(int left, int top, int right, int bottom);
  // Appends to the list (not cleared) what must be repainted when a
  // rectangle changes from a to b: both when they share no pixel, else the
  // four strips between their edges (edge lines included), each across the
  // bounding box of both.
  static void ChangedStrips(const Rect& a, const Rect& b, QVector<Rect>& list);
  // Shrinks (optionally keeping the aspect) and moves this rectangle into the
  // bounds; one larger than the bounds ends at their top-left corner.
  void FitInto(const tRect<int>& bounds, bool shrink, bool keepAspect);
  // Scales the size (the position kept) by f = min(maxWidth / width,
  // maxHeight / height) when growing is allowed or f is at most 1, each
  // side rounded half away from zero with nearest, else truncated; *factor
  // (when given) receives f, or 1 when the size stays. A side of 0 sets no
  // limit; with both 0 the size stays.
  Rect& FitInto(int maxWidth, int maxHeight, float* factor, bool allowGrowth, bool nearest);
  bool ContainsPoint(const tPoint<float>& p) const;
  // The rectangle spanned by the top-left and bottom-right corners turned
  // about the centre, each rounded to a whole pixel, made positive again.
  Rect TurnAbout(const tPoint<int>& centre, const Angle& angle) const;
  // x, y, width and height each times the factor, rounded.
  Rect& Scale(float factor);
  operator QRect() const { return QRect(x, y, width, height); }
  QRect ToQRect() const { return QRect(x, y, width, height); }
  QRectF ToQRectF() const { return QRectF(x, y, width, height); }

  // The corners and the tests below take a negative size as it stands, with
  // the far edges of Right and Bottom.
  Point TopRight() const { return Point(Right(), y); }
  Point BottomLeft() const { return Point(x, Bottom()); }
  // The exact middle, halves kept.
  PointF CenterF() const { return PointF(x + width / 2.0f, y + height / 2.0f); }
  Rect& Translate(const tPoint<int>& by) {
    x += by.x;
    y += by.y;
    return *this;
  }
  Rect Translated(int dx, int dy) const { return Rect(x + dx, y + dy, width, height); }

  // Anchors of Inflate: the point that stays where it is.
  enum InflateAnchor { kInflateCentre = 1, kInflateTopLeft = 2, kInflateBottomRight = 3 };
  // dy passed as this means dy = dx.
  static constexpr int kSameAsDx = -999999;
  // Grows by (dx, dy) keeping the anchor; an unknown anchor changes nothing.
  // Around the centre each side moves by half, truncated toward zero.
  Rect& Inflate(int dx, int dy, int anchor);
  Rect& Inflate(const tPoint<int>& by, int anchor) { return Inflate(by.x, by.y, anchor); }
  // Inflate by (width x fx - width, height x fy - height), truncated.
  Rect& ScaleAboutCentre(int anchor, float fx, float fy);
  // Becomes the Union with the other.
  Rect& Unite(const tRect<int>& other) { return *this = Union(other); }

  // Anchor codes of PlaceAt and AnchorPoint: 1 centre, 2 top-left, 3 top-right,
  // 4 bottom-right, 5 bottom-left, 6 left edge, 7 top edge, 8 right edge,
  // 9 bottom edge, 10 left middle, 11 top middle, 12 right middle, 13 bottom
  // middle. The right and bottom corners are the inclusive last pixels.
  // Moves this rectangle (size kept) so that the anchor lies on the point and
  // returns a copy; an edge code moves one axis only, an unknown code nothing.
  Rect PlaceAt(int anchor, const tPoint<int>& p);
  // The point of the anchor: PlaceAt of the same code onto it leaves the
  // rectangle where it is. (0, 0) for an unknown code.
  Point AnchorPoint(int code) const;
  Rect& Union(const tRect<int>& other, Rect& result) const { return result = Union(other); }
  // Overlap on both axes, the last pixels included.
  bool Intersects(const tRect<int>& o) const {
    return x <= o.Right() && Right() >= o.x && y <= o.Bottom() && Bottom() >= o.y;
  }
  bool Contains(const tPoint<int>& p) const { return SpansX(p.x) && SpansY(p.y); }
  bool SpansX(int px) const { return x <= px && px <= Right(); }
  bool SpansY(int py) const { return y <= py && py <= Bottom(); }
};

class RectF : public tRect<float> {
 public:
  // Anchor codes of AnchorPoint and AlignTo.
  enum Anchor {
    kCenter = 1,
    kTopLeft = 2,
    kTopRight = 3,
    kBottomRight = 4,
    kBottomLeft = 5,
    kMidLeft = 10,
    kMidTop = 11,
    kMidRight = 12,
    kMidBottom = 13,
  };

  RectF() = default;
  RectF(float x, float y, float width, float height) : tRect<float>(x, y, width, height) {}
  RectF(const tRect<float>& r) : tRect<float>(r) {}
  RectF(const tRect<int>& r) : tRect<float>(float(r.x), float(r.y), float(r.width), float(r.height)) {}
  RectF(const QRectF& r) : tRect<float>(float(r.x()), float(r.y()), float(r.width()), float(r.height())) {}
  // (x1, y1, x2 - x1, y2 - y1).
  RectF(const tPoint<float>& topLeft, const tPoint<float>& bottomRight) : tRect<float>(topLeft, bottomRight) {}

  // The rectangle (left, top, right - left, bottom - top).
  RectF& SetEdges(float left, float top, float right, float bottom);
  void Offset(const tPoint<float>& p) { MoveTo(x + p.x, y + p.y); }
  RectF& operator+=(const tPoint<float>& p) {
    Offset(p);
    return *this;
  }
  RectF Translated(const tPoint<float>& p) const;
  RectF Translated(const tRect<float>& by) const { return Translated(by.TopLeft()); }

  PointF TopRight() const { return PointF(Right(), y); }
  PointF BottomRight() const { return PointF(Right(), Bottom()); }
  PointF BottomLeft() const { return PointF(x, Bottom()); }
  PointGlobal GlobalTopLeft() const;
  PointF Center() const { return PointF(x + width / 2, y + height / 2); }
  // The point named by an anchor code; (0, 0) for an unknown code.
  PointF AnchorPoint(int code) const;

  // The other rectangle lies inside this one, edges included.
  bool Contains(const tRect<float>& other) const;
  // Moves the point into this rectangle.
  void ClampPoint(tPoint<float>& p) const;
  // Moves this rectangle into the bounds along one axis, its near edge first.
  void KeepInsideH(const tRect<float>& bounds);
  void KeepInsideV(const tRect<float>& bounds);
  void CenterH(const tRect<float>& bounds, float offset = 0);
  void CenterV(const tRect<float>& bounds, float offset = 0);
  // Moves this rectangle so its anchor lands on the other's anchor, plus offset.
  void AlignTo(int ownAnchor, const tRect<float>& other, int otherAnchor,
               const tPoint<float>& offset = tPoint<float>());
  // The rectangle spanned by the turned top-left and bottom-right corners.
  RectF Rotated(const tPoint<float>& centre, const Angle& angle) const;
  void Rotate(const tPoint<float>& centre, const Angle& angle) { *this = Rotated(centre, angle); }

  // One axis at a time (vertical false: x and widths, true: y and heights),
  // for code that treats both axes alike.
  float AxisPos(bool vertical) const { return vertical ? y : x; }
  void SetAxisPos(bool vertical, float v) { (vertical ? y : x) = v; }
  float AxisFar(bool vertical) const { return vertical ? Bottom() : Right(); }
  void MoveAxisFarTo(bool vertical, float v) {
    if (vertical) MoveBottomTo(v);
    else MoveRightTo(v);
  }

  operator QRectF() const { return QRectF(x, y, width, height); }

  RectF(const tPoint<float>& topLeft, const SizeF& size) : tRect<float>(topLeft.x, topLeft.y, size.x, size.y) {}
  // x, y from a; the far corner b.
  RectF& FromPoints(const tPoint<float>& a, const tPoint<float>& b) {
    Set(a.x, a.y, b.x - a.x, b.y - a.y);
    return *this;
  }
  RectF& FromQRectF(const QRectF& r) { return *this = RectF(r); }
  QRectF ToQRectF() const { return QRectF(x, y, width, height); }
  RectF& SetWidth(float w) {
    width = w;
    return *this;
  }
  // Moves the rectangle; its size is kept.
  RectF& SetTopLeft(const tPoint<float>& p) {
    MoveTo(p.x, p.y);
    return *this;
  }
  RectF MovedTo(float nx, float ny) const { return RectF(nx, ny, width, height); }
  RectF& Translate(float dx, float dy) {
    MoveTo(x + dx, y + dy);
    return *this;
  }
  RectF Translated(int dx, int dy) const { return RectF(x + float(dx), y + float(dy), width, height); }

  PointF TopCentre() const { return AnchorPoint(kMidTop); }
  PointF BottomCentre() const { return AnchorPoint(kMidBottom); }
  PointF LeftMiddle() const { return AnchorPoint(kMidLeft); }
  PointF RightMiddle() const { return AnchorPoint(kMidRight); }
  RectF& CentreAt(const tPoint<float>& p) {
    MoveTo(p.x - width / 2, p.y - height / 2);
    return *this;
  }
  RectF& CentreIn(const tRect<float>& o) {
    CenterIn(o);
    return *this;
  }
  // Anchors of PlaceAt beyond those of AnchorPoint: one edge onto the point's
  // coordinate, the other axis left alone. Anchor 12 (and any unknown one)
  // leaves the rectangle where it is.
  enum PlaceAnchor { kLeftEdge = 6, kTopEdge = 7, kRightEdge = 8, kBottomEdge = 9 };
  // Moves this rectangle so that the anchor lies on the point and returns a copy.
  RectF PlaceAt(int anchor, const tPoint<float>& p);
  RectF Scaled(float f) const;

  // Anchors of Inflate and Inflated: the point that stays where it is.
  enum InflateAnchor { kInflateCentre = 1, kInflateTopLeft = 2, kInflateBottomRight = 3 };
  // dh passed as this to Inflate means dh = dw.
  static constexpr float kSameAsDw = -999999;
  // A copy grown by (dw, dh) keeping the anchor; an unknown anchor gives an
  // unchanged copy.
  RectF Inflated(int anchor, float dw, float dh) const;
  RectF& Inflate(int anchor, float dw, float dh);
  // fy = -1 means fy = fx.
  RectF ScaledAbout(int anchor, float fx, float fy = -1) const;
  // Scales the size (the position kept) by the largest factor that fits the
  // target; without enlarge a rectangle that fits already stays as it is.
  // The factor used goes to *factor (1 when nothing changed).
  RectF& FitInto(const tSize<float>& target, bool enlarge, float* factor);
  // A square of side height / sqrt(2) x factor on this rectangle's centre.
  RectF InscribedSquare(float factor) const;
  // Both rectangles are normalised first. Touching rectangles give a
  // rectangle of width or height 0; apart ones the all-zero rectangle.
  static RectF Intersection(const tRect<float>& a, const tRect<float>& b);
  // Both normalised; a null one is left out.
  static RectF United(const tRect<float>& a, const tRect<float>& b);
  // |width x height|, truncated.
  int Area() const;
};

// A rectangle in global screen coordinates.
class RectGlobal : public RectF {
 public:
  RectGlobal() = default;
  RectGlobal(float x, float y, float width, float height) : RectF(x, y, width, height) {}
  RectGlobal(const tRect<float>& r) : RectF(r) {}
};

RectF operator*(const tRect<float>& r, float factor);
RectF operator/(const tRect<float>& r, float divisor);
RectF operator-(const tRect<float>& a, const tRect<float>& b);

// The point when some screen holds it; otherwise the point kept inside the
// last screen that holds the fallback point, or the fallback point itself.
PointF ClampToScreens(const tPoint<float>& p, const ArrayR<Rect>& screens, const tPoint<float>& fallback);
