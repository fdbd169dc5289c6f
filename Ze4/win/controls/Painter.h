#pragma once
// The framework's drawing context over a QPainter. It adds the house
// conventions to Qt's drawing: optional pens and brushes fall back to fixed
// defaults (a null pointer means "not given"), outlines are inset so that
// they stay inside the rectangle given, and angles are degrees with 0 at 12
// o'clock turning clockwise. A Painter keeps no shared state: painters on
// images may draw on any thread, each into its own image.

#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class Image;
class ImgParms;
class QGradient;
class QIcon;
class QPaintDevice;
class QWidget;

// A solid brush of a framework colour, or a gradient brush.
class Brush : public QBrush {
 public:
  explicit Brush(const Color& color) : QBrush(QColor(color), Qt::SolidPattern) {}
  explicit Brush(const QGradient& gradient) : QBrush(gradient) {}
};

// A solid pen of the colour and float width; cap and join are Qt's pen style
// numbers (16 square cap, 64 bevel join unless a caller says otherwise).
QPen MakePen(const Color& color, int cap = 16, int join = 64, float width = 1.0f);

class Painter {
 public:
  enum : quint16 { FlagPainterBorrowed = 0x0001, FlagDeviceBorrowed = 0x0002 };
  // FillPathAt: the point is the box's left-middle rather than its top-left.
  enum : int { PathAtLeftMiddle = 0x80 };

  // Begins painting on the widget at once (only inside its paint event).
  explicit Painter(QWidget* widget);
  // Paints straight into the image's pixels through a QImage view that this
  // painter owns. The image must outlive the painter. One-channel images
  // (Indexed8) cannot be painted on by Qt: such a painter draws nothing.
  explicit Painter(Image& image);
  explicit Painter(Image* image);
  // Begins painting on the device; the device is not recorded.
  explicit Painter(QPaintDevice* device);
  // The device is recorded but not owned: the destructor ends the painting
  // and leaves the device alone.
  explicit Painter(QPaintDevice& device);
  // Around a QPainter someone else owns: it is neither ended nor deleted.
  explicit Painter(QPainter* borrowed);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  QPainter* Qp() const { return painter; }

  // ---- State ----
  void SetFont(const QFont& font) { painter->setFont(font); }
  void SetPen(const QPen& p) { painter->setPen(p); }
  void SetBrush(const QBrush& b) { painter->setBrush(b); }
  // Recolours the painter's own pen and makes it current.
  void SetPenColor(const Color& color);
  void SetOpacity(float opacity) { painter->setOpacity(opacity); }
  void SetAntialias(bool on) { painter->setRenderHint(QPainter::Antialiasing, on); }
  void NoAntialias() { SetAntialias(false); }
  // Antialiasing and smooth pixmap scaling together.
  void SetSmooth(bool on);
  bool IsAntialias() const { return painter->testRenderHint(QPainter::Antialiasing); }
  // An all-zero rectangle switches clipping off rather than clipping all away.
  void SetClipRect(const RectF& rect);
  // (0, 0) when the painter is not active.
  Size DeviceSize() const;
  Rect DeviceRect() const;
  // The rectangle, or the whole device when it is absent or all zero.
  RectF RectOrDevice(const RectF* rect = nullptr) const;

  // ---- Pen and brush of a figure ----
  // Keeps the current brush and pen in this painter's saved slots, then sets
  // the ones given: no brush, and a 1-pixel opaque black pen, by default.
  void UsePenBrush(const QPen* pen = nullptr, const QBrush* brush = nullptr);
  void RestorePenBrush();
  // The rectangle in which an outline of the pen width stays inside rect.
  static RectF InsetForPen(const RectF& rect, int width);

