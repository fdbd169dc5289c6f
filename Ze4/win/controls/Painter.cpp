/*
 * Draws figures, images, icons and text through a QPainter that is either created here or borrowed
 * from the caller. Figure calls that take a pen and a brush install them with UsePenBrush, and
 * most put the painter's own pair back with RestorePenBrush. That pair is kept in two members, not
 * on a stack, so a second UsePenBrush before the restore would lose it. Compound figures such as
 * symbols, bevels and wrapped lines are built from the simpler calls. Text measuring uses the
 * painter's current font, so the font has to be set first.
 */
#include "Ze4/win/controls/Painter.h"

#include <QtGui/QTransform>

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPaintEngine>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QWidget>
#include <cmath>

#include "image/Image.h"
#include "image/ImgParms.h"
#include "image/QtImgEngine.h"

namespace {
// Outermost calls of DrawWrappedLine stop nesting beyond this depth.
constexpr int kWrapMaxDepth = 100;
// Each call may nest twice, so points far outside the area could otherwise
// take time exponential in the depth; this many nested draws per outermost
// call are more than any line that wraps a few times needs.
constexpr int kWrapBudget = 4096;
constexpr double kPi = 3.14159265358979323846;
// The golden ratio; the two oblong symbols of DrawSymbol divide the rectangle's width by it.
constexpr double kPhi = 1.618033988749895;

QRectF ToQ(const RectF& r) { return QRectF(r.x, r.y, r.width, r.height); }
}  // namespace

QPen MakePen(const Color& color, int cap, int join, float width) {
  return QPen(QBrush(QColor(color), Qt::SolidPattern), qreal(width), Qt::SolidLine, Qt::PenCapStyle(cap),
              Qt::PenJoinStyle(join));
}

// Qt counts sixteenths of a degree anticlockwise from three o'clock, these angles run clockwise
// from twelve: a start of 90 gives 0, a start of 0 gives 1440, the top.
int QtArcStart(const Angle& start) { return int(16 * (90 - start.Degrees())); }
// Clockwise is negative for Qt, so a span of 90 degrees becomes -1440.
int QtArcSpan(const Angle& span) { return int(16 * -span.Degrees()); }

// ---- Construction and end ----

Painter::Painter(QWidget* widget) : painter(new QPainter(widget)) {}

Painter::Painter(Image& image) : painter(new QPainter) {
  // The view becomes the device, without the borrowed flag, so the destructor ends the painting on
  // it and then deletes it.
  QImage* view = new QImage(QtImgEngine::View(image));
  if (image.Format() == 1) QtImgEngine::SetGrayColorTable(*view);
  device = view;
  // Qt refuses (with a warning) to paint on a null or Indexed8 QImage; such a
  // painter stays inactive and its drawing calls do nothing.
  if (!view->isNull() && view->format() != QImage::Format_Indexed8) painter->begin(view);
}

Painter::Painter(Image* image) : Painter(*image) {}

Painter::Painter(QPaintDevice* target) : painter(new QPainter) { Begin(target); }

// The target is noted as the device so that the destructor ends the painting on it; the flag keeps
// it from being deleted there.
Painter::Painter(QPaintDevice& target) : painter(new QPainter), device(&target), flags(FlagDeviceBorrowed) {
  Begin(&target);
}

// The caller keeps the QPainter, which has to stay alive for as long as this object draws with it.
Painter::Painter(QPainter* borrowed) : painter(borrowed), flags(FlagPainterBorrowed) {}

// A null target leaves the painter inactive.
void Painter::Begin(QPaintDevice* target) {
  if (target) painter->begin(target);
}

Painter::~Painter() {
  // The painting ends before the device goes, so an image's pixels hold it all.
  if (device && painter->isActive()) painter->end();
  if (!(flags & FlagDeviceBorrowed)) delete device;
  device = nullptr;
  if (!(flags & FlagPainterBorrowed)) delete painter;
  painter = nullptr;
}

// ---- State ----

void Painter::SetPenColor(const Color& color) {
  // Starts from the pen member, not from the painter's current pen: width and style come from the
  // member, whatever pen the painter holds at the moment.
  pen.setColor(QColor(color));
  painter->setPen(pen);
}

