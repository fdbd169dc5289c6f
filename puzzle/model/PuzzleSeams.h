#pragma once
// What the puzzle reaches beyond itself: the subsystems above it (the
// board, the catalogue, the gallery, the puzzle folders, the web client)
// fill these in. Each stays null until its owner fills it, and the puzzle
// then does without, as each line says; app/PendingSeams.cpp names the
// owner of those that nothing fills yet.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"

class DateTime;
class Image;
class KwParms;
class PosInWin;
class PuzHeader;
class Puzzle;

// What a save reaches beyond the puzzle model; the folders, the catalogue
// and the gallery fill these in. Each is skipped while it is none.
struct SaveHooks {
  // The time of the save in the shelf file of the puzzle's folder ("Saved").
  void (*recordSaveTime)(const String& puzzleFolder, const DateTime& when) = nullptr;
  // The catalogue database exists.
  bool (*hasCatalogue)() = nullptr;
  // The header has an item in the catalogue.
  bool (*hasCatalogueItem)(const PuzHeader& header) = nullptr;
  // Stores the header in the catalogue.
  void (*updateCatalogueItem)(PuzHeader& header) = nullptr;
  // The shelf that holds the saved game redraws its thumbnail.
  void (*dropShelfThumb)(const String& savedGame) = nullptr;
  // The gallery lists the saved game: its item's picture becomes a copy of
  // the thumbnail.
  void (*replaceGalleryPicture)(const String& savedGame, const Image& thumbnail) = nullptr;
};

struct PuzzleSeams {
  // --- Saving ---
  static inline SaveHooks save;

  // --- Board ---
  // Shows a warning by text id in the application's warning window, near
  // no piece and without a don't-ask-again key.
  static inline void (*showWarning)(IdNum textId) = nullptr;
  // The password prompt: it leaves the text empty when the player does not
  // give the password. Without it nothing behind a password opens.
  static inline void (*passwordPrompt)(String& password) = nullptr;
  // Flies the nail picture (tip at hotSpot) from one place to the other in
  // ms; the animation owns itself. Nothing flies without it.
  using NailFlyer = void (*)(const Image& picture, const Point& hotSpot, const PosInWin& from,
                             const PosInWin& to, int ms);
  static inline NailFlyer nailFlyer = nullptr;

  // --- Web client ---
  // The running program's signed-in web-service user, written as "/ku:";
  // while none is set nothing is written.
  static inline String (*webUserId)() = nullptr;

  // --- Catalogue and gallery ---
  // The catalogue database brings its item up to date from a header just
  // read; null while there is no database.
  static inline void (*catalogueUpdate)(PuzHeader& header, const KwParms& parms) = nullptr;
  // The catalogue database's answer whether the puzzle at path has saved
  // games; null while there is no database.
  static inline bool (*catalogueHasSavedGames)(const String& path) = nullptr;
  // The item database saves the gallery item's row alone; the shelf
  // operations rewrite a puzzle file with a changed mystery mark. Null
  // until those subsystems fill them; SetMystery then fails plainly.
  static inline Error (*saveGalleryItem)(PuzHeader& header) = nullptr;
  // The catalogue stores the shelf of the file's folder and gives its
  // item's uid (-1 when it has none); a header stored meanwhile names no
  // shelf.
  static inline int (*storeFolderShelf)(const String& filePath) = nullptr;
  static inline Error (*rewritePuzzleFile)(const String& path, bool mystery) = nullptr;

  // --- Puzzle folders ---
  // A puzzle file the game may write a new id into: one in the player's
  // shelves. None: no puzzle file is changed, and a new id stays in memory.
  static inline bool (*inPlayerShelves)(const String& path) = nullptr;
  // The path of a saved game with the file name whose puzzle lies in the
  // folder: the folders keep the games of the pack cache elsewhere. None:
  // the file name in that folder.
  static inline String (*savedGamePath)(const String& puzzleFolder, const String& fileName) = nullptr;
  // Where the move journal goes when it is opened without a folder. None:
  // the program's temporary folder.
  static inline String (*journalFolder)() = nullptr;
};
