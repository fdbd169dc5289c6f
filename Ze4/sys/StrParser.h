#pragma once
// The tokenizer of keyed texts ("/Tit: value /Aut: value") and of separated
// lists. Stored files are read back with these rules, so every option below is
// part of a file format: change none of them lightly.

#include <QtCore/QMap>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class StrParseParms : public Parameters {
 public:
  // Bits of the option word.
  enum : quint32 {
    OneSeparator = 0x1,      // consume only the character that ended the token
    GrowOverLead = 0x2,      // leading separators join the token, marked for removal
    GrowOverLeadKeep = 0x4,  // leading separators join the token
    Backward = 0x8,          // read from the end towards the start
    CaseSensitive = 0x10,    // SkipTo, GetUpTo
    AfterFound = 0x20,   // SkipTo, GetUpTo: stop behind the text; with BracketEnds: no step back
    BracketEnds = 0x40,  // a bracket closing to depth 0 ends the token; nothing skipped after
    NoQuotes = 0x80,     // apostrophes and double quotes are ordinary characters
    TrimQuotes = 0x100,  // trim; strip quotes when both ends are equal
    NoExprBrackets = 0x200,    // GetExprToken: no bracket grouping
    NoSquare = 0x400,          // with Brackets: [ ] do not group
    NoCurly = 0x800,           // with Brackets: { } do not group
    NoRound = 0x1000,          // with Brackets: ( ) do not group
    BracketNotEnds = 0x2000,   // with BracketEnds: a closing bracket does not end the token
    SeparatorText = 0x4000,    // the separators are one text, not a set of characters
    NoTrim = 0x8000,           // String::Split: keep the tokens as they are
    Brackets = 0x10000,        // nothing ends a token inside ( ), [ ] or { }
    WithPrefixChar = 0x20000,  // the token keeps the one character in front of it
  };

  StrParseParms() = default;
  explicit StrParseParms(quint32 options) : options(options) {}
  StrParseParms(const StrParseParms& other) = default;
  StrParseParms& operator=(const StrParseParms& other) = default;

  // The options of a call that passes none; shared so that a call costs no allocation.
  static const StrParseParms& Defaults();

  quint32 Options() const { return options; }
  bool Has(quint32 bits) const { return (options & bits) != 0; }
  int Start() const { return start; }
  const String& Separators() const { return separators; }
  const String& ExtraSeparators() const { return extraSeparators; }
  const String& KeptChars() const { return keptChars; }
  const String& SwitchPrefixes() const { return switchPrefixes; }
  const String& NameValueSeparators() const { return nameValueSeparators; }
  const String& LineEnds() const { return lineEnds; }

  StrParseParms& SetOptions(quint32 bits) {
    options = bits;
    return *this;
  }
  StrParseParms& SetBits(quint32 bits, bool on) {
    options = on ? (options | bits) : (options & ~bits);
    return *this;
  }
  StrParseParms& SetOneSeparator(bool on) { return SetBits(OneSeparator, on); }
  StrParseParms& SetGrowOverLead(bool on) { return SetBits(GrowOverLead, on); }
  StrParseParms& SetGrowOverLeadKeep(bool on) { return SetBits(GrowOverLeadKeep, on); }
  StrParseParms& SetBackward(bool on) { return SetBits(Backward, on); }
  StrParseParms& SetCaseSensitive(bool on) { return SetBits(CaseSensitive, on); }
  StrParseParms& SetAfterFound(bool on) { return SetBits(AfterFound, on); }
  StrParseParms& SetBracketEnds(bool on) { return SetBits(BracketEnds, on); }
  StrParseParms& SetNoQuotes(bool on) { return SetBits(NoQuotes, on); }
  StrParseParms& SetTrimQuotes(bool on) { return SetBits(TrimQuotes, on); }
  StrParseParms& SetNoExprBrackets(bool on) { return SetBits(NoExprBrackets, on); }
  StrParseParms& SetNoSquare(bool on) { return SetBits(NoSquare, on); }
  StrParseParms& SetNoCurly(bool on) { return SetBits(NoCurly, on); }
  StrParseParms& SetNoRound(bool on) { return SetBits(NoRound, on); }
  StrParseParms& SetBracketNotEnds(bool on) { return SetBits(BracketNotEnds, on); }
  StrParseParms& SetSeparatorText(bool on) { return SetBits(SeparatorText, on); }
  StrParseParms& SetNoTrim(bool on) { return SetBits(NoTrim, on); }
  StrParseParms& SetBrackets(bool on) { return SetBits(Brackets, on); }
  StrParseParms& SetWithPrefixChar(bool on) { return SetBits(WithPrefixChar, on); }
  // The names the services' callers know two of the setters by.
  StrParseParms& SetFlag0(bool on) { return SetOneSeparator(on); }
  StrParseParms& SetQuotesPlain(bool on = true) { return SetNoQuotes(on); }

  StrParseParms& SetStart(int position) {
    start = position;
    return *this;
  }
  StrParseParms& SetSeparators(const String& s) {
    separators = s;
    return *this;
  }
  StrParseParms& SetExtraSeparators(const String& s) {
    extraSeparators = s;
    return *this;
  }
  StrParseParms& SetKeptChars(const String& s) {
    keptChars = s;
    return *this;
  }
  StrParseParms& SetSwitchPrefixes(const String& s) {
    switchPrefixes = s;
    return *this;
  }
  StrParseParms& SetNameValueSeparators(const String& s) {
    nameValueSeparators = s;
    return *this;
  }
  StrParseParms& SetLineEnds(const String& s) {
    lineEnds = s;
    return *this;
  }

 private:
  quint32 options = 0;
  qint32 start = 0;
  String separators;
  String extraSeparators;
  String keptChars;
  String switchPrefixes = "/-";
  String nameValueSeparators = ":=";
  String lineEnds = "\r\n";
};