  // ---- Figures ----
  void DrawRect(const RectF& rect, const QPen* pen = nullptr, const QBrush* brush = nullptr);
  // Inset for the pen only when a pen is given.
  void DrawEllipse(const RectF& rect, const QPen* pen = nullptr, const QBrush* brush = nullptr);
  void FillEllipse(const RectF& rect, const Color& color);
  // Leaves the current pen and brush alone.
  void FillEllipsePath(const RectF& rect, const QBrush& brush);
  // In the square of side sqrt(d^2 / 2) centred on the point.
  void DrawCircle(const PointF& centre, const QPen* pen, const QBrush* brush, float d);
  void FillCircle(const PointF& centre, const QBrush& brush, float d);
  void DrawPie(const RectF& rect, const Angle& start, const Angle& span, const QPen* pen = nullptr,
               const QBrush* brush = nullptr);
  void FillPie(const RectF& rect, const Angle& start, const Angle& span, const Color& color);
  // Roundness 1.0 rounds a full half side.
  void FillRoundedRect(const RectF& rect, const SizeF& roundness, const Color& color);
  void DrawRoundedRect(const RectF& rect, const SizeF& roundness, const QPen* pen = nullptr,
                       const QBrush* brush = nullptr);
  // Radius r on the shorter side, stretched along the longer one.
  void DrawRoundedRectAbs(const RectF& rect, const QPen* pen, const QBrush* brush, float r);
  // Fills the truncated integer rectangle; pen and brush untouched.
  void FillRect(const RectF& rect, const Color& color);
  void FillRectBrush(const RectF& rect, const QBrush& brush);
  void Fill(const Color& color);
  void FillGradient(const RectF& rect, const PointF& from, const PointF& to, const Color& first,
                    const Color& second);
  void FillRadial(const RectF& rect, const PointF& centre, const Color& inner, const Color& outer,
                  float radius);
  // Returns the end point, so that lines chain.
  PointF DrawLine(const PointF& from, const PointF& to);
  void DrawPoint(const Point& p);
  // The line and two head strokes of the length, 35 degrees either side of
  // the way back; returns the end point.
  PointF DrawArrow(const PointF& from, const PointF& to, float length);
  // Both diagonals with a round-capped pen; width 0 = the rectangle's width / 6.
  void DrawCross(const RectF& rect, const Color& color, float width);
  // The path scaled uniformly to fit the rectangle, centred in it, filled with
  // the current brush. An empty path draws nothing.
  void FillPathFit(const QPainterPath& path, const RectF& rect);
  // The path's bounding box scaled by the factor with its top-left (or, with
  // PathAtLeftMiddle, its left-middle) at the point. With out given the box
  // is stored there and nothing is drawn; otherwise the path is filled so
  // that it covers exactly that box.
  void FillPathAt(const QPainterPath& path, const PointF& at, int flags, RectF* out, float scale);
  // Marker kinds 1 to 10 (circle, square, triangles up, down and right,
  // pentagon, hexagon, standing and lying golden rectangles, lower half
  // disc); other kinds draw nothing.
  void DrawSymbol(const RectF& rect, int kind, const Color& color);
  // A line on a surface whose opposite edges meet, as on a repeating pattern.
  void DrawWrappedLine(const Point& from, const Point& to, const Rect& area);
  // Rings of light and dark one-pixel edges, fading inwards; flags bit 0
  // sunken. The base colour is the edge, else the fill, else black.
  void DrawBevel(const Rect& rect, int steps, int flags, const Color* edge = nullptr, const Color* fill = nullptr);

  // ---- Polygons, images and icons ----
  // The closed polygon filled with the brush; an empty list draws nothing.
  void FillPolygon(const arrPointF& points, const QBrush& brush);
  // The closed polygon as a path with the pen and brush, which stay set
  // afterwards; asLines draws consecutive pairs of points as separate lines.
  void DrawPolygon(const arrPointF& points, const QPen* pen, const QBrush* brush, bool asLines);
  void DrawIcon(const RectF& rect, const QIcon& icon, bool disabled);
  // The part of the image (null = all of it), unscaled, its top-left at the point.
  void DrawImage(const Point& at, const Image& image, const Rect& part = Rect());
  // The part of the image (null = all of it) scaled into the destination.
  void DrawImage(const Rect& dst, const Image& image, const Rect& src = Rect());
  // The parameters' source rectangle into their destination rectangle; a
  // null destination draws unscaled at (0, 0).
  void DrawImage(const Image& image, const ImgParms& parms);
  // The whole image unscaled at (0, 0).
  void DrawImage(const Image& image) { DrawImage(Point(0, 0), image); }

  // ---- Text ----
  // With out given nothing is drawn and the bounding rectangle is stored
  // there; the bounding rectangle is returned either way.
  RectF DrawTextIn(const String& text, const RectF& rect, int flags, RectF* out = nullptr);
  RectF TextRect(const String& text, const Size& size, int flags) const;
  Size TextSize(const String& text) const;
  // The point starts the base line; returns where the next text would follow.
  Point DrawTextAt(const PointF& at, const String& text);
  void DrawTextPath(const PointF& at, const String& text, const QFont& font);

 private:
  void Begin(QPaintDevice* target);
  void WrappedLine(const Point& a, const Point& b, const Rect& area, int depth, int& budget);

  QPainter* painter = nullptr;
  QPaintDevice* device = nullptr;
  quint16 flags = 0;
  QPen pen;
  QBrush brush;
  QBrush savedBrush{Qt::NoBrush};
  QPen savedPen{QColor(0, 0, 0, 255)};
};

// Saves the QPainter's state for the guard's lifetime.
class PainterSave {
 public:
  explicit PainterSave(Painter& p) : qp(p.Qp()) { qp->save(); }
  ~PainterSave() { qp->restore(); }
  PainterSave(const PainterSave&) = delete;
  PainterSave& operator=(const PainterSave&) = delete;

 private:
  QPainter* qp;
};

// Qt's arc angles (sixteenths of a degree, 0 at 3 o'clock, counter-clockwise)
// from the framework's (degrees, 0 at 12 o'clock, clockwise), truncated.
int QtArcStart(const Angle& start);
int QtArcSpan(const Angle& span);
