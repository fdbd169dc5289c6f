/*
 * Cuts a string into tokens from a position that can move either way, and builds the parsers for
 * parameters, expressions and markup on that. Read does the work: it walks from pos to a
 * separator, records the token's bounds and what ended it, and moves pos on for the next call.
 * GetToken, GetParm, GetExprToken, Between, ReformatParms and ReadTag are calls of Read with
 * different separator sets, while SkipTo and GetUpTo search the text directly. The String and
 * FloatList helpers at the end loop over GetToken until the text is used up.
 */
#include "Ze4/sys/StrParser.h"

#include <QtCore/QVarLengthArray>

#include <algorithm>

namespace {
const QString kWhite = QStringLiteral(" \t\r\n\v\f");

bool IsQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// Removes every apostrophe and double quote at both ends.
void StripQuotes(String& s) {
  // last is exclusive and stops at first, so a text of nothing but quotes becomes empty. The
  // quotes need not pair up.
  int first = 0;
  int last = s.size();
  while (first < last && IsQuote(s.at(first))) ++first;
  while (last > first && IsQuote(s.at(last - 1))) --last;
  s = String(s.mid(first, last - first));
}

// Removes the given characters from both ends.
String StripEnds(const String& s, QChar c) {
  int first = 0;
  int last = s.size();
  while (first < last && s.at(first) == c) ++first;
  while (last > first && s.at(last - 1) == c) --last;
  return s.mid(first, last - first);
}
}  // namespace

const StrParseParms& StrParseParms::Defaults() {
  static const StrParseParms defaults;
  return defaults;
}

StrParser::StrParser(const String& text, const StrParseParms& options)
    : text(text),
      ownOptions(options),
      pos(options.Start()),
      dir(options.Has(StrParseParms::Backward) ? -1 : 1),
      separators(options.Separators()),
      switchPrefixes(options.SwitchPrefixes()),
      nameValueSeparators(options.NameValueSeparators()),
      lineEnds(options.LineEnds()) {
  // A start of 0 counts as not given when reading backward, so reading begins at the last
  // character.
  if (dir < 0 && pos == 0) pos = this->text.size() - 1;
}

StrParser::StrParser(const String& text, const String& separators, bool backward)
    : text(text), separators(separators) {
  // Read joins ownOptions into its quote test, so NoQuotes holds for every later call: an
  // apostrophe in a list item is plain text and does not hide the separators behind it.
  ownOptions.SetNoQuotes(true).SetBackward(backward).SetSwitchPrefixes(String());
  ownOptions.SetNameValueSeparators(String()).SetLineEnds(String()).SetSeparators(separators);
  dir = backward ? -1 : 1;
  pos = backward ? this->text.size() - 1 : 0;
}

StrParser::StrParser(const String& text, const String& switchPrefixes,
                     const String& nameValueSeparators, const String& lineEnds)
    : text(text),
      switchPrefixes(switchPrefixes),
      nameValueSeparators(nameValueSeparators),
      lineEnds(lineEnds) {}

String StrParser::GetToken(const String& separatorsArg, const StrParseParms& options) {
  // A given set replaces the stored one for later calls too; an empty argument reuses the last
  // set.
  if (!separatorsArg.IsEmpty()) separators = separatorsArg;
  return Read(separators, options.Options(), options.Start());
}

String StrParser::GetToken(const char* separatorsArg, const StrParseParms& options) {
  if (separatorsArg && *separatorsArg) separators = String(separatorsArg);
  return Read(separators, options.Options(), options.Start());
}

