#pragma once
// The folders that hold the player's puzzles and shelves.
//
// The data folder is the global option "DirData" when it names an existing
// folder, else the default one under the player's documents. The puzzles
// folder is that data folder. Program-data shelves live in the machine's
// common data folder joined with the application's name; secondary shelves
// in the folder the user option "secondaryDirShelves" names.
//
// The folder locations given may be null: the application's own are used.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class DirLocations;

// The file that marks a folder as a shelf.
constexpr const char* kShelfFileName = "kwshelf.dat";
// A folder of this name is never a shelf (it holds work in progress).
constexpr const char* kTempShelfName = "###temp";

// The folder of the downloaded pack puzzles under the puzzles folder, and
// the one their saved games go to.
constexpr const char* kPackCacheName = "_#_cache";
constexpr const char* kCacheSavedGamesName = "_#_savedGames";

// The player's puzzles folder as the settings now say; made when missing.
String GetDirPuzzles(DirLocations* locations = nullptr);
// The default data folder, used while "DirData" names no existing folder.
String DefaultDataFolder();
// The standard data folder joined with the application's name.
String GetDirShelvesProgramData(DirLocations* locations = nullptr);
// The folder of "secondaryDirShelves" (may be empty or missing).
String GetDirShelvesSecondary();
// True when "secondaryDirShelves" is not empty and, unless only-set is
// given, names an existing folder.
bool HasDirShelvesSecondary(DirLocations* locations = nullptr, bool onlySet = false);
// True when the path is a file (not a link) in the player's puzzles folder,
// the program-data shelves or the secondary shelves, or in a folder below
// one of them, whatever links its folders go through.
bool IsInPlayerShelves(const String& path, DirLocations* locations = nullptr);
// The program's own temporary folder (OwnTempFolder), which no other
// account may enter.
String GetDirTemp();
// Removes leftover files and folders of the program's temporary folder.
void CleanTempFolders();
// True when the shelf's folder exists and holds the shelf file.
bool ShelfExists(const String& name, bool inProgramData, bool inSecondary);
// Makes the chosen root (program data wins over secondary, else the
// puzzles folder), the shelf's folder beneath it and its shelf file.
Error CreateShelfFolder(DirLocations* locations, const String& name, bool inProgramData,
                        bool inSecondary);
// True when a file can be written at the path (its folder exists and takes
// a new file); otherwise false with the reason in reason (may be null).
bool CanWriteFile(DirLocations* locations, const String& path, String* reason);
// Where the saved game with the file name goes whose puzzle lies in the
// folder: into that folder, except for the pack cache's puzzles, whose games
// go into the saved-games folder under the puzzles folder, made when
// missing. An absolute path.
String SavedGamePath(const String& puzzleFolder, const String& fileName, DirLocations* locations = nullptr);
