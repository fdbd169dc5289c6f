#include "windows/StockPuzzles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/model/Puzzle.h"
#include "image/Image.h"
#include "windows/creator/PuzzleFileWriter.h"

namespace {

const char* const kStockCredit = "Drawn by the Tesselmarquin build";

// A shelf folder with its shelf file, made when missing.
bool EnsureShelf(const String& folder) {
  if (IsShelfFolder(folder)) return true;
  Error made = CreateShelfFolder(nullptr, folder);
  made.MarkSeen();
  return IsShelfFolder(folder);
}

}  // namespace

const std::vector<StockPuzzle>& StockPuzzles() {
  // Shape types: 10 jigsaw, 5 square, 12 patches, 11 drips.
  static const std::vector<StockPuzzle> list = {
      {"stock_harbour.png", "Harbour at Dusk", 10, 3, 4},
      {"stock_quilt.png", "Patchwork Quilt", 5, 4, 6},
      {"stock_balloons.png", "Balloons over the Hills", 12, 5, 7},
      {"stock_town.png", "Town by Moonlight", 11, 6, 8},
  };
  return list;
}

String StockPictureFolder() { return String(QCoreApplication::applicationDirPath() + "/res/stock"); }

String StockShelfFolder() {
  const auto dirPuzzles = KwApp::Services().dirPuzzles;
  return dirPuzzles ? dirPuzzles() : String();
}

String StockPuzzlePath(const String& shelfFolder, const StockPuzzle& puzzle) {
  return String(QDir(shelfFolder).filePath(QString::fromLatin1(puzzle.title) + QLatin1String(kStockSuffix)));
}

Error WriteStockPuzzleFile(const StockPuzzle& stock, const String& picturePath, const String& path) {
  Image picture(picturePath, nullptr, 0);
  Error loaded = picture.Status();
  if (!loaded.IsOk() || picture.Width() < 1) {
    // The missing picture is told by the stock puzzles' own error.
    loaded.MarkSeen();
    return Error(ErrStockPicture, picturePath);
  }
  Puzzle puzzle;
  puzzle.SetFile(path);
  puzzle.title = String(QString::fromUtf8(stock.title));
  puzzle.credit = String(QString::fromLatin1(kStockCredit));
  puzzle.rows[0] = stock.rows;
  puzzle.cols[0] = stock.cols;
  puzzle.levelCount = 1;
  puzzle.level.shape = stock.shape;
  // The id text by which the deletion of puzzles knows a stock puzzle.
  PuzGuidCoder::WriteText(String(QString::fromLatin1(kStockIdText)), kStockIdSeed, puzzle.secondBlock.data(),
                          int(puzzle.secondBlock.size()));
  return WritePuzFile(puzzle, &picture, nullptr, String(), false, nullptr);
}

Error InstallStockPuzzles(const String& pictureFolder, const String& shelfFolder) {
  if (shelfFolder.isEmpty() || !EnsureShelf(shelfFolder)) return Error(ErrStockNoShelf, shelfFolder);
  Error first;
  for (const StockPuzzle& stock : StockPuzzles()) {
    const String path = StockPuzzlePath(shelfFolder, stock);
    if (QFileInfo::exists(path)) continue;
    const String picturePath(QDir(pictureFolder).filePath(QString::fromLatin1(stock.picture)));
    Error made = WriteStockPuzzleFile(stock, picturePath, path);
    if (!made.IsOk() && first.IsOk()) first = made;
  }
  return first;
}

Error InstallStockPuzzles() { return InstallStockPuzzles(StockPictureFolder(), StockShelfFolder()); }

Error LoadFirstStockPuzzle() {
  const String shelf = StockShelfFolder();
  if (shelf.isEmpty()) return Error(ErrStockNoShelf, shelf);
  const StockPuzzle& stock = StockPuzzles().front();
  const String path = StockPuzzlePath(shelf, stock);
  if (!QFileInfo::exists(path)) {
    Error installed = InstallStockPuzzles();
    if (!installed.IsOk()) return installed;
  }
  Puzzle* current = Puzzle::Current();
  if (!current) return Error(Puzzle::ErrCannotLoad, path);
  PuzLevel level;
  level.shape = stock.shape;
  return Puzzle::LoadPuz(current, path, &level);
}

Error LoadStartingPuzzle() {
  KwApp* app = KwApp::Get();
  Puzzle* current = Puzzle::Current();
  const String last = app ? app->User().lastSavedGame.GetString() : String();
  // The start-up restore has told the player why it passed that game over.
  if (current && !last.isEmpty() && last != current->passedOver) {
    Error why;
    if (Puzzle::IsResumable(last, &why)) {
      Error resumed = Puzzle::LoadPuz(current, last, nullptr);
      if (resumed.Check()) return resumed;
      why = Error(Puzzle::ErrResumeDamaged, String(QFileInfo(last).fileName()));
    }
    if (!why.IsOk()) current->TellPassedOver(last, why);
  }
  return LoadFirstStockPuzzle();
}