// Reads one token from pos in the reading direction. The loop finds its end, then pos steps over
// what ended it, the token is cut out of the text, and doubled separators and quotes are cleaned
// up. tokenEnd and lastSeparator tell callers such as Between, GetExprToken and ReadTag how the
// token ended, and hold only until the next Read.
String StrParser::Read(const String& seps, quint32 f, int start) {
  using P = StrParseParms;
  const int len = text.size();
  // 0 means to go on from pos, not to return to the beginning.
  if (start != 0) pos = start;
  // Backward stays in force for later calls, since nothing here turns dir forward again.
  if (f & P::Backward) dir = -1;
  // A position outside the text reads as "at the end" in the direction of reading.
  if (dir > 0)
    pos = std::max(pos, 0);
  else
    pos = std::min(pos, len - 1);
  tokenStart = pos;

  const bool sepText = (f & P::SeparatorText) != 0;
  const int sepLen = seps.size();
  const bool quotes = !((f | ownOptions.Options()) & P::NoQuotes);
  const bool brackets = (f & P::Brackets) != 0;
  const bool bracketEnds = (f & P::BracketEnds) && !(f & P::BracketNotEnds);
  const bool doubled = (parserFlags & DoubledEscape) != 0;
  // Read backward, a closing bracket opens a group.
  const QChar openRound = dir > 0 ? '(' : ')', closeRound = dir > 0 ? ')' : '(';
  const QChar openSquare = dir > 0 ? '[' : ']', closeSquare = dir > 0 ? ']' : '[';
  const QChar openCurly = dir > 0 ? '{' : '}', closeCurly = dir > 0 ? '}' : '{';

  // Under SeparatorText the separator is the whole text, read in the direction of
  // reading: starting at i forward, ending at i backward.
  auto isSeparatorAt = [&](int i) {
    if (i < 0 || i >= len) return false;
    if (!sepText) return seps.contains(text.at(i));
    const int from = dir > 0 ? i : i - sepLen + 1;
    return sepLen > 0 && from >= 0 && from + sepLen <= len &&
           QStringRef(&text, from, sepLen) == seps;
  };

  QChar quote;
  int round = 0, square = 0, curly = 0;
  bool started = false;
  bool closedByBracket = false;
  QVarLengthArray<int, 8> removals;

  while (pos >= 0 && pos < len) {
    const QChar c = text.at(pos);
    bool closer = false;
    if (quotes && IsQuote(c)) {
      quote = (quote == c) ? QChar() : c;
    } else if (brackets && quote.isNull()) {
      if (!(f & P::NoRound) && c == openRound) {
        ++round;
        started = true;
      } else if (!(f & P::NoRound) && c == closeRound) {
        --round;
        closer = true;
      } else if (!(f & P::NoSquare) && c == openSquare) {
        ++square;
        started = true;
      } else if (!(f & P::NoSquare) && c == closeSquare) {
        --square;
        closer = true;
      } else if (!(f & P::NoCurly) && c == openCurly) {
        ++curly;
        started = true;
      } else if (!(f & P::NoCurly) && c == closeCurly) {
        --curly;
        closer = true;
      }
    }
    // Inside a quote or an open bracket neither separators nor line ends count: with Brackets and
    // a comma as separator, "a(b,c),d" gives "a(b,c)" first. A quote left open runs to where the
    // text ends.
    if (!quote.isNull() || round != 0 || square != 0 || curly != 0) {
      pos += dir;
      continue;
    }
    if (closer && bracketEnds) {
      closedByBracket = true;
      break;
    }
    const bool isSep = isSeparatorAt(pos);
    const bool isLineEnd = lineEnds.contains(c);
    if (!isSep && !isLineEnd) {
      started = true;
      pos += dir;
      continue;
    }
    // Under DoubledEscape a separator written twice is text: "a,,b,c" gives "a,b" and then "c".
    // The first of the two is noted for removal, unless KeepDoubled asks for both to stay.
    if (doubled) {
      // The next character in the direction of reading; past the text it reads NUL.
      const int width = sepText && isSep ? sepLen : 1;
      const bool pair = sepText && isSep ? isSeparatorAt(pos + dir * width) : Ch(pos + dir) == c;
      if (pair) {
        if (!(parserFlags & KeepDoubled))
          for (int k = 0; k < width; ++k) removals.append(pos + dir * k);
        pos += 2 * dir * width;
        started = true;
        continue;
      }
    }
    if (started) break;
    // Without a grow option a separator at the very start ends the token empty: ",a" gives "" and
    // then "a".
    if (!(f & (P::GrowOverLead | P::GrowOverLeadKeep))) break;
    if (f & P::GrowOverLead) removals.append(pos);
    pos += dir;
  }

  bool ranOut = false;
  if (pos >= len && dir > 0) {
    pos = len;
    ranOut = true;
  } else if (pos < 0 && dir < 0) {
    pos = 0;
    ranOut = true;
  }
  // tokenEnd is exclusive in the reading direction. Read backward it lies one before the token's
  // first character, so a token that begins at index 0 needs -1.
  tokenEnd = ranOut && dir < 0 ? -1 : pos;
  const bool endedBySepText = sepText && !ranOut && isSeparatorAt(tokenEnd);

  pos += dir;
  // By default a whole run of separators is skipped, so "a,,b" gives "a" and "b"; with
  // OneSeparator it gives "a", "" and "b".
  if (!(f & (P::OneSeparator | P::BracketEnds)) || endedBySepText) {
    if (endedBySepText) {
      // The whole separator text goes; the step above took its first character.
      if (!(f & P::BracketEnds)) pos += dir * (sepLen - 1);
    } else if (!sepText) {
      while (pos >= 0 && pos < len && seps.contains(text.at(pos))) pos += dir;
    }
  }
  if (endedBySepText)
    lastSeparator = seps;
  else if (dir > 0)
    lastSeparator = text.mid(tokenEnd, std::max(0, pos - tokenEnd));
  else
    lastSeparator = text.mid(pos + 1, std::max(0, tokenEnd - pos));

  // The closing bracket belongs to the token, so tokenEnd moves past it. A token that ended
  // otherwise gives its separator back, for the next call to meet, unless AfterFound is set.
  if (f & P::BracketEnds) {
    if (closedByBracket)
      tokenEnd += dir;
    else if (!(f & P::AfterFound))
      pos -= dir;
  }

  // The token is one substring of the text; first is where it begins.
  int first, count;
  if (dir > 0) {
    first = tokenStart;
    count = std::max(0, tokenEnd - tokenStart);
  } else {
    first = tokenEnd + 1;
    count = std::max(0, tokenStart - tokenEnd);
  }
  if ((f & P::WithPrefixChar) && first > 0) {
    --first;
    ++count;
  }
  first = std::min(first, len);
  String token = text.mid(first, count);

  if (doubled && !removals.isEmpty()) {
    // Reading backward notes the places in falling order. They must rise here, because each
    // removal shifts the ones behind it by one, which removed makes up for.
    std::sort(removals.begin(), removals.end());
    int removed = 0;
    for (int p : removals) {
      const int at = p - first - removed;
      if (at >= 0 && at < token.size()) {
        token.remove(at, 1);
        ++removed;
      }
    }
  }

  // Quotes go only when both ends hold the same character, so 'a' b keeps its quotes.
  if (f & P::TrimQuotes) {
    token = String(token.trimmed());
    if (!token.isEmpty() && token.at(0) == token.at(token.size() - 1)) StripQuotes(token);
  }

  // Reading past the end leaves the parser at its end, never beyond it.
  if (pos > len) pos = len;
  if (pos < -1) pos = -1;
  return token;
}

