#pragma once
// Texts tagged with a number: a list entry's id and its caption, such as the
// items of a list control or a menu.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

class IdText {
 public:
  IdText() = default;
  IdText(int id, const String& text) : id(id), text(text) {}

  int id = 0;
  String text;
};

class IdTextList : public ArrayP<IdText> {
 public:
  // The index of the first entry with the id, -1 when none has it.
  int IndexOf(int id) const;
  // Appends {id, text} and returns its index.
  int Add(int id, const String& text);
  using ArrayP<IdText>::Add;
};
