/*
 * Implements a text type on top of QString. Most changing methods work in place and return *this,
 * so calls can be chained, while the static helpers build a new text and leave their arguments
 * alone. Number overloads of ReplaceWord and ReplaceVar first format the value through FromInt or
 * FromDouble, then run the text overload, so the matching rules live in one place. Several
 * searches treat an empty search text as absent. The pointer searches and the path and file name
 * constructors at the end stand apart from the class.
 */
#include "Ze4/sys/String.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// One object for the whole program, built on first use. Its content is empty, so code that does
// not ask IsOmitted sees an ordinary empty text.
const String& String::Omitted() {
  static const String marker;
  return marker;
}

String::String(const QByteArray& bytes) {
  // Only the bytes before the first NUL are decoded, so the bytes of "ab", NUL, "cd" give "ab".
  const int nul = bytes.indexOf('\0');
  QString::operator=(QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)));
}

String& String::operator=(const String& other) {
  // The marker stands for an argument that was not given; storing it leaves a plain empty text.
  if (other.IsOmitted())
    clear();
  else
    QString::operator=(other);
  return *this;
}

String& String::operator=(const QString& other) {
  QString::operator=(other);
  return *this;
}

String& String::operator=(const QByteArray& bytes) { return *this = String(bytes); }

String& String::operator=(const char* text) { return Assign(text); }

String& String::Assign(const char* text) {
  QString::operator=(text ? QString::fromUtf8(text) : QString());
  return *this;
}

QChar& String::operator[](int i) {
  if (i >= 0 && i < size()) return data()[i];
  // One scratch slot per thread, so concurrent look-ahead reads never race.
  static thread_local QChar nul;
  // Reset on each out-of-range access, so a character written through an earlier returned
  // reference does not show up in a later read.
  nul = QChar();
  return nul;
}

bool String::StartsWith(const String& s, int* len) const {
  // The length is reported whether or not the text matches, so test the result before skipping by
  // it.
  if (len) *len = s.size();
  return startsWith(s);
}

bool String::StartsWithNoCase(const String& s, int* len) const {
  if (len) *len = s.size();
  return startsWith(s, Qt::CaseInsensitive);
}

// Tests for the first n characters of s: with s "abc" and n 2 the text must end in "ab". A
// negative n, or one not below the size of s, means all of s.
bool String::EndsWith(const String& s, int n) const {
  if (n < 0 || n >= s.size()) return endsWith(s);
  return endsWith(QStringRef(&s, 0, n));
}

bool String::ContainsAnyOf(const String& chars) const {
  for (QChar c : chars)
    if (contains(c)) return true;
  return false;
}

bool String::IsInteger() const {
  const QString t = trimmed();
  int i = 0;
  if (!t.isEmpty() && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))) i = 1;
  for (; i < t.size(); ++i)
    if (!t[i].isNumber()) return false;
  return true;
}

// Unit by unit: a round trip through QByteArray would stop at a NUL and
// call a Latin-1 text with a NUL in it something else.
bool String::IsLatin1() const {
  for (QChar c : *this)
    if (c.unicode() > 0xff) return false;
  return true;
}

String& String::CutAt(const String& s) {
  // An empty s is treated as absent: it would otherwise "occur" at 0 and
  // wipe the whole text.
  if (s.isEmpty()) return *this;
  const int at = indexOf(s);
  if (at >= 0) truncate(at);
  return *this;
}

// Splits at the first occurrence: "a=b=c" at "=" returns "a" and puts "b=c" in rest. Without a
// match the whole text is returned and rest keeps its old value.
String String::SplitAt(const String& text, const String& s, String* rest) {
  const int at = s.isEmpty() ? -1 : text.indexOf(s);
  if (at < 0) return text;
  if (rest) *rest = text.mid(at + s.size());
  return text.left(at);
}

