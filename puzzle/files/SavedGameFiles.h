#pragma once
// The names around a saved game: its backup beside it, the recovery of the
// last automatic save at start-up, and what a save tells the folders, the
// catalogue and the gallery. Main thread only.

#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/String.h"

class Image;
class PuzHeader;

// The suffix of current saved games and of their backups.
extern const char* const SavedGameSuffix;
extern const char* const SavedGameBackupSuffix;

// The file a save writes: enciphered with the saved-game key, written
// beside the game and put in its place only when it is complete, with the
// process's default permissions and never writable by others.
class SavedGameWriter : public FileEncr {
 public:
  explicit SavedGameWriter(const String& path);
  // Opens the new file beside the game.
  Error OpenForSave();
  // Puts the new file in the game's place.
  Error Finish();
  // Throws the new file away and leaves the game as it was.
  void Abandon();
};

// The two paths name the same file, letter case counting: on a file system
// that tells "Game" from "game" they are two games.
bool SamePath(const String& a, const String& b);

// The backup of a file: same folder and complete base name, the suffix with
// "BK" appended.
String BackupPathOf(const String& path);
// A suffix that ends with "BK", in any letter case.
bool IsBackupSuffix(const String& suffix);

// The path of the last automatically saved game, or empty. A backup left
// behind by a save that never finished takes the game's name again first,
// and the option follows it.
String LastAutoSavedGameFile();