void Painter::SetSmooth(bool on) {
  painter->setRenderHint(QPainter::Antialiasing, on);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, on);
}

void Painter::SetClipRect(const RectF& rect) {
  // A null rectangle switches clipping off instead of clipping everything away.
  if (rect.IsNull()) painter->setClipRect(QRectF(), Qt::NoClip);
  else painter->setClipRect(ToQ(rect), Qt::ReplaceClip);
}

Size Painter::DeviceSize() const {
  // The engine is asked rather than the device member, which a borrowed QPainter does not fill. An
  // inactive painter has no engine; the size is then 0 by 0 and Fill covers nothing.
  QPaintEngine* engine = painter->paintEngine();
  QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
  if (!target) return Size(0, 0);
  return Size(target->width(), target->height());
}

Rect Painter::DeviceRect() const {
  const Size size = DeviceSize();
  return Rect(0, 0, size.x, size.y);
}

RectF Painter::RectOrDevice(const RectF* rect) const {
  if (rect && !rect->IsNull()) return *rect;
  return RectF(DeviceRect());
}

// ---- Pen and brush of a figure ----

void Painter::UsePenBrush(const QPen* usePen, const QBrush* useBrush) {
  // Without a brush the figure is not filled; without a pen it gets a black one of width 1, not
  // the painter's own. A caller who wants no outline passes a Qt::NoPen pen, as FillEllipse does.
  savedBrush = painter->brush();
  painter->setBrush(useBrush ? *useBrush : QBrush(Qt::NoBrush));
  savedPen = painter->pen();
  painter->setPen(usePen ? *usePen : MakePen(Color(0, 0, 0, 255), 16, 64, 1));
}

void Painter::RestorePenBrush() {
  painter->setBrush(savedBrush);
  painter->setPen(savedPen);
}

RectF Painter::InsetForPen(const RectF& rect, int width) {
  // Qt centres the stroke on the outline, so the edges move in to keep the stroke inside the
  // rectangle. With a width of 4, edges at 0 and 10 become 2 and 8, and the stroke covers 0 to 10.
  // With a width of 1 the half is 0 and they become 0 and 9, the first and the last pixel.
  const int h = width / 2;
  RectF out;
  out.SetEdges(rect.x + h, rect.y + h, rect.Right() - width + h, rect.Bottom() - width + h);
  return out;
}

// ---- Figures ----

void Painter::DrawRect(const RectF& rect, const QPen* usePen, const QBrush* useBrush) {
  UsePenBrush(usePen, useBrush);
  // The width is read back from the painter, so the default pen counts as well; a fraction is cut,
  // and 1.5 insets like 1.
  painter->drawRect(ToQ(InsetForPen(rect, int(painter->pen().widthF()))));
  RestorePenBrush();
}

void Painter::DrawEllipse(const RectF& rect, const QPen* usePen, const QBrush* useBrush) {
  UsePenBrush(usePen, useBrush);
  painter->drawEllipse(ToQ(usePen ? InsetForPen(rect, int(usePen->widthF())) : rect));
  RestorePenBrush();
}

void Painter::FillEllipse(const RectF& rect, const Color& color) {
  const QPen none(Qt::NoPen);
  const Brush fill(color);
  UsePenBrush(&none, &fill);
  painter->drawEllipse(ToQ(rect));
  RestorePenBrush();
}

void Painter::FillEllipsePath(const RectF& rect, const QBrush& fill) {
  QPainterPath path;
  path.addEllipse(ToQ(rect));
  // fillPath takes its brush as an argument and uses no pen, so there is nothing to save or
  // restore.
  painter->fillPath(path, fill);
}

namespace {
RectF CircleSquare(const PointF& centre, float d) {
  // The value d is the diagonal of the square, not its side: 10 gives a side of about 7.07, which
  // is the diameter of the circle drawn in it.
  const float side = std::sqrt(d * d / 2);
  return RectF(centre.x - side / 2, centre.y - side / 2, side, side);
}
}  // namespace

void Painter::DrawCircle(const PointF& centre, const QPen* usePen, const QBrush* useBrush, float d) {
  DrawEllipse(CircleSquare(centre, d), usePen, useBrush);
}

void Painter::FillCircle(const PointF& centre, const QBrush& fill, float d) {
  FillEllipsePath(CircleSquare(centre, d), fill);
}

