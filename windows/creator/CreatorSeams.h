#pragma once
// What the puzzle-file writer reaches beyond itself: the catalogue and the
// gallery fill these in. Each stays null until its owner fills it, and the
// writer does without, as each line says; app/PendingSeams.cpp names the
// owner of those nothing fills yet.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class PuzHeader;

struct CreatorSeams {
  // The catalogue database is open. None: the writer skips its catalogue
  // steps and stores no labels.
  static inline bool (*catalogueOpen)() = nullptr;
  // Replaces the catalogue's item of the header's file by one made from the
  // header, then gives it the labels when there are any, and saves it.
  static inline Error (*storeNewItem)(PuzHeader& header, const ArrayP<String>& labels) = nullptr;
  // An open gallery shows the shelf of the folder, adding it to its list
  // first when missing. None: no gallery follows the new puzzle.
  static inline void (*goToShelf)(const String& shelfFolder) = nullptr;
};