// One mark-up element: <name attr="value" ...>content</name>.
struct MarkupTag {
  String name;
  QMap<String, String> attributes;
  String content;

  // Finds the first element called name in text (ignoring case) and reads it.
  bool Find(const String& text);
};

class StrParser {
 public:
  // Parser options (the 16-bit word beside the reading options).
  enum : quint16 {
    DoubledEscape = 0x1,  // a doubled separator stands for the character itself
    KeepDoubled = 0x2,    // ... and stays doubled in the token
  };

  StrParser(const String& text, const StrParseParms& options = StrParseParms::Defaults());
  // A plain splitter: only the separator characters end tokens, no quotes.
  StrParser(const String& text, const String& separators, bool backward = false);
  // A reader of keyed items with its own marks.
  StrParser(const String& text, const String& switchPrefixes, const String& nameValueSeparators,
            const String& lineEnds);

  bool AtEnd() const { return dir > 0 ? pos >= text.size() : pos < 0; }
  int Position() const { return pos; }
  int TokenStart() const { return tokenStart; }
  int TokenEnd() const { return tokenEnd; }
  int FoundPosition() const { return foundPos; }
  const String& LastSeparator() const { return lastSeparator; }
  const String& Text() const { return text; }

  StrParser& SetDoubledEscape(bool on) { return SetParserFlag(DoubledEscape, on); }
  StrParser& SetKeepDoubled(bool on) { return SetParserFlag(KeepDoubled, on); }

  // The next token. An empty or omitted separator argument keeps the current
  // separators; a given one replaces them for later calls too.
  String GetToken(const String& separators = String::Omitted(),
                  const StrParseParms& options = StrParseParms::Defaults());
  String GetToken(const char* separators, const StrParseParms& options = StrParseParms::Defaults());

  // Finds a switch such as "/name:". flags 0x2: leave the position at the value;
  // 0x4: go on from the position and give up at the first occurrence that is
  // not followed by a proper boundary.
  bool FindParm(const String& name, int flags = 0, int* foundAt = nullptr);
  bool GetParm(const String& name, String& value);
  String GetParmValue(const String& name);

  String GetExprToken(const StrParseParms& options = StrParseParms::Defaults());

  int SkipTo(const String& what, const StrParseParms& options = StrParseParms::Defaults());
  String GetUpTo(const String& what, const StrParseParms& options = StrParseParms::Defaults());
  String Between(const String& open, const String& close, int* from = nullptr, int* to = nullptr);
  String ReformatParms(const String& beforeName, const String& afterName, const String& beforeValue,
                       const String& afterValue);
  bool ReadTag(MarkupTag& tag, const StrParseParms& options = StrParseParms::Defaults());

 private:
  StrParser& SetParserFlag(quint16 bit, bool on) {
    parserFlags = on ? (parserFlags | bit) : (parserFlags & ~bit);
    return *this;
  }
  // Reads one token with the given separator set, leaving the parser's own set alone.
  String Read(const String& separators, quint32 options, int start);
  // The character at i, NUL outside the text.
  QChar Ch(int i) const { return i >= 0 && i < text.size() ? text.constData()[i] : QChar(); }
  void SkipWhite();

  String text;
  StrParseParms ownOptions;
  qint32 pos = 0;
  qint32 tokenStart = 0;
  qint32 foundPos = -1;
  qint32 tokenEnd = -1;
  qint32 dir = 1;
  String separators;
  String lastSeparator;
  String switchPrefixes;
  String nameValueSeparators;
  String lineEnds;
  quint16 parserFlags = 0;
};

// Builds a list of the tokens of text (String::Split).
template <>
ArrayP<String>::ArrayP(const String& text, const String& separators);
