#pragma once
// The framework's text type: a QString with the framework's conventions
// (8-bit text is UTF-8, an omitted argument reads as empty) and named operations.
// String adds no data to QString, so copies share text and a String can stand
// wherever a QString is expected.

#include <type_traits>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

template <class T>
class ArrayP;
template <class T>
class ArrayR;

class String : public QString {
 public:
  String() = default;
  String(const char* text) : QString(text ? QString::fromUtf8(text) : QString()) {}
  String(const QString& other) : QString(other) {}
  String(const String& other) = default;
  String(String&& other) noexcept = default;
  explicit String(const QByteArray& bytes);
  explicit String(qint64 value) : QString(QString::number(value, 10)) {}
  String(int n, QChar c) : QString(n, c) {}

  String& operator=(const String& other);
  String& operator=(String&& other) noexcept = default;
  String& operator=(const QString& other);
  String& operator=(const QByteArray& bytes);
  String& operator=(const char* text);
  String& Assign(const char* text);

  // The marker that optional String parameters default to. It is an empty
  // String no text ever occupies; callers compare its address to tell an
  // omitted argument from a given empty one.
  static const String& Omitted();
  bool IsOmitted() const { return this == &Omitted(); }

  int Length() const { return size(); }
  bool IsEmpty() const { return isEmpty(); }
  bool NotEmpty() const { return !IsEmpty(); }

  // Reading at the length gives NUL, so scanners may look one character ahead
  // without a bounds test. Any other index outside the text also reads NUL.
  QChar At(int i) const { return i >= 0 && i < size() ? constData()[i] : QChar(); }
  QChar AtFromEnd(int i) const { return At(size() - 1 - i); }
  // Writable access. At the length (or outside the text) it refers to a
  // scratch NUL that is reset on each such access: reads give NUL and a write
  // there changes nothing.
  QChar& operator[](int i);
  QChar operator[](int i) const { return At(i); }
  QByteArray ToLatin1() const { return toLatin1(); }

  // Comparison and search; case-sensitive unless the name says otherwise.
  bool Equals(const String& s) const { return compare(s, Qt::CaseInsensitive) == 0; }
  bool Equals(const char* s) const { return Equals(String(s)); }
  bool StartsWith(const String& s, int* len = nullptr) const;
  bool StartsWithNoCase(const String& s, int* len = nullptr) const;
  // Suffix test against all of s (n < 0) or against its first n characters.
  bool EndsWith(const String& s, int n = -1) const;
  bool Contains(const String& s) const { return contains(s); }
  bool ContainsChar(QChar c) const { return contains(c); }
  bool ContainsNoCase(const String& s) const { return contains(s, Qt::CaseInsensitive); }
  bool ContainsAnyOf(const String& chars) const;
  int IndexOf(const String& s, int from = 0) const { return indexOf(s, from); }
  int IndexOf(QChar c, int from = 0) const { return indexOf(c, from); }
  int IndexOfNoCase(const String& s, int from = 0) const {
    return indexOf(s, from, Qt::CaseInsensitive);
  }
  bool IsInteger() const;
  bool IsLatin1() const;

  // Substrings and editing. Members that edit work in place and return *this.
  String Mid(int pos, int n = -1) const { return mid(pos, n); }
  String MidFrom(int pos) const { return mid(pos); }
  String& CutAt(const String& s);
  // The part of text before the first s; rest, when given, receives the part
  // after it. Without s in the text: all of text, and rest is left untouched.
  static String SplitAt(const String& text, const String& s, String* rest = nullptr);
  String& Replace(const String& a, const String& b, bool ignoreCase = false);
  // Replaces a by b, or b by a when swap is set.
  String& ReplaceSwapped(const String& a, const String& b, bool swap, bool ignoreCase = false) {
    return swap ? Replace(b, a, ignoreCase) : Replace(a, b, ignoreCase);
  }
  String& Replace(const char* a, const char* b);
  String& Replace(int pos, int n, const String& s);
  String& ReplaceChars(const String& chars, const String& s);
  String& ReplaceWord(const String& word, const String& s);
  String& ReplaceWord(const String& word, int value);
  String& ReplaceWord(const String& word, double value, int decimals = -1);
  String& Trim();
  static String Trimmed(const String& s) { return s.trimmed(); }
  // Flag bits: 1 keeps the leading characters of set, 2 the trailing ones.
  enum : int { KeepLeading = 0x1, KeepTrailing = 0x2 };
  String& StripChars(const String& set, int flags = 0);
  String& StripTrailing(const String& set) { return StripChars(set, KeepLeading); }
  String& Insert(int pos, const String& s);
  String& CutAtNul();
  String& PadLeft(QChar c, int width);
  String& PadRight(QChar c, int width);
  String& Undouble(QChar c);
  String Reversed() const;
  String Upper() const { return toUpper(); }
  String& Enclose(const String& mark);
  String& Prefixed(const String& mark);
  static String JoinWith(const String& a, const String& b, const String& sep);
  static String JoinWith(const String& a, const String& b, QChar sep);
  String& AppendWithSep(const String& sep, const String& s);
  String& BreakAtSpace(int parts, const String& s);

