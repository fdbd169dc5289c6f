#pragma once
// The program's puzzle files on disk: their kinds and names, where new
// puzzles and saved games go, the companion folders and records of puzzles
// and shelves, temporary files, and the listings of shelf folders and of
// the puzzle files they hold. It keeps no state; the application holds the
// one object, and callers on any thread may use it.

#include <QtCore/QStringList>
#include <memory>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/Shelf.h"

class GalleryParms;
class KwFSParms;
class Puzzle;
class arrShelf;

class FolderOps {
 public:
  // Extension lists, compared whole and without letter case.
  static constexpr const char* PuzzleExtensions = "KwzlPuzzle,puz,Kwzl5GiftPuzzle,KwzlGiftPuzzle";
  static constexpr const char* SavedGameExtensions = "Kwzl5Save";
  static constexpr const char* SavedGameExtensionsOlder = "Kwzl5Save,KwzlSave,sav";
  static constexpr const char* PuzzleSuffix = "KwzlPuzzle";
  static constexpr const char* SavedGameSuffix = "Kwzl5Save";
  static constexpr const char* ThumbSuffix = "KwzlThumb";
  static constexpr const char* GiftFolderName = "_gift_puzzles";
  static constexpr const char* TempFolderName = "Temp";
  // The old companion folders a shelf folder may hold, and what they hold.
  static constexpr const char* PictureCacheName = "cache";
  static constexpr const char* ScoresName = "score";

  // The application's one object.
  static FolderOps& Get();

  // --- Kinds of files ---
  // True when the suffix is one of the list's entries; never for an empty one.
  static bool InList(const String& suffix, const char* list);
  static bool IsMultiPuzzleFile(const String& suffix);
  bool IsPuzzleFile(const String& path) const;
  bool IsSavedGameFile(const String& path, bool withOlder) const;

  // --- Names and paths ---
  // Each of \ / : * ? " < > | and . becomes "_"; the length stays.
  static String SanitizeFileName(const String& text);
  static String TitleWithPlayer(const String& title, const String& player);
  // Where a new puzzle file of the title goes on the shelf (null: the
  // active one); nothing is made or looked for.
  String NewPuzzlePath(const String& title, const Shelf* shelf = nullptr) const;
  // The shelf's puzzle file whose title is the title (letter case counts);
  // empty when none.
  String FindPuzzleByTitle(const String& title, const Shelf* shelf = nullptr) const;
  // The puzzle file of the name: the name itself when it is the absolute
  // path of a file, else a puzzle file in the shelf's folder (none: the
  // active shelf's) named as given or as a retitle to that name writes it,
  // with one of the puzzle suffixes; empty when there is none.
  String FindPuzzleByName(const String& name, const Shelf* shelf = nullptr) const;
  // The saved game called name of the puzzle: beside its puzzle file, or in
  // the saved-games folder for a puzzle of the download cache (made then).
  String SavedGamePath(const String& name, const Puzzle& puzzle) const;
  // The free name for a new saved game of the puzzle, without folder and
  // suffix: "<title>-<pieces><level>[ by <player>]", numbered "(1)", "(2)"
  // when taken.
  String DefaultSavedGameName(const Puzzle& puzzle) const;
  String CacheFolder() const;
  bool HasShelfFile(const String& folder) const;
  String AppFolder() const;
  Dir GeneralFolder() const;

  // --- Temporary files ---
  // Removes what the program's own temporary folder holds, leftovers of
  // interrupted saves, and "*.tmp" and "tmp.*" files from the general
  // folder's "Temp" and the program's shelves folder, silently.
  void CleanTempFiles() const;
  String TempFilePath(const String& base, const FSParms& parms = FSParms()) const;
  // Makes a free "temporary<n>.tmp" folder in the temporary folder (a
  // writable one may be reused); the path even on failure, which goes to
  // error.
  String NewTempFolder(Error& error) const;
  // Whether a file can be made in the folder holding path; otherwise the
  // system's reason goes to errorText (may be null).
  bool IsFolderWritable(const String& path, String* errorText) const;

  // --- Saved games ---
  // The time of the saved game's last save as its folder's shelf file keeps
  // it ("yyyyMMddHHmmsszzz"); write stamps it now. Empty without a shelf file.
  String SavedGameStamp(const String& savedGamePath, bool write) const;
  // Whether the catalogue knows saved games of the puzzle file; their paths
  // are appended to list (may be null).
  bool GetSavedGames(const String& puzzlePath, QStringList* list) const;
  // The puzzle file the saved game names.
  String PuzzleOfSavedGame(const String& savedGamePath) const;
  // The puzzle of path (the path itself unless it is a saved game) once in
  // list, then its saved games; the count of list.
  int AddWithSavedGames(const String& path, QStringList& list, String& mainPath) const;
  // True when the password is empty or the player typed it; a cancel
  // empties it and gives false.
  bool AskPassword(String& password) const;