void Painter::DrawPie(const RectF& rect, const Angle& start, const Angle& span, const QPen* usePen,
                      const QBrush* useBrush) {
  UsePenBrush(usePen, useBrush);
  painter->drawPie(ToQ(rect), QtArcStart(start), QtArcSpan(span));
  RestorePenBrush();
}

void Painter::FillPie(const RectF& rect, const Angle& start, const Angle& span, const Color& color) {
  const QPen none(Qt::NoPen);
  const Brush fill(color);
  DrawPie(rect, start, span, &none, &fill);
}

void Painter::FillRoundedRect(const RectF& rect, const SizeF& roundness, const Color& color) {
  const QPen none(Qt::NoPen);
  const Brush fill(color);
  DrawRoundedRect(rect, roundness, &none, &fill);
}

void Painter::DrawRoundedRect(const RectF& rect, const SizeF& roundness, const QPen* usePen,
                              const QBrush* useBrush) {
  UsePenBrush(usePen, useBrush);
  // Qt's relative radii are percentages of half the side, so a roundness of 1 rounds the whole
  // side. A roundness of 0.5 on a width of 80 passes 50 and gives a radius of 20.
  painter->drawRoundedRect(ToQ(rect), roundness.x * 100, roundness.y * 100, Qt::RelativeSize);
  RestorePenBrush();
}

void Painter::DrawRoundedRectAbs(const RectF& rect, const QPen* usePen, const QBrush* useBrush, float r) {
  // The radius along the longer side grows with the ratio of the sides, so corners of an oblong
  // are elliptical: 200 by 100 with r of 10 gives 20 across and 10 down.
  qreal rx = r, ry = r;
  // A degenerate side keeps plain radii instead of dividing by zero.
  if (rect.height < rect.width && rect.height != 0) rx = qreal(r) * rect.width / rect.height;
  else if (rect.height >= rect.width && rect.width != 0) ry = qreal(r) * rect.height / rect.width;
  UsePenBrush(usePen, useBrush);
  painter->drawRoundedRect(ToQ(rect), rx, ry, Qt::AbsoluteSize);
  RestorePenBrush();
}

void Painter::FillRect(const RectF& rect, const Color& color) {
  // Each value is cut to a whole number by itself: x of 1.9 with a width of 2.9 fills pixels 1 and
  // 2. FillRectBrush keeps the fractions.
  painter->fillRect(QRect(int(rect.x), int(rect.y), int(rect.width), int(rect.height)), QColor(color));
}

void Painter::FillRectBrush(const RectF& rect, const QBrush& fill) { painter->fillRect(ToQ(rect), fill); }

// The rectangle is in the painter's coordinates, so a transform or clip in force shifts or limits
// what is filled.
void Painter::Fill(const Color& color) { FillRect(RectF(DeviceRect()), color); }

void Painter::FillGradient(const RectF& rect, const PointF& from, const PointF& to, const Color& first,
                           const Color& second) {
  // The two points are in the painter's coordinates, not relative to the rectangle. Beyond them Qt
  // goes on with the end colours.
  QLinearGradient gradient(QPointF(from.x, from.y), QPointF(to.x, to.y));
  gradient.setColorAt(0, QColor(first));
  gradient.setColorAt(1, QColor(second));
  FillRectBrush(rect, Brush(gradient));
}

void Painter::FillRadial(const RectF& rect, const PointF& centre, const Color& inner, const Color& outer,
                         float radius) {
  QRadialGradient gradient(QPointF(centre.x, centre.y), radius);
  gradient.setColorAt(0, QColor(inner));
  gradient.setColorAt(1, QColor(outer));
  FillRectBrush(rect, Brush(gradient));
}

PointF Painter::DrawLine(const PointF& from, const PointF& to) {
  painter->drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
  // Returning the end lets a caller use it as the start of the next line.
  return to;
}

void Painter::DrawPoint(const Point& p) { painter->drawPoint(QPoint(p.x, p.y)); }

