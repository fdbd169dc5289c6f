/*
 * Answers questions about shape types from one fixed table. FromType copies a row into a record,
 * GetShapeText picks one text of it, and ShapeType::FromText searches by comparing that text for
 * each type in turn. A caption is compared as translated, so a caption search depends on the
 * current language.
 */
#include "app/ShapeRecord.h"

#include "Ze4/win/shell/Translator.h"

ShapeRecord ShapeRecord::FromType(int type) {
  // The type is the index into the rows, so their order is fixed and a type without data still
  // needs its blank row.
  struct Row {
    int caption;
    const char* letter;
    const char* name;
    quint16 flags;
  };
  // Types 7, 8, 9 and 13 have no row.
  static const Row rows[TypeCount] = {
      {13707, "C", "ZU4", 0},
      {13710, "T", "starry", 0},
      {13712, "S", "steps", 1},
      {13711, "D", "debris", 0},
      {13708, "M", "mosaic", 0},
      {13709, "Q", "square", 1},
      {13713, "X", "cubist", 0},
      {0, "", "", 0},
      {0, "", "", 0},
      {0, "", "", 0},
      {13702, "J", "jigsaw", 0},
      {13703, "H", "drips", 0},
      {13704, "P", "patches", 1},
      {0, "", "", 0},
      {13706, "V", "candy", 0},
      {13705, "G", "jiggy", 0},
  };
  ShapeRecord record;
  // The record keeps the number asked for, even without a row; IsEmpty tells the two apart.
  record.type = type;
  if (type < 0 || type >= TypeCount) return record;
  const Row& row = rows[type];
  record.caption = row.caption;
  record.letter = row.letter;
  record.name = row.name;
  record.flags = row.flags;
  return record;
}

ShapeRecord ShapeRecord::FromText(const String& text, int kind) {
  if (kind == -1) kind = text.Length() == 1 ? KindLetter : KindCaption;
  return FromType(ShapeType::FromText(text, kind));
}

String GetShapeText(int type, int kind) {
  const ShapeRecord record = ShapeRecord::FromType(type);
  switch (kind) {
    case ShapeRecord::KindCaption:
      return record.IsEmpty() ? String() : Tr(record.caption);
    case ShapeRecord::KindLetter:
      return record.letter;
    case ShapeRecord::KindName:
      return record.name;
    default:
      return String();
  }
}

int ShapeType::FromText(const String& text, int kind) {
  // An empty letter or name matches type 7, the first blank row.
  for (int type = 0; type < ShapeRecord::TypeCount; ++type)
    if (GetShapeText(type, kind) == text) return type;
  return -1;
}
