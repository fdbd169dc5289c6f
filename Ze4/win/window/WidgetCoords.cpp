/*
 * Maps points and rectangles between widget, parent and screen coordinates through the QWidget
 * behind a framework widget. The rectangle mappings move only the top-left corner and put the size
 * back unchanged, and the float overloads round first and then use the integer ones. GlobalToLocal
 * stands apart: it needs no QWidget and subtracts the corner that the object itself reports.
 */
#include "Ze4/win/window/WidgetCoords.h"

#include <QtWidgets/QWidget>

#include "Ze4/win/window/AWidget.h"

namespace {
const QWidget* Qw(const AWidget* widget) { return AWidget::ToQWidget(widget); }
}  // namespace

Point MapToGlobal(const AWidget* widget, const Point& local) {
  const QWidget* w = Qw(widget);
  return w ? Point(w->mapToGlobal(QPoint(local))) : Point();
}

Point MapFromGlobal(const AWidget* widget, const Point& global) {
  const QWidget* w = Qw(widget);
  return w ? Point(w->mapFromGlobal(QPoint(global))) : Point();
}

Point MapParentToGlobal(const AWidget* widget, const Point& inParent) {
  const QWidget* w = Qw(widget);
  // The point goes by way of the widget's own coordinates: with the widget at (10, 20) in its
  // parent, (15, 25) first becomes (5, 5).
  return w ? Point(w->mapToGlobal(w->mapFromParent(QPoint(inParent)))) : Point();
}

Rect LocalRectOf(const AWidget* widget) {
  const QWidget* w = Qw(widget);
  return w ? Rect(w->rect()) : Rect();
}

Rect GeometryOf(const AWidget* widget) {
  const QWidget* w = Qw(widget);
  return w ? Rect(w->geometry()) : Rect();
}

Size SizeOf(const AWidget* widget) { return LocalRectOf(widget).GetSize(); }

Rect GlobalRectOf(const AWidget* widget) { return ParentRectToGlobal(widget, GeometryOf(widget)); }

Rect ParentRectToGlobal(const AWidget* widget, const Rect& inParent) {
  // Without a widget only the corner falls back to zero; the size is still the argument's.
  return Rect(MapParentToGlobal(widget, inParent.TopLeft()), inParent.GetSize());
}

Rect GlobalRectToParent(const AWidget* widget, const Rect& global) {
  const QWidget* w = Qw(widget);
  if (!w) return Rect();
  return Rect(Point(w->mapToParent(w->mapFromGlobal(QPoint(Point(global.TopLeft()))))), global.GetSize());
}

Rect MapRectToGlobal(const AWidget* widget, const Rect& local) {
  return Rect(MapToGlobal(widget, local.TopLeft()), local.GetSize());
}

Rect MapRectFromGlobal(const AWidget* widget, const Rect& global) {
  return Rect(MapFromGlobal(widget, global.TopLeft()), global.GetSize());
}

PointGlobal MapPointToGlobal(const PointF& local, const AWidget* widget) {
  const Point g = MapToGlobal(widget, tPoint<float>::FromPointF(local, true));
  return PointGlobal(float(g.x), float(g.y));
}

RectF MapRectToGlobal(const RectF& local, const AWidget* widget) {
  // Mapped like the others, a null rectangle would come back placed at the widget's screen corner.
  if (local.IsNull()) return RectF();
  return RectF(MapRectToGlobal(widget, Rect::FromRectF(local, true)));
}

Rect MapRectFromGlobal(const AWidget* widget, const RectF& global) {
  return MapRectFromGlobal(widget, Rect::FromRectF(global, true));
}

RectF MapRectFromGlobal(const RectF& global, const AWidget* widget) {
  return RectF(MapRectFromGlobal(widget, global));
}

PointF GlobalToLocal(const IsRectGlobal* object, const PointF& global) {
  // Without an object the point comes back unchanged, not zeroed as in the widget mappings.
  if (!object) return global;
  const PointGlobal corner = object->GetRectGlobal().GlobalTopLeft();
  return global - corner;
}

PointF GlobalToLocal(const PointF& global, const IsRectGlobal* object) { return GlobalToLocal(object, global); }

Point GlobalToLocalRounded(const IsRectGlobal* object, const PointF& global) {
  // Rounding comes after the subtraction: 12.4 less a corner at 10.5 is 1.9 and gives 2, while
  // rounding both first would give 1.
  return tPoint<float>::FromPointF(GlobalToLocal(object, global), true);
}