PointF Painter::DrawArrow(const PointF& from, const PointF& to, float length) {
  DrawLine(from, to);
  const double direction = std::atan2(double(to.y) - from.y, double(to.x) - from.x);
  // The barbs lie 35 degrees to either side of the way back. For a line running right to (100, 50)
  // with a length of 10 they end near (91.8, 55.7) and (91.8, 44.3).
  for (double turn : {145.0, 215.0}) {
    const double a = direction + turn * kPi / 180;
    DrawLine(to, PointF(float(to.x + length * std::cos(a)), float(to.y + length * std::sin(a))));
  }
  return to;
}

void Painter::DrawCross(const RectF& rect, const Color& color, float width) {
  // A width of 0 asks for a sixth of the rectangle's width, at least 1: 30 gives 5, while 3 gives
  // 0.5 and so 1. The pen set below stays in the painter.
  if (width == 0) width = rect.width / 6;
  if (width < 1) width = 1;
  painter->setPen(MakePen(color, Qt::RoundCap, 64, width));
  DrawLine(rect.TopLeft(), rect.BottomRight());
  DrawLine(rect.TopRight(), rect.BottomLeft());
}

void Painter::FillPathFit(const QPainterPath& path, const RectF& rect) {
  if (path.isEmpty()) return;
  const QRectF bounds = path.boundingRect();
  // A path without extent on one axis (a straight line) fits by the other;
  // one without extent on both has nothing to scale.
  const bool wide = bounds.width() > 0, high = bounds.height() > 0;
  if (!wide && !high) return;
  double f;
  // The smaller factor makes both sides fit. Bounds of 20 by 10 in a square of 100 give 5, so the
  // path becomes 100 by 50 and is centred with 25 free above and below.
  if (wide && high) f = qMin(rect.width / bounds.width(), rect.height / bounds.height());
  else if (wide) f = rect.width / bounds.width();
  else f = rect.height / bounds.height();
  const double w = bounds.width() * f, h = bounds.height() * f;
  const double bx = rect.x + (rect.width - w) / 2, by = rect.y + (rect.height - h) / 2;
  // The path is mapped, not the painter scaled: a gradient or pattern brush
  // keeps the caller's coordinates instead of being stretched with the path.
  QTransform fit = QTransform::fromTranslate(bx - bounds.x() * f, by - bounds.y() * f);
  // QTransform::scale acts before the translation already in the matrix, so a point goes to f
  // times itself plus the offset, and the corner of the bounds lands on bx, by.
  fit.scale(f, f);
  painter->fillPath(fit.map(path), painter->brush());
}

void Painter::FillPathAt(const QPainterPath& path, const PointF& at, int pathFlags, RectF* out, float scale) {
  // The box is the scaled bounds, placed with its top left corner at the point or, with
  // PathAtLeftMiddle, with the middle of its left edge there: a height of 20 at y of 50 then
  // starts at 40. When out is given the box is only measured and nothing is filled.
  const QRectF bounds = path.boundingRect();
  RectF box(float(bounds.x() * scale), float(bounds.y() * scale), float(bounds.width() * scale),
            float(bounds.height() * scale));
  box.MoveTo(at.x, (pathFlags & PathAtLeftMiddle) ? at.y - box.height / 2 : at.y);
  if (out) {
    *out = box;
    return;
  }
  PainterSave keep(*this);
  // The path's own offset is taken out, so that what is filled covers the box.
  painter->translate(box.x - bounds.x() * scale, box.y - bounds.y() * scale);
  // Here the painter itself is scaled, so a gradient or pattern brush is scaled along with the
  // path, unlike in FillPathFit.
  painter->scale(scale, scale);
  painter->fillPath(path, painter->brush());
}

