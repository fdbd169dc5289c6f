#pragma once
// The readers that the help mark-up cuts its tokens with. Each works on the
// page text from a position and answers where its token ends, so that the
// expansion can replace exactly the span it read.

#include <QtCore/QMap>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

// The smallest position at or after start where any text of the list occurs,
// or -1; *which receives the list index (the earlier entry wins a tie).
int FindFirstOf(const String& text, const ArrayP<String>& list, int start, int* which = nullptr);

// One operand from start: it ends before the first separator outside all
// brackets, or right after the bracket that closes the last open one. (),
// [] and {} nest, each kind counted by itself; quote characters are ordinary.
// The separators are white space, ";.,+-*/&|\" and the extra ones. Answers
// the end (exclusive); *closed is false when a bracket was still open at the
// end of the text.
int OperandEnd(const String& text, int start, const String& extraSeparators = String(),
               bool* closed = nullptr);
String ReadOperand(const String& text, int start, const String& extraSeparators = String(),
                   bool* closed = nullptr);

// One plain token from start: it ends before the first of the separator
// characters; a quote character groups the text up to the next quote of the
// same kind (or the end of the text) into the token, quotes included.
int PlainTokenEnd(const String& text, int start, const String& separators);

// One element "<name attr='value' ...>content</name>" at start.
struct MarkupElement {
  String name;
  QMap<String, String> attributes;
  String content;
};
// Reads the element at start (which must hold "<"); answers the position
// where the reading stopped: the start of the closing tag, the end of a
// start tag that ends in "/>", or the end of the text. -1 when the text does
// not hold "<" there.
int ReadElement(const String& text, int start, MarkupElement& element);
