#pragma once
// Styled text drawing: plain or rich text (Qt's HTML subset) in a rectangle,
// optionally on a box, with a drop shadow, a highlight and a blurred halo.
// The same calls measure (TextParms::OptMeasureOnly), so that a layout and
// the drawing agree on where the text goes.

#include <QtGui/QFont>

#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/TextParms.h"

class Painter;

// Draws the text as the record says and returns the rectangle it occupies;
// in measure-only mode nothing is drawn.
RectF DrawText(Painter& painter, const String& text, const TextParms& tp);
// With the record's rectangle and flags replaced by these.
RectF DrawText(Painter& painter, const String& text, const RectF& rect, int flags, const TextParms& tp);
// The measured box of the text inside the record's rectangle less its
// margins, grown by the margins again; nothing is drawn. Wrapped text is
// tried narrower one line height at a time until its bottom reaches the
// first measurement's.
RectF DrawTextBox(Painter& painter, const String& text, const TextParms& tp);
// A font size and a box for the text: the font shrinks until the text fits
// xt.rect; a text that fits at once gets a box of fp.aspect. xt.rect
// receives the measured box.
QFont FitText(Painter& painter, const String& text, FontParms& fp, XtraText& xt);

// The size the text takes laid out in the width with the Qt text flags (with
// Qt::TextWordWrap the height of the wrapped text), each edge rounded to the
// nearest whole pixel; what a widget's text sizing forwards to.
Size TextSizeInWidth(const String& text, int width, const QFont& font, int flags);