void Painter::DrawSymbol(const RectF& rect, int kind, const Color& color) {
  if (kind < 1 || kind > 10) return;
  const QPen outline = MakePen(color, 16, 64, 1);
  const Brush fill(color);
  const PointF centre = rect.Center();
  const float r = rect.width / 2;
  // The angle a0 is counted from straight down, because y grows downwards: 0 puts the first corner
  // at the bottom, kPi at the top and kPi / 2 at the right. Corners are cut to whole pixels.
  const auto polygon = [&](int n, double a0, double radius) {
    arrPointF points;
    for (int i = 0; i < n; ++i) {
      const double a = a0 + i * 2 * kPi / n;
      points.Add(PointF(float(int(centre.x + radius * std::sin(a))), float(int(centre.y + radius * std::cos(a)))));
    }
    DrawPolygon(points, &outline, &fill, false);
  };
  // The polygons leave their pen and brush set; the caller's come back here.
  PainterSave keep(*this);
  switch (kind) {
    case 1:
      DrawEllipse(rect, &outline, &fill);
      break;
    case 2:
      DrawRect(RectF(centre.x - rect.width * 0.45f, centre.y - rect.height * 0.45f, rect.width * 0.9f,
                     rect.height * 0.9f),
               &outline, &fill);
      break;
    case 3:
      // The factor makes the triangle larger than the circle inside the rectangle. In a square of
      // 20 the top corner lies 13.5 above the centre, 3.5 outside, and the lower corners 6.75
      // below it.
      polygon(3, kPi, r * 1.35);
      break;
    case 4:
      polygon(3, 0, r * 1.35);
      break;
    case 5:
      polygon(3, kPi / 2, r * 1.35);
      break;
    case 6:
      polygon(5, kPi, r * 1.15);
      break;
    case 7:
      // The extra 30 degrees turn the hexagon so that it has flat edges at the top and bottom and
      // corners at the left and right.
      polygon(6, kPi + kPi / 6, r * 1.1);
      break;
    case 8: {
      // A width of 20 gives 12, set in by 4 on the left; the height stays that of the rectangle.
      const int w = int(rect.width / kPhi);
      DrawRect(RectF(float(int(rect.x + (rect.width - w) / 2)), rect.y, float(w), rect.height), &outline, &fill);
      break;
    }
    case 9: {
      const int h = int(rect.width / kPhi);
      DrawRect(RectF(rect.x, float(int(rect.y + (rect.height - h) / 2)), rect.width, float(h)), &outline, &fill);
      break;
    }
    case 10:
      // From three o'clock clockwise through half a turn: the lower half of the disc.
      DrawPie(rect, Degree(90), Degree(180), &outline, &fill);
      break;
  }
}

void Painter::DrawWrappedLine(const Point& from, const Point& to, const Rect& area) {
  // One count is shared by reference among all nested calls of this line, so it limits their total
  // and not each branch.
  int budget = kWrapBudget;
  WrappedLine(from, to, area, 1, budget);
}

void Painter::WrappedLine(const Point& a, const Point& b, const Rect& area, int depth, int& budget) {
  // At either limit the rest of the line is silently left out.
  if (depth > kWrapMaxDepth || --budget < 0) return;
  const int right = area.x + area.width - 1, bottom = area.y + area.height - 1;
  const auto inside = [&](const Point& p) { return area.x <= p.x && p.x <= right && area.y <= p.y && p.y <= bottom; };
  if (inside(a) && inside(b)) {
    DrawLine(PointF(a), PointF(b));
    return;
  }
  const auto draw = [&](const Point& p, const Point& q) { WrappedLine(p, q, area, depth + 1, budget); };
  Point e = b;
  if (e.x > right) {
    // A line that runs straight down or up beyond the right edge has no
    // crossing: it lies wholly on the far side and comes back shifted.
    if (b.x == a.x) return draw(Point(a.x - area.width, a.y), Point(e.x - area.width, e.y));
    // The line is cut at the edge and its rest comes in on the opposite side. In an area of 100 by
    // 100 at the origin, (90, 50) to (110, 60) is cut at (99, 54); the rest runs from (0, 54) to
    // (10, 60).
    const double k = double(b.y - a.y) / (b.x - a.x);
    Point c(right, int(a.y + k * (right - a.x)));
    draw(a, c);
    c.x = area.x;
    e.x -= area.width;
    draw(c, e);
  } else if (e.y > bottom) {
    if (b.y == a.y) return draw(Point(a.x, a.y - area.height), Point(e.x, e.y - area.height));
    const double k = double(b.x - a.x) / (b.y - a.y);
    Point c(int(a.x + k * (bottom - a.y)), bottom);
    draw(a, c);
    c.y = area.y;
    e.y -= area.height;
    draw(c, e);
  } else if (a.x < area.x) {
    if (b.x == a.x) return draw(Point(a.x + area.width, a.y), Point(e.x + area.width, e.y));
    const double k = double(b.y - a.y) / (b.x - a.x);
    // The part outside on the left is moved right by the area's width. With the same area, (-10,
    // 50) to (10, 60) gives (0, 55) to (10, 60) and then (90, 50) to (100, 55), whose end is past
    // pixel 99 and is split once more.
    const Point c(area.x, int(a.y + k * (area.x - a.x)));
    if (a.x < e.x) draw(c, e);
    draw(Point(a.x + area.width, a.y), Point(c.x + area.width, c.y));
  } else if (a.y < area.y) {
    if (b.y == a.y) return draw(Point(a.x, a.y + area.height), Point(e.x, e.y + area.height));
    const double k = double(b.x - a.x) / (b.y - a.y);
    const Point c(int(a.x + k * (area.y - a.y)), area.y);
    if (a.y < e.y) draw(c, e);
    draw(Point(a.x, a.y + area.height), Point(c.x, c.y + area.height));
  }
}

