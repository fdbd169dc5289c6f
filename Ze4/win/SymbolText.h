#pragma once
// The letter symbols "i" and "?". Apart from the other symbols because the
// styled-text records and the glyph parameters cannot share a source file.

#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"

class Painter;

// The letter in a bold serif font as tall as the rectangle, shrunk until it
// fits 90 % of it, centred in the colour.
void DrawSymbolLetter(Painter& painter, const RectF& rect, const String& letter, const Color& colour);
