#pragma once
// The slash-prefixed keyed items of a header text ("/Tit:My title/NoHelp"),
// split into items once and looked up by key.
//
// An item starts at a "/" or "-" outside every value; its key runs up to
// ":", "=", a switch prefix or white space. A value runs up to the first "/"
// or "-" that is not doubled, or a line end; the title and the web user's
// item end only at "/", as older writers left single dashes in titles.
// Keys are matched only where an item starts, so text inside a value, such
// as a title "/passw:x", is never taken for an item of its own.

#include <QtCore/QVector>

#include "Ze4/sys/String.h"

class HeaderItems {
 public:
  explicit HeaderItems(const String& text);

  // A flag key ("/NoHelp") or a value key ending in ":" ("/Tit:"), or one
  // without it ("/zoom"); letter case is ignored and the first item that
  // counts wins.
  bool Has(const String& key) const { return Index(key) >= 0; }
  // The value of the key's item, trimmed and unescaped; false, and value
  // untouched, when no item counts.
  bool Get(const String& key, String& value) const;
  // The value, or empty when the key is missing.
  String Value(const String& key) const;

  // Where the key's whole item lies in the text, from its prefix to the end
  // of its value; false when no item counts.
  bool Span(const String& key, int& start, int& end) const;

  // Doubles every "/", "-", ":" and "=" of a text value.
  static String Escape(const String& value);
  // Each pair "//", "--", "::" or "==" becomes one character, left to right.
  static String Unescape(const String& value);

 private:
  struct Item {
    int keyStart = 0;
    int keyEnd = 0;
    // The ":" or "=" after the key, or -1 for an item without a value.
    int separator = -1;
    int valueEnd = 0;
    bool slashPrefix = false;
    // Followed, after white space, by the end, a separator or a prefix.
    bool bounded = false;
  };

  int Index(const String& key) const;
  String KeyOf(const Item& item) const;

  String text;
  QVector<Item> items;
};