void Painter::DrawBevel(const Rect& rect, int steps, int bevelFlags, const Color* edge, const Color* fill) {
  PainterSave keep(*this);
  // The shades come from the edge colour, else from the fill, else from black.
  const Color base = edge ? *edge : fill ? *fill : Color(0, 0, 0, 255);
  const float v = base.ValueF();
  // The lightening and darkening are limited to what the value range leaves: a value of 0.9 can
  // rise by 0.1 only, but falls by the full 0.35.
  const float up = qMin(1 - v, 0.2f);
  const float down = qMin(v, 0.35f);
  NoAntialias();
  const bool sunken = (bevelFlags & 1) != 0;
  Rect r = rect;
  for (int i = 0; i < steps && r.width > 0 && r.height > 0; ++i) {
    // The outermost ring has the strongest contrast, and each ring inwards comes closer to the
    // base. With 4 steps the last one is a quarter of up lighter and a quarter of down darker.
    const Color light = Color::WithValue(base, v + up * (steps - i) / steps);
    const Color dark = Color::WithValue(base, v - down + i * down / steps);
    const QPen lightPen = MakePen(light, 16, 64, 1), darkPen = MakePen(dark, 16, 64, 1);
    const int x0 = r.x, y0 = r.y, x1 = r.x + r.width - 1, y1 = r.y + r.height - 1;
    painter->setPen(sunken ? darkPen : lightPen);
    DrawLine(PointF(x0, y0), PointF(x1, y0));
    DrawLine(PointF(x0, y0), PointF(x0, y1));
    painter->setPen(sunken ? lightPen : darkPen);
    DrawLine(PointF(x1, y0), PointF(x1, y1));
    DrawLine(PointF(x0, y1), PointF(x1, y1));
    // The top right and bottom left corners belong to a light and a dark line at once. They get
    // the mixed colour last, since the lines would paint over them.
    painter->setPen(MakePen(Color::Mix(light, dark, 0.5f), 16, 64, 1));
    DrawPoint(Point(x0, y1));
    DrawPoint(Point(x1, y0));
    r.Set(r.x + 1, r.y + 1, r.width - 2, r.height - 2);
  }
  // What the rings left over is filled; nothing remains when they used up the rectangle.
  if (fill && r.width > 0 && r.height > 0) FillRect(RectF(r), *fill);
}

// ---- Polygons, images and icons ----

namespace {
QPolygonF ClosedPolygon(const arrPointF& points) {
  QPolygonF polygon;
  polygon.reserve(points.Count() + 1);
  for (int i = 0; i < points.Count(); ++i) polygon << QPointF(points[i].x, points[i].y);
  // Repeating the first point closes the outline. An empty array has no first point, so callers
  // must check the count before.
  polygon << polygon.first();
  return polygon;
}
}  // namespace

void Painter::FillPolygon(const arrPointF& points, const QBrush& fill) {
  if (points.Count() == 0) return;
  QPainterPath path;
  path.addPolygon(ClosedPolygon(points));
  painter->fillPath(path, fill);
}

void Painter::DrawPolygon(const arrPointF& points, const QPen* usePen, const QBrush* useBrush, bool asLines) {
  if (points.Count() == 0) return;
  const QPolygonF polygon = ClosedPolygon(points);
  // There is no restore on either way out: the pen and brush stay in the painter, and a caller who
  // needs the old ones keeps them with a PainterSave.
  UsePenBrush(usePen, useBrush);
  if (asLines) {
    // The closing point is not one of the caller's: it ends no pair.
    for (int i = 0; i + 1 < points.Count(); i += 2) painter->drawLine(polygon[i], polygon[i + 1]);
    return;
  }
  QPainterPath path;
  path.addPolygon(polygon);
  painter->drawPath(path);
}

