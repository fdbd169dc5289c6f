#pragma once
// The file operations on a whole shelf: the gathering that sorts a shelf's
// puzzles into pack puzzles to download, files to move into the target
// shelf and flagged duplicates to delete; the run that does it and writes
// an undo line for every download ("DL") and every move ("MV"); the undo
// that reverses those lines; the summary the operation's window shows.
//
// The gallery and the window sit above this folder: the gallery's move of
// puzzles, its showing of the shelf again, the window and the progress
// display are reached through ShelfOperationSeams.

#include <functional>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "gallery/Shelf.h"
#include "gallery/folders/ShelfOperation.h"

class BaseGallery;
class GalleryParms;
class OPleaseWait;
class ProgressReceiver;
class PuzHeader;

enum : int {
  // The gallery's command and the operation's window title.
  TextShelfOperation = 13396,
  // The summary's first line and its line of moved puzzles.
  TextShelfSummary = 13404,
  TextShelfSummaryMoves = 13405,
  // No target shelf was chosen.
  TextShelfNoTarget = 13408,
  // The summary's line of pack puzzles and the progress's main text.
  TextShelfDownloads = 347,
  TextShelfProgress = 348,
  // No gallery took the move of the files.
  ErrShelfNoMover = 19270,
};

struct ShelfOperationSeams {
  // The gallery's move of the puzzles with their saved games into the
  // parms' shelf; the moved files land in the parms' moved lists. Null:
  // nothing moves, and the run says so.
  static inline std::function<Error(BaseGallery* gallery, const ArrayP<PuzHeader>& moves, GalleryParms& parms)>
      movePuzzles;
  // The gallery shows its shelf again. Null: nothing to show.
  static inline std::function<void(BaseGallery* gallery)> reopenShelf;
  // Builds the operation's window and runs it until it closes. Null: the
  // preparation runs the operation without one, when a target is set.
  static inline std::function<void(ShelfOperation& operation, OPleaseWait* pleaseWait)> openWindow;
  // The target shelf the operation's window has chosen; false when no row
  // is current.
  static inline std::function<bool(AWindow* window, Shelf& target)> windowTarget;
  // The progress display of a run: started with its title and range,
  // finished when the run ends. Null: no display.
  static inline std::function<ProgressReceiver*(IdNum title, int total)> startProgress;
  static inline std::function<void(ProgressReceiver* progress)> finishProgress;
  // The message that no target shelf was chosen, waited for. Null: a
  // message box over the window.
  static inline std::function<void(AWindow* window, IdNum textId)> noTargetBox;
  // A puzzle file the catalogue knows but that is not on disk, fetched
  // again; null: such a file is left out.
  static inline std::function<Error(PuzHeader& header)> fetchMissing;
  // The file is not a downloaded pack puzzle: nothing can fetch it again.
  enum : int { ErrNotFetched = 19451 };
};

// Downloads a missing pack puzzle's file again into its folder, the
// program's answer to fetchMissing; 19451 for a file of no pack.
Error FetchMissingShelfFile(PuzHeader& header);

// Sorts the record's items (the shelf's catalogue items when it has none)
// into its buckets.
void GatherShelfItems(ShelfOperation& operation, OPleaseWait* pleaseWait);
// Stores the items (null: the whole shelf) in the record, gathers, and
// either opens the window or runs the operation at once.
void PrepareShelfOperation(ShelfOperation& operation, HeaderArray* items, bool withWindow);
// Downloads, moves and deletes; the result is the first download's
// failure, else the first failed deletion, else success. 353 when no
// target was chosen.
Error RunShelfOperation(ShelfOperation& operation);
// Reverses the log's lines, oldest first; a failed step is reported and
// the undo goes on. Always success.
Error UndoShelfOperation(ShelfOperation& operation);
// The window's summary of what the run will do.
String OperationSummary(const ShelfOperation& operation);
// The undo lines.
String ShelfDownloadLine(const String& path);
String ShelfMoveLine(const String& newPath, const String& oldPath);
