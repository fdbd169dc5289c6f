#pragma once
// The header's own record in the catalogue database, as far as the header
// itself needs it: the item's attribute text. The catalogue database grows
// it into the full item when it comes.

#include "Ze4/sys/String.h"

class IDPuzzle {
 public:
  IDPuzzle() = default;

  // The attribute text of the item database (gallery/itemdb/AttribText.h).
  const String& Attribs() const { return attribs; }
  void SetAttribs(const String& text) { attribs = text; }

  // The value of the key (case ignored), empty when it is missing, "1" for
  // a key without a value.
  String GetAttrib(const String& key) const;
  // Replaces the key's item, or appends it.
  void SetAttrib(const String& key, const String& value);
  // The same with the value in decimal.
  IDPuzzle& SetAttribInt(const String& key, int value);
  // Empties the record, as when a puzzle rather than a saved game is opened.
  void Clear() { *this = IDPuzzle(); }

 private:
  String attribs;
};
