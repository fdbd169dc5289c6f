#pragma once
// Moving puzzle files with their saved games into another shelf folder: the
// plan (a source list and a destination list, index i of one belonging to
// index i of the other), the free-space probe, and the run that copies,
// removes and tells the catalogue. The gallery adds its questions, its rows
// and its animation around it; nothing here needs the gallery.
//
// A run never loses a file: every source is copied whole before any source
// is removed, a failed copy takes back the copies made, and a source that
// cannot be removed keeps its place and its catalogue item while its copy
// goes. The program may end between any two of these steps: each file then
// still reads in its source or in its target.

#include <QtCore/QStringList>
#include <functional>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class ProgressReceiver;

class PuzzleMove {
 public:
  enum : int {
    ErrMissing = 357,
    ErrNoSpace = 364,
    ErrRemove = 366,
    ErrNoItem = 408,
    ErrTargetTaken = 13666,
    ErrSavedGameTaken = 13691,
  };
  // The boundaries between the run's steps, for a test that ends the
  // program at one.
  enum Step : int { StepCopied = 1, StepRemoved = 2, StepCatalogued = 3 };
  // Called after each copy, each removal and each catalogue update with the
  // pair's index; null in the program.
  static inline void (*stepHook)(int step, int index) = nullptr;

  // The probe file the free-space test makes in the target folder.
  static constexpr const char* ProbeName = "check.temp";

  // Whether a saved game's puzzle file may join a move of the saved game:
  // only a puzzle file in a shelf folder under one of the puzzle roots. The
  // saved game names its puzzle freely, and a move removes what it moved.
  static bool MayJoinMove(const String& puzzlePath);
  // The puzzle of path (the puzzle its saved game names, when it may join)
  // and the catalogue's saved games of that puzzle, each appended to the
  // sources unless there; the puzzle's path, or empty when path is a saved
  // game whose puzzle may not join (the saved game alone is then added).
  String AddWithSavedGames(const String& path);

  // The destinations in the folder, one per source; a source already in
  // the folder is left out. In quiet mode a file of the same name in the
  // folder is the same puzzle in place (left out) or 13666. Counts the
  // saved games of the older formats, which are never moved.
  Error PlanDestinations(const String& folder, bool quiet, int& olderSavedGames);
  // Drops the pairs whose source was left out.
  void Compact();
  // Whether the folder has room for the sources and a little more: a probe
  // file grown to that size. 364 when it cannot be made.
  static Error ProbeFreeSpace(const String& folder, const QStringList& sources);

  // Copies every pair (a free "(n)" name in the target folder for each; a
  // saved game that follows its renamed puzzle is rewritten to name the
  // new file), then removes the sources, or the copies when a copy failed,
  // then tells the catalogue of every pair whose source went. The first
  // failure is the result.
  Error Run();

  // Deletes the files in order. A file is removed first (a pack puzzle's
  // ":pk:" path, which has no file here, only while the catalogue is open)
  // and loses its catalogue item only once it is gone; a file that stays
  // keeps its item and the deletion goes on with the next. A stock puzzle
  // that went is recorded in its shelf file, so that it is not installed
  // again. The shelf thumbnails dropped meanwhile wait for the end. The
  // first failure is the result; removed hears every file that went.
  static Error DeleteFiles(const QStringList& files, const std::function<void(const String& path)>& removed);
  // The shelf-file group of the stock puzzles the player deleted.
  static constexpr const char* DeletedStockGroup = "DeletedPuzzlesApp";

  QStringList sources;
  QStringList destinations;
  ProgressReceiver* progress = nullptr;
  // After a copy made, with the pair's index; after a file removed, with
  // its path.
  std::function<void(int index)> copied;
  std::function<void(const String& path)> removed;

  // What the run did: the pairs now in their new place, as the catalogue
  // was told of them; the moved files other than current saved games.
  QStringList movedFrom;
  QStringList movedTo;
  QStringList touched;

 private:
  Error CopyPair(int index, bool& newName, String& lastPuzzle, bool& ofLastPuzzle);
  static Error RemoveFile(const String& path);
  void Catalogue(const String& source, const String& destination);

  String lastPuzzleSource;
};