void StrParser::SkipWhite() {
  while (pos >= 0 && pos < text.size() && kWhite.contains(text.at(pos))) ++pos;
}

bool StrParser::FindParm(const String& name, int flags, int* foundAt) {
  // Without 0x4 the search covers the text from its beginning, with it only from the position on.
  // A failed search sets pos back to where it began, which is 0 without 0x4.
  if (!(flags & 0x4)) pos = 0;
  pos = std::max(pos, 0);
  const int begin = pos;
  const int len = text.size();
  if (name.isEmpty()) return false;
  const QChar first = name.at(0);
  const QChar last = name.at(name.size() - 1);

  for (;;) {
    int m = text.indexOf(name, pos, Qt::CaseInsensitive);
    if (m < 0) break;
    pos = m + name.size();
    SkipWhite();
    const bool endMark = pos >= len || text.at(pos) == QChar(0xFF);
    const QChar after = Ch(pos);

    // The name may bring its own switch prefix or have one in front of it in the text; then m
    // steps back to include it. For "size" in "/size=3", with prefix "/" and separator "=", the
    // match at 1 becomes 0 and pos is 5; flag 0x2 moves pos on to 6, the value, and without it pos
    // returns to 0.
    bool prefixOk = switchPrefixes.contains(first) || switchPrefixes.isEmpty();
    if (!prefixOk && m > 0 && switchPrefixes.contains(text.at(m - 1))) {
      prefixOk = true;
      --m;
    }
    const bool boundaryOk = nameValueSeparators.contains(last) || endMark ||
                            nameValueSeparators.contains(after) || switchPrefixes.contains(after);
    if (!prefixOk) continue;
    if (boundaryOk) {
      if (flags & 0x2) {
        if (pos < len && nameValueSeparators.contains(text.at(pos))) {
          ++pos;
          SkipWhite();
        }
      } else {
        pos = m;
      }
      if (foundAt) *foundAt = m;
      return true;
    }
    // With 0x4 the first prefixed match decides: if the name goes on there, as "size" does in
    // "/sizes", the search fails.
    if (flags & 0x4) break;
  }
  pos = begin;
  return false;
}

