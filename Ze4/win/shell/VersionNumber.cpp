/*
 * Orders, writes and parses program versions made of four numbers and two release flags. Compare
 * defines the order, and both forms of RaiseTo rest on it through IsNewerThan. ToText builds its
 * string from the option bits, while FromText cuts a string into parts with PartReader and reads
 * each number with LeadingValue. The versionWord pointer is shared by the whole program and is
 * consulted by ToText alone.
 */
#include "Ze4/win/shell/VersionNumber.h"

#include <limits>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/shell/Application.h"

String (*VersionNumber::versionWord)() = nullptr;

namespace {
// Differences of extreme numbers must not overflow the int they are returned in.
int Difference(qint32 l, qint32 r) {
  // Subtracting -1 from 2147483647 gives 2147483648 in 64 bits, which is then clamped to
  // 2147483647, so the sign that callers test stays right.
  const qint64 d = qint64(l) - qint64(r);
  if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (d < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(d);
}

bool IsBetaBuild(qint32 fourth) { return fourth >= 1000; }

// The decimal value of the leading digits (after an optional sign); 0 when
// there are none, so "17)" and "4beta" read as 17 and 4.
qint32 LeadingValue(const QString& text) {
  // A lone sign, or a number too large for 32 bits, makes toInt fail and also reads as 0.
  int end = 0;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  while (end < text.size() && text[end].isDigit()) ++end;
  bool ok = false;
  const qint32 value = text.left(end).toInt(&ok);
  return ok ? value : 0;
}

// Reads from a cursor up to the first character of a set, consuming only that
// one character; remembers which character ended the part (0 at the end).
class PartReader {
 public:
  // Keeps a reference, not a copy, so the string must outlive the reader and stay unchanged while
  // it is in use.
  explicit PartReader(const QString& text) : text(text) {}
  // On "1.2" with "." the calls give "1", then "2" with a null separator, and after that empty
  // strings, so a caller may ask for more parts than there are.
  QString UpTo(const QString& separators) {
    int end = pos;
    while (end < text.size() && !separators.contains(text[end])) ++end;
    const QString part = text.mid(pos, end - pos);
    lastSeparator = end < text.size() ? text[end] : QChar();
    pos = end < text.size() ? end + 1 : end;
    return part;
  }
  QChar LastSeparator() const { return lastSeparator; }

 private:
  const QString& text;
  int pos = 0;
  QChar lastSeparator;
};
}  // namespace

VersionNumber::VersionNumber(qint32 major, qint32 minor, qint32 third, qint32 fourth, bool beta,
                             bool earlyRelease) {
  Set(major, minor, third, fourth, beta, earlyRelease);
}

void VersionNumber::Set(qint32 major, qint32 minor, qint32 third, qint32 fourth, bool beta,
                        bool earlyRelease) {
  this->major = major;
  this->minor = minor;
  this->third = third;
  this->fourth = fourth;
  this->beta = beta ? 1 : 0;
  this->earlyRelease = earlyRelease ? 1 : 0;
}

// The first field that differs decides. With equal leading numbers, a fourth of 5 beats 1007
// because 1007 is a beta build, while 1003 against 1007 gives -4.
int VersionNumber::Compare(const VersionNumber& l, const VersionNumber& r) {
  if (l.major != r.major) return Difference(l.major, r.major);
  if (l.minor != r.minor) return Difference(l.minor, r.minor);
  if (l.third != r.third) return Difference(l.third, r.third);
  if (l.fourth != r.fourth) {
    const bool lBeta = IsBetaBuild(l.fourth);
    const bool rBeta = IsBetaBuild(r.fourth);
    if (lBeta == rBeta) return Difference(l.fourth, r.fourth);
    return lBeta ? -1 : 1;
  }
  // A set flag ranks below a clear one. The beta flag is looked at first, so a beta also ranks
  // below an early release with the same numbers.
  if ((l.beta != 0) != (r.beta != 0)) return l.beta ? -1 : 1;
  if ((l.earlyRelease != 0) != (r.earlyRelease != 0)) return l.earlyRelease ? -1 : 1;
  return 0;
}

void VersionNumber::RaiseTo(VersionNumber& target, const VersionNumber& other) {
  if (IsNewerThan(other, target)) target = other;
}

void VersionNumber::RaiseTo(VersionNumber& target, qint32 major, qint32 minor, qint32 third,
                            qint32 fourth, bool beta, bool earlyRelease) {
  // A target with the same four numbers but a flag set ranks below this flagless candidate, so it
  // takes over the given flags.
  if (IsNewerThan(VersionNumber(major, minor, third, fourth), target))
    target.Set(major, minor, third, fourth, beta, earlyRelease);
}

String VersionNumber::ToText(const VersionNumber& v, const VersionParms& parms) {
  const quint16 flags = parms.flags;
  String text;
  if (flags & WithName) {
    const Application* application = Application::Get();
    text += Application::AppName(application, false);
    text += " ";
    if (application && !application->titleSuffix.isEmpty() && !(flags & NoTitleSuffix)) {
      text += application->titleSuffix;
      text += " ";
    }
  }
  if ((flags & WithVersionWord) && versionWord) {
    text += versionWord();
    text += " ";
  }
  text += String::FromInt(v.major);
  text += ".";
  text += String::FromInt(v.minor);
  const bool isShort = (flags & Short) != 0;
  if (!isShort) {
    text += ".";
    text += String::FromInt(v.third);
  }
  bool fourthWritten = false;
  // At most one marker is written. Only the last case puts the fourth number into it: 1007 becomes
  // " beta7", and fourthWritten then keeps the number from appearing a second time.
  if (v.beta) {
    text += "beta";
  } else if (v.earlyRelease) {
    text += "early rel";
  } else if (IsBetaBuild(v.fourth) && (flags & BetaFourth)) {
    text += " beta";
    text += String::FromInt(qint64(v.fourth) - 1000);
    fourthWritten = true;
  }
  if (!isShort && !fourthWritten) {
    if (flags & FourthAfterDot) {
      text += ".";
      text += String::FromInt(v.fourth);
    } else if (!(flags & NoFourthInParens) && (v.fourth != 0 || (flags & ZeroFourthInParens))) {
      text += "(";
      text += String::FromInt(v.fourth, -3);
      text += ")";
    }
  }
  return text;
}

// "1.2.3beta(17)" splits into 1, 2 and "3beta(17)"; the bracket gives the fourth number 17, and
// the remaining "3beta" gives the third number 3 and the beta flag.
VersionNumber VersionNumber::FromText(const String& text) {
  VersionNumber v;
  if (text.isEmpty()) return v;
  PartReader reader(text);
  v.major = LeadingValue(reader.UpTo("."));
  v.minor = LeadingValue(reader.UpTo("."));
  QString rest = reader.UpTo(".");
  const QChar afterRest = reader.LastSeparator();

  int bracket = -1;
  for (int i = 0; i < rest.size() && bracket < 0; ++i)
    if (rest[i] == '(' || rest[i] == '[') bracket = i;
  if (bracket >= 0) {
    // Needs a name of its own because bracketReader only refers to it.
    const QString inside = rest.mid(bracket + 1);
    PartReader bracketReader(inside);
    v.fourth = LeadingValue(bracketReader.UpTo("])"));
    rest = rest.left(bracket);
  }

  PartReader restReader(rest);
  v.third = LeadingValue(restReader.UpTo("be"));
  if (!restReader.LastSeparator().isNull()) {
    // The reader has already consumed the "b" or "e" that ended the number, so the words are
    // matched without their first letter.
    const QString mark = restReader.UpTo(".");
    if (mark.contains("eta")) v.beta = 1;
    if (mark.contains("arly rel")) v.earlyRelease = 1;
  }

  if (afterRest == '.') v.fourth = LeadingValue(reader.UpTo(".be-J"));
  return v;
}
