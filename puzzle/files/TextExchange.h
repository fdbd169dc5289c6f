#pragma once
// One walk over a record's fields that either writes them as a text of
// keyed items ("/Tit:My title/NoHelp") or reads them back from one, so
// that both directions keep one order, one set of conditions and one form
// per value. Keys begin with their prefix and end with their separator
// ("/Tit:"); a key without a separator is a switch. Items follow each other
// with nothing between them.
//
// Escaped values double every "/", "-", ":" and "=" (HeaderItems).

#include "Ze4/sys/String.h"
#include "Ze4/sys/Stringable.h"
#include "puzzle/files/HeaderItems.h"

class DateTime;
class Point;

class TextExchange {
 public:
  // Flags of number items: leave the item out when the value is 0, or 1.
  enum : int { OmitZero = 0x1, OmitOne = 0x2 };

  // Reads the source when there is one, else writes to output.
  TextExchange(const String* source, String* output);

  const bool reading;
  const HeaderItems items;
  String* const output;
  // Reading: a missing key clears the value (strings and numbers) instead
  // of leaving it as it was.
  bool clearMissing = false;

  // False when the flags leave the value out.
  static bool WantsNumber(int flags, double value);

  void ExchangeString(const char* key, String& value, bool omitEmpty);
  // Writes only; reading leaves the value alone.
  void WriteString(const char* key, const String& value, bool omitEmpty);
  // The value's text in its default form, escaped as a value and again as a
  // string; read back through both escapes. Reading parses the text found
  // (empty when the key is missing) into the value.
  void ExchangeValue(const char* key, Stringable& value, bool omitNull);
  // Numbers are written with a negative sign doubled, which the item reader
  // would otherwise take for the start of the next item.
  void ExchangeInt(const char* key, int& value, int flags);
  // Up to 6 decimals, trailing zeros cut.
  void ExchangeFloat(const char* key, float& value, int flags);
  // The value's text with "," between its parts, as it stands or escaped.
  void ExchangeList(const char* key, Stringable& value);
  void ExchangeListEscaped(const char* key, Stringable& value);
  // A switch: written when any bit of the mask is set; reading sets or
  // clears the mask's bits as the switch is there or not.
  void ExchangeFlag16(quint16& word, quint16 mask, const char* key);
  // The same for bit 0 of a flag byte.
  void ExchangeFlag(quint8& flag, const char* key);

  // --- The header's own forms ---
  // A text value, written escaped when write holds.
  void Text(const char* key, String& member, bool write);
  void Int(const char* key, qint32& member);
  void Flag(const char* key, bool& member);
  template <class W>
  void FlagBits(const char* key, W& word, W bits) {
    bool on = (word & bits) != 0;
    Flag(key, on);
    if (reading) word = on ? W(word | bits) : W(word & ~bits);
  }
  // A date as "yyyyMMddHHmmsszzz"; a null date is not written.
  void Date(const char* key, DateTime& member);
  void PointItem(const char* key, Point& member, bool write);

 private:
  // The value of the key, or empty; whether the key was found.
  bool Found(const char* key, String& value) const;
  void Append(const char* key, const String& text);
};
