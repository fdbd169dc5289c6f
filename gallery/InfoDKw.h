#pragma once
// The catalogue database of the player's puzzles. This build keeps no
// catalogue: Open reports that none is available, and play goes on
// without one (the gallery and the options test Available).

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class CatalogueDatabase;

class InfoDKw {
 public:
  // The code of the open failure that says no database is available.
  enum : int { ErrNoDatabase = 19110 };

  // Opens or builds the catalogue in the folder (empty: the puzzles
  // folder). On success the object becomes the global one.
  static Error Open(const String& folder);
  // Closes and deletes the global database object; nothing when none.
  static void Close();
  // The global database, or null.
  static InfoDKw* Get();
  // Whether a database is open and usable.
  static bool Available();
  // Clears the global pointer and the available flag without deleting (the
  // start does this when the open failed).
  static void ClearAvailable();
  // The four above as the application's start, end and folder change
  // reach them (AppRoles::Catalogue, installed by the program entry).
  static CatalogueDatabase& AppCatalogue();

  virtual ~InfoDKw();

 protected:
  InfoDKw() = default;
};
