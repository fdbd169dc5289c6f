#pragma once
// The framework's value types as Qt metatypes, so data tables and QVariant can
// carry them. Declared once here: a second declaration in another test file of
// the same executable is a redefinition, and a declaration after the first use
// is refused by some compilers and build types.

#include <QtCore/QMetaType>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(Size)
Q_DECLARE_METATYPE(PointF)
Q_DECLARE_METATYPE(SizeF)
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(RectF)
Q_DECLARE_METATYPE(Color)
