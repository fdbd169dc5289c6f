#pragma once
// The font-size marks of rich text; the text-drawing record itself is
// TextParms of the framework's parameter records.

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/String.h"

// The font-size mark of rich text: "$FONTSZ(" number ")".
extern const char* const FontSizeMark;

// Every font-size mark replaced by its number (1 when empty, 0 when it does
// not read as a number) times the factor, written with up to six decimals
// and at least one. A mark without ")" takes the rest of the text.
String ScaleFontSizeMarks(const String& text, float factor);