void Painter::DrawIcon(const RectF& rect, const QIcon& icon, bool disabled) {
  // The rectangle is cut to whole pixels; an icon smaller than it is centred.
  icon.paint(painter, QRect(int(rect.x), int(rect.y), int(rect.width), int(rect.height)), Qt::AlignCenter,
             disabled ? QIcon::Disabled : QIcon::Normal, QIcon::Off);
}

namespace {
// The image's pixels as a QImage without a copy; one channel shows as grey.
QImage ViewOf(const Image& image) {
  // The view borrows the image's memory, so it must not be used after the image is gone.
  QImage view = QtImgEngine::ConstView(image);
  if (image.Format() == 1 && !view.isNull()) QtImgEngine::SetGrayColorTable(view);
  return view;
}
}  // namespace

void Painter::DrawImage(const Point& at, const Image& image, const Rect& part) {
  const QImage view = ViewOf(image);
  if (view.isNull()) return;
  // A null part stands for the whole image, drawn at its own size.
  const Rect src = part.IsNull() ? image.GetRect() : part;
  painter->drawImage(QPoint(at.x, at.y), view, QRect(src), Qt::AutoColor);
}

void Painter::DrawImage(const Rect& dst, const Image& image, const Rect& src) {
  const QImage view = ViewOf(image);
  if (view.isNull()) return;
  // The source is stretched to the target rectangle; the painter's SmoothPixmapTransform hint
  // decides how it is sampled.
  painter->drawImage(QRect(dst), view, QRect(src.IsNull() ? image.GetRect() : src));
}

void Painter::DrawImage(const Image& image, const ImgParms& parms) {
  const Rect src = parms.SrcRect(image);
  // A null target still gives the position, and the source is drawn there unscaled.
  if (parms.dst.IsNull()) {
    DrawImage(parms.dst.TopLeft(), image, src);
    return;
  }
  // The hint is set just for the scaled case and remains in the painter afterwards.
  painter->setRenderHint(QPainter::SmoothPixmapTransform, parms.smooth);
  DrawImage(parms.dst, image, src);
}

// ---- Text ----

RectF Painter::DrawTextIn(const String& text, const RectF& rect, int textFlags, RectF* out) {
  QRectF bounds;
  // Passing out turns the call into a measurement: with TextDontPrint Qt lays the text out and
  // reports its bounds but paints nothing.
  if (out) {
    painter->drawText(ToQ(rect), textFlags | Qt::TextDontPrint, text, &bounds);
    *out = RectF(bounds);
  } else {
    painter->drawText(ToQ(rect), textFlags, text, &bounds);
  }
  return RectF(bounds);
}

RectF Painter::TextRect(const String& text, const Size& size, int textFlags) const {
  // The size matters for alignment and wrapping; without a wrap flag a longer line simply reaches
  // beyond it.
  return RectF(painter->boundingRect(QRectF(0, 0, size.x, size.y), textFlags, text));
}

Size Painter::TextSize(const String& text) const {
  const RectF r = TextRect(text, Size(1000, 1000), Qt::AlignLeft);
  // Fractions are cut, not rounded up: a width of 57.8 is reported as 57.
  return Size(int(r.width), int(r.height));
}

Point Painter::DrawTextAt(const PointF& at, const String& text) {
  // The point is the left end of the baseline, not the top left corner of the text.
  painter->drawText(QPointF(at.x, at.y), text);
  const RectF r = TextRect(text, Size(1000, 1000), Qt::AlignLeft);
  // The answer lies on the same baseline just behind the text, so that another piece can follow
  // there.
  return Point(int(at.x + r.width), int(at.y));
}

void Painter::DrawTextPath(const PointF& at, const String& text, const QFont& font) {
  QPainterPath path;
  path.addText(QPointF(at.x, at.y), font, text);
  // The glyph outlines are stroked with the painter's current pen and filled with its current
  // brush; the font comes from the argument alone.
  painter->drawPath(path);
}
