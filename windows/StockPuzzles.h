#pragma once
// The stock puzzles: pictures the build draws into "res/stock" beside the
// program and makes into puzzle files in "Puzzles" beside the program's
// folder; every start copies those the player does not have yet onto the
// shelf "Tesselmarquin", where the gallery shows them.

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>
#include <vector>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class QSettings;

struct StockPuzzle {
  // The picture's file name in the stock picture folder.
  const char* picture;
  const char* title;
  // The shape type and the grid of the pieces.
  int shape;
  int rows;
  int cols;
};

// The stock puzzles' file suffix.
constexpr const char* kStockSuffix = ".KwzlPuzzle";
// The id text of every stock puzzle, and the seed it is written with.
constexpr const char* kStockIdText = "FreePuzzle";
constexpr quint16 kStockIdSeed = 0x2F61;

enum : int {
  // No puzzles folder service, or the shelf folder cannot be made.
  ErrStockNoShelf = 19152,
  // A stock picture is missing or unreadable (its path follows).
  ErrStockPicture = 19153,
};

// In the order the player meets them, the smallest first.
const std::vector<StockPuzzle>& StockPuzzles();
// "res/stock" beside the program.
String StockPictureFolder();
// The root shelf, the puzzles folder itself; empty without a puzzles folder.
String StockShelfFolder();
// The stock puzzle's file in the shelf folder.
String StockPuzzlePath(const String& shelfFolder, const StockPuzzle& puzzle);

// Writes the puzzle file of the stock puzzle from the picture at the path,
// as the creator writes its puzzles.
// The extra header items go into the header as the writer writes them.
Error WriteStockPuzzleFile(const StockPuzzle& stock, const String& picturePath, const String& path,
                           const String& extraHeader = String());
// Makes every stock puzzle not yet on the shelf from its picture; puzzles
// already there are left as they are. The first failure is returned, the
// other puzzles are still made.
Error InstallStockPuzzles(const String& pictureFolder, const String& shelfFolder);
// The same from the program's pictures onto the player's shelf.
Error InstallStockPuzzles();
// --- The copy at every start ---
// The setting of the common settings that lists the keys (file names
// without their last suffix) of every stock puzzle ever copied, joined
// with ","; the shelf file's group of the stock puzzles the player deleted;
// the header item that makes a stock puzzle replace another version.
constexpr const char* kStockCopiedKey = "stdPuzsCopied";
constexpr const char* kStockDeletedGroup = "DeletedPuzzlesApp";
constexpr const char* kStockReplaceItem = "/InstallReplace";

// "Puzzles" beside the executable's folder.
String StockSourceFolder();
// What one start's copy found and did.
struct StockCopyReport {
  // The keys of the files copied (or tried), in the order found.
  QStringList copied;
  bool settingWritten = false;
};
// Copies the stock puzzles of the source folder into the shelf folder (made
// when missing) when they are not there yet: not a puzzle the player
// deleted (its key already listed, or marked deleted while reinstall is
// off), not over another version of it unless its header asks to replace
// it. The first failure is returned; the other files are still copied.
Error CopyStockPuzzles(const String& sourceFolder, const String& shelfFolder, QSettings* common,
                       bool reinstallDeleted, StockCopyReport* report = nullptr);
// The same from the program's folder onto the shelf "Tesselmarquin", with
// the player's option "reinstallDe5Puzzles".
Error CopyStockPuzzles();

// Loads the first stock puzzle into the current game with its own shape;
// installs the stock puzzles first when it is missing.
Error LoadFirstStockPuzzle();
// Where no gallery is plugged in (the game's tests of the desk alone) it
// stands in for the player's choice of a game: the game the player saved
// last and left unfinished, or else the first stock puzzle.
Error LoadStartingPuzzle();
