#pragma once
// A shelf of the gallery as its spec text names it. Its spec text's last
// character says where the shelf's folder lives: "*" in the program's data
// folder, "@" in the secondary shelves folder, none in the player's puzzles
// folder. The text before that mark is the shelf's name.

#include "Ze4/sys/String.h"

class Shelf {
 public:
  enum Kind : int {
    KindNone = 0,
    KindFolder = 1,
    KindLabel = 2,
    KindSpecial = 3,
    KindPack2 = 6,
  };
  static constexpr char MarkProgramData = '*';
  static constexpr char MarkSecondary = '@';

  Shelf() = default;
  // A shelf from its spec text; a spec names a folder shelf unless the
  // kind says otherwise.
  explicit Shelf(const String& spec, int kind = KindFolder);

  // Its spec text as given (with its mark).
  const String& GetSpec() const { return spec; }
  // The name: its spec text without its place mark.
  const String& GetName() const { return name; }
  // The shelf's folder; empty for a shelf that has none (empty name, not a
  // folder shelf or pack).
  String GetPath() const;
  int GetKind() const { return kind; }
  bool IsFolder() const { return kind == KindFolder; }
  bool IsPack2() const { return kind == KindPack2; }
  bool InProgramData() const { return inProgramData; }
  bool InSecondary() const { return inSecondary; }
  bool IsEmpty() const { return name.isEmpty(); }

 private:
  String spec;
  String name;
  int kind = KindNone;
  bool inProgramData = false;
  bool inSecondary = false;
};