bool StrParser::GetParm(const String& name, String& value) {
  int found = -1;
  if (!FindParm(name, 0x2, &found)) return false;
  foundPos = found;
  // A value runs up to the next switch prefix, which the next search must see.
  String token = Read(switchPrefixes.isEmpty() ? separators : switchPrefixes,
                      ownOptions.Options() & ~StrParseParms::Backward, 0);
  value = String(token.trimmed());
  // Read has stepped past the prefix that ended the value. One step back puts pos on it again:
  // after the value of a in "/a=1 /b=2", pos is 5, the second slash.
  pos = std::max(pos - 1, 0);
  return true;
}

String StrParser::GetParmValue(const String& name) {
  // A missing parameter and one with an empty value both give an empty text; GetParm tells them
  // apart.
  String value;
  GetParm(name, value);
  return value;
}

String StrParser::GetExprToken(const StrParseParms& options) {
  using P = StrParseParms;
  String set = options.ExtraSeparators() + kWhite + QStringLiteral(";.,+-*/&|\\");
  for (QChar c : options.KeptChars()) set.remove(c);
  const quint32 o = options.Options();
  // BracketEnds stops right behind the bracket that closes the outermost group: "f(a,b)*2" gives
  // "f(a,b)" and leaves pos on the "*", which GrowOverLead lets the next call walk over.
  quint32 f = P::GrowOverLead | P::BracketEnds;
  if (!(o & P::NoExprBrackets)) f |= P::Brackets;
  f |= o & (P::AfterFound | P::NoQuotes | P::NoSquare | P::NoCurly | P::NoRound |
            P::BracketNotEnds | P::SeparatorText);
  String token = Read(set, f, options.Start());
  // "width= 12;" stays one token: an assignment takes its value along.
  if (!token.isEmpty() && nameValueSeparators.contains(token.at(token.size() - 1)) &&
      !lastSeparator.contains(QLatin1Char(';')))
    token += Read(set + QLatin1Char(';'), P::GrowOverLeadKeep, 0);
  return token;
}

