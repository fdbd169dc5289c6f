#pragma once
// Going between a widget's own coordinates (origin at its top-left corner),
// its parent's (those of its geometry: the screen's for a window) and the
// screen's. Float positions are rounded to whole pixels, halves away from
// zero, before Qt maps them. Each operation works on the QWidget of the
// framework widget; for a null widget, or one that is no QWidget, the
// results are zero.

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class AWidget;
class IsRectGlobal;

Point MapToGlobal(const AWidget* widget, const Point& local);
Point MapFromGlobal(const AWidget* widget, const Point& global);
Point MapParentToGlobal(const AWidget* widget, const Point& inParent);

// (0, 0, width, height): the whole widget.
Rect LocalRectOf(const AWidget* widget);
// The widget's position in its parent's coordinates, and its size.
Rect GeometryOf(const AWidget* widget);
Size SizeOf(const AWidget* widget);
// The widget's rectangle on the screen.
Rect GlobalRectOf(const AWidget* widget);

// These move the top-left corner and keep width and height.
Rect ParentRectToGlobal(const AWidget* widget, const Rect& inParent);
// The rectangle in which the widget stands over the given screen rectangle.
Rect GlobalRectToParent(const AWidget* widget, const Rect& global);
Rect MapRectToGlobal(const AWidget* widget, const Rect& local);
Rect MapRectFromGlobal(const AWidget* widget, const Rect& global);

PointGlobal MapPointToGlobal(const PointF& local, const AWidget* widget);
// A null rectangle stays null.
RectF MapRectToGlobal(const RectF& local, const AWidget* widget);
// A null rectangle is mapped like any other: it lands on the screen's origin
// seen from the widget.
RectF MapRectFromGlobal(const RectF& global, const AWidget* widget);
Rect MapRectFromGlobal(const AWidget* widget, const RectF& global);

// The global point relative to the top-left corner of the object's global
// rectangle, fractions kept; the rounded form gives whole pixels.
PointF GlobalToLocal(const IsRectGlobal* object, const PointF& global);
PointF GlobalToLocal(const PointF& global, const IsRectGlobal* object);
Point GlobalToLocalRounded(const IsRectGlobal* object, const PointF& global);
