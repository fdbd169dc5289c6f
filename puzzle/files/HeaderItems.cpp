/*
 * Splits a header text once, at construction, into items of a prefixed key and an optional value,
 * then answers lookups from that list. Items hold positions into the text, so keys and values are
 * cut out of it on request. Get and Span both find their item through Index, where the first match
 * wins. In values a doubled character stands for a literal one: Escape writes the pairs and
 * Unescape halves them.
 */
#include "puzzle/files/HeaderItems.h"

namespace {

bool IsWhite(QChar c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsPrefix(QChar c) { return c == '/' || c == '-'; }
bool IsSeparator(QChar c) { return c == ':' || c == '='; }
bool IsLineEnd(QChar c) { return c == '\r' || c == '\n'; }

// Only a "/" ends the values of these keys.
bool EndsOnlyAtSlash(const String& key) { return key.Equals("Tit") || key.Equals("ku"); }

}  // namespace

HeaderItems::HeaderItems(const String& source) : text(source) {
  const int n = text.Length();
  int i = 0;
  while (i < n) {
    const QChar c = text.At(i);
    if (!IsPrefix(c)) {
      ++i;
      continue;
    }
    Item item;
    item.slashPrefix = c == '/';
    item.keyStart = i + 1;
    int k = item.keyStart;
    while (k < n && !IsPrefix(text.At(k)) && !IsSeparator(text.At(k)) && !IsWhite(text.At(k))) ++k;
    item.keyEnd = k;
    int j = k;
    while (j < n && IsWhite(text.At(j))) ++j;
    // A key followed by blanks and then another word is not bounded, so Index passes over it: "a"
    // is not found in "/a b", but is in "/a /b".
    item.bounded = j >= n || IsSeparator(text.At(j)) || IsPrefix(text.At(j));
    if (j < n && IsSeparator(text.At(j))) {
      item.separator = j;
      const bool slashOnly = EndsOnlyAtSlash(KeyOf(item));
      int p = j + 1;
      while (p < n) {
        const QChar v = text.At(p);
        if (IsLineEnd(v)) break;
        if (v == '/' || (v == '-' && !slashOnly)) {
          // A doubled prefix stays in the value: "/k:a//b/c" holds "a//b", and the single "/"
          // opens the next item.
          if (text.At(p + 1) != v) break;
          p += 2;
          continue;
        }
        ++p;
      }
      item.valueEnd = p;
      i = p;
    } else {
      item.valueEnd = k;
      i = k;
    }
    items.append(item);
  }
}

String HeaderItems::KeyOf(const Item& item) const {
  return text.Mid(item.keyStart, item.keyEnd - item.keyStart);
}

int HeaderItems::Index(const String& key) const {
  String name = key.StartsWith("/") ? key.Mid(1) : key;
  const bool colonKey = name.EndsWith(":");
  if (colonKey) name.chop(1);
  for (int i = 0; i < items.size(); ++i) {
    const Item& item = items.at(i);
    // An item opened by "-" is scanned like the others, but no lookup finds it.
    if (!item.slashPrefix) continue;
    const String itemKey = KeyOf(item);
    if (colonKey) {
      // The key's own ":" must follow it directly.
      if (item.separator == item.keyEnd && text.At(item.separator) == ':' && itemKey.Equals(name))
        return i;
      continue;
    }
    if (item.bounded && itemKey.Equals(name)) return i;
    // A key that one more character ends the text after counts as ending it.
    if (item.keyEnd == text.Length() && item.separator < 0 &&
        itemKey.Length() == name.Length() + 1 && itemKey.StartsWithNoCase(name))
      return i;
  }
  return -1;
}

bool HeaderItems::Get(const String& key, String& value) const {
  const int i = Index(key);
  if (i < 0) return false;
  const Item& item = items.at(i);
  // A bare key counts as present with an empty value; an absent one leaves the caller's value
  // untouched.
  if (item.separator < 0) {
    value = String();
    return true;
  }
  int start = item.separator + 1;
  // A key that carries its own ":" steps over one more ":" or "=".
  if (key.EndsWith(":") && start < item.valueEnd && IsSeparator(text.At(start))) ++start;
  value = Unescape(text.Mid(start, item.valueEnd - start).trimmed());
  return true;
}

String HeaderItems::Value(const String& key) const {
  String value;
  Get(key, value);
  return value;
}

String HeaderItems::Escape(const String& value) {
  String out;
  out.reserve(value.Length() + 8);
  for (const QChar c : value) {
    out += c;
    if (IsPrefix(c) || IsSeparator(c)) out += c;
  }
  return out;
}

String HeaderItems::Unescape(const String& value) {
  String out;
  out.reserve(value.Length());
  const int n = value.Length();
  for (int i = 0; i < n; ++i) {
    const QChar c = value.At(i);
    out += c;
    // Skipping the second of a pair keeps it from pairing again with the next: "////" gives "//".
    if ((IsPrefix(c) || IsSeparator(c)) && value.At(i + 1) == c) ++i;
  }
  return out;
}

// The span runs from the prefix to just past the raw value, trailing blanks included: in "/a:1
// /b:2" the key "a" gives 0 and 5.
bool HeaderItems::Span(const String& key, int& start, int& end) const {
  const int i = Index(key);
  if (i < 0) return false;
  start = items[i].keyStart - 1;
  end = items[i].valueEnd;
  return true;
}
