#include "puzzle/files/IDPuzzle.h"

namespace {

const QChar SlashInValue(27);

// The start of the item of the key, or -1: a "/" starts every item, and no
// value holds one.
int FindItem(const String& attribs, const String& key, int* valueStart) {
  const String mark = "/" + key + ":";
  const int at = attribs.IndexOfNoCase(mark);
  if (at >= 0 && valueStart) *valueStart = at + mark.Length();
  return at;
}

}  // namespace

String IDPuzzle::GetAttrib(const String& key) const {
  int start = 0;
  if (FindItem(attribs, key, &start) < 0) return String();
  int end = attribs.IndexOf(QChar('/'), start);
  if (end < 0) end = attribs.Length();
  String value = attribs.Mid(start, end - start);
  value.replace(SlashInValue, QChar('/'));
  return value;
}

void IDPuzzle::SetAttrib(const String& key, const String& value) {
  String stored = value;
  stored.replace(QChar('/'), SlashInValue);
  int start = 0;
  if (FindItem(attribs, key, &start) < 0) {
    attribs += "/" + key + ":" + stored;
    return;
  }
  int end = attribs.IndexOf(QChar('/'), start);
  if (end < 0) end = attribs.Length();
  attribs.Replace(start, end - start, stored);
}

IDPuzzle& IDPuzzle::SetAttribInt(const String& key, int value) {
  SetAttrib(key, String::number(value));
  return *this;
}