String& String::Replace(const String& a, const String& b, bool ignoreCase) {
  if (!a.isEmpty()) replace(a, b, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return *this;
}

String& String::Replace(const char* a, const char* b) { return Replace(String(a), String(b)); }

String& String::Replace(int pos, int n, const String& s) {
  replace(pos, n, s);
  return *this;
}

String& String::ReplaceChars(const String& chars, const String& s) {
  // One pass per character, in the order of chars, so a later pass also sees what an earlier one
  // inserted.
  for (QChar c : chars) replace(c, s);
  return *this;
}

static bool IsWordChar(QChar c) { return c.isLetter() || c.isDigit(); }

// Replaces word only where no letter or digit touches it: "x" by "10" turns "x+xy" into "10+xy".
// An underscore counts as a boundary.
String& String::ReplaceWord(const String& word, const String& s) {
  const int w = word.size();
  if (w == 0) return *this;
  int i = 0;
  while (i + w <= size()) {
    const bool startOk = i == 0 || !IsWordChar(at(i - 1));
    if (startOk && at(i) == word.at(0) && QStringRef(this, i, w) == word &&
        (i + w == size() || !IsWordChar(at(i + w)))) {
      replace(i, w, s);
      // Going on behind the inserted text keeps a replacement that contains the word from being
      // replaced again without end.
      i += s.size();
    } else {
      ++i;
    }
  }
  return *this;
}

String& String::ReplaceWord(const String& word, int value) {
  return ReplaceWord(word, FromInt(value));
}

String& String::ReplaceWord(const String& word, double value, int decimals) {
  return ReplaceWord(word, FromDouble(decimals, value));
}

String& String::Trim() {
  QString::operator=(trimmed());
  return *this;
}

String& String::StripChars(const String& set, int flags) {
  int begin = 0;
  int end = size();
  // The trailing end goes first and begin stops at end, so a text made up wholly of set characters
  // becomes empty without an index leaving the text.
  if (!(flags & KeepTrailing))
    while (end > begin && set.contains(at(end - 1))) --end;
  if (!(flags & KeepLeading))
    while (begin < end && set.contains(at(begin))) ++begin;
  if (begin > 0 || end < size()) QString::operator=(mid(begin, end - begin));
  return *this;
}

String& String::Insert(int pos, const String& s) {
  insert(pos, s);
  return *this;
}

String& String::CutAtNul() {
  const int at = indexOf(QChar());
  if (at >= 0) truncate(at);
  return *this;
}

String& String::PadLeft(QChar c, int width) {
  if (size() < width) prepend(QString(width - size(), c));
  return *this;
}

String& String::PadRight(QChar c, int width) {
  if (size() < width) append(QString(width - size(), c));
  return *this;
}

// Each pair of c becomes one, read from the left, so four in a row give two and three also give
// two.
String& String::Undouble(QChar c) {
  if (!contains(c)) return *this;
  QString out;
  out.reserve(size());
  for (int i = 0; i < size(); ++i) {
    out.append(at(i));
    if (at(i) == c && i + 1 < size() && at(i + 1) == c) ++i;
  }
  QString::operator=(out);
  return *this;
}

String String::Reversed() const {
  String out(*this);
  std::reverse(out.begin(), out.end());
  return out;
}

String& String::Enclose(const String& mark) {
  // Both ends are tested before either changes. Otherwise, on an empty text, the mark just put in
  // front would also pass as the closing one.
  const bool lead = startsWith(mark);
  const bool trail = endsWith(mark);
  if (!lead) prepend(mark);
  if (!trail) append(mark);
  return *this;
}

String& String::Prefixed(const String& mark) {
  if (!startsWith(mark)) prepend(mark);
  return *this;
}

// Leaves one separator at the joint: "a/" and "/b" with "/" give "a/b". If one side is empty the
// other is returned as it is, with no separator added.
String String::JoinWith(const String& a, const String& b, const String& sep) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  const bool aEnds = a.endsWith(sep);
  const bool bStarts = b.startsWith(sep);
  if (aEnds && bStarts) return a + b.mid(sep.size());
  if (!aEnds && !bStarts) return a + sep + b;
  return a + b;
}

String String::JoinWith(const String& a, const String& b, QChar sep) {
  return JoinWith(a, b, String(1, sep));
}

String& String::AppendWithSep(const String& sep, const String& s) {
  if (isEmpty())
    QString::operator=(s);
  else
    append(sep).append(s);
  return *this;
}