int StrParser::SkipTo(const String& what, const StrParseParms& options) {
  const Qt::CaseSensitivity cs =
      options.Has(StrParseParms::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int found = text.indexOf(what, std::max(pos, 0), cs);
  if (found < 0) {
    // A failed search uses up the text, so GetUpTo then returns all that was left.
    pos = text.size();
    return -1;
  }
  pos = found + (options.Has(StrParseParms::AfterFound) ? what.size() : 0);
  return found;
}

String StrParser::GetUpTo(const String& what, const StrParseParms& options) {
  const int from = std::max(pos, 0);
  const int found = SkipTo(what, options);
  return text.mid(from, found < 0 ? -1 : found - from);
}

String StrParser::Between(const String& open, const String& close, int* from, int* to) {
  bool any = false;
  for (QChar c : open) any = any || text.contains(c);
  if (!any) {
    if (from) *from = -1;
    return String();
  }
  const quint32 f = ownOptions.Options();
  // A token that ran out of text ends one past the last character, as if the
  // position had stepped over a separator there.
  auto reached = [this] { return tokenEnd >= text.size() ? text.size() : pos - 1; };
  Read(open, f, 0);
  const int start = reached();
  const String inner = Read(close, f, 0);
  // The caller's value in to is read as well as written: it stays when nothing lies between the
  // two marks. For "x(ab)y" with "(" and ")", from becomes 1 and to becomes 4.
  int end = to ? *to : -1;
  if (!inner.isEmpty()) end = reached();
  if (from) *from = start;
  if (to) *to = end;
  if (start < 0 || end <= start) return String();
  return text.mid(start, end - start);
}

String StrParser::ReformatParms(const String& beforeName, const String& afterName,
                                const String& beforeValue, const String& afterValue) {
  const quint32 f = ownOptions.Options() & StrParseParms::NoQuotes;
  const String valueEnds = lineEnds + switchPrefixes;
  String out;
  // Drops everything up to the first switch prefix, so that each pass below begins at a name. With
  // "/" and "=", "/a=1/b=2" is then read as a, 1, b, 2.
  Read(switchPrefixes, f, 0);
  while (!AtEnd()) {
    const int before = pos;
    const String name = Read(nameValueSeparators, f, 0);
    const String value = Read(valueEnds, f, 0);
    out += beforeName + name + afterName + beforeValue + value + afterValue;
    // A pass that does not move pos would repeat for ever.
    if (pos == before) break;
  }
  return out;
}

bool StrParser::ReadTag(MarkupTag& tag, const StrParseParms& options) {
  if (options.Start() != 0) pos = options.Start();
  if (Ch(pos) != QLatin1Char('<')) return false;
  ++pos;
  const quint32 f = options.Options() & StrParseParms::NoQuotes;
  const String tagEnds = QStringLiteral(" />");
  tag.attributes.clear();
  tag.content.clear();
  tag.name = Read(tagEnds, f, 0);

  bool selfClosing = false;
  // An attribute that takes no text, or a reading direction that walks
  // back, ends the list: every pass must move on, and there are never more
  // attributes than characters.
  for (int left = text.size() + 1; !AtEnd() && left > 0; --left) {
    const int before = pos;
    SkipWhite();
    // Read swallows a whole run of separators, so the slash and bracket that end a tag are often
    // behind pos already; lastSeparator still shows them. It refers to the tag name on the first
    // pass and to the previous attribute's value afterwards.
    if (lastSeparator.contains(QLatin1Char('/'))) selfClosing = true;
    const QChar c = Ch(pos);
    if (selfClosing || lastSeparator.contains(QLatin1Char('>')) || c == QLatin1Char('/') ||
        c == QLatin1Char('>'))
      break;
    const String name = Read(QStringLiteral("="), f, 0);
    const String value = Read(tagEnds, f, 0);
    tag.attributes.insert(name, StripEnds(StripEnds(value, '"'), '\''));
    if (pos == before) break;
  }

  if (selfClosing) return true;
  const int from = std::min(std::max(pos, 0), text.size());
  // The content ends at the first closing tag that begins with this name, case ignored and nesting
  // not counted; without one it is the rest of the text. pos stays on the closing tag.
  const int closing = SkipTo(QStringLiteral("</") + tag.name);
  tag.content = text.mid(from, closing < 0 ? -1 : closing - from);
  return true;
}

bool MarkupTag::Find(const String& text) {
  StrParser parser(text);
  // ReadTag needs pos on the opening bracket, where this search leaves it. It then overwrites name
  // with the name in the text, which may be longer than the one searched for.
  if (parser.SkipTo(QStringLiteral("<") + name) < 0) return false;
  return parser.ReadTag(*this);
}

// String operations built on the tokenizer.

bool String::IsInList(const String& list, const String& separators, String* canonical) const {
  StrParser parser(list, separators);
  String first;
  while (!parser.AtEnd()) {
    const int before = parser.Position();
    const String item = parser.GetToken();
    // The first item that is not empty is the canonical one: in "red,rouge,rot" the text "ROT" is
    // found and canonical becomes "red".
    if (first.isEmpty()) first = item;
    if (compare(item, Qt::CaseInsensitive) == 0) {
      if (canonical) *canonical = first;
      return true;
    }
    if (parser.Position() == before) break;
  }
  return false;
}

bool String::IsOneOf(const String& list, const String& separators) const {
  return IsInList(list, separators);
}

int String::Split(const String& text, const String& separators, ArrayP<String>& out,
                  unsigned options) {
  StrParser parser(text);
  const StrParseParms call(options);
  while (!parser.AtEnd()) {
    const int before = parser.Position();
    String token = parser.GetToken(separators, call);
    if (!(options & StrParseParms::NoTrim)) token = String(token.trimmed());
    // Tokens are added behind what out already holds, and the count returned includes those
    // earlier entries.
    out.Add(new String(token));
    if (parser.Position() == before) break;
  }
  return out.Count();
}

int String::SplitToList(const String& text, const String& separators, QStringList& out,
                        const char* prefix, const char* suffix) {
  StrParser parser(text);
  const String pre(prefix), post(suffix);
  while (!parser.AtEnd()) {
    const String token = parser.GetToken(separators);
    // Empty tokens are left out here, while Split and SplitToInts add an entry for them.
    if (!token.isEmpty()) out.append(pre + token + post);
  }
  return out.size();
}

int String::SplitToInts(const String& text, const String& separators, ArrayR<int>& out) {
  StrParser parser(text);
  while (!parser.AtEnd()) {
    const String token(parser.GetToken(separators).trimmed());
    out.Add(token.ToInt(10));
  }
  return out.Count();
}

ArrayR<float>& FloatList::FromText(ArrayR<float>& list, const String& text, const String& separators) {
  // The old values go first, unlike in the Split functions, which append.
  list.RemoveAll();
  StrParser parser(text);
  while (!parser.AtEnd()) {
    const int before = parser.Position();
    const String token(parser.GetToken(separators).trimmed());
    list.Add(token.ToFloat());
    if (parser.Position() == before) break;
  }
  return list;
}

template <>
ArrayP<String>::ArrayP(const String& text, const String& separators) : ArrayP() {
  String::Split(text, separators, *this);
}
