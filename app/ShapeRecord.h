#pragma once
// The piece-shape families: each shape type's letter, English name and the
// text id of its translated caption. The load windows keep per-shape
// settings under the letter, the icons are named after the name, and the
// piece builder picks its class by the type.

#include <QtCore/QtGlobal>

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"

class ShapeRecord {
 public:
  enum : quint16 { FlagNoRotationDefault = 0x1 };
  // The texts of a type: its translated caption, its letter, its name.
  enum : int { KindCaption = 0, KindLetter = 1, KindName = 2 };
  static constexpr int TypeCount = 16;

  // The row of the type; a type without a row, or outside 0..15, gives an
  // empty record (caption 0, no letter, no name, no flags).
  static ShapeRecord FromType(int type);
  // The row whose text of the kind equals text exactly; kind -1 takes the
  // letter for a one-character text, else the caption.
  static ShapeRecord FromText(const String& text, int kind);

  bool IsEmpty() const { return caption.Is(0); }
  // The families cut on a grid of cells (types 0 to 9).
  bool IsGridFamily() const { return type >= 0 && type <= 9; }

  qint32 type = -1;
  IdNum caption;
  String letter;
  String name;
  quint16 flags = 0;
};

// A type's text of a kind (ShapeRecord::KindCaption, KindLetter, KindName);
// any other kind gives an empty text.
String GetShapeText(int type, int kind);

namespace ShapeType {
// The first type from 0 to 15 whose text of the kind is text (case counts),
// or -1.
int FromText(const String& text, int kind);
}  // namespace ShapeType
