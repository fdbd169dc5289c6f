/*
 * Moves one field at a time between a record and its keyed text, in a direction the constructor
 * settles once. When writing, a value becomes text, is escaped where its form asks for it and goes
 * through Append to the end of the output; when reading, the text is looked up by key and parsed
 * into the member. ExchangeString, ExchangeInt and ExchangeFloat consult clearMissing when a key
 * is missing, so it has to be set before the walk starts. For other values a missing key leaves
 * the member alone, except that switches turn off and ExchangeValue parses an empty text.
 */
#include "puzzle/files/TextExchange.h"

#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/tPoint.h"

namespace {

const char* const ItemDateForm = "yyyyMMddHHmmsszzz";

String PointText(const Point& p) { return String::FromInt(p.x) + "," + String::FromInt(p.y); }

Point PointFrom(const String& text) {
  // "12,-5" splits at index 2 into 12 and -5; text without a comma, such as "7", gives (7, 0).
  const int comma = text.IndexOf(QChar(','));
  if (comma < 0) return Point(text.ToInt(), 0);
  return Point(text.Mid(0, comma).ToInt(), text.Mid(comma + 1).ToInt());
}

}  // namespace

// The source pointer alone decides the direction, so an empty source text still means reading. The
// output is not owned and must outlive this object.
TextExchange::TextExchange(const String* source, String* output)
    : reading(source != nullptr), items(source ? *source : String()), output(output) {}

bool TextExchange::WantsNumber(int flags, double value) {
  // With both flags set, 0 and 1 are left out and 2 is written. Reading does not see the flags, so
  // an item left out follows the rule for a missing key.
  return !(((flags & OmitZero) && value == 0.0) || ((flags & OmitOne) && value == 1.0));
}

bool TextExchange::Found(const char* key, String& value) const {
  // ExchangeValue parses this text without looking at the result, so nothing of the caller's may
  // remain in it.
  value.clear();
  return items.Get(String(key), value);
}

void TextExchange::Append(const char* key, const String& text) {
  if (output) *output += String(key) + text;
}

void TextExchange::ExchangeString(const char* key, String& value, bool omitEmpty) {
  if (reading) {
    String text;
    if (Found(key, text))
      value = text;
    else if (clearMissing)
      value.clear();
  } else {
    WriteString(key, value, omitEmpty);
  }
}

void TextExchange::WriteString(const char* key, const String& value, bool omitEmpty) {
  if (reading || (omitEmpty && value.isEmpty())) return;
  Append(key, HeaderItems::Escape(value));
}

void TextExchange::ExchangeValue(const char* key, Stringable& value, bool omitNull) {
  if (reading) {
    String text;
    Found(key, text);
    // Written through two escapes, it is read back through both.
    value.FromString(HeaderItems::Unescape(text), value.DefaultFmt());
  } else if (!(omitNull && value.IsNull())) {
    // ExchangeString escapes once more: "1:2" becomes "1::2" here and "1::::2" in the output.
    String text = HeaderItems::Escape(value.ToString(value.DefaultFmt()));
    ExchangeString(key, text, false);
  }
}

void TextExchange::ExchangeInt(const char* key, int& value, int flags) {
  if (reading) {
    String text;
    if (Found(key, text))
      value = text.ToInt();
    else if (clearMissing)
      value = 0;
  } else if (WantsNumber(flags, value)) {
    // A lone "-" would end the item: a negative number's sign is doubled.
    Append(key, HeaderItems::Escape(String::FromInt(value)));
  }
}

void TextExchange::ExchangeFloat(const char* key, float& value, int flags) {
  if (reading) {
    String text;
    if (Found(key, text))
      value = text.ToFloat();
    else if (clearMissing)
      value = 0.0f;
  } else if (WantsNumber(flags, value)) {
    Append(key, HeaderItems::Escape(String::FromDouble(-1, double(value))));
  }
}

void TextExchange::ExchangeList(const char* key, Stringable& value) {
  String text;
  if (!reading)
    Append(key, value.ToString(","));
  else if (Found(key, text))
    value.FromString(text, ",");
}

void TextExchange::ExchangeListEscaped(const char* key, Stringable& value) {
  String text;
  if (!reading)
    Append(key, HeaderItems::Escape(value.ToString(",")));
  else if (Found(key, text))
    value.FromString(text, ",");
}

void TextExchange::ExchangeFlag16(quint16& word, quint16 mask, const char* key) {
  // The switch stands for the mask as a whole: with mask 0x6 a word of 0x2 is written as set and
  // reads back as 0x6. Bits outside the mask keep their values.
  if (reading)
    word = items.Has(String(key)) ? quint16(word | mask) : quint16(word & ~mask);
  else if (word & mask)
    Append(key, String());
}

void TextExchange::ExchangeFlag(quint8& flag, const char* key) {
  // Only bit 0 can change on the way through the wider word, so a flag of 0x06 reads back as 0x07
  // when the key is there.
  quint16 word = flag;
  ExchangeFlag16(word, 1, key);
  flag = quint8(word);
}

void TextExchange::Text(const char* key, String& member, bool write) {
  if (reading)
    items.Get(String(key), member);
  else if (write)
    Append(key, HeaderItems::Escape(member));
}

void TextExchange::Int(const char* key, qint32& member) {
  if (reading) {
    String value;
    if (items.Get(String(key), value)) member = value.ToInt();
  } else {
    Append(key, String::FromInt(member));
  }
}

void TextExchange::Flag(const char* key, bool& member) {
  if (reading)
    member = items.Has(String(key));
  else if (member)
    Append(key, String());
}

void TextExchange::Date(const char* key, DateTime& member) {
  if (reading) {
    String value;
    if (items.Get(String(key), value)) member.FromString(value, ItemDateForm);
  } else if (!member.IsNull()) {
    // A null date leaves no item, so reading keeps the date the member already had.
    Append(key, HeaderItems::Escape(member.ToString(ItemDateForm)));
  }
}

void TextExchange::PointItem(const char* key, Point& member, bool write) {
  if (reading) {
    String value;
    if (items.Get(String(key), value)) member = PointFrom(value);
  } else if (write) {
    // The escape is for negative coordinates: (-3, 4) is written as "--3,4".
    Append(key, HeaderItems::Escape(PointText(member)));
  }
}