// Replaces a single space, the one nearest to index size / (parts + 1), with s. For "ab cd ef" and
// parts 1 the search starts at 4 and takes the space at 5. At equal distance the right one wins;
// without a space the text stays as it is.
String& String::BreakAtSpace(int parts, const String& s) {
  // parts < 0 would divide by zero or look before the text; nothing to break then.
  if (parts < 0) return *this;
  const int n = size();
  const int m = n / (parts + 1);
  const QChar space(QLatin1Char(' '));
  for (int i = 0; i < n; ++i) {
    int chosen = -1;
    if (m + i < n && at(m + i) == space)
      chosen = m + i;
    else if (m - i > 0 && at(m - i) == space)
      chosen = m - i;
    if (chosen >= 0) {
      replace(chosen, 1, s);
      break;
    }
  }
  return *this;
}

// A positive width pads with spaces, a negative one with zeros: 7 gives "  7" for 3 and "007" for
// -3. Longer numbers are not cut.
String String::FromInt(qint64 value, int width) {
  String out(value);
  if (width > 0)
    out.PadLeft(QLatin1Char(' '), width);
  else if (width < 0)
    out.PadLeft(QLatin1Char('0'), -width);
  return out;
}

String String::FromDouble(int decimals, double value) {
  String out = QString::number(value, 'f', decimals >= 0 ? decimals : 6);
  // Negative decimals mean as many as needed, out of six. One digit stays behind the point: 2.5
  // ends as "2.5" and 3 as "3.0".
  if (decimals < 0) {
    int end = out.size();
    while (end > 1 && out.at(end - 1) == QLatin1Char('0') && out.at(end - 2) != QLatin1Char('.'))
      --end;
    out.truncate(end);
  }
  return out;
}

String String::Hex(int value, int width, bool with0x) {
  String out = QString::fromLatin1("%1").arg(value, width, 16, QLatin1Char('0'));
  // Added after padding, so width counts the digits alone: 255 with width 4 gives "0x00ff".
  if (with0x) out.prepend(QLatin1String("0x"));
  return out;
}

int String::ToInt(int base) const {
  // The prefix overrides base.
  if (startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) return mid(2).toInt(nullptr, 16);
  // toInt would reject a text with a point and yield 0; going through double makes "12.7" give 12.
  if (base == 10 && contains(QLatin1Char('.'))) {
    const double d = toDouble();
    // Truncating a value outside int's range is undefined; clamp it instead.
    if (std::isnan(d)) return 0;
    if (d >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(d);
  }
  return toInt(nullptr, base);
}

double String::ToDouble() const { return toDouble(); }

float String::ToFloat() const { return float(toDouble()); }

String& String::ReplaceVar(const String& placeholder, const String& value) {
  if (placeholder.isEmpty()) return *this;
  // Here value is a column, not a text: the first placeholder becomes enough spaces for what
  // follows to start there. In "ab:%tabx" with 6 the placeholder is at 3, so three spaces put x at
  // 6. Once the column is reached, the placeholder is just removed.
  if (placeholder == QLatin1String("%tab")) {
    const int p = indexOf(placeholder);
    if (p < 0) return *this;
    const int column = value.ToInt();
    const int pad = p < column ? column - p : 0;
    QString::operator=(left(p) + QString(pad, QLatin1Char(' ')) + mid(p + placeholder.size()));
    return *this;
  }
  replace(placeholder, value);
  return *this;
}

String& String::ReplaceVar(const String& placeholder, int value) {
  return ReplaceVar(placeholder, FromInt(value));
}

String& String::ReplaceVar(const String& placeholder, double value, int decimals) {
  return ReplaceVar(placeholder, FromDouble(decimals, value));
}

int StrFind(const char* text, const char* part) {
  if (!text || !part) return -1;
  const char* at = std::strstr(text, part);
  return at ? int(at - text) : -1;
}

int StrFind(const char* text, char c) {
  // strchr also finds the terminating NUL, so searching for '\0' would return the length instead
  // of -1.
  if (!text || c == '\0') return -1;
  const char* at = std::strchr(text, c);
  return at ? int(at - text) : -1;
}

PathName::PathName(const String& folder, const String& name) {
  String::operator=(String(folder + QLatin1Char('/') + name));
}

FileName::FileName(const String& base, const String& extension) {
  // JoinWith avoids a doubled dot, and an empty extension leaves base without one.
  String::operator=(String::JoinWith(base, extension, QLatin1Char('.')));
}
