#include "windows/StockPuzzles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "Ze4/sys/File.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "app/KwApp.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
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

// The title and the header items of a puzzle file, its header alone read;
// an unreadable file gives an empty title.
struct StockHeader {
  explicit StockHeader(const String& path) {
    PuzHeader header(path);
    Error read = header.LoadHeader(KwParms().SetHeaderOnly());
    header.CloseFiles();
    if (!read.IsOk()) {
      read.MarkSeen();
      return;
    }
    title = header.title;
    items = header.puzzleHeaderText;
  }
  String title;
  String items;
};

// The puzzle files directly in the folder, by name.
QStringList StockFiles(const String& folder) {
  QStringList files;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
  for (const QFileInfo& entry : entries)
    if (FolderOps::InList(String(entry.suffix()), FolderOps::PuzzleExtensions)) files << entry.absoluteFilePath();
  return files;
}

QStringList CopiedKeys(QSettings* common) {
  QStringList keys;
  if (!common) return keys;
  for (const QString& key : QString(ReadSettingText(*common, String(kStockCopiedKey))).split(QLatin1Char(',')))
    if (!key.trimmed().isEmpty()) keys << key.trimmed();
  return keys;
}

// Whether the installed copy is to be left as it is.
bool KeepInstalled(const String& stockPath, const String& installedPath) {
  const StockHeader stock(stockPath);
  const StockHeader installed(installedPath);
  if (HeaderItems(stock.items).Has(String(kStockReplaceItem))) {
    // A copy of this very version is not copied again at every start.
    return stock.title == installed.title && stock.items == installed.items &&
           QFileInfo(stockPath).size() == QFileInfo(installedPath).size();
  }
  // The same title: the puzzle is there. Another title: the player has
  // another version, which stays.
  return true;
}

}  // namespace

String StockSourceFolder() {
  const QDir up(QCoreApplication::applicationDirPath() + "/..");
  return String(QDir::cleanPath(up.absoluteFilePath(QStringLiteral("Puzzles"))));
}

Error CopyStockPuzzles(const String& sourceFolder, const String& shelfFolder, QSettings* common,
                       bool reinstallDeleted, StockCopyReport* report) {
  if (shelfFolder.isEmpty()) return Error(ErrStockNoShelf, shelfFolder);
  if (!EnsureShelf(shelfFolder)) {
    Error(ErrStockNoShelf, shelfFolder).ReportIfDue();
  }
  // Without the stock folder the executable's parent folder is listed,
  // which holds no puzzle files.
  const String folder =
      QFileInfo(sourceFolder).isDir() ? sourceFolder : String(QFileInfo(sourceFolder).absolutePath());
  const Shelf shelf(shelfFolder);
  QStringList copied = CopiedKeys(common);
  QStringList toCopy;
  for (const QString& path : StockFiles(folder)) {
    const QFileInfo file(path);
    const QString key = file.completeBaseName();
    const String target(QDir(shelfFolder).filePath(file.fileName()));
    const bool deleted = ReadShelfValue(shelf, String(kStockDeletedGroup), String(key)).toInt() != 0;
    if (deleted && !reinstallDeleted) continue;
    if (QFileInfo::exists(target)) {
      if (KeepInstalled(String(path), target)) continue;
    } else if (copied.contains(key)) {
      // Copied once and removed by the player since.
      continue;
    }
    toCopy << path;
  }
  Error first;
  for (const QString& path : toCopy) {
    const QFileInfo file(path);
    // The copy takes the user's own default permissions.
    Error made = File(String(path)).CopyFile(String(QDir(shelfFolder).filePath(file.fileName())));
    if (!made.IsOk()) {
      if (first.IsOk()) first = made;
      made.MarkSeen();
    }
    if (!copied.contains(file.completeBaseName())) copied << file.completeBaseName();
    if (report) report->copied << file.completeBaseName();
  }
  if (!toCopy.isEmpty() && common) {
    SetSettingValue(*common, String(kStockCopiedKey), copied.join(QLatin1Char(',')));
    SyncSettings(*common);
    if (report) report->settingWritten = true;
  }
  return first;
}

Error CopyStockPuzzles() {
  KwApp* app = KwApp::Get();
  const Application* shell = Application::Get();
  const bool reinstall = app ? app->User().reinstallDe5Puzzles.GetBool() : true;
  // The shelf "Tesselmarquin" is the puzzles folder itself.
  return CopyStockPuzzles(StockSourceFolder(), StockShelfFolder(), shell ? shell->CommonSettings() : nullptr,
                          reinstall);
}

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

Error WriteStockPuzzleFile(const StockPuzzle& stock, const String& picturePath, const String& path,
                           const String& extraHeader) {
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
  return WritePuzFile(puzzle, &picture, nullptr, extraHeader, false, nullptr);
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
