#pragma once
// The small rules of the gallery that the rest of the game shares: which
// file suffixes are saved games', the text ids of the shelf kinds, and the
// table of the puzzles list's sort orders.

#include "Ze4/sys/String.h"

// A saved game's suffix, compared as a whole entry without case: the
// current one, and with withOld also "KwzlSave" and "sav". Never an empty one.
bool IsSavedGameExt(const String& suffix, bool withOld);
// The same for the suffix of the path's file name.
bool IsSavedGameFile(const String& path, bool withOld);

class ShelfKind {
 public:
  // The text id naming a shelf kind: 1 12592, 2 12593, 6 12594, 10 12597;
  // 0 for any other.
  static int GetTextId(int kind);
};

// The sort orders of the puzzles list: their letters and text ids, in
// table order "A", "I", "w", "W".
class GallerySortOrders {
 public:
  static constexpr int Count = 4;
  // With an id not 0, the letter becomes that id's; otherwise the letter is
  // looked up from the last hit on, wrapping, and the id of its row
  // returned (the first row's for a letter not in the table). The row of
  // the hit goes to row when given.
  static int Lookup(int id, String& letter, int* row = nullptr);
  static String LetterAt(int row);
  static int IdAt(int row);
  // Where the next search by letter starts.
  static int LastHit();
};
