#include "puzzle/files/IDPuzzle.h"

#include "gallery/itemdb/AttribText.h"

String IDPuzzle::GetAttrib(const String& key) const { return GetAttribValue(attribs, key); }

void IDPuzzle::SetAttrib(const String& key, const String& value) { attribs = SetAttribValue(attribs, key + ":" + value); }

IDPuzzle& IDPuzzle::SetAttribInt(const String& key, int value) {
  SetAttrib(key, String::number(value));
  return *this;
}
