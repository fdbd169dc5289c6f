#pragma once
// The folders that hold the player's puzzles and shelves.
//
// Three roots hold shelf folders: the player's puzzles root (the global
// option "DirData" when it names an existing folder, else "Tesselmarquin/
// Puzzles" in the machine-wide data folder), the program's own shelves (the
// Documents folder joined with the application's name) and the secondary
// shelves folder the user option "secondaryDirShelves" names.
//
// The folder locations given may be null: the application's own are used.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class DirLocations;
class FileFinder;

// The file that marks a folder as a shelf.
constexpr const char* kShelfFileName = "kwshelf.dat";
// A folder of this name is never a shelf (it holds work in progress).
constexpr const char* kTempShelfName = "###temp";

// The folder of the downloaded pack puzzles under the puzzles folder, and
// the one their saved games go to.
constexpr const char* kPackCacheName = "_#_cache";
constexpr const char* kCacheSavedGamesName = "_#_savedGames";

// The player's puzzles root of the registered folder locations (found once
// per locations object, made when missing).
String GetDirPuzzles(DirLocations* locations = nullptr);
// The program's own shelves: the Documents folder joined with the
// application's name (without its number).
String GetDirProgramShelves(DirLocations* locations = nullptr);
// The folder of "secondaryDirShelves" (may be empty or missing); never made.
String GetDirSecondaryShelves();
// False when "secondaryDirShelves" is empty; else true when only the
// setting is asked about, otherwise whether the folder exists.
bool HasSecondaryDirShelves(bool onlySetting = false);

// '*.KwzlPuzzle|*.puz|*.Kwzl5GiftPuzzle|*.KwzlGiftPuzzle'.
String GetPuzzleFilePatterns();
// Everything that belongs in a puzzle folder: the puzzle patterns, saved
// games of the older form and the shelf file; with saved games the current
// saved games as well.
String GetPuzzleFolderFilter(bool withSavedGames);
// Appends the absolute paths of the files under the finder's folder that
// match the "|"-separated filter: a folder's own files first, then each
// sub-folder's, depth first. Links to folders are followed, but a folder
// already walked (by its canonical path) is not walked again. Returns the
// array's count.
int FindFilesInTree(FileFinder& finder, ArrayP<String>& files, const String& filter);

// True when the path is a file (not a link) in the player's puzzles folder,
// the program's shelves or the secondary shelves, or in a folder below
// one of them, whatever links its folders go through.
bool IsInPlayerShelves(const String& path, DirLocations* locations = nullptr);
// The program's own temporary folder (OwnTempFolder), which no other
// account may enter.
String GetDirTemp();
// Removes leftover files and folders of the program's temporary folder.
void CleanTempFiles();
// Where the saved game with the file name goes whose puzzle lies in the
// folder: into that folder, except for the pack cache's puzzles, whose games
// go into the saved-games folder under the puzzles folder, made when
// missing. An absolute path.
String SavedGamePath(const String& puzzleFolder, const String& fileName, DirLocations* locations = nullptr);
