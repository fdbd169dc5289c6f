#pragma once
// The attribute text: keyed items "/" key ":" value (or "/" key alone, which
// reads as "1") in one text column, so that an item may gain an attribute
// without a new column. Keys compare without regard to case and only as
// whole keys; a value runs to the next "/", so a "/" inside a key or a value
// is stored as ESC (code 27) and read back as "/". Stored texts come from a
// file that may be damaged: every operation takes any text.
//
// The text forms work on a plain String (the puzzle header's item record
// keeps its text that way); the record forms read and write a record's
// attribute field.

#include "Ze4/sys/String.h"

class Controller;
class DBField;

// The item text (key:value or a key alone, with or without a leading "/")
// set in the text: the item of the same key is replaced, key and all, else
// the item is appended.
String SetAttribValue(const String& text, const String& item);
// The text without the item of the key (with or without a leading "/").
String RemoveAttribValue(const String& text, const String& key);
// The key's value with ESC turned into "/" and trimmed; "1" for an item
// without a value or with an empty one; empty for a missing key.
String GetAttribValue(const String& text, const String& key);

Controller& SetAttribValue(Controller& record, DBField& field, const String& item);
Controller& RemoveAttribValue(Controller& record, DBField& field, const String& key);
String GetAttribValue(const Controller& record, const DBField& field, const String& key);
