#include "gallery/PuzzleFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include "Ze4/sys/File.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/StdDirs.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "puzzle/files/SavedGameFiles.h"

namespace {

enum : int {
  ErrShelfName = 19113,
  ErrShelfFolder = 19114,
  ErrShelfFile = 19115,
};

String AppName() {
  const String name = Application::AppName(Application::Get(), false);
  return name.isEmpty() ? String("Tesselmarquin") : name;
}

// Makes the folder and its missing parents; true when it exists after.
bool MakeFolder(const String& path) { return !path.isEmpty() && QDir().mkpath(path); }

// A shelf name becomes one folder: no separators, no "." or "..".
bool IsPlainName(const String& name) {
  if (name.isEmpty() || name == "." || name == "..") return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

String ShelfRoot(DirLocations* locations, bool inProgramData, bool inSecondary) {
  if (inProgramData) return GetDirShelvesProgramData(locations);
  if (inSecondary) return GetDirShelvesSecondary();
  return GetDirPuzzles(locations);
}

}  // namespace

String DefaultDataFolder() {
  String documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  if (documents.isEmpty()) documents = String(QDir::homePath());
  return documents + "/" + AppName();
}

String GetDirPuzzles(DirLocations*) {
  String folder;
  if (KwApp* app = KwApp::Get()) {
    folder = app->Global().dirData.GetString();
    // A setting that names no existing folder counts as empty.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
  }
  if (folder.isEmpty()) folder = DefaultDataFolder();
  MakeFolder(folder);
  return String(QDir::cleanPath(folder));
}

String GetDirShelvesProgramData(DirLocations* locations) {
  if (!locations) locations = DirLocations::Get();
  String root = locations ? locations->DataFolder() : String();
  if (root.isEmpty()) root = String(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  return String(QDir::cleanPath(root + "/" + AppName()));
}

String GetDirShelvesSecondary() {
  KwApp* app = KwApp::Get();
  return app ? app->User().secondaryDirShelves.GetString() : String();
}

bool HasDirShelvesSecondary(DirLocations*, bool onlySet) {
  const String folder = GetDirShelvesSecondary();
  if (folder.isEmpty()) return false;
  return onlySet || QFileInfo(folder).isDir();
}

String SavedGamePath(const String& puzzleFolder, const String& fileName, DirLocations* locations) {
  QDir folder(QFileInfo(puzzleFolder).absoluteFilePath());
  if (folder.dirName() == QLatin1String(kPackCacheName)) {
    folder.setPath(QDir(GetDirPuzzles(locations)).filePath(kCacheSavedGamesName));
    MakeFolder(String(folder.path()));
  }
  return String(folder.absoluteFilePath(fileName));
}

bool IsInPlayerShelves(const String& path, DirLocations* locations) {
  const QFileInfo file(path);
  if (file.isSymLink() || !file.isFile()) return false;
  const QString real = file.canonicalFilePath();
  if (real.isEmpty()) return false;
  QStringList roots{GetDirPuzzles(locations), GetDirShelvesProgramData(locations)};
  if (HasDirShelvesSecondary(locations)) roots << GetDirShelvesSecondary();
  for (const QString& root : roots) {
    const QString folder = QFileInfo(root).canonicalFilePath();
    if (!folder.isEmpty() && real.startsWith(folder + QLatin1Char('/'))) return true;
  }
  return false;
}

// A folder of a fixed name in the temporary location all accounts share
// could be made by anyone, even as a link into the player's files, before
// the start empties it.
String GetDirTemp() { return OwnTempFolder(); }

namespace {

// Where saved games are written: beside their puzzles in the shelves of the
// puzzles folder and of the secondary folder, and wherever the last games
// went.
QStringList SavedGameFolders() {
  QStringList folders;
  for (const String& root : {GetDirPuzzles(), GetDirShelvesSecondary()}) {
    if (root.isEmpty() || !QFileInfo(root).isDir()) continue;
    folders << root;
    for (const QFileInfo& shelf : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
      if (!shelf.isSymLink()) folders << shelf.absoluteFilePath();
  }
  if (KwApp* app = KwApp::Get())
    for (const String& game : {app->User().lastSavedGame.GetString(), app->User().lastAutoSavedGame.GetString()})
      if (!game.isEmpty()) folders << QFileInfo(game).absolutePath();
  folders.removeDuplicates();
  return folders;
}

}  // namespace

void CleanTempFolders() {
  // A save the program was ended in the middle of left its unfinished file
  // beside the game, which stayed whole.
  for (const QString& folder : SavedGameFolders()) {
    File::RemoveLeftTempFilesIn(String(folder), String(QLatin1Char('.') + SavedGameSuffix));
    File::RemoveLeftTempFilesIn(String(folder), String(QLatin1Char('.') + SavedGameBackupSuffix));
  }
  QDir temp(GetDirTemp());
  if (!temp.exists()) return;
  // Only what lies inside the program's own folder goes; the folder stays.
  for (const QFileInfo& entry : temp.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.absoluteFilePath()).removeRecursively();
    else
      QFile::remove(entry.absoluteFilePath());
  }
}

bool ShelfExists(const String& name, bool inProgramData, bool inSecondary) {
  if (!IsPlainName(name) || name == kTempShelfName) return false;
  const String root = ShelfRoot(nullptr, inProgramData, inSecondary);
  if (root.isEmpty()) return false;
  const String folder = root + "/" + name;
  return QFileInfo(folder).isDir() && QFileInfo(folder + "/" + kShelfFileName).isFile();
}

Error CreateShelfFolder(DirLocations* locations, const String& name, bool inProgramData,
                        bool inSecondary) {
  if (!IsPlainName(name) || name == kTempShelfName) return Error(IdNum(ErrShelfName), name);
  // The program's data wins over the secondary folder; an unset secondary
  // folder means the puzzles folder.
  if (inProgramData) inSecondary = false;
  if (inSecondary && !HasDirShelvesSecondary(locations, true)) inSecondary = false;
  const String root = ShelfRoot(locations, inProgramData, inSecondary);
  const String folder = root + "/" + name;
  if (!MakeFolder(folder)) return Error(IdNum(ErrShelfFolder), folder);
  const String file = folder + "/" + kShelfFileName;
  if (!QFileInfo(file).isFile()) {
    QFile shelfFile(file);
    if (!shelfFile.open(QIODevice::WriteOnly)) return Error(IdNum(ErrShelfFile), file);
  }
  return Error();
}

bool CanWriteFile(DirLocations*, const String& path, String* reason) {
  auto refuse = [reason](const String& why) {
    if (reason) *reason = why;
    return false;
  };
  if (path.isEmpty()) return refuse(String("no path"));
  const QFileInfo info(path);
  if (info.isDir()) return refuse(String("is a folder: ") + path);
  const QFileInfo folder(info.absolutePath());
  if (!folder.isDir()) return refuse(String("folder missing: ") + String(info.absolutePath()));
  if (info.exists() && !info.isWritable()) return refuse(String("read-only file: ") + path);
  if (!info.exists() && !folder.isWritable()) return refuse(String("folder not writable: ") + String(info.absolutePath()));
  if (reason) reason->clear();
  return true;
}