  using QString::operator+=;
  String& operator+=(const String& s) {
    append(s);
    return *this;
  }
  String& operator+=(const char* s) { return *this += String(s); }
  String& operator+=(QChar c) {
    append(c);
    return *this;
  }

  // Numbers and placeholders.
  // width > 0 pads with spaces, width < 0 with '0' (in front of any sign).
  static String FromInt(qint64 value, int width = 0);
  // decimals < 0: six decimals, then trailing zeros cut, keeping one after '.'.
  static String FromDouble(int decimals, double value);
  static String Hex(int value, int width = 0, bool with0x = false);
  int ToInt(int base = 10) const;
  double ToDouble() const;
  float ToFloat() const;
  String& ReplaceVar(const String& placeholder, const String& value);
  String& ReplaceVar(const String& placeholder, int value);
  String& ReplaceVar(const String& placeholder, double value, int decimals = -1);

  // Lists; these split with the tokenizer and live beside it.
  bool IsInList(const String& list, const String& separators = ",",
                String* canonical = nullptr) const;
  bool IsOneOf(const String& list, const String& separators = ",") const;
  static int Split(const String& text, const String& separators, ArrayP<String>& out,
                   unsigned options = 0);
  static int SplitToList(const String& text, const String& separators, QStringList& out,
                         const char* prefix = nullptr, const char* suffix = nullptr);
  static int SplitToInts(const String& text, const String& separators, ArrayR<int>& out);
};

// Concatenations that keep the framework type (QString's own would give a
// QString). C texts are UTF-8.
inline String operator+(const String& a, const String& b) {
  String out(a);
  out.append(b);
  return out;
}
inline String operator+(const String& a, const QString& b) { return a + String(b); }
inline String operator+(const QString& a, const String& b) { return String(a) + b; }
inline String operator+(const String& a, const char* b) { return a + String(b); }
inline String operator+(const char* a, const String& b) { return String(a) + b; }

// Position of part (or of c) in the C text, -1 when absent or when either is null.
int StrFind(const char* text, const char* part);
int StrFind(const char* text, char c);

// A character equals an 8-bit character when its Latin-1 form does; a
// character above U+00FF equals none (not even NUL). Written as a template so
// that only a real char operand picks it: an int such as 0x2026 still compares
// as a full character through QChar's own operator.
template <class C, typename std::enable_if<std::is_same<C, char>::value, int>::type = 0>
inline bool operator==(QChar a, C b) {
  return a.unicode() <= 0xff && a.toLatin1() == b;
}
template <class C, typename std::enable_if<std::is_same<C, char>::value, int>::type = 0>
inline bool operator!=(QChar a, C b) {
  return !(a == b);
}

// Marks a parameter or field that holds a file-system path.
class PathName : public String {
 public:
  PathName() = default;
  PathName(const String& s) { String::operator=(s); }
  PathName(const char* s) : PathName(String(s)) {}
  // The folder, "/" and the name, as they are.
  PathName(const String& folder, const String& name);
};

// A folder path (the folder argument of the file finder).
class DirName : public String {
 public:
  DirName() = default;
  DirName(const String& s) { String::operator=(s); }
  DirName(const char* s) : DirName(String(s)) {}
};

// A file name without a folder.
class FileName : public String {
 public:
  FileName() = default;
  FileName(const String& s) { String::operator=(s); }
  FileName(const char* s) : FileName(String(s)) {}
  // Base and extension with exactly one "." between them (none when either is empty).
  FileName(const String& base, const String& extension);
};
