/*
 * Finds where the tokens of the help mark-up begin and end. FindFirstOf gives the next place of
 * interest; the caller then picks OperandEnd for text with brackets, PlainTokenEnd for a bare word
 * or ReadElement for a tag. The functions share no state and leave the text unchanged, so
 * positions stay valid until the caller itself edits the page.
 */
#include "Ze4/help/HelpScan.h"

namespace {

bool IsOperandSeparator(QChar c, const String& extra) {
  switch (c.unicode()) {
    case ' ': case '\t': case '\r': case '\n': case '\v': case '\f':
    case ';': case '.': case ',': case '+': case '-': case '*': case '/': case '&': case '|':
    case '\\':
      return true;
    default:
      return extra.contains(c);
  }
}

bool IsTagSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\n');
}

}  // namespace

int FindFirstOf(const String& text, const ArrayP<String>& list, int start, int* which) {
  // One walk over the text that tries every entry at each position costs the
  // distance to the next token; searching each entry through the rest of the
  // page would cost the whole rest of the page for every token.
  const int n = text.size();
  const int count = list.Count();
  for (int p = std::max(start, 0); p < n; ++p) {
    const QChar c = text.constData()[p];
    for (int k = 0; k < count; ++k) {
      // Comparing the first character first spares building a piece of text at nearly every
      // position.
      const String& s = *list[k];
      if (s.isEmpty() || s.constData()[0] != c) continue;
      // Near the end the piece is shorter than the entry and so cannot equal it.
      if (QStringRef(&text, p, std::min(s.size(), n - p)) == s) {
        if (which) *which = k;
        return p;
      }
    }
  }
  return -1;
}

// In "@K(a b) c" from 0, the space inside the brackets is passed over and the answer is 7, just
// after ")". In "a.b" from 0 the dot ends the operand and the answer is 1.
int OperandEnd(const String& text, int start, const String& extraSeparators, bool* closed) {
  int round = 0, square = 0, curly = 0;
  const int n = text.size();
  int p = start;
  for (; p < n; ++p) {
    const QChar c = text.constData()[p];
    int* opened = nullptr;
    int* closes = nullptr;
    switch (c.unicode()) {
      case '(': opened = &round; break;
      case '[': opened = &square; break;
      case '{': opened = &curly; break;
      case ')': closes = &round; break;
      case ']': closes = &square; break;
      case '}': closes = &curly; break;
      default: break;
    }
    const bool inside = round > 0 || square > 0 || curly > 0;
    if (opened) {
      ++*opened;
      continue;
    }
    // A closing bracket with no open one of its kind falls through to the separator test: in "a)b"
    // it ends the operand when ")" is among the extra separators and is an ordinary character
    // otherwise.
    if (closes && *closes > 0) {
      --*closes;
      if (round == 0 && square == 0 && curly == 0) {
        if (closed) *closed = true;
        return p + 1;
      }
      continue;
    }
    if (!inside && IsOperandSeparator(c, extraSeparators)) break;
  }
  // Reached at a separator or at the end of the text. An operand without brackets counts as closed
  // too.
  if (closed) *closed = round == 0 && square == 0 && curly == 0;
  return p;
}

String ReadOperand(const String& text, int start, const String& extraSeparators, bool* closed) {
  return text.mid(start, OperandEnd(text, start, extraSeparators, closed) - start);
}

int PlainTokenEnd(const String& text, int start, const String& separators) {
  const int n = text.size();
  int p = start;
  while (p < n) {
    const QChar c = text.constData()[p];
    // With a space as separator, the token of a"b c"d e ends at 7: the quoted space does not
    // count.
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int close = text.indexOf(c, p + 1);
      p = close < 0 ? n : close + 1;
      continue;
    }
    if (separators.contains(c)) break;
    ++p;
  }
  return p;
}

// For "<popup text='Hi'>abc</popup>" from 0 the content is "abc" and the answer is 20, where
// "</popup>" starts. element is cleared first, so it holds nothing old even when the answer is -1.
int ReadElement(const String& text, int start, MarkupElement& element) {
  element = MarkupElement();
  const int n = text.size();
  if (start < 0 || start >= n || text.constData()[start] != QLatin1Char('<')) return -1;
  int p = start + 1;
  const int nameStart = p;
  while (p < n && !IsTagSpace(text.At(p)) && text.At(p) != QLatin1Char('/') &&
         text.At(p) != QLatin1Char('>'))
    ++p;
  element.name = text.mid(nameStart, p - nameStart);

  while (p < n) {
    while (p < n && IsTagSpace(text.At(p))) ++p;
    if (p >= n) return n;
    const QChar c = text.At(p);
    if (c == QLatin1Char('>')) {
      ++p;
      break;
    }
    if (c == QLatin1Char('/')) {
      // The element has no content, and the answer lies behind the ">".
      if (text.At(p + 1) == QLatin1Char('>')) return p + 2;
      ++p;
      continue;
    }
    const int keyStart = p;
    while (p < n && !IsTagSpace(text.At(p)) && text.At(p) != QLatin1Char('=') &&
           text.At(p) != QLatin1Char('>') && text.At(p) != QLatin1Char('/'))
      ++p;
    const String key = text.mid(keyStart, p - keyStart);
    String value;
    while (p < n && IsTagSpace(text.At(p))) ++p;
    // An attribute without "=" is still entered, with an empty value. When a name occurs twice,
    // the later value replaces the earlier one.
    if (text.At(p) == QLatin1Char('=')) {
      ++p;
      while (p < n && IsTagSpace(text.At(p))) ++p;
      const QChar q = text.At(p);
      if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
        const int close = text.indexOf(q, p + 1);
        // A quote that is not closed takes the rest of the text as the value, which leaves no
        // content.
        const int end = close < 0 ? n : close;
        value = text.mid(p + 1, end - p - 1);
        p = close < 0 ? n : close + 1;
      } else {
        const int valueStart = p;
        while (p < n && !IsTagSpace(text.At(p)) && text.At(p) != QLatin1Char('>')) ++p;
        value = text.mid(valueStart, p - valueStart);
      }
    }
    if (p == keyStart) ++p;  // a lone mark that is no attribute: step over it
    if (!key.isEmpty()) element.attributes.insert(key, value);
  }

  // The first closing tag of this name ends the content, in any letter case. Elements of the same
  // name are not counted, so an inner one ends the outer one as well.
  const int closing = text.indexOf(QLatin1String("</") + element.name, p, Qt::CaseInsensitive);
  const int stop = closing < 0 ? n : closing;
  element.content = text.mid(p, stop - p);
  return stop;
}