  // --- Shelf listings ---
  // The shelf folders directly in root, in title order; a gift folder with
  // puzzles is noted in parms instead.
  void CollectShelves(const String& root, arrShelf& shelves, GalleryParms& parms) const;
  // Every root's shelves, the root shelf, then the gift shelf unless parms
  // leave it out.
  void CollectAllShelves(arrShelf& shelves, GalleryParms& parms) const;
  // Appends the folder's puzzle files (saved games too when asked) to the
  // record's list.
  void ListPuzzleFiles(const String& folder, KwFSParms& parms) const;
  // The catalogue finds the shelves and their files through these.
  static void InstallCatalogueSeams();
  // A folder shelf's files, or the catalogue's items of any other shelf
  // while the catalogue is open.
  void ListShelfPuzzles(Shelf& shelf, KwFSParms& parms) const;
  void ListShelvesPuzzles(arrShelf& shelves, KwFSParms& parms) const;

  // --- Removing a shelf folder ---
  // True when the shelf's folder holds no puzzle and no saved game; other
  // gets the number of other files and folders, the shelf file and the old
  // companion folders holding only their own kind of file aside.
  bool CanDeleteShelfFolder(const Shelf& shelf, int* other = nullptr) const;
  // Removes the shelf's folder, its shelf file and its old companion
  // folders. When the folder can no longer be deleted (a puzzle came in
  // since the check) nothing is removed; a folder that stays keeps its
  // shelf file.
  Error DeleteShelfFolder(const Shelf& shelf) const;
  // --- Rewriting, unpacking and installing puzzle files ---
  // What the puzzle-file writer takes when it writes a puzzle anew from an
  // existing file.
  struct RewriteOptions {
    // The existing file whose picture data the writer copies.
    String source;
    // Not empty: the written header's title.
    String newTitle;
    // Not empty: the writer first renames the source to this path.
    String backupPath;
    // Filled by the writer with what it read from the source.
    std::unique_ptr<ByteArray> data;
  };
  // The puzzle-file writer: writes the puzzle to its header's file path.
  // The creator fills it; while none is there a rewrite fails with
  // ErrNoPuzzleWriter.
  using PuzzleWriter = Error (*)(Puzzle& puzzle, RewriteOptions& options);
  static inline PuzzleWriter puzzleWriter = nullptr;
  // Shows the message that a different puzzle of the title is on the shelf
  // already; null: it is reported as an error (the main thread shows it).
  static inline void (*sameTitleMessage)(const String& text) = nullptr;
  // The pause between two installed files; null: the calling thread sleeps.
  static inline void (*installPause)(int ms) = nullptr;
  enum : int {
    ErrNoPuzzleWriter = 19361,
    // A pack entry's name is not a plain file name (the name follows).
    ErrPackEntryName = 19362,
    // A pack's entry size is negative or reaches past the pack's end.
    ErrPackDamaged = 19363,
    // The written file could not take the old file's place (paths follow).
    ErrNotReplaced = 19364,
    // A different puzzle of the same title is on the shelf (title follows).
    TextSameTitleOnShelf = 13447,
    TextUnpacking = 13548,
  };
  // Writes the puzzle of path again with its mystery mark set as given.
  // With a target the new file goes there and path stays; without one the
  // new file is written beside path under a free name and then takes its
  // place in one rename, so path is whole at every moment.
  Error RewritePuzzleFile(const String& path, bool mystery, const String& target = String()) const;
  // Writes the puzzle of path under the new title into the active shelf as
  // '<sanitised title>.KwzlPuzzle' (numbered when taken) and removes the
  // old file; a failure brings the old file back.
  Error RetitlePuzzleFile(const String& path, const String& newTitle) const;
  // Unpacks every entry of the pack into a folder made new for it and
  // appends each written file's absolute path to files.
  Error UnpackPackFile(const String& packPath, QStringList& files, KwFSParms& parms) const;
  // Removes the files of the list, then their folder.
  Error RemoveUnpackedFiles(const QStringList& files) const;
  // Copies (or rewrites as mystery puzzles) the puzzle files into the
  // shelf's folder, appending each target's absolute path to installed.
  Error InstallPuzzleFiles(const QStringList& sources, const Shelf& shelf, KwFSParms& parms,
                           QStringList* installed = nullptr) const;
  // True when both files hold puzzles of the same title. info gets the
  // second file's title, the first's and the second's creation stamp.
  bool IsSamePuzzle(const String& firstPath, const String& secondPath, QStringList* info = nullptr) const;
  // --- end of rewriting, unpacking and installing ---
};
