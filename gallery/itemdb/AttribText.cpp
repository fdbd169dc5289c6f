/*
 * The text functions work on one string of items: the key is brought to its stored form, FindItem
 * gives the span of the item, and that span is replaced, cut out or copied. The record forms run
 * the same functions on a field's text. They change the field in memory alone, so the caller still
 * has to save the record.
 */
#include "gallery/itemdb/AttribText.h"

#include "gallery/itemdb/Controller.h"

namespace {

const QChar Esc(27);

// A key as stored: one leading "/" and no other.
String StoredKey(const String& key) {
  String body = key.startsWith(QLatin1Char('/')) ? key.Mid(1) : key;
  body.replace(QLatin1Char('/'), Esc);
  return "/" + body;
}

// Where the item of the stored key starts, or -1; end receives the end of
// its value. Only a whole key counts: after it comes ":", "/" or the end.
int FindItem(const String& text, const String& storedKey, int* end) {
  // A rejected hit moves the search on by one character: for "/ab" in "/abc:1/ab:2" the hit at 0
  // is followed by "c", and the one at 6 counts.
  for (int at = text.IndexOfNoCase(storedKey); at >= 0; at = text.IndexOfNoCase(storedKey, at + 1)) {
    const int after = at + storedKey.Length();
    if (after < text.Length() && text.At(after) != QLatin1Char(':') && text.At(after) != QLatin1Char('/'))
      continue;
    int next = text.IndexOf(QChar('/'), after);
    if (next < 0) next = text.Length();
    if (end) *end = next;
    return at;
  }
  return -1;
}

}  // namespace

String SetAttribValue(const String& text, const String& item) {
  const String stored = StoredKey(item);
  // The first colon ends the key, so later colons belong to the value.
  const int colon = stored.IndexOf(QChar(':'));
  const String key = colon < 0 ? stored : stored.Mid(0, colon);
  int end = 0;
  const int at = FindItem(text, key, &end);
  if (at < 0) return text + stored;
  String result = text;
  result.Replace(at, end - at, stored);
  return result;
}

String RemoveAttribValue(const String& text, const String& key) {
  int end = 0;
  const int at = FindItem(text, StoredKey(key), &end);
  if (at < 0) return text;
  String result = text;
  result.Replace(at, end - at, String());
  return result;
}

String GetAttribValue(const String& text, const String& key) {
  const String stored = StoredKey(key);
  int end = 0;
  const int at = FindItem(text, stored, &end);
  if (at < 0) return String();
  // For a key alone this lies past end: in "/a/b:2" the key "a" gives 3 against an end of 2, hence
  // "1".
  const int valueStart = at + stored.Length() + 1;
  String value = valueStart < end ? text.Mid(valueStart, end - valueStart) : String();
  value.replace(Esc, QLatin1Char('/'));
  value = String::Trimmed(value);
  return value.IsEmpty() ? String("1") : value;
}

Controller& SetAttribValue(Controller& record, DBField& field, const String& item) {
  field = SetAttribValue(field.Text(), item);
  return record;
}

Controller& RemoveAttribValue(Controller& record, DBField& field, const String& key) {
  const String text = field.Text();
  const String result = RemoveAttribValue(text, key);
  // Without a change nothing is assigned, so a null field stays null.
  if (result != text) field = result;
  return record;
}

String GetAttribValue(const Controller& record, const DBField& field, const String& key) {
  return GetAttribValue(field.Text(), key);
}
